; The program DBGLOAD.COM loads with 4B01h and starts itself: prints its command tail
; and the AX it started with, and ends with exit code 7.
        org 100h
        push ax
        mov dx, says
        call print_text
        mov cl, [80h]
        xor ch, ch
        mov si, 81h
.tail:  jcxz .done
        mov dl, [si]
        mov ah, 02h
        int 21h
        inc si
        dec cx
        jmp .tail
.done:  mov dx, ax_is
        call print_text
        pop ax
        xchg al, ah
        call print_hex_byte
        xchg al, ah
        call print_hex_byte
        mov dx, line_end
        call print_text
        mov al, 7
        jmp exit

says     db "Loaded program runs, tail:$"
ax_is    db ", AX=$"
line_end db 13, 10, "$"

%include "lib.inc"
