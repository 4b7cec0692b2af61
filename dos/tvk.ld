/* TVK.EXE for DOS: the part at fixed offsets (data block, resident tables, font space,
   start-up texts and tables) comes from the image tool and ends at REAL_IMAGE_BASE; the
   compiled code lies behind it in a segment of its own, linked at offset 0 of that
   segment: its resident code, data and stack first, the start-up code and the start-up's
   stack last. Staying resident moves the resident part down behind what must stay of the
   fixed part and keeps only that (checked by the e2e runs of TVK.EXE for DOS, which go on
   using the driver long after it stayed resident). */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(real_start)
/* Resident code never reaches into the start-up part, which DOS takes back. (The
   routine table in .rodata names the start-up routine, which only the program start
   calls.) */
NOCROSSREFS_TO(.startup .text .data)
ASSERT(REAL_IMAGE_BASE % 16 == 0, "the compiled code's segment must start on a paragraph")

SECTIONS
{
  . = 0;
  .real_header : { KEEP(*(.real_header)) }
  /* Inline functions and constants are merged sections: the linker keeps the first copy
     in link order, and the build links the start-up files last, so a copy the resident
     code uses is always a resident file's. */
  .text : {
    KEEP(*(.real_entry))
    *(EXCLUDE_FILE(*startup.cpp.o *layout_pair.cpp.o *adapter_detection.cpp.o *font_table_completion.cpp.o *real_keep_resident.cpp.o *program_dos_calls.cpp.o *program_dos_system.cpp.o) .text EXCLUDE_FILE(*startup.cpp.o *layout_pair.cpp.o *adapter_detection.cpp.o *font_table_completion.cpp.o *real_keep_resident.cpp.o *program_dos_calls.cpp.o *program_dos_system.cpp.o) .text.*)
  }
  .rodata : {
    *(EXCLUDE_FILE(*startup.cpp.o *layout_pair.cpp.o *adapter_detection.cpp.o *font_table_completion.cpp.o *real_keep_resident.cpp.o *program_dos_calls.cpp.o *program_dos_system.cpp.o) .rodata EXCLUDE_FILE(*startup.cpp.o *layout_pair.cpp.o *adapter_detection.cpp.o *font_table_completion.cpp.o *real_keep_resident.cpp.o *program_dos_calls.cpp.o *program_dos_system.cpp.o) .rodata.*)
  }
  .data : { KEEP(*(.data.real_entry)) *(.data .data.*) }
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  ASSERT(SIZEOF(.init_array) == 0, "static constructors need a runtime TVK.EXE does not have")
  .bss : {
    . = ALIGN(2);
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(2);
    __bss_end = .;
  }
  /* The interrupt entries' stack; the start-up runs on a stack of its own (below). */
  .stack (NOLOAD) : {
    . = ALIGN(16);
    real_stack_bottom = .;
    . += REAL_STACK_BYTES;
    real_stack_top = .;
  }
  real_resident_end = .;
  .startup : {
    KEEP(*(.real_start))
    *startup.cpp.o(.text .text.* .rodata .rodata.*)
    *layout_pair.cpp.o(.text .text.* .rodata .rodata.*)
    *adapter_detection.cpp.o(.text .text.* .rodata .rodata.*)
    *font_table_completion.cpp.o(.text .text.* .rodata .rodata.*)
    *real_keep_resident.cpp.o(.text .text.* .rodata .rodata.*)
    /* The INT 21h helpers the programs share; the clock's (program_dos_clock.cpp) stay
       resident, for the date read after a DOS set-date call. */
    *program_dos_calls.cpp.o(.text .text.* .rodata .rodata.*)
    *program_dos_system.cpp.o(.text .text.* .rodata .rodata.*)
    . = ALIGN(16);
  }
  real_load_end = .;
  /* Above what the move of the resident part overwrites, for as long as start-up runs
     (interrupts taken meanwhile nest on it). */
  .startup_stack (NOLOAD) : {
    . += REAL_STACK_BYTES;
    real_startup_stack_top = .;
  }
  real_memory_end = .;
  ASSERT(real_memory_end <= 0xFFF0, "the compiled code outgrew its segment")
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
