; Lists the text files (*.TXT) of the current directory twice: with find first and
; next by handle (4Eh, 4Fh) into a DTA of its own, then with the FCB search (11h, 12h),
; one name a line each time.
        org 100h
        mov ah, 1Ah             ; a DTA of our own
        mov dx, dta
        int 21h
        mov ah, 2Fh             ; and DOS says it is there
        int 21h
        cmp bx, dta
        jne wrong_dta

        mov dx, by_handle
        call print
        mov ah, 4Eh
        xor cx, cx              ; plain files
        mov dx, pattern
        int 21h
.found: jc .fcbs
        mov si, dta + 1Eh       ; the ASCIZ name
        call print_asciz
        mov ah, 4Fh
        int 21h
        jmp .found

.fcbs:  mov dx, by_fcb
        call print
        mov ah, 11h
        mov dx, search_fcb
        int 21h
.entry: cmp al, 0
        jne .done
        mov si, dta + 1         ; name and extension, blank-padded, after the drive
        call print_fcb_name
        mov ah, 12h
        mov dx, search_fcb
        int 21h
        jmp .entry
.done:  mov ax, 4C00h
        int 21h

wrong_dta:
        mov dx, wrong_text
        call print
        mov ax, 4C01h
        int 21h

print:  mov ah, 09h
        int 21h
        ret

print_asciz:
.next:  lodsb
        test al, al
        jz .end
        mov dl, al
        mov ah, 02h
        int 21h
        jmp .next
.end:   mov dx, crlf
        jmp print

; The 11 characters at SI as NAME.EXT.
print_fcb_name:
        mov cx, 8
.name:  lodsb
        cmp al, ' '
        je .skip
        mov dl, al
        mov ah, 02h
        int 21h
.skip:  loop .name
        cmp byte [si], ' '
        je .end
        mov dl, '.'
        mov ah, 02h
        int 21h
        mov cx, 3
.ext:   lodsb
        cmp al, ' '
        je .end
        mov dl, al
        mov ah, 02h
        int 21h
        loop .ext
.end:   mov dx, crlf
        jmp print

pattern    db "*.TXT", 0
search_fcb db 0, "????????TXT"
           times 25 db 0
by_handle  db "by handle:", 13, 10, "$"
by_fcb     db "by FCB:", 13, 10, "$"
wrong_text db "DTA not where it was set", 13, 10, "$"
crlf       db 13, 10, "$"
dta        times 128 db 0
