// real_far_call, the far call out of a program built for DOS: INT n, a handler or a far
// routine run on a register file. It assumes only SS = DS (the compiled code's own data
// segment, which may differ from CS), so programs of one segment and of two share it;
// the program's doors define real_entry_top, where an entry from another stack starts.

#include "platform/real/real_frame.h"

// The callee's registers from the register file at DS:BX, and the FLAGS pushed last,
// BX and DS taken last as they address the file.
.macro REAL_LOAD_CALLEE_REGISTERS
        movw    REG_ES(%bx), %es
        movw    REG_AX(%bx), %ax
        movw    REG_CX(%bx), %cx
        movw    REG_DX(%bx), %dx
        movw    REG_SI(%bx), %si
        movw    REG_DI(%bx), %di
        movw    REG_BP(%bx), %bp
        pushw   REG_BX(%bx)
        pushw   REG_DS(%bx)
        popw    %ds
        popw    %bx
        popfw
.endm

        .section .note.GNU-stack, "", @progbits
        .code16

// ---------------------------------------------------------------------------------------
// real_far_call(Registers* regs [EAX], target offset | segment << 16 [EDX], kind [ECX]):
// loads the register file, makes the call and stores the registers it returns with.
        .section .real_entry, "ax"
        .globl real_far_call
real_far_call:
        pushal
        pushw   %ds
        pushw   %es
        // The callee may move to a stack of its own (DOS does, and many resident
        // programs) and let an interrupt in there: an entry from that stack goes on below
        // this call, leaving room for what the callee pushes here before it moves.
        pushw   real_entry_top
        movw    %sp, %bx
        subw    $REAL_CALLEE_ROOM, %bx
        movw    %bx, real_entry_top
        pushl   %eax                    // the register file, for the way back
        pushl   %edx                    // the target: lcall reads it here
        movw    %ax, %bx
        cmpl    $REAL_CALL_FAR, %ecx
        je      1f
        pushw   REG_FLAGS(%bx)          // the FLAGS the handler's IRET restores
        movw    REG_FLAGS(%bx), %ax
        cmpl    $REAL_CALL_INTERRUPT, %ecx
        jne     2f
        andw    $~(0x0100 | 0x0200), %ax  // INT n clears TF and IF
2:      pushw   %ax
        REAL_LOAD_CALLEE_REGISTERS
        lcallw  *2(%esp)
        jmp     3f
1:      pushw   REG_FLAGS(%bx)
        REAL_LOAD_CALLEE_REGISTERS
        lcallw  *(%esp)
3:      pushfw
        pushw   %ds
        pushw   %bx
        movw    18(%esp), %bx           // the program's own DS, saved at the start
        movw    %bx, %ds
        movl    10(%esp), %ebx          // the register file
        movw    %ax, REG_AX(%bx)
        movw    %cx, REG_CX(%bx)
        movw    %dx, REG_DX(%bx)
        movw    %si, REG_SI(%bx)
        movw    %di, REG_DI(%bx)
        movw    %bp, REG_BP(%bx)
        movw    %es, REG_ES(%bx)
        popw    %ax
        movw    %ax, REG_BX(%bx)
        popw    %ax
        movw    %ax, REG_DS(%bx)
        popw    %ax
        movw    %ax, REG_FLAGS(%bx)
        addl    $8, %esp
        popw    real_entry_top
        popw    %es
        popw    %ds
        popal
        cld
        retl
