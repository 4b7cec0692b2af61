; Goes resident with INT 21h AH=31h after hooking INT 09h. Its handler calls the
; previous one as a subroutine, then counts the interrupt in the word at 0040:00F0.
        org 100h
        jmp install

previous dd 0

handler:
        pushf
        call far [cs:previous]
        push ds
        push ax
        mov ax, 0040h
        mov ds, ax
        inc word [00F0h]
        pop ax
        pop ds
        iret

install:
        mov ax, 3509h
        int 21h
        mov [previous], bx
        mov [previous + 2], es
        mov dx, handler
        mov ax, 2509h
        int 21h
        mov dx, resident
        mov ah, 09h
        int 21h
        mov dx, (install - $$ + 100h + 15) / 16
        mov ax, 3100h
        int 21h

resident db "Keyboard counter resident", 13, 10, "$"
