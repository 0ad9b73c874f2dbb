# Runs hgrc on a script that must be refused and checks all three signs of it: exit status 1, a
# "<file>:<line>: error:" message, and no output file (not even a temporary one) left behind.
# Variables: HGRC, SCRIPT, OUTPUT, EXPECTED_LINE.
file(REMOVE ${OUTPUT} ${OUTPUT}.tmp)
execute_process(
  COMMAND ${HGRC} ${SCRIPT} -o ${OUTPUT}
  RESULT_VARIABLE result
  ERROR_VARIABLE errors)
if(NOT result STREQUAL "1")
  message(FATAL_ERROR "hgrc exited with '${result}', expected 1; stderr:\n${errors}")
endif()
get_filename_component(name ${SCRIPT} NAME)
string(REPLACE "." "\\." name_pattern "${name}")
if(NOT errors MATCHES "${name_pattern}:${EXPECTED_LINE}: error: ")
  message(FATAL_ERROR "no '${name}:${EXPECTED_LINE}: error:' in stderr:\n${errors}")
endif()
if(EXISTS ${OUTPUT} OR EXISTS ${OUTPUT}.tmp)
  message(FATAL_ERROR "a failed run left ${OUTPUT} behind")
endif()
