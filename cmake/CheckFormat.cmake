# Fails when a C++ source is not formatted by the root .clang-format.
file(GLOB_RECURSE sources ${SOURCE_DIR}/common/*.h ${SOURCE_DIR}/common/*.cpp
     ${SOURCE_DIR}/config/*.h ${SOURCE_DIR}/config/*.cpp ${SOURCE_DIR}/driver/*.h
     ${SOURCE_DIR}/driver/*.cpp ${SOURCE_DIR}/frontends/*.h ${SOURCE_DIR}/frontends/*.cpp
     ${SOURCE_DIR}/machine/*.h ${SOURCE_DIR}/machine/*.cpp ${SOURCE_DIR}/platform/*.h
     ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp
     ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Not formatted by .clang-format (run clang-format -i):\n${err}")
endif()
message(STATUS "formatting ok")
