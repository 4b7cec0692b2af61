; Prints one 256-byte block through each way a program reaches the printer: the BIOS
; (INT 17h AH=00h), DOS function 05h and the standard printer handle 4. Then it shows
; the status INT 17h returned for the last byte (90 from a ready printer).
        org 100h
        mov si, via_bios
        call make_block
        mov si, block
        mov cx, block_size
.bios:  lodsb
        mov ah, 00h
        xor dx, dx              ; LPT1
        int 17h
        mov [status], ah
        loop .bios

        mov si, via_dos
        call make_block
        mov si, block
        mov cx, block_size
.dos:   lodsb
        mov dl, al
        mov ah, 05h
        int 21h
        loop .dos

        mov si, via_handle
        call make_block
        mov ah, 40h
        mov bx, 4               ; PRN
        mov cx, block_size
        mov dx, block
        int 21h

        mov dx, status_text
        mov ah, 09h
        int 21h
        mov al, [status]
        call print_hex
        mov dx, crlf
        mov ah, 09h
        int 21h
        mov ax, 4C00h
        int 21h

; block := the '$'-ended title at SI, then dots up to 254 bytes, then CR LF.
make_block:
        mov di, block
.title: lodsb
        cmp al, '$'
        je .dots
        stosb
        jmp .title
.dots:  mov al, '.'
.fill:  cmp di, block + block_size - 2
        jae .end
        stosb
        jmp .fill
.end:   mov ax, 0A0Dh
        stosw
        ret

; AL as two hex digits through function 02h.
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

block_size equ 256
via_bios    db "INT 17h $"
via_dos     db "function 05h $"
via_handle  db "handle 4 $"
status_text db "last INT 17h status $"
crlf        db 13, 10, "$"
status      db 0
block       times block_size db 0
