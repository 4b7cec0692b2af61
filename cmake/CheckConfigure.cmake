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
file(READ ${WORK}/compile_commands.json commands)
if(commands MATCHES "-Werror[ \"]")
  message(FATAL_ERROR "configured with ${options}, the build makes warnings errors")
endif()
file(REMOVE_RECURSE ${WORK})
