// The real-mode doors of a program built for DOS whose code and data share a segment
// (TVK.EXE): the program start (with its processor check), the entry thunks that hooked
// vectors reach and the common entry that saves the interrupted registers and moves to
// the program's own stack. The far call out is real_far_call.S.
//
// The compiled C++ code around these doors assumes SS = DS = ES = CS (the code's own
// segment), the high halves of ESP and EBP zero and the direction flag clear; every door
// makes it so. The program's load image starts 100h bytes behind the PSP; the code's
// segment lies further on, linked at offset 0, and moves down when the program stays
// resident (real_keep_resident).

#include "platform/real/real_frame.h"
#include "platform/real/real_keep_resident.h"

#undef i386  // the preprocessor defines it; the assembler needs the name
#include "platform/real/real_processor_check.inc"
#include "platform/real/real_entry_frame.inc"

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
        movw    %es, %dx
        addw    $0x10, %dx
        movw    %dx, real_image_segment
        movw    %ax, real_self_segment
        movw    %ax, %es
        cld
        REAL_PREPARE_STORAGE
        movw    %es, %ax
        cli
        movw    %ax, %ss
        movl    $real_startup_stack_top, %esp
        sti
        REAL_RUN_PROGRAM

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
2:
        REAL_DISPATCH_FROM_FRAME
        REAL_LEAVE_AS real_exit_kind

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
        .globl real_entry_top  // kept by real_far_call.S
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
