; Puts 1234h in the high half of ESP (SP itself unchanged) and looks whether it is still
; there after an INT 10h and after a timer tick taken while the program waits: both reach
; hooks of the driver when it is resident. Real mode leaves the high half to the program
; (pushes and pops use SP only), so whoever handles an interrupt must give it back.
        cpu 386
        org 100h
start:  mov eax, esp
        and eax, 0FFFFh
        or eax, 12340000h
        mov esp, eax
        mov ah, 0Fh                     ; get video mode: the driver's video hook
        int 10h
        call high_half_kept
        mov [after_int10], al
        push ds
        mov ax, 40h
        mov ds, ax
        mov dx, [6Ch]                   ; the BIOS tick count
.wait:  sti
        hlt
        cmp dx, [6Ch]
        je .wait
        pop ds
        call high_half_kept
        mov [after_tick], al
        movzx esp, sp
        mov dx, int10_text
        call print_text
        mov al, [after_int10]
        call print_result
        mov dx, tick_text
        call print_text
        mov al, [after_tick]
        call print_result
        mov al, 0
        jmp exit

; AL = 1 when the high half of ESP still holds 1234h.
high_half_kept:
        mov eax, esp
        shr eax, 16
        cmp ax, 1234h
        sete al
        ret

; Prints "kept" for AL = 1, "lost" otherwise.
print_result:
        mov dx, kept_text
        cmp al, 1
        je .print
        mov dx, lost_text
.print: jmp print_text

after_int10 db 0
after_tick  db 0
int10_text  db "ESP high half after INT 10h: $"
tick_text   db "ESP high half after a timer tick: $"
kept_text   db "kept", 13, 10, "$"
lost_text   db "lost", 13, 10, "$"
%include "lib.inc"
