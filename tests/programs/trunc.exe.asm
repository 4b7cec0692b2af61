; An MZ file cut short: its header claims twenty pages, the file holds one paragraph
; of code after the header.
        org 0
        db "MZ"
        dw 0                ; bytes in the last page: all 512
        dw 20               ; pages
        dw 0                ; relocations
        dw 2                ; header paragraphs
        dw 0, 0FFFFh        ; minimum and maximum extra paragraphs
        dw 0, 100h          ; SS:SP
        dw 0                ; checksum
        dw 0, 0             ; IP, CS
        dw 1Ch, 0           ; relocation table, overlay
        align 32, db 0
        mov ax, 4C00h
        int 21h
        align 16, db 0
