// The real-mode doors of a program built for DOS: the program start (with its processor
// check), the entry thunks that hooked vectors reach, the common entry that saves the
// interrupted registers and moves to the program's own stack, and the far call that runs
// INT n, a handler or a far routine on a register file.
//
// The compiled C++ code around these doors assumes SS = DS = ES = CS (the code's own
// segment), the high halves of ESP and EBP zero and the direction flag clear; every door
// makes it so. The program's load image starts 100h bytes behind the PSP; the code's
// segment lies further on, linked at offset 0, and moves down when the program stays
// resident (real_keep_resident).

#include "platform/real/real_frame.h"
#include "platform/real/real_keep_resident.h"

#undef i386  // the preprocessor defines it; the assembler needs the name

        .section .note.GNU-stack, "", @progbits
        .code16

// ---------------------------------------------------------------------------------------
// Program start. DOS enters with DS = ES = the PSP. The first instructions run on any
// 8086: they refuse an 8086, 80186 or 80286 with a message and exit code 1. An 8086 or
// 80186 keeps FLAGS bits 12-15 set; a 286 raises invalid opcode (INT 6) on an
// operand-size prefix, which a 386 runs.
        .section .real_start, "ax"
        .globl real_start
real_start:
        .arch i8086
        pushf
        pop     %ax
        mov     %ax, %cx                // the flags as DOS left them
        and     $0x0FFF, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        push    %cx
        popf
        and     $0xF000, %ax
        cmp     $0xF000, %ax
        je      1f
        push    %es
        xor     %ax, %ax
        mov     %ax, %es
        cli
        pushw   %es:0x18                // the invalid-opcode vector, for the probe
        pushw   %es:0x1A
        movw    $real_probe_fault, %es:0x18
        mov     %cs, %es:0x1A
        xor     %dx, %dx
        .arch i386
        xorl    %ecx, %ecx
        .arch i8086
        mov     $1, %dx                 // reached on a 386 only
real_probe_done:
        popw    %es:0x1A
        popw    %es:0x18
        pop     %es
        sti
        test    %dx, %dx
        jnz     2f
1:      mov     %cs, %ax
        mov     %ax, %ds
        mov     $real_needs_386_message, %dx
        mov     $0x09, %ah
        int     $0x21
        mov     $0x4C01, %ax
        int     $0x21

// INT 6 during the probe: a 286. Go on behind the probe with DX = 0.
real_probe_fault:
        mov     %sp, %bp
        movw    $real_probe_done, (%bp)
        iret

        .arch i386
2:      movw    %cs, %ax
        movw    %ax, %ds
        movw    %es, real_psp_segment
        movw    %es, %dx
        addw    $0x10, %dx
        movw    %dx, real_image_segment
        movw    %ax, real_self_segment
        movw    %ax, %es
        cld
        movw    $__bss_start, %di       // zero the static storage (not the stack)
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        movw    $real_stack_bottom, %di // mark the stack, to see how deep it is used
        movw    $real_stack_top - 16, %cx
        subw    %di, %cx
        movb    $0x5A, %al
        rep stosb
        movw    %es, %ax
        cli
        movw    %ax, %ss
        movl    $real_startup_stack_top, %esp
        sti
        xorl    %ebp, %ebp
        movzwl  real_psp_segment, %eax
        calll   real_run_program
        movw    $0x4C00, %ax            // the entry routine came back: end the program
        int     $0x21

real_needs_386_message:
        .ascii  "This program needs an 80386 or later processor.\r\n$"

// ---------------------------------------------------------------------------------------
// Entry thunks, eight bytes apart: thunk n starts routine n. A vector points at a jump
// to its thunk. FLAGS are saved before CLI so that the routine sees the caller's IF.
        .section .real_entry, "ax"
        .globl real_thunks
        .balign 16
real_thunks:
        .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
        pushfw
        cli
        pushw   $\n
        jmp     real_common_entry
        .balign 8, 0x90
        .endr

// Caller's stack on arrival: routine, entry FLAGS, then what the caller pushed.
// Beneath them go the caller's DS and EAX, the only words the caller's stack gets.
// The caller's whole ESP is kept: a program using 32-bit registers in real mode may
// have its high half set, which SP-based stack operations leave alone.
real_common_entry:
        pushw   %ds
        pushl   %eax
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ss, %ax
        movw    %ax, real_caller_ss
        movl    %esp, real_caller_esp
        cmpw    %ax, real_self_segment
        je      1f
        movw    %ds, %ax                // from another stack: onto the program's own, below
        movw    %ax, %ss                // what the entries still running there use
        movzwl  real_entry_top, %esp
        jmp     2f
