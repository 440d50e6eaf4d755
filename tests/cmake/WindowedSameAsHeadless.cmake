# Runs a scenario script headless, then in a window on a virtual X server, and fails unless
# both runs print the same output (hashes included): a script keeps the virtual clock in a
# window too, so what is watched is what the tests ran.
execute_process(COMMAND ${RIDGEFIRE} --headless --prefs :memory: --seed 7 --script ${SCRIPT}
                OUTPUT_VARIABLE headless RESULT_VARIABLE rc_headless)
if(NOT rc_headless EQUAL 0)
    message(FATAL_ERROR "the headless run exited with ${rc_headless}:\n${headless}")
endif()
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24"
                        ${RIDGEFIRE} --prefs :memory: --seed 7 --script ${SCRIPT}
                OUTPUT_VARIABLE windowed ERROR_VARIABLE windowed_err RESULT_VARIABLE rc_windowed)
if(NOT rc_windowed EQUAL 0)
    message(FATAL_ERROR "the windowed run exited with ${rc_windowed}:\n${windowed}\n${windowed_err}")
endif()
string(FIND "${windowed_err}" "no display" headless_instead)
if(NOT headless_instead EQUAL -1)
    message(FATAL_ERROR "no window opened on the virtual display:\n${windowed_err}")
endif()
if(NOT headless STREQUAL windowed)
    message(FATAL_ERROR "the runs differ:\n--- headless\n${headless}\n--- windowed\n${windowed}")
endif()
message(STATUS "both runs printed:\n${windowed}")
