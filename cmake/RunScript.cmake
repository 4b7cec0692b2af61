# Runs one end-to-end script through the headless front-end and compares what it
# prints with the script's .expected file. A script's first lines may name extra
# arguments ("# args: --adapter cga") and the drive ("# drive: driver" for the ready
# drive folder of the build, whose AUTOEXEC.BAT installs the configured TVK.EXE;
# "# drive: clean" for the same with the clean TVK.EXE). Otherwise the drive is a fresh
# copy of tests/e2e/drive.
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(STRINGS ${SCRIPT} head LIMIT_COUNT 3)
set(args "")
set(drive_kind "")
foreach(line IN LISTS head)
  if(line MATCHES "^# args: (.*)$")
    separate_arguments(args UNIX_COMMAND "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^# drive: (driver|clean)$")
    set(drive_kind ${CMAKE_MATCH_1})
  endif()
endforeach()
if(drive_kind)
  file(COPY ${BUILT_DRIVE}/ DESTINATION ${WORK}/drive)
  if(drive_kind STREQUAL "clean")
    # COPY would skip a file of the same size and time; this one must replace it.
    file(COPY_FILE ${CLEAN_TVK} ${WORK}/drive/TVK.EXE)
  endif()
elseif(EXISTS ${dir}/drive)
  file(COPY ${dir}/drive DESTINATION ${WORK})
else()
  file(MAKE_DIRECTORY ${WORK}/drive)
endif()
execute_process(COMMAND ${TAVRIK} --headless --drive ${WORK}/drive ${args} --script ${SCRIPT}
                WORKING_DIRECTORY ${WORK}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(WRITE ${WORK}/actual.txt "${out}")
set(expected_rc 0)
if(EXISTS ${dir}/${name}.rc)
  file(READ ${dir}/${name}.rc expected_rc)
  string(STRIP "${expected_rc}" expected_rc)
endif()
if(NOT rc EQUAL expected_rc)
  message(FATAL_ERROR "exit code ${rc}, expected ${expected_rc}\n${err}\n${out}")
endif()
file(READ ${dir}/${name}.expected expected)
if(NOT out STREQUAL expected)
  execute_process(COMMAND diff -u ${dir}/${name}.expected ${WORK}/actual.txt OUTPUT_VARIABLE d)
  message(FATAL_ERROR "output differs from ${name}.expected:\n${d}")
endif()
message(STATUS "${name}: output as expected")
