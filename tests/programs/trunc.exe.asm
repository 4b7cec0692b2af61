; An MZ file cut short, as MS-DOS 2.0's SORT.EXE is: its header counts twenty pages,
; the file holds the header and one piece of code. DOS loads what is there and zeros
; the rest, so the byte past the file's end reads as 0. Exit code 5 when it does.
        org 0
        db "MZ"
        dw 0                ; bytes in the last page: all 512
        dw 20               ; pages
        dw 0                ; relocations
        dw 2                ; header paragraphs
        dw 0, 0FFFFh        ; minimum and maximum extra paragraphs
        dw 0, 2000h         ; SS:SP: the stack lies in the zeroed part
        dw 0                ; checksum
        dw 0, 0             ; IP, CS
        dw 1Ch, 0           ; relocation table, overlay
        align 32, db 0
code:
        push cs
        pop ds
        mov dx, message - code
        mov ah, 09h
        int 21h
        mov al, [code_end - code]
        add al, 5
        mov ah, 4Ch
        int 21h
message:
        db "Loaded what the file holds", 13, 10, "$"
code_end:
