; Self-modifying code: a loop prints the digit its MOV DL holds, then writes the next
; digit into that MOV's immediate byte and goes round again, five times.
        org 100h
        mov cx, 5
again:
patch:  mov dl, '1'
        mov ah, 02h
        int 21h
        inc byte [patch + 1]
        loop again
        mov dx, newline
        call print_text
        mov al, 0
        jmp exit
newline db 13, 10, "$"

%include "lib.inc"
