; Loads the ROM 8x8 font with INT 10h AX=1112h (43 or 50 rows) and ends.
        org 100h
        mov ax, 1112h
        mov bl, 0
        int 10h
        mov dx, done
        call print_text
        mov al, 0
        jmp exit
done db "8x8 font loaded", 13, 10, "$"
%include "lib.inc"