1:      movzwl  %sp, %esp               // nested: stay on the program's stack
2:      pushw   real_caller_ss
        pushl   real_caller_esp
        pushw   %es
        pushw   %fs
        pushw   %gs
        pushal
        movw    %ds, %ax
        movw    %ax, %es
        cld
        movl    %esp, %eax              // the EntryFrame
        calll   real_dispatch
        cli
        popal
        popw    %gs
        popw    %fs
        popw    %es
        lssl    (%esp), %esp            // back on the caller's stack, all of ESP
        popl    %eax
        popw    %ds
        // Caller's stack: two words for the exit, then the caller's own words. The exit
        // kind is a variable: it was set with interrupts off, and they stay off to here.
        cmpw    $REAL_EXIT_JUMP, %cs:real_exit_kind
        je      5f
        cmpw    $REAL_EXIT_JUMP_STI, %cs:real_exit_kind
        je      6f
        cmpw    $REAL_EXIT_RETF, %cs:real_exit_kind
        je      3f
        cmpw    $REAL_EXIT_RETF2, %cs:real_exit_kind
        je      4f
        addw    $2, %sp                 // the second word holds the routine's FLAGS
        popfw
        iret
3:      addw    $2, %sp
        popfw
        lret
4:      addw    $2, %sp
        popfw
        lret    $2
5:      lret                            // the two words are the target: "return" to it
6:      sti                             // takes effect after the jump
        lret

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
        lcallw  *2(%esp)
        jmp     3f
1:      pushw   REG_FLAGS(%bx)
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
        lcallw  *(%esp)
3:      pushfw
        pushw   %ds
        pushw   %bx
        movw    %cs, %bx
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

// ---------------------------------------------------------------------------------------
// real_keep_resident(KeepRequest* [EAX], on the start-up's stack): stays resident through
// INT 21h, 31h, keeping the PSP, the first paragraphs of the load image and the resident
// part of the code (offsets 0 to real_resident_end) moved down right behind them; the
// request's segment words (offsets in the load image: the far jumps that hooked vectors
// reach) get the new code segment first. Start-up code, for the move overwrites the old
// resident part: nothing that lay there runs again, and interrupts stay off until the
// vectors reach the moved copy.
        .section .real_start, "ax"
        .globl real_keep_resident
real_keep_resident:
        movw    %ax, %bx
        cli
        movw    KEEP_CODE_SEGMENT(%bx), %es
        xorw    %si, %si
        xorw    %di, %di
        movw    $real_resident_end, %cx
        cld
        rep movsb                       // to a lower address: a forward copy is safe
        movw    %es, %ax
        movw    %ax, %es:real_self_segment
        movw    KEEP_IMAGE_SEGMENT(%bx), %es
        movw    KEEP_WORD_COUNT(%bx), %cx
        leaw    KEEP_WORDS(%bx), %si
        jcxz    2f
1:      movw    (%si), %di
        movw    %ax, %es:(%di)
        addw    $2, %si
        loop    1b
2:      sti
        movw    KEEP_PARAGRAPHS(%bx), %dx
        movb    KEEP_EXIT_CODE(%bx), %al
        movb    $0x31, %ah
        int     $0x21
3:      hlt                             // DOS does not come back from 31h
        jmp     3b

// ---------------------------------------------------------------------------------------
// The image header, at offset 0 of the code's segment: what the image tool needs to make
// the MZ file and to point the hook slots at the thunks.
        .section .real_header, "a"
        .ascii  "TVKR"
        .word   real_start, real_thunks, real_resident_end, real_load_end, real_memory_end
        .word   real_startup_stack_top

        .section .data.real_entry, "aw"
        .globl real_self_segment, real_image_segment, real_psp_segment, real_exit_kind
        .balign 4
real_caller_esp:    .long 0     // used with interrupts off, between two instructions
real_caller_ss:     .word 0
// Where an entry from another stack starts on the program's: its top, or below the calls
// out that are running (see real_far_call).
real_entry_top:     .word real_stack_top
real_self_segment:  .word 0
real_image_segment: .word 0
real_psp_segment:   .word 0
real_exit_kind:     .word 0
