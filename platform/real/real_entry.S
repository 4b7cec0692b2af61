// The real-mode doors of a program built for DOS in one segment (TVK.EXE): the program
// start (with its processor check), the entry thunks that hooked vectors reach and the
// common entry that saves the interrupted registers and moves to the program's own stack.
// The far call out is real_far_call.S.
//
// The compiled C++ code around these doors assumes SS = DS = ES = CS (one segment), the
// high halves of ESP and EBP zero and the direction flag clear; every door makes it so.

#include "platform/real/real_frame.h"

#undef i386  // the preprocessor defines it; the assembler needs the name
#include "platform/real/real_processor_check.inc"

        .section .note.GNU-stack, "", @progbits
        .code16

// ---------------------------------------------------------------------------------------
// Program start. DOS enters with DS = ES = the PSP. The first instructions refuse a
// processor older than a 386.
        .section .real_start, "ax"
        .globl real_start
real_start:
        REAL_REFUSE_OLDER_THAN_386
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %es, real_psp_segment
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
        movl    $real_stack_top, %esp
        sti
        xorl    %ebp, %ebp
        movzwl  real_psp_segment, %eax
        calll   real_run_program
        movw    $0x4C00, %ax            // the entry routine came back: end the program
        int     $0x21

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
real_common_entry:
        pushw   %ds
        pushl   %eax
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ss, %ax
        movw    %ax, real_caller_ss
        movw    %sp, real_caller_sp
        cmpw    %ax, real_self_segment
        je      1f
        movw    %ds, %ax                // first entry: the program's own stack, from its top
        movw    %ax, %ss
        movl    $real_stack_top, %esp
        jmp     2f
1:      movzwl  %sp, %esp               // nested: stay on the program's stack
2:      pushw   real_caller_ss
        pushw   real_caller_sp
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
        lssw    (%esp), %sp             // back on the caller's stack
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
// The image header, first in the image behind the part laid out at fixed offsets: what
// the image tool needs to make the MZ file and to point the hook slots at the thunks.
        .section .real_header, "a"
        .ascii  "TVKR"
        .word   real_start, real_thunks, real_resident_end, real_load_end, real_memory_end
        .word   real_stack_top

        .section .data.real_entry, "aw"
        .globl real_self_segment, real_psp_segment, real_exit_kind
        .balign 2
real_self_segment:  .word 0
real_psp_segment:   .word 0
real_caller_ss:     .word 0     // used with interrupts off, between two instructions
real_caller_sp:     .word 0
real_exit_kind:     .word 0
