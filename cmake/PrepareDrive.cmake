# Sets up the fonts of the ready drive folder's TVK.EXE as a user does after installing:
# boots the virtual PC on the folder and runs "tvkcfg /i" there, then checks that the
# configurator said it was done.
execute_process(COMMAND ${TAVRIK} --headless --drive ${DRIVE} --script ${SCRIPT}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Auto init done")
  message(FATAL_ERROR "tvkcfg /i on ${DRIVE} failed (exit code ${rc}):\n${err}\n${out}")
endif()
file(TOUCH ${STAMP})
