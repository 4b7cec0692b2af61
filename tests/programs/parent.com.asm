; Gives back the memory it does not need, reads a key and prints its code, runs
; CHILD.COM with the tail " hello" through INT 21h AX=4B00h, prints the child's exit
; code (AH=4Dh), then reads one more key and prints its code.
        org 100h
        mov sp, stack_top
        mov bx, (stack_top - $$ + 100h + 15) / 16
        mov ah, 4Ah
        int 21h
        mov ah, 00h
        int 16h
        call print_hex_byte
        mov dx, line_end
        call print_text
        mov dx, starting
        call print_text
        mov [block + 4], cs
        mov [block + 8], cs
        mov [block + 12], cs
        mov dx, child
        mov bx, block
        mov ax, 4B00h
        int 21h
        jc failed
        mov dx, returned
        call print_text
        mov ah, 4Dh
        int 21h
        call print_hex_byte
        mov dx, line_end
        call print_text
        mov ah, 00h
        int 16h
        call print_hex_byte
        mov dx, line_end
        call print_text
        mov al, 0
        jmp exit
failed: mov dx, cannot
        call print_text
        mov al, 1
        jmp exit

starting db "parent: starting CHILD.COM", 13, 10, "$"
returned db "parent: child returned $"
cannot   db "parent: exec failed", 13, 10, "$"
line_end db 13, 10, "$"
child    db "CHILD.COM", 0
tail     db 6, " hello", 13
block    dw 0                   ; the parent's environment
         dw tail, 0
         dw 5Ch, 0
         dw 6Ch, 0
%include "lib.inc"
         align 2
         times 256 db 0
stack_top:
