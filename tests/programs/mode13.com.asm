; Sets mode 13h, draws ten lines of colour 4 at A000h, waits for a key with INT 16h
; AH=00h, sets mode 3 again and says so.
        org 100h
        mov ax, 0013h
        int 10h
        mov ax, 0A000h
        mov es, ax
        xor di, di
        mov cx, 320 * 10
        mov al, 4
        cld
        rep stosb
        mov ah, 00h
        int 16h
        mov ax, 0003h
        int 10h
        mov dx, back
        call print_text
        mov al, 0
        jmp exit
back db "Back in text mode", 13, 10, "$"
%include "lib.inc"
