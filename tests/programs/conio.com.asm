; The character functions of INT 21h on standard input and output: writes through 09h,
; 02h and 06h, then reads "xyzhello" CR LF (as `echo xyzhello` leaves it in a file)
; through 0Bh, 01h, 08h, 06h and 0Ah, and reports the end of the input (08h gives
; Ctrl-Z there, 0Bh says nothing is waiting). Redirected, all of it goes through the
; program's handles 0 and 1.
        org 100h
        mov dx, nine
        mov ah, 09h
        int 21h
        mov dl, 'T'
        mov ah, 02h
        int 21h
        mov dl, '6'
        mov ah, 06h
        int 21h
        call new_line

        call status             ; Y: "x" is waiting
        mov ah, 01h             ; x, echoed
        int 21h
        mov ah, 08h             ; y, shown as [y]
        int 21h
        mov bl, '['
        mov bh, ']'
        call bracketed
        mov dl, 0FFh            ; z through direct input, shown as (z)
        mov ah, 06h
        int 21h
        jz .no_direct
        mov bl, '('
        mov bh, ')'
        call bracketed
.no_direct:
        mov dx, line            ; hello, up to the CR, shown as <hello>
        mov ah, 0Ah
        int 21h
        call new_line           ; 0Ah echoes the CR alone
        mov dl, '<'
        mov ah, 02h
        int 21h
        mov bl, [line + 1]
        xor bh, bh
        mov byte [line + 2 + bx], '$'
        mov dx, line + 2
        mov ah, 09h
        int 21h
        mov dl, '>'
        mov ah, 02h
        int 21h
        call status             ; Y: the line feed is still there
        mov ah, 08h
        int 21h
        call status             ; N: nothing left
        mov ah, 08h             ; Ctrl-Z at the end
        int 21h
        cmp al, 1Ah
        jne .done
        mov dx, at_end
        mov ah, 09h
        int 21h
.done:  call new_line
        mov ax, 4C00h
        int 21h

; Y or N for 0Bh's answer.
status: mov ah, 0Bh
        int 21h
        mov dl, 'N'
        cmp al, 0FFh
        jne .show
        mov dl, 'Y'
.show:  mov ah, 02h
        int 21h
        ret

; AL between the characters BL and BH.
bracketed:
        push ax
        mov dl, bl
        mov ah, 02h
        int 21h
        pop ax
        mov dl, al
        mov ah, 02h
        int 21h
        mov dl, bh
        mov ah, 02h
        int 21h
        ret

new_line:
        mov dl, 13
        mov ah, 02h
        int 21h
        mov dl, 10
        mov ah, 02h
        int 21h
        ret

nine    db "nine$"
at_end  db " end$"
line    db 20, 0
        times 21 db 0
