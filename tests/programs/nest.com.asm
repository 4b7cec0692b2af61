; Runs itself with the tail one digit lower until the digit is 0, printing the depth
; on the way in and each child's exit code on the way out; ends with its own digit as
; the exit code.
        org 100h
        mov sp, stack_top
        mov bx, (stack_top - $$ + 100h + 15) / 16
        mov ah, 4Ah
        int 21h
        mov al, [82h]           ; the digit after the blank of the tail
        sub al, '0'
        mov [depth], al
        mov dx, entered
        call print_text
        call print_hex_byte
        mov dx, line_end
        call print_text
        cmp byte [depth], 0
        je done
        mov al, [82h]
        dec al
        mov [tail + 2], al
        mov [block + 4], cs
        mov [block + 8], cs
        mov [block + 12], cs
        mov dx, self
        mov bx, block
        mov ax, 4B00h
        int 21h
        jc done
        mov ah, 4Dh
        int 21h
        mov dx, child_ended
        call print_text
        call print_hex_byte
        mov dx, line_end
        call print_text
done:   mov al, [depth]
        jmp exit

entered     db "nest: depth $"
child_ended db "nest: child ended with $"
line_end    db 13, 10, "$"
self        db "NEST.COM", 0
tail        db 2, " 0", 13
depth       db 0
block       dw 0
            dw tail, 0
            dw 5Ch, 0
            dw 6Ch, 0
%include "lib.inc"
            align 2
            times 256 db 0
stack_top:
