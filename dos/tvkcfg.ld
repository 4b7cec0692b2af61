/* TVKCFG.EXE for DOS: two segments. The code segment holds the header, the doors and the
   compiled code; the data segment behind it (at the paragraph real_data_paragraph of the
   load image) holds the configurator's fixed layout (config/program_layout.h: the
   signature at 100h, the critical-error guard's jump at 180h, the name buffers), the
   constants, the static storage and the stacks. Both start at offset 0 of their segment,
   so their addresses overlap; the load image has them one behind the other. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(real_start)

SECTIONS
{
  . = 0;
  .real_header : { KEEP(*(.real_header)) }
  .text : {
    KEEP(*(.real_start))
    KEEP(*(.real_entry))
    *(.text .text.*)
    . = ALIGN(16);
  }
  real_code_end = .;
  real_data_paragraph = real_code_end / 16;
  ASSERT(real_code_end <= 0x10000, "TVKCFG.EXE's code outgrew its segment")

  . = 0;
  .layout : AT(real_code_end) { KEEP(*(.tvkcfg_layout)) }
  ASSERT(ADDR(.layout) == 0 && SIZEOF(.layout) > 0, "TVKCFG.EXE's fixed layout must open its data segment")
  .rodata : AT(real_code_end + ADDR(.rodata)) { *(.rodata .rodata.*) }
  .data : AT(real_code_end + ADDR(.data)) { KEEP(*(.data.real_entry)) *(.data .data.*) . = ALIGN(16); }
  real_data_load_end = .;
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  ASSERT(SIZEOF(.init_array) == 0, "static constructors need a runtime TVKCFG.EXE does not have")
  .bss (NOLOAD) : {
    . = ALIGN(2);
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(2);
    __bss_end = .;
  }
  /* The rest of the segment is the main stack: the configurator keeps its copy of
     TVK.EXE there, in the frame of its entry routine. */
  . = ALIGN(16);
  real_stack_bottom = .;
  . = 0xFFF0;
  real_stack_top = .;
  real_memory_end = .;
  ASSERT(real_stack_top - real_stack_bottom >= REAL_STACK_BYTES, "TVKCFG.EXE's stack does not fit its data segment")
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
