; Divides 8000h:0000h by FFFFh (-1) with IDIV: the quotient does not fit in AX.
        org 100h
        mov dx, 8000h
        xor ax, ax
        mov bx, 0FFFFh
        idiv bx
        mov ax, 4C00h
        int 21h
