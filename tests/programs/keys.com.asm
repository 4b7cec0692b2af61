; Reads keys with INT 21h AH=08h and shows each code in hex until Esc.
        org 100h
.next:  mov ah, 08h
        int 21h
        cmp al, 1Bh
        je .done
        call print_hex
        mov dl, ' '
        mov ah, 02h
        int 21h
        jmp .next
.done:  mov dx, crlf
        mov ah, 09h
        int 21h
        mov ax, 4C00h
        int 21h

print_hex:
        push ax
        shr al, 4
        call .digit
        pop ax
        and al, 0Fh
.digit: add al, '0'
        cmp al, '9'
        jbe .out
        add al, 'A' - '0' - 10
.out:   mov dl, al
        mov ah, 02h
        int 21h
        ret

crlf    db 13, 10, "$"
