; COPYH FROM TO: copies a file with handles (3Dh, 3Ch, 3Fh, 40h, 3Eh) in 512-byte
; pieces and says how many bytes it copied; a failing call ends it with its error code.
        org 100h
        mov si, 81h             ; the command tail
        mov di, source
        call take_word
        mov di, target
        call take_word
        cmp byte [source], 0
        je usage
        cmp byte [target], 0
        je usage

        mov ax, 3D00h           ; open for reading
        mov dx, source
        int 21h
        jc fail
        mov [in_handle], ax
        mov ah, 3Ch             ; create
        xor cx, cx
        mov dx, target
        int 21h
        jc fail
        mov [out_handle], ax

.piece: mov ah, 3Fh
        mov bx, [in_handle]
        mov cx, 512
        mov dx, buffer
        int 21h
        jc fail
        test ax, ax
        jz .done
        mov cx, ax
        add [copied], ax
        mov ah, 40h
        mov bx, [out_handle]
        mov dx, buffer
        int 21h
        jc fail
        jmp .piece

.done:  mov ah, 3Eh
        mov bx, [in_handle]
        int 21h
        mov ah, 3Eh
        mov bx, [out_handle]
        int 21h
        mov ax, [copied]
        call print_decimal
        mov dx, copied_text
        mov ah, 09h
        int 21h
        mov ax, 4C00h
        int 21h

usage:  mov dx, usage_text
        mov ah, 09h
        int 21h
        mov ax, 4C01h
        int 21h

fail:   push ax
        mov dx, error_text
        mov ah, 09h
        int 21h
        pop ax
        push ax
        call print_decimal
        mov dx, crlf
        mov ah, 09h
        int 21h
        pop ax
        mov ah, 4Ch
        int 21h

; Copies the next blank-separated word at SI to DI as ASCIZ.
take_word:
.blank: lodsb
        cmp al, ' '
        je .blank
        cmp al, 9
        je .blank
.char:  cmp al, 0Dh
        je .end
        cmp al, ' '
        je .end
        stosb
        lodsb
        jmp .char
.end:   dec si
        mov byte [di], 0
        ret

; AX in decimal through function 02h.
print_decimal:
        mov bx, 10
        xor cx, cx
.div:   xor dx, dx
        div bx
        push dx
        inc cx
        test ax, ax
        jnz .div
.out:   pop dx
        add dl, '0'
        mov ah, 02h
        int 21h
        loop .out
        ret

usage_text  db "usage: COPYH FROM TO", 13, 10, "$"
error_text  db "COPYH: DOS error $"
copied_text db " bytes copied"
crlf        db 13, 10, "$"
copied      dw 0
in_handle   dw 0
out_handle  dw 0
source      times 80 db 0
target      times 80 db 0
buffer      times 512 db 0
