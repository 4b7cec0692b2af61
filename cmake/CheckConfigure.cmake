# Configures the project in a folder of its own as a user's machine would, with the
# packages named in HIDE (separated by '|') hidden, and checks that it configures, and
# that nothing is compiled with warnings as errors unless asked for.
file(REMOVE_RECURSE ${WORK})
set(options -DCMAKE_BUILD_TYPE=${BUILD_TYPE})
if(HIDE)
  string(REPLACE "|" ";" hidden "${HIDE}")
  foreach(package IN LISTS hidden)
    list(APPEND options -DCMAKE_DISABLE_FIND_PACKAGE_${package}=ON)
  endforeach()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK} -G ${GENERATOR}
                        -DCMAKE_CXX_COMPILER=${CXX} ${options}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring with ${options} failed (${rc}):\n${err}\n${out}")
endif()
# The compiler's own commands and the build's custom ones (the DOS programs').
foreach(file compile_commands.json build.ninja)
  if(EXISTS ${WORK}/${file})
    file(READ ${WORK}/${file} commands)
    if(commands MATCHES "-Werror[ \"]")
      message(FATAL_ERROR "configured with ${options}, ${file} makes warnings errors")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
