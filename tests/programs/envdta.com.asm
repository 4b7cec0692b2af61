; Shows what a program finds at its start: the environment strings, its own path after
; them, its command tail and the default DTA at PSP:0080h.
        org 100h
        mov ah, 2Fh
        int 21h
        mov ah, 62h
        int 21h                 ; BX = our PSP
        mov ax, es
        cmp ax, bx
        jne .other
        mov ah, 2Fh
        int 21h
        cmp bx, 80h
        jne .other
        mov dx, dta_ok
        jmp .said
.other: mov dx, dta_other
.said:  mov ah, 09h
        int 21h

        push ds
        mov ds, [2Ch]           ; the environment
        xor si, si
.var:   cmp byte [si], 0
        je .vars_done
        call print_asciz
        jmp .var
.vars_done:
        add si, 3               ; the second NUL and the string count
        pop ds
        mov dx, path_text
        mov ah, 09h
        int 21h
        push ds
        mov ds, [2Ch]
        call print_asciz
        pop ds

        mov dx, tail_text
        mov ah, 09h
        int 21h
        mov si, 81h
        xor cx, cx
        mov cl, [80h]
.tail:  jcxz .tail_done
        lodsb
        mov dl, al
        mov ah, 02h
        int 21h
        dec cx
        jmp .tail
.tail_done:
        mov dx, end_text
        mov ah, 09h
        int 21h
        mov ax, 4C00h
        int 21h

; Prints the ASCIZ string at DS:SI and a new line; SI ends after the NUL.
print_asciz:
.next:  lodsb
        test al, al
        jz .end
        mov dl, al
        mov ah, 02h
        int 21h
        jmp .next
.end:   mov dl, 13
        mov ah, 02h
        int 21h
        mov dl, 10
        mov ah, 02h
        int 21h
        ret

dta_ok    db "DTA at PSP:0080", 13, 10, "$"
dta_other db "DTA elsewhere", 13, 10, "$"
path_text db "program: $"
tail_text db "tail: [$"
end_text  db "]", 13, 10, "$"
