; Says what it is about to do, then executes an invalid opcode (UD2).
        org 100h
        mov dx, saying
        mov ah, 09h
        int 21h
        ud2
saying db "About to execute an invalid opcode", 13, 10, "$"
