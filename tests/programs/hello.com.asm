; Prints a line through INT 21h AH=09h and ends with INT 21h AX=4C00h.
        org 100h
        mov dx, message
        mov ah, 09h
        int 21h
        mov ax, 4C00h
        int 21h
message db "Hello from guest code", 13, 10, "$"
