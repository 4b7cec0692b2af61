; Writes the colour text screen, 26 rows of 80 cells from B800:0000, to SCREEN.BIN:
; a peer PC's test reads the 26th line from it.
        org 100h
        mov ah, 3Ch
        xor cx, cx
        mov dx, file_name
        int 21h
        jc failed
        mov bx, ax
        push ds
        mov ax, 0B800h
        mov ds, ax
        xor dx, dx
        mov cx, 26 * 80 * 2
        mov ah, 40h
        int 21h
        pop ds
        jc failed
        mov ah, 3Eh
        int 21h
        mov al, 0
        jmp exit
failed: mov al, 1
        jmp exit
file_name db "SCREEN.BIN", 0
%include "lib.inc"
