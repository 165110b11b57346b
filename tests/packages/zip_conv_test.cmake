# Unpacks a Windows zip into a folder of its own, with nothing else in it,
# and runs its dravon-conv.exe from another folder on the sample, as a user
# would: the default mode and --by-char, each compared byte for byte with
# what the Linux command writes, and -o over a file that exists.
#
#   cmake -DZIP=FILE -DTOP=DIRNAME -DEMULATOR=CMD|ARG... -DSAMPLE=FILE
#         -DEXPECTED=FILE -DEXPECTED_BY_CHAR=FILE -DWORK=DIR -P zip_conv_test.cmake
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE ${WORK})
file(ARCHIVE_EXTRACT INPUT ${ZIP} DESTINATION ${WORK}/unpacked)
set(exe ${WORK}/unpacked/${TOP}/dravon-conv.exe)
file(MAKE_DIRECTORY ${WORK}/run)
file(COPY ${SAMPLE} DESTINATION ${WORK}/run)
get_filename_component(sample ${SAMPLE} NAME)
file(WRITE ${WORK}/run/existing.txt "an older file\n")

set(failures)
foreach(case "default|-f|gb2312|-t|big5|${EXPECTED}"
             "by-char|--by-char|-f|gb2312|-t|big5|${EXPECTED_BY_CHAR}"
             "-o|-f|gb2312|-t|big5|-o|existing.txt|${EXPECTED}")
  string(REPLACE "|" ";" case "${case}")
  list(POP_FRONT case name)
  list(POP_BACK case expected)
  file(REMOVE ${WORK}/run/output)
  execute_process(COMMAND ${EMULATOR} ${exe} ${case} ${sample}
    WORKING_DIRECTORY ${WORK}/run
    OUTPUT_FILE ${WORK}/run/output
    ERROR_VARIABLE messages
    RESULT_VARIABLE status)
  set(written ${WORK}/run/output)
  if(name STREQUAL "-o")
    set(written ${WORK}/run/existing.txt)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${written} ${expected}
    RESULT_VARIABLE differ)
  if(NOT status EQUAL 0 OR differ OR messages)
    list(APPEND failures "${name}: exit status ${status}, ${written} differs: ${differ}; ${messages}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "${exe}: converts the sample")
