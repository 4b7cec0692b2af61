; Divides 80000000h:00000000h by FFFFFFFFh (-1) with a 32-bit IDIV: the quotient does not
; fit in EAX.
        org 100h
        mov edx, 80000000h
        xor eax, eax
        mov ebx, 0FFFFFFFFh
        idiv ebx
        mov ax, 4C00h
        int 21h
