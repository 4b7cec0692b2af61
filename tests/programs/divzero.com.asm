; Divides by zero: the processor's divide error goes to DOS's INT 0 handler, which ends
; the program, so the message after the division never prints.
        org 100h
        mov ax, 10
        xor bl, bl
        div bl
        mov dx, after
        mov ah, 09h
        int 21h
        mov ax, 4C00h
        int 21h
after   db "the division went on$"
