; A long register loop for speed figures: 200,000,000 rounds of five instructions
; (1,000 M instructions), then ends. tests/bench/guest_loop.sh times it.
        org 100h
        cpu 386
        mov ecx, 200000000
again:  add ax, bx
        xor dx, ax
        inc bx
        dec ecx
        jnz again
        mov ax, 4C00h
        int 21h
