; Installs its own INT 6 handler, then executes UD2 and an FE 38 that is no routine stub:
; each time the handler runs with the frame's IP at the instruction, steps over its two
; bytes and returns. Then puts the old vector back and ends.
        org 100h
        mov ax, 3506h
        int 21h
        mov [old_vector], bx
        mov [old_vector + 2], es
        mov dx, handler
        mov ax, 2506h
        int 21h
        ud2
after_ud2:
        mov dx, went_on
        call print_text
        db 0FEh, 38h          ; FE /7: no stub follows
after_fe38:
        mov dx, went_on
        call print_text
        push ds
        lds dx, [old_vector]
        mov ax, 2506h
        int 21h
        pop ds
        mov al, 0
        jmp exit

handler:
        push bp
        mov bp, sp
        push ax
        push dx
        mov dx, handler_text
        call print_text
        mov ax, [bp + 2]      ; the frame's IP: the instruction that faulted
        xchg al, ah
        call print_hex_byte
        xchg al, ah
        call print_hex_byte
        mov dx, newline
        call print_text
        add word [bp + 2], 2
        pop dx
        pop ax
        pop bp
        iret

old_vector dd 0
handler_text db "INT 6 handler: invalid opcode at IP $"
went_on db "the program went on", 13, 10, "$"
newline db 13, 10, "$"

%include "lib.inc"
