; Polls the keyboard with INT 16h AH=01h, reads each key with AH=00h and prints its
; character code in hex, until Esc.
        org 100h
next:   mov ah, 01h
        int 16h
        jz next
        mov ah, 00h
        int 16h
        cmp al, 1Bh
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
