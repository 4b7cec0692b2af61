; What a program sees of the processor: the 386 test (FLAGS bits 12-14 stay set on a
; 386 and later), the 486 test (EFLAGS AC can be set on a 486 and later), the usual x87
; probe (FNINIT, then FNSTSW and FNSTCW answer) with one sum on the coprocessor, and the
; coprocessor bit of the BIOS equipment word.
        org 100h
        cpu 486
        ; 386 test: push 7202h; popf; pushf; pop ax
        push 7202h
        popf
        pushf
        pop ax
        mov dx, flags_text
        call print_text
        xchg al, ah
        call print_hex_byte
        xchg al, ah
        call print_hex_byte
        mov dx, newline
        call print_text
        ; 486 test: toggle AC (bit 18) in EFLAGS
        pushfd
        pop eax
        mov ecx, eax
        xor eax, 1 << 18
        push eax
        popfd
        pushfd
        pop eax
        push ecx
        popfd
        xor eax, ecx
        mov dx, no_486
        test eax, 1 << 18
        jz .say_486
        mov dx, yes_486
.say_486:
        call print_text
        ; x87 probe
        mov word [status], 5A5Ah
        fninit
        fnstsw [status]
        mov dx, no_fpu
        cmp byte [status], 0
        jne .say_fpu
        fnstcw [control]
        mov ax, [control]
        and ax, 103Fh
        cmp ax, 003Fh
        jne .say_fpu
        mov dx, yes_fpu
.say_fpu:
        call print_text
        ; 1.5 + 1.5 on the coprocessor, stored as an integer
        fld dword [one_and_half]
        fadd st0, st0
        fistp word [sum]
        mov dx, sum_text
        call print_text
        mov al, [sum]
        call print_hex_byte
        mov dx, newline
        call print_text
        ; INT 11h: bit 1 is the coprocessor
        int 11h
        mov dx, no_bit
        test al, 02h
        jz .say_bit
        mov dx, yes_bit
.say_bit:
        call print_text
        mov al, 0
        jmp exit

status  dw 0
control dw 0
sum     dw 0
one_and_half dd 1.5
flags_text db "FLAGS after POPF of 7202h: $"
newline db 13, 10, "$"
yes_486 db "EFLAGS AC can be set: 486", 13, 10, "$"
no_486  db "EFLAGS AC cannot be set", 13, 10, "$"
yes_fpu db "x87 coprocessor found", 13, 10, "$"
no_fpu  db "no x87 coprocessor", 13, 10, "$"
sum_text db "1.5 + 1.5 = $"
yes_bit db "equipment word: coprocessor", 13, 10, "$"
no_bit  db "equipment word: no coprocessor", 13, 10, "$"

%include "lib.inc"
