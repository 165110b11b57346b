# Regenerates the four tables and the round-trip list into OUT and compares them
# byte for byte with the committed ones in DATA.
file(REMOVE_RECURSE ${OUT})
execute_process(
  COMMAND ${PYTHON} ${GENERATOR} --out ${OUT} --data ${DATA} --listing ${OUT}/listing.txt
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${status}")
endif()

set(differing)
foreach(name IN ITEMS dravongb.cod dravonbg.cod gbk-to-big5.cod big5-to-gbk.cod
                     roundtrip-gb2312.txt)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E compare_files ${DATA}/${name} ${OUT}/${name}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(APPEND differing ${name})
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "regenerated ${differing} differ from the committed files in ${DATA}; "
                      "the new ones and a listing of them are in ${OUT}")
endif()
