; An MZ program: a header with one relocation, code, data and stack in segments of
; their own. Prints a line from its data segment and ends with exit code 3.
        org 0
header:
        db "MZ"
        dw (file_end - header) % 512             ; bytes in the last page
        dw (file_end - header + 511) / 512       ; pages
        dw 1                                     ; relocations
        dw (image - header) / 16                 ; header paragraphs
        dw 0                                     ; minimum extra paragraphs
        dw 0FFFFh                                ; maximum extra paragraphs
        dw (stack_seg - image) / 16              ; SS
        dw stack_top - stack_seg                 ; SP
        dw 0                                     ; checksum
        dw start - image                         ; IP
        dw 0                                     ; CS
        dw relocations - header                  ; relocation table
        dw 0                                     ; overlay
relocations:
        dw fixup - image + 1, 0                  ; the segment word MOV AX loads
        align 16, db 0
image:
start:
fixup:  mov ax, (data - image) / 16
        mov ds, ax
        mov dx, message - data
        mov ah, 09h
        int 21h
        mov ax, ss
        sub ax, (stack_seg - data) / 16          ; SS relocated by the same base
        mov bx, ds
        cmp ax, bx
        jne wrong
        mov ax, 4C03h
        int 21h
wrong:  mov ax, 4C0Eh
        int 21h
        align 16, db 0
data:
message db "Hello from an EXE with its own data and stack segments", 13, 10, "$"
        align 16, db 0
stack_seg:
        times 256 db 0
stack_top:
file_end:
