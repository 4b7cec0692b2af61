# The user's drive is the user's: `cmake --install` over an older installation leaves it
# byte for byte as it was, and a headless run without --drive (from the build and from
# the installation) changes no file anywhere: not the shipped drive, not the user's
# folder, not the temporary folder, not the folder it runs in; yet the script could
# write to its drive.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data/tavrik/drive ${WORK}/home ${WORK}/tmp ${WORK}/cwd)
set(ENV{XDG_DATA_HOME} ${WORK}/data)
set(ENV{HOME} ${WORK}/home)
set(ENV{TMPDIR} ${WORK}/tmp)

# Every file under `folders` with its hash, in `out`.
function(snapshot out)
  set(listing "")
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE files LIST_DIRECTORIES true ${folder}/*)
    list(SORT files)
    foreach(f IN LISTS files)
      if(IS_DIRECTORY ${f})
        string(APPEND listing "${f} (folder)\n")
      else()
        file(SHA256 ${f} hash)
        string(APPEND listing "${f} ${hash}\n")
      endif()
    endforeach()
  endforeach()
  set(${out} "${listing}" PARENT_SCOPE)
endfunction()

function(install_to prefix)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                  OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${rc}):\n${err}")
  endif()
endfunction()

# The user's drive as a user leaves it: TVK.EXE changed from the shipped one (as a save
# with the configurator does), AUTOEXEC.BAT edited, a file of the user's own.
file(COPY ${DRIVE}/TVK.EXE ${DRIVE}/TVKCFG.EXE DESTINATION ${WORK}/data/tavrik/drive)
file(APPEND ${WORK}/data/tavrik/drive/TVK.EXE "saved settings")
file(WRITE ${WORK}/data/tavrik/drive/AUTOEXEC.BAT "@ECHO OFF\r\nTVK\r\nPROMPT $P$G\r\n")
file(WRITE ${WORK}/data/tavrik/drive/MINE.TXT "the user's own\r\n")
snapshot(user_before ${WORK}/data ${WORK}/home)

# An older installation, then this one installed over it.
install_to(${WORK}/prefix)
file(WRITE ${WORK}/prefix/share/tavrik/drive/TVK.EXE "an older driver")
file(WRITE ${WORK}/prefix/share/tavrik/drive/AUTOEXEC.BAT "@ECHO OFF\r\nOLDTVK\r\n")
file(TOUCH_NOCREATE ${WORK}/prefix/share/tavrik/drive/TVK.EXE)
install_to(${WORK}/prefix)
file(SHA256 ${WORK}/prefix/share/tavrik/drive/TVK.EXE installed_hash)
file(SHA256 ${DRIVE}/TVK.EXE built_hash)
if(NOT installed_hash STREQUAL built_hash)
  message(FATAL_ERROR "the install did not bring the new TVK.EXE")
endif()
snapshot(user_after ${WORK}/data ${WORK}/home)
if(NOT user_after STREQUAL user_before)
  message(FATAL_ERROR "the install changed the user's folder:\nbefore:\n${user_before}\n"
                      "after:\n${user_after}")
endif()

# Headless runs without --drive: the script writes to drive C: and reads it back.
file(WRITE ${WORK}/script.tvs "run echo written>NEW.TXT\nrun type new.txt\nscreen\n")
snapshot(before ${WORK}/data ${WORK}/home ${WORK}/tmp ${WORK}/cwd ${WORK}/prefix ${DRIVE})
get_filename_component(exe_name ${TAVRIK} NAME)
foreach(executable ${TAVRIK} ${WORK}/prefix/bin/${exe_name})
  execute_process(COMMAND ${executable} --headless --script ${WORK}/script.tvs
                  WORKING_DIRECTORY ${WORK}/cwd
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "\nwritten")
    message(FATAL_ERROR "${executable}: exit code ${rc}, the file written not shown:\n${err}\n${out}")
  endif()
  snapshot(after ${WORK}/data ${WORK}/home ${WORK}/tmp ${WORK}/cwd ${WORK}/prefix ${DRIVE})
  if(NOT after STREQUAL before)
    message(FATAL_ERROR "${executable} --headless changed files:\nbefore:\n${before}\n"
                        "after:\n${after}")
  endif()
endforeach()
