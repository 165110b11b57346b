# Regenerates the phrase data into OUT from the committed tables in DATA
# and compares it byte for byte with the committed phrase data.
file(REMOVE_RECURSE ${OUT})
execute_process(
  COMMAND ${PYTHON} ${GENERATOR} --out ${OUT} --data ${DATA}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${status}")
endif()

set(differing)
foreach(name IN ITEMS phrases-gb-big5.txt phrases-big5-gb.txt
                     doubtful-gb-big5.txt doubtful-big5-gb.txt)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E compare_files ${DATA}/${name} ${OUT}/${name}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(APPEND differing ${name})
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "regenerated ${differing} differ from the committed files in ${DATA}; "
                      "the new ones are in ${OUT}")
endif()
