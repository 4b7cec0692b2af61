; Polls the keyboard through DOS, with INT 21h 0Bh (input status) and 06h (direct console
; input, DL=FFh) by turns, and prints each key's code in hex, until Esc.
        org 100h
next:   mov ah, 0Bh
        int 21h
        or al, al
        jz direct
        mov ah, 08h
        int 21h
        jmp got
direct: mov ah, 06h
        mov dl, 0FFh
        int 21h
        jz next
got:    cmp al, 1Bh
        je done
        call print_hex_byte
        mov dl, ' '
        mov ah, 02h
        int 21h
        jmp next
done:   mov dx, line_end
        call print_text
        mov al, 0
        jmp exit
line_end db 13, 10, "$"
%include "lib.inc"
