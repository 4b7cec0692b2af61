; Prints the letter A: LETTERA and LETTERB differ in the immediate byte of one MOV only,
; so run one after the other at the same address, each shows whether its own code ran.
        org 100h
        mov dl, 'A'
        mov ah, 02h
        int 21h
        mov ax, 4C00h
        int 21h
