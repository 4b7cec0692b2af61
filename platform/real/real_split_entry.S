// The real-mode doors of a program built for DOS whose code and data have a segment each
// (TVKCFG.EXE, which does not stay resident): the program start, the entry thunks that
// hooked vectors reach and the common entry that saves the interrupted registers and
// moves to a stack of the handlers' own. The far call out is real_far_call.S.
//
// The compiled code never reads data through CS, so CS holds the code and DS = ES = SS
// the data, constants and stacks. The doors keep that, the high halves of ESP and EBP
// zero and the direction flag clear. The EXE header starts the program with SS at the
// data segment.

#include "platform/real/real_frame.h"

#undef i386  // the preprocessor defines it; the assembler needs the name
#include "platform/real/real_processor_check.inc"
#include "platform/real/real_entry_frame.inc"

// A handler (INT 24h, which DOS calls while the program waits in INT 21h) never nests,
// and it leaves the main stack as it found it. The e2e runs use about 240 bytes of it;
// the rest is for the handler it calls in turn (DOS's question).
#define REAL_HANDLER_STACK_BYTES 1024

        .section .note.GNU-stack, "", @progbits
        .code16

// ---------------------------------------------------------------------------------------
// Program start. DOS enters with DS = ES = the PSP and SS:SP at the data segment's stack.
        .section .real_start, "ax"
        .globl real_start
real_start:
        REAL_REFUSE_OLDER_THAN_386
        movw    %ss, %ax
        movw    %ax, %ds
        movw    %es, real_psp_segment
        movw    %ax, real_self_segment
        movw    %ax, real_image_segment // the fixed layout opens the data segment
        movw    %cs, real_code_segment
        movw    %ax, %cs:real_data_segment
        movw    %ax, %es
        cld
        REAL_PREPARE_STORAGE
        movw    $real_handler_stack, %di // and the handlers' stack
        movw    $REAL_HANDLER_STACK_BYTES, %cx
        rep stosb
        cli
        movl    $real_stack_top, %esp
        sti
        REAL_RUN_PROGRAM

// ---------------------------------------------------------------------------------------
// Entry thunks, eight bytes apart: thunk n starts routine n. FLAGS are saved before CLI
// so that the routine sees the caller's IF.
        .section .real_entry, "ax"
        .globl real_thunks
        .balign 16
real_thunks:
        .irp n, 0,1,2,3
        pushfw
        cli
        pushw   $\n
        jmp     real_split_common_entry
        .balign 8, 0x90
        .endr

// Caller's stack on arrival: routine, entry FLAGS, then what the caller pushed. Beneath
// them go the caller's DS and EAX, the only words the caller's stack gets. The frame is
// the one-segment doors' (EntryFrame), so real_dispatch serves both; the caller's whole
// ESP is kept, as there.
real_split_common_entry:
        pushw   %ds
        pushl   %eax
        movw    %cs:real_data_segment, %ax
        movw    %ax, %ds
        movw    %ss, real_caller_ss
        movl    %esp, real_caller_esp
        movw    %ax, %ss
        movl    $real_handler_stack_top, %esp
        REAL_DISPATCH_FROM_FRAME
        movw    real_exit_kind, %ax     // read through CS below, once DS is the caller's
        movw    %ax, %cs:real_split_exit_kind
        REAL_LEAVE_AS real_split_exit_kind

// What the common entry reads before it has a DS of its own, in the code segment.
        .balign 2
real_data_segment:      .word 0
real_split_exit_kind:   .word 0

// ---------------------------------------------------------------------------------------
// The image header, at the start of the code segment: what the image tool needs to make
// the MZ file. The data segment begins real_data_paragraph paragraphs behind the code's.
        .section .real_header, "a"
        .ascii  "TVKS"
        .word   real_start, real_thunks, real_data_paragraph, real_data_load_end, real_memory_end
        .word   real_stack_top

        .section .data.real_entry, "aw"
        .globl real_self_segment, real_image_segment, real_psp_segment, real_exit_kind
        .globl real_code_segment, real_entry_top
        .balign 4
real_caller_esp:    .long 0     // used with interrupts off, between two instructions
real_caller_ss:     .word 0
// Kept by real_far_call.S for doors that start an entry from another stack below the
// calls out running on the main one; these give every entry the handler stack instead.
real_entry_top:     .word real_stack_top
real_self_segment:  .word 0     // the data segment: DS = SS in the compiled code
real_image_segment: .word 0     // the same: the routines see it as CS, their layout's
real_psp_segment:   .word 0
real_code_segment:  .word 0
real_exit_kind:     .word 0

        .section .bss.real_handler_stack, "aw", @nobits
        .balign 16
real_handler_stack:
        .skip   REAL_HANDLER_STACK_BYTES
real_handler_stack_top:
