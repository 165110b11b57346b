# Runs examples/host-win32 on the sample from a directory without the
# tables (the host finds them beside itself) and checks its Big5 output.
# With BESIDE, a copy of the host runs in that directory, which holds a
# DLL and tables.
#
#   cmake -DHOST=EXE [-DBESIDE=DIR] [-DEMULATOR=CMD|ARG...] -DSAMPLE=FILE -DWORK=DIR
#         -P host_win32_test.cmake
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
if(BESIDE)
  file(COPY ${HOST} DESTINATION ${BESIDE})
  get_filename_component(name ${HOST} NAME)
  set(HOST ${BESIDE}/${name})
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${EMULATOR} ${HOST} ${SAMPLE}
  WORKING_DIRECTORY ${WORK}
  OUTPUT_FILE ${WORK}/big5.txt
  ERROR_VARIABLE messages
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "host-win32 failed (${status}): ${messages}")
endif()
file(SIZE ${SAMPLE} in_size)
file(SIZE ${WORK}/big5.txt out_size)
file(READ ${WORK}/big5.txt head LIMIT 4 HEX)
# The sample opens with 这是, 這是 in Big5.
if(NOT out_size EQUAL in_size OR NOT head STREQUAL "b36fac4f")
  message(FATAL_ERROR "host-win32 wrote ${out_size} bytes opening with ${head}; "
                      "expected ${in_size} opening with b36fac4f\n${messages}")
endif()
if(NOT messages MATCHES "come back from Big5 changed")
  message(FATAL_ERROR "host-win32 gave no summary: ${messages}")
endif()
message(STATUS "${messages}")
