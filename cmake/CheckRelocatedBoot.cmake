# A build that is moved, and a build installed with `cmake --install` to a prefix, each
# boot (a headless copy of) their own ready drive folder when no --drive is given, found
# from where the executable lies. Each copy of the drive gets a file of its own, so the boot shows
# which folder became drive C:, and a path the build wrote into the executable would
# show the build's folder instead.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/elsewhere)
file(WRITE ${WORK}/boot.tvs "run type where.txt\nscreen\n")

function(expect_boot label executable drive)
  file(WRITE ${drive}/WHERE.TXT "this is the ${label} drive\r\n")
  execute_process(COMMAND ${executable} --headless --script ${WORK}/boot.tvs
                  WORKING_DIRECTORY ${WORK}/elsewhere
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${label}: exit code ${rc}\n${err}\n${out}")
  endif()
  foreach(part "this is the ${label} drive" "Tavrik Cyrillic driver")
    string(FIND "${out}" "${part}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${label}: the screen does not show '${part}':\n${out}")
    endif()
  endforeach()
endfunction()

# Moved: the executable with the drive folder beside it, as the build leaves them.
file(MAKE_DIRECTORY ${WORK}/moved)
file(COPY ${TAVRIK} DESTINATION ${WORK}/moved)
file(COPY ${DRIVE}/ DESTINATION ${WORK}/moved/drive)
get_filename_component(exe_name ${TAVRIK} NAME)
expect_boot(moved ${WORK}/moved/${exe_name} ${WORK}/moved/drive)

# Installed to a prefix: bin/ and share/tavrik/.
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/prefix
                OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${err}")
endif()
foreach(file bin/${exe_name} share/tavrik/drive/TVK.EXE share/tavrik/drive/AUTOEXEC.BAT
             share/tavrik/tvk/TVK.EXE share/tavrik/tvk/clean/TVK.EXE)
  if(NOT EXISTS ${WORK}/prefix/${file})
    message(FATAL_ERROR "the installation has no ${file}")
  endif()
endforeach()
expect_boot(installed ${WORK}/prefix/bin/${exe_name} ${WORK}/prefix/share/tavrik/drive)

execute_process(COMMAND ${WORK}/prefix/bin/${exe_name} --version OUTPUT_VARIABLE out
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "tavrik ${VERSION}\n")
  message(FATAL_ERROR "--version printed '${out}' (exit code ${rc})")
endif()
