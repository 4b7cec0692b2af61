; The ten bytes of a damaged program: FE 38 and then no valid routine stub. It is an
; invalid opcode, and the BIOS's INT 6 handler stops the machine naming CS:IP.
        org 100h
        db 0FEh, 38h, 02h, 01h, 40h
        mov ax, 4C00h
        int 21h
