# Runs a scenario script twice and fails unless both runs print the same output (hashes
# included): the simulation must be exactly repeatable under the virtual clock.
foreach(run a b)
    execute_process(COMMAND ${RIDGEFIRE} --headless --prefs :memory: --seed 7 --script ${SCRIPT}
                    OUTPUT_VARIABLE out_${run} RESULT_VARIABLE rc_${run})
    if(NOT rc_${run} EQUAL 0)
        message(FATAL_ERROR "run ${run} exited with ${rc_${run}}:\n${out_${run}}")
    endif()
endforeach()
if(NOT out_a STREQUAL out_b)
    message(FATAL_ERROR "two runs differ:\n--- first\n${out_a}\n--- second\n${out_b}")
endif()
string(FIND "${out_a}" "hash " found)
if(found EQUAL -1)
    message(FATAL_ERROR "the script printed no hash:\n${out_a}")
endif()
message(STATUS "both runs printed:\n${out_a}")
