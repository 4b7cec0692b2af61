# Runs one end-to-end script through RunScript.cmake twice: on REFERENCE_DRIVE (with
# REFERENCE_CLEAN_TVK) and on BUILT_DRIVE (with CLEAN_TVK), a copy of it with other
# builds of some programs, each run against the script's expected output (IGNORE_CLOCK,
# EXPECTED as RunScript takes them). Then both runs must have left the same files on
# drive C:, byte for byte, but for the programs named in OWN_FILES, which differ by
# design: so a program built another way saves what the reference saves.
foreach(run "reference;${REFERENCE_DRIVE};${REFERENCE_CLEAN_TVK}" "own;${BUILT_DRIVE};${CLEAN_TVK}")
  list(GET run 0 which)
  list(GET run 1 drive)
  list(GET run 2 clean)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DTAVRIK=${TAVRIK} -DSCRIPT=${SCRIPT} -DWORK=${WORK}/${which}
            -DBUILT_DRIVE=${drive} -DCLEAN_TVK=${clean} -DGUEST_DIR=${GUEST_DIR}
            -DEXPECTED=${EXPECTED} -DIGNORE_CLOCK=${IGNORE_CLOCK}
            -P ${CMAKE_CURRENT_LIST_DIR}/RunScript.cmake
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${which} run failed:\n${out}${err}")
  endif()
endforeach()

file(GLOB_RECURSE reference_files RELATIVE ${WORK}/reference/drive ${WORK}/reference/drive/*)
file(GLOB_RECURSE own_files RELATIVE ${WORK}/own/drive ${WORK}/own/drive/*)
list(REMOVE_ITEM reference_files ${OWN_FILES})
list(REMOVE_ITEM own_files ${OWN_FILES})
list(SORT reference_files)
list(SORT own_files)
if(NOT reference_files STREQUAL own_files)
  message(FATAL_ERROR "the drives hold other files: ${own_files}\nthe reference's: ${reference_files}")
endif()
set(bad "")
foreach(f IN LISTS own_files)
  file(SHA256 ${WORK}/reference/drive/${f} reference_hash)
  file(SHA256 ${WORK}/own/drive/${f} own_hash)
  if(NOT reference_hash STREQUAL own_hash)
    string(APPEND bad "${f} differs from the reference run's\n")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "${bad}")
endif()
get_filename_component(name ${SCRIPT} NAME_WE)
message(STATUS "${name}: output as expected, the drive's files as the reference run's")
