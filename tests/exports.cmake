# Fails unless the defined functions in LIBRARY's dynamic symbol table are
# exactly the five entry points.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(found)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]* *[^ ]+ " "" name "${line}")
  list(APPEND found ${name})
endforeach()
list(SORT found)
set(expected InitCharTbl Local2UniChar Local2UniChar2 Uni2LocalChar Uni2LocalChar2)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exported: ${found}\nexpected: ${expected}")
endif()
message(STATUS "exports: ${found}")
