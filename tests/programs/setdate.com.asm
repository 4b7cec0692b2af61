; Sets the date DOS gives (2Ah, then 2Bh with it) and prints what the set call answered
; in AL: 00 for a valid date.
        org 100h
start:  mov ah, 2Ah
        int 21h
        mov ah, 2Bh
        int 21h
        push ax
        mov dx, text
        call print_text
        pop ax
        call print_hex_byte
        mov dx, line_end
        call print_text
        mov al, 0
        jmp exit

text     db "set date: AL=$"
line_end db 13, 10, "$"
%include "lib.inc"
