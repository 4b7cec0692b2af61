; Writes a line with its own colour straight into text memory at B800:0640 (row 10).
        org 100h
        mov ax, 0B800h
        mov es, ax
        mov di, 10 * 160
        mov si, text
        mov ah, 1Eh
        cld
.next:  lodsb
        or al, al
        jz .done
        stosw
        jmp .next
.done:  mov al, 0
        jmp exit
text db "Written to B800h by the program", 0
%include "lib.inc"
