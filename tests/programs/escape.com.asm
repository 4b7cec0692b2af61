; A shell escape as programs make one: finds COMSPEC in its environment and runs it with
; "/C" and a command line (INT 21h AX=4B00h), then prints the exit code it got (4Dh).
        org 100h
        mov sp, stack_top
        mov bx, (stack_top - $$ + 100h + 15) / 16
        mov ah, 4Ah
        int 21h
        mov es, [2Ch]           ; the environment: "NAME=value" strings
        xor di, di
.next:  cmp byte [es:di], 0
        je no_comspec
        mov si, comspec
        mov cx, comspec_length
        push di
        repe cmpsb
        je .found
        pop di
.skip:  cmp byte [es:di], 0     ; on to the next string
        je .after
        inc di
        jmp .skip
.after: inc di
        jmp .next
.found: add sp, 2
        mov si, di              ; copy the value into `program`
        mov di, program
.copy:  mov al, [es:si]
        mov [di], al
        inc si
        inc di
        test al, al
        jnz .copy
        push cs
        pop es
        mov [block + 4], cs
        mov [block + 8], cs
        mov [block + 12], cs
        mov dx, program
        mov bx, block
        mov ax, 4B00h
        int 21h
        jc failed
        mov ah, 4Dh
        int 21h
        mov dx, exit_was
        call print_text
        call print_hex_byte
        mov dx, line_end
        call print_text
        mov al, 0
        jmp exit
no_comspec:
        mov dx, missing
        call print_text
        mov al, 1
        jmp exit
failed: push ax
        mov dx, exec_failed
        call print_text
        pop ax
        call print_hex_byte
        mov dx, line_end
        call print_text
        mov al, 1
        jmp exit

comspec        db "COMSPEC="
comspec_length equ $ - comspec
tail           db 14, " /C hexe > nul", 13
               times 8 db 0
block          dw 0, tail, 0, 5Ch, 0, 6Ch, 0
exit_was       db "The shell escape ended with exit code $"
missing        db "No COMSPEC$"
exec_failed    db "EXEC of COMSPEC failed: error $"
line_end       db 13, 10, "$"
program        times 80 db 0

%include "lib.inc"
        align 2
        times 256 db 0
stack_top:
