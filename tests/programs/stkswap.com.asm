; Stays resident over INT 21h and makes DOS's get-date call (2Ah) on a stack of its own,
; as many resident programs run what they hook: it calls the handler it replaced from
; there, with interrupts on. Prints "STKSWAP installed" and stays.
        cpu 386
        org 100h
start:  jmp install

old21:     dd 0
caller_ss: dw 0
caller_sp: dw 0
           align 2
own_stack: times 512 db 0
own_top:

handler:
        cmp ah, 2Ah
        je .own_stack
        jmp far [cs:old21]
.own_stack:
        cli
        mov [cs:caller_ss], ss
        mov [cs:caller_sp], sp
        push cs
        pop ss
        mov sp, own_top
        sti
        pushf
        call far [cs:old21]
        cli
        mov ss, [cs:caller_ss]
        mov sp, [cs:caller_sp]
        iret                            ; get date sets no flags: the caller's come back

install:
        mov ax, 3521h
        int 21h
        mov [old21], bx
        mov [old21 + 2], es
        mov dx, handler
        mov ax, 2521h
        int 21h
        mov dx, installed
        call print_text
        mov dx, (install - start + 100h + 15) / 16
        mov ax, 3100h
        int 21h

installed db "STKSWAP installed", 13, 10, "$"
%include "lib.inc"
