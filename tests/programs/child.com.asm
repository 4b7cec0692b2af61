; Prints its command tail, reads two keys with INT 16h AH=00h printing their codes,
; and ends with exit code 5.
        org 100h
        mov dx, says
        call print_text
        mov cl, [80h]
        xor ch, ch
        mov si, 81h
.tail:  jcxz .keys
        mov dl, [si]
        mov ah, 02h
        int 21h
        inc si
        dec cx
        jmp .tail
.keys:  mov dx, line_end
        call print_text
        mov cx, 2
.key:   mov ah, 00h
        int 16h
        call print_hex_byte
        mov dl, ' '
        mov ah, 02h
        int 21h
        loop .key
        mov dx, crlf
        call print_text
        mov al, 5
        jmp exit
says     db "child: tail [$"
line_end db "]", 13, 10, "$"
crlf     db 13, 10, "$"
%include "lib.inc"
