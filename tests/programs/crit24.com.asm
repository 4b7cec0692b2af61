; Installs its own critical error handler, then writes four bytes to DATA.TXT (opened for
; writing) and shows what the write returned and what function 59h says. The handler
; shows the registers DOS gave it and answers with the first letter of the command tail:
; I(gnore), R(etry), A(bort) or F(ail).
        org 100h
        mov al, [82h]           ; the first letter after the blank
        or al, 20h
        mov cl, 0
        cmp al, 'i'
        je .answer
        inc cl
        cmp al, 'r'
        je .answer
        inc cl
        cmp al, 'a'
        je .answer
        inc cl                  ; anything else fails
.answer:
        mov [answer], cl

        mov dx, critical_handler
        mov ax, 2524h
        int 21h

        mov dx, file_name
        mov ax, 3D01h           ; open for writing
        int 21h
        jc .no_file
        mov bx, ax
        mov dx, data
        mov cx, 4
        mov ah, 40h
        int 21h
        pushf
        push ax
        mov dx, write_text
        call print_text
        pop ax
        popf
        mov dl, '0'
        adc dl, 0               ; the carry flag
        push ax
        mov ah, 02h
        int 21h
        mov dx, ax_text
        call print_text
        pop ax
        call print_hex_word
        mov dx, crlf
        call print_text

        mov ah, 3Eh
        int 21h
        mov ah, 59h
        xor bx, bx
        int 21h
        push ax
        mov dx, extended_text
        call print_text
        pop ax
        call print_hex_word
        mov dx, crlf
        call print_text
        mov al, 0
        jmp exit
.no_file:
        mov dx, no_file_text
        call print_text
        mov al, 1
        jmp exit

; INT 24h: shows AH, AL, DI and the attribute word of the device header at BP:SI, then
; answers. Only DOS functions 01h-0Ch may be called here.
critical_handler:
        push ds
        push bx
        push dx
        push ax
        mov bx, cs
        mov ds, bx
        mov dx, handler_text
        call print_text
        mov al, ah
        call print_hex_byte
        mov dx, al_text
        call print_text
        pop ax
        push ax
        call print_hex_byte
        mov dx, di_text
        call print_text
        mov ax, di
        call print_hex_word
        mov dx, header_text
        call print_text
        push ds
        mov ds, bp
        mov ax, [si + 4]
        pop ds
        call print_hex_word
        mov dx, crlf
        call print_text
        pop ax
        mov al, [answer]
        pop dx
        pop bx
        pop ds
        iret

; Prints AX as four hexadecimal digits.
print_hex_word:
        push ax
        mov al, ah
        call print_hex_byte
        pop ax
        jmp print_hex_byte

answer          db 3
file_name       db 'DATA.TXT', 0
data            db 'data'
write_text      db 'write CF=$'
ax_text         db ' AX=$'
extended_text   db 'extended error $'
handler_text    db 'INT 24h AH=$'
al_text         db ' AL=$'
di_text         db ' DI=$'
header_text     db ' device attributes $'
no_file_text    db 'no DATA.TXT', 13, 10, '$'
crlf            db 13, 10, '$'

%include "lib.inc"
