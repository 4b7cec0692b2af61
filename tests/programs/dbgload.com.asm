; What a debugger does with DOS: loads LOADED.COM with INT 21h AX=4B01h (load, do not
; run), finds its PSP current and its entry CS:IP and SS:SP in the parameter block,
; points the program's INT 22h at itself and starts it on its own stack. When the program
; ends, DOS comes back here with this program's PSP current and the exit code for 4Dh.
; Then it makes PSPs with 55h (a child, which it ends with 4Ch as the child would) and
; 26h. Each check prints a line, "ok" or what failed.
        org 100h
        mov sp, stack_top
        mov bx, (stack_top - $$ + 100h + 15) / 16
        mov ah, 4Ah
        int 21h
        mov [own_psp], cs
        mov [block + 4], cs
        mov [block + 8], cs
        mov [block + 12], cs
        mov dx, child
        mov bx, block
        mov ax, 4B01h
        int 21h
        jnc .loaded
        mov dx, load_failed
        call print_text
        mov al, 1
        jmp exit
.loaded:
        mov ah, 51h             ; the loaded program's PSP is current
        int 21h
        mov [child_psp], bx
        mov dx, t_current
        cmp bx, [own_psp]
        call report_ne
        mov dx, t_entry         ; a COM: CS is its PSP, IP 100h, SS too
        mov ax, [block + 14h]
        cmp ax, [child_psp]
        jne .entry_bad
        mov ax, [block + 12h]
        cmp ax, 100h
        jne .entry_bad
        mov ax, [block + 10h]
        cmp ax, [child_psp]
.entry_bad:
        call report_eq
        mov es, [child_psp]     ; its INT 22h leads back here
        mov word [es:0Ah], back
        mov [es:0Ch], cs
        mov [saved_sp], sp
        cli
        mov ss, [block + 10h]
        mov sp, [block + 0Eh]
        sti
        mov ds, [cs:child_psp]
        mov es, [cs:child_psp]
        pop ax                  ; the AX it starts with
        push word [cs:block + 14h]
        push word [cs:block + 12h]
        retf

back:   cli
        mov ax, cs
        mov ss, ax
        mov sp, [cs:saved_sp]
        sti
        mov ds, ax
        mov es, ax
        mov ah, 51h             ; this program is current again
        int 21h
        mov dx, t_back
        cmp bx, [own_psp]
        call report_eq
        mov ah, 4Dh             ; exit code 7, ended normally
        int 21h
        mov dx, t_exit
        cmp ax, 0007h
        call report_eq

        mov ah, 48h             ; 55h: a child PSP that becomes current
        mov bx, 20h
        int 21h
        mov [made], ax
        mov dx, [made]
        mov si, [made]
        add si, 20h
        mov ah, 55h
        int 21h
        mov ah, 51h
        int 21h
        mov dx, t_child_psp
        cmp bx, [made]
        jne .child_bad
        mov es, [made]
        cmp word [es:0], 20CDh
        jne .child_bad
        mov ax, [own_psp]
        cmp [es:16h], ax
        jne .child_bad
        mov ax, [made]
        add ax, 20h
        cmp [es:2], ax
.child_bad:
        call report_eq
        mov es, [made]          ; the child PSP ends as a program: back at its INT 22h
        mov word [es:0Ah], back55
        mov [es:0Ch], cs
        mov [saved_sp], sp
        mov ax, 4C05h
        int 21h
back55: cli
        mov ax, cs
        mov ss, ax
        mov sp, [cs:saved_sp]
        sti
        mov ds, ax
        mov es, ax
        mov ah, 51h
        int 21h
        mov dx, t_child_end
        cmp bx, [own_psp]
        jne .end_bad
        mov ah, 4Dh
        int 21h
        cmp ax, 0005h
.end_bad:
        call report_eq

        mov ah, 48h             ; 26h: a copy of this PSP; this one stays current
        mov bx, 30h
        int 21h
        mov [made], ax
        mov dx, ax
        mov ah, 26h
        int 21h
        mov ah, 51h
        int 21h
        mov dx, t_new_psp
        cmp bx, [own_psp]
        jne .new_bad
        mov es, [made]
        cmp word [es:0], 20CDh
        jne .new_bad
        mov ax, [made]
        add ax, 30h
        cmp [es:2], ax
        jne .new_bad
        mov ax, [2Ch]           ; the same environment
        cmp [es:2Ch], ax
.new_bad:
        call report_eq
        mov al, 0
        jmp exit

; Prints the name at DX, then "ok" when ZF is set (report_eq) or clear (report_ne).
report_ne:
        jnz ok_line
        jmp bad_line
report_eq:
        jz ok_line
bad_line:
        call print_text
        mov dx, failed
        call print_text
        ret
ok_line:
        call print_text
        mov dx, fine
        call print_text
        ret

child       db "LOADED.COM", 0
tail        db 5, " args", 13
block       dw 0, tail, 0, 5Ch, 0, 6Ch, 0
            dw 0, 0, 0, 0           ; SS:SP and CS:IP come back here
own_psp     dw 0
child_psp   dw 0
saved_sp    dw 0
made        dw 0
load_failed db "4B01h failed", 13, 10, "$"
t_current   db "loaded program's PSP current: $"
t_entry     db "entry in the parameter block: $"
t_back      db "own PSP current after it ended: $"
t_exit      db "its exit code: $"
t_child_psp db "55h child PSP: $"
t_child_end db "55h child ended, own PSP current, exit code 5: $"
t_new_psp   db "26h new PSP: $"
fine        db "ok", 13, 10, "$"
failed      db "FAILED", 13, 10, "$"

%include "lib.inc"
        align 2
        times 256 db 0
stack_top:
