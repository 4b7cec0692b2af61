# Links a real-mode raw image: LD, OBJCOPY, SCRIPT, OBJECTS, OUTPUT, MAP, STACK, and
# BASE_TOOL, a host program that prints the image base (REAL_IMAGE_BASE; none for a
# script that needs none), and LD_OPTIONS, more options for ld. The link makes an ELF file
# first (ld's binary output resolves references to merged inline constants wrongly), then
# objcopy takes the bytes out of it.
set(base_option "")
if(BASE_TOOL)
  execute_process(COMMAND ${BASE_TOOL} OUTPUT_VARIABLE base OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${BASE_TOOL} failed")
  endif()
  set(base_option --defsym REAL_IMAGE_BASE=${base})
endif()
execute_process(
  COMMAND ${LD} -m elf_i386 -nostdlib --no-warn-rwx-segments --gc-sections ${LD_OPTIONS} -T
          ${SCRIPT} ${base_option} --defsym REAL_STACK_BYTES=${STACK} -Map ${MAP} -o
          ${OUTPUT}.elf ${OBJECTS}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "linking ${OUTPUT} failed")
endif()
execute_process(COMMAND ${OBJCOPY} -O binary ${OUTPUT}.elf ${OUTPUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objcopy of ${OUTPUT}.elf failed")
endif()
