; EDIT FILE: a test program in assembly, a small full-screen text editor of the kind
; people typed Cyrillic letters with all day, run as guest code (the editor drive C:
; ships is EDIT.EXE, from editor/). The file's lines fill rows 0-23 of the text screen; row 24 is a status
; line. Keys come from INT 16h: the arrows, Home and End move, Enter splits a line,
; Backspace joins or deletes, any other character is put in before the cursor (codes
; 80h and up are the driver's Cyrillic letters). Moving past the top or bottom row
; scrolls the screen through INT 10h AH=07h/06h. F2 saves the file (CR LF after every
; line), Esc leaves. Lines are up to 79 characters, the file up to 200 lines.
        org 100h

ROWS      equ 24                ; text rows on the screen
WIDTH     equ 79                ; characters a line holds
RECORD    equ 128               ; bytes a line takes: its length, then its text
MAXLINES  equ 200
ATTR      equ 07h

start:  mov di, bss_start
        mov cx, bss_end - bss_start
        xor al, al
        rep stosb
        mov si, 81h
        mov di, file_name
        call take_word
        cmp byte [file_name], 0
        jne .named
        mov dx, usage_text
        mov ah, 09h
        int 21h
        mov ax, 4C01h
        int 21h
.named: call load_file
        call redraw

main_loop:
        call show_status
        call place_cursor
        mov ah, 00h
        int 16h
        mov byte [message], 0
        cmp al, 1Bh
        je quit
        cmp al, 00h
        je .extended
        cmp al, 0E0h
        jne .plain
        cmp ah, 0
        je .plain               ; E0h typed as a character (Cyrillic)
.extended:
        cmp ah, 48h
        je .up
        cmp ah, 50h
        je .down
        cmp ah, 4Bh
        je .left
        cmp ah, 4Dh
        je .right
        cmp ah, 47h
        je .home
        cmp ah, 4Fh
        je .end
        cmp ah, 3Ch
        je .save
        jmp main_loop
.plain: cmp al, 0Dh
        je .enter
        cmp al, 08h
        je .backspace
        cmp al, 20h
        jb main_loop
        call insert_char
        jmp main_loop
.up:    call cursor_up
        jmp main_loop
.down:  call cursor_down
        jmp main_loop
.left:  cmp byte [col], 0
        je main_loop
        dec byte [col]
        jmp main_loop
.right: call line_address
        mov al, [bx]
        cmp [col], al
        jae main_loop
        inc byte [col]
        jmp main_loop
.home:  mov byte [col], 0
        jmp main_loop
.end:   call line_address
        mov al, [bx]
        mov [col], al
        jmp main_loop
.enter: call split_line
        jmp main_loop
.backspace:
        call backspace
        jmp main_loop
.save:  call save_file
        jmp main_loop

quit:   mov ax, 0600h           ; clear the whole screen
        mov bh, ATTR
        xor cx, cx
        mov dx, 184Fh
        int 10h
        mov ah, 02h
        xor bh, bh
        xor dx, dx
        int 10h
        mov ax, 4C00h
        int 21h

; ---- the buffer ----------------------------------------------------------------------

; BX := the record of line [line].
line_address:
        mov ax, [line]
line_address_ax:
        mov bx, RECORD
        mul bx
        add ax, lines
        mov bx, ax
        ret

; Reads the file into the lines; a file that is not there starts empty.
load_file:
        mov word [count], 1
        mov ax, 3D00h
        mov dx, file_name
        int 21h
        jc .none
        mov bx, ax
        mov ah, 3Fh
        mov cx, filebuf_size
        mov dx, filebuf
        int 21h
        push ax
        mov ah, 3Eh
        int 21h
        pop cx                  ; bytes read
        mov si, filebuf
        mov di, lines
        mov word [count], 1
.byte:  jcxz .none
        dec cx
        lodsb
        cmp al, 1Ah
        je .none
        cmp al, 0Dh
        je .byte
        cmp al, 0Ah
        je .newline
        cmp byte [di], WIDTH
        jae .byte
        xor bx, bx
        mov bl, [di]
        mov [di + bx + 1], al
        inc byte [di]
        jmp .byte
.newline:
        cmp word [count], MAXLINES
        jae .none
        jcxz .none              ; a last line ending: nothing follows
        inc word [count]
        add di, RECORD
        jmp .byte
.none:  ret

; Writes every line with CR LF after it.
save_file:
        mov ah, 3Ch
        xor cx, cx
        mov dx, file_name
        int 21h
        jc .failed
        mov [handle], ax
        mov si, lines
        mov cx, [count]
.line:  push cx
        xor cx, cx
        mov cl, [si]
        lea dx, [si + 1]
        mov ah, 40h
        mov bx, [handle]
        int 21h
        mov ah, 40h
        mov bx, [handle]
        mov cx, 2
        mov dx, crlf
        int 21h
        pop cx
        add si, RECORD
        loop .line
        mov ah, 3Eh
        mov bx, [handle]
        int 21h
        mov byte [message], 1
        ret
.failed:
        mov byte [message], 2
        ret

insert_char:
        mov [typed], al
        call line_address
        cmp byte [bx], WIDTH
        jae .full
        xor cx, cx
        mov cl, [bx]
        sub cl, [col]           ; characters behind the cursor move one to the right
        xor ax, ax
        mov al, [bx]
        mov si, bx
        add si, ax              ; the last character
        mov di, si
        inc di
        std
        rep movsb
        cld
        xor ax, ax
        mov al, [col]
        mov di, bx
        add di, ax
        mov al, [typed]
        mov [di + 1], al
        inc byte [bx]
        inc byte [col]
        call draw_current
.full:  ret

; Enter: the text behind the cursor becomes a new line below.
split_line:
        cmp word [count], MAXLINES
        jae .full
        ; move the lines below the current one down by one record
        mov ax, [count]
        dec ax
        call line_address_ax
        lea si, [bx + RECORD - 1]  ; last byte of the last line
        mov ax, [count]
        sub ax, [line]
        dec ax
        mov cx, RECORD
        mul cx
        mov cx, ax
        mov di, si
        add di, RECORD
        std
        rep movsb
        cld
        inc word [count]
        ; the new line takes the rest of the current one
        call line_address
        mov si, bx
        lea di, [bx + RECORD]
        xor cx, cx
        mov cl, [si]
        sub cl, [col]
        mov [di], cl
        xor ax, ax
        mov al, [col]
        add si, ax
        inc si
        inc di
        rep movsb
        mov al, [col]
        mov [bx], al
        inc word [line]
        mov byte [col], 0
        call keep_visible
        call redraw
.full:  ret

; Backspace: deletes the character before the cursor, or joins the line to the one
; above when the cursor is at its start.
backspace:
        cmp byte [col], 0
        je .join
        call line_address
        xor ax, ax
        mov al, [col]
        mov di, bx
        add di, ax              ; the character before the cursor
        lea si, [di + 1]
        xor cx, cx
        mov cl, [bx]
        sub cl, [col]
        rep movsb
        dec byte [bx]
        dec byte [col]
        call draw_current
        ret
.join:  cmp word [line], 0
        je .done
        call line_address
        mov si, bx              ; this line
        sub bx, RECORD          ; the one above
        mov al, [bx]
        add al, [si]
        cmp al, WIDTH
        ja .done                ; would not fit
        mov al, [bx]
        mov [col], al
        xor cx, cx
        mov cl, [si]
        xor ax, ax
        mov al, [bx]
        lea di, [bx + 1]
        add di, ax
        push si
        inc si
        rep movsb
        pop si
        mov al, [si]
        add [bx], al
        ; the lines below move up by one record
        mov di, si
        add si, RECORD
        mov ax, [count]
        sub ax, [line]
        dec ax
        mov cx, RECORD
        mul cx
        mov cx, ax
        rep movsb
        dec word [count]
        dec word [line]
        call keep_visible
        call redraw
.done:  ret

; ---- the screen ----------------------------------------------------------------------

cursor_down:
        mov ax, [line]
        inc ax
        cmp ax, [count]
        jae .done
        mov [line], ax
        call clamp_col
        mov ax, [line]
        sub ax, [top]
        cmp ax, ROWS
        jb .done
        inc word [top]
        mov ax, 0601h           ; scroll the text rows up by one
        mov bh, ATTR
        xor cx, cx
        mov dx, ((ROWS - 1) << 8) | 4Fh
        int 10h
        call draw_current
.done:  ret

cursor_up:
        cmp word [line], 0
        je .done
        dec word [line]
        call clamp_col
        mov ax, [line]
        cmp ax, [top]
        jae .done
        mov [top], ax
        mov ax, 0701h           ; scroll the text rows down by one
        mov bh, ATTR
        xor cx, cx
        mov dx, ((ROWS - 1) << 8) | 4Fh
        int 10h
        call draw_current
.done:  ret

clamp_col:
        call line_address
        mov al, [bx]
        cmp [col], al
        jbe .ok
        mov [col], al
.ok:    ret

keep_visible:
        mov ax, [line]
        cmp ax, [top]
        jae .below_top
        mov [top], ax
        ret
.below_top:
        sub ax, [top]
        cmp ax, ROWS
        jb .ok
        mov ax, [line]
        sub ax, ROWS - 1
        mov [top], ax
.ok:    ret

redraw:
        mov word [draw_row], 0
.row:   mov ax, [top]
        add ax, [draw_row]
        call draw_line_ax
        inc word [draw_row]
        cmp word [draw_row], ROWS
        jb .row
        ret

draw_current:
        mov ax, [line]
        mov cx, ax
        sub cx, [top]
        mov [draw_row], cx
        ; fall through

; Draws line AX at screen row [draw_row]: its text, then blanks to the right edge.
draw_line_ax:
        xor cx, cx              ; length 0 past the last line
        cmp ax, [count]
        jae .text
        call line_address_ax
        mov cl, [bx]
        lea si, [bx + 1]
.text:  mov byte [draw_col], 0
        jcxz .blank
.char:  push cx
        call cursor_at_draw
        lodsb
        mov ah, 09h
        mov bx, ATTR
        mov cx, 1
        int 10h
        inc byte [draw_col]
        pop cx
        loop .char
.blank: call cursor_at_draw
        mov ax, 0920h
        mov bx, ATTR
        xor cx, cx
        mov cl, 80
        sub cl, [draw_col]
        int 10h
        ret

cursor_at_draw:
        mov ah, 02h
        xor bh, bh
        mov dh, [draw_row]
        mov dl, [draw_col]
        int 10h
        ret

place_cursor:
        mov ah, 02h
        xor bh, bh
        mov dx, [line]
        sub dx, [top]
        mov dh, dl
        mov dl, [col]
        int 10h
        ret

; Row 24: the file, the line and column, and what F2 did.
show_status:
        mov di, status
        mov si, file_name
.name:  lodsb
        test al, al
        jz .named
        stosb
        jmp .name
.named: mov si, line_text
        call copy_text
        mov ax, [line]
        inc ax
        call put_decimal
        mov si, col_text
        call copy_text
        xor ax, ax
        mov al, [col]
        inc ax
        call put_decimal
        mov si, keys_text
        cmp byte [message], 1
        jne .not_saved
        mov si, saved_text
.not_saved:
        cmp byte [message], 2
        jne .said
        mov si, failed_text
.said:  call copy_text
        mov cx, status + 80
        sub cx, di
        mov al, ' '
        rep stosb
        mov word [draw_row], ROWS
        mov byte [draw_col], 0
        mov si, status
.char:  call cursor_at_draw
        lodsb
        mov ah, 09h
        mov bx, 70h             ; black on grey
        mov cx, 1
        int 10h
        inc byte [draw_col]
        cmp byte [draw_col], 79  ; the last cell stays, so nothing scrolls
        jb .char
        ret

copy_text:
.next:  lodsb
        test al, al
        jz .end
        stosb
        jmp .next
.end:   ret

; AX in decimal at DI.
put_decimal:
        mov bx, 10
        xor cx, cx
.div:   xor dx, dx
        div bx
        push dx
        inc cx
        test ax, ax
        jnz .div
.out:   pop ax
        add al, '0'
        stosb
        loop .out
        ret

; Copies the next blank-separated word at SI to DI as ASCIZ.
take_word:
.blank: lodsb
        cmp al, ' '
        je .blank
.char:  cmp al, 0Dh
        je .end
        cmp al, ' '
        je .end
        stosb
        lodsb
        jmp .char
.end:   mov byte [di], 0
        ret

usage_text  db "usage: EDIT FILE", 13, 10, "$"
line_text   db "  Ln ", 0
col_text    db "  Col ", 0
keys_text   db "  F2 save  Esc quit", 0
saved_text  db "  saved", 0
failed_text db "  not saved", 0
crlf        db 13, 10

line     dw 0                   ; the cursor's line
col      db 0                   ; and column
top      dw 0                   ; the line on row 0
count    dw 1                   ; lines in the buffer
handle   dw 0
typed    db 0
message  db 0                   ; 1 saved, 2 not saved
draw_row dw 0
draw_col db 0
filebuf_size equ 16000

        section .bss            ; zeroed at the start: DOS leaves it as it finds it
bss_start:
file_name resb 80
status    resb 90
filebuf   resb filebuf_size
lines     resb MAXLINES * RECORD
bss_end:
