# Runs a program on the sample, from a directory of its own, and fails
# unless what it writes to standard output is EXPECTED byte for byte.
# With BESIDE, a copy of the program runs from that directory, which
# holds a DLL and data.  With INPUT, that file is its standard input.
#
#   cmake -DPROGRAM=EXE [-DBESIDE=DIR] [-DARGS=ARG|ARG...] [-DEMULATOR=CMD|ARG...] [-DINPUT=FILE]
#         -DEXPECTED=FILE -DWORK=DIR -P sample_test.cmake
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
string(REPLACE "|" ";" ARGS "${ARGS}")
if(BESIDE)
  file(COPY ${PROGRAM} DESTINATION ${BESIDE})
  get_filename_component(name ${PROGRAM} NAME)
  set(PROGRAM ${BESIDE}/${name})
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(stdin)
if(INPUT)
  set(stdin INPUT_FILE ${INPUT})
endif()
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGS}
  ${stdin}
  WORKING_DIRECTORY ${WORK}
  OUTPUT_FILE ${WORK}/output
  ERROR_VARIABLE messages
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${status}): ${messages}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/output ${EXPECTED}
  RESULT_VARIABLE differ)
if(differ)
  file(SIZE ${WORK}/output size)
  message(FATAL_ERROR "${PROGRAM} wrote ${size} bytes other than ${EXPECTED}: see ${WORK}/output\n${messages}")
endif()
