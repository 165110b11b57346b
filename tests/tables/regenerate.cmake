# Runs a generator into OUT and compares each of FILES (separated by commas) byte for
# byte with the committed one in DATA.  With LISTING set, the generator
# also writes a readable listing of its tables into OUT, for the diff.
#   cmake -DPYTHON=... -DGENERATOR=... -DDATA=... -DOUT=... -DFILES=... [-DLISTING=ON]
#         -P regenerate.cmake
file(REMOVE_RECURSE ${OUT})
set(extra)
if(LISTING)
  set(extra --listing ${OUT}/listing.txt)
endif()
execute_process(
  COMMAND ${PYTHON} ${GENERATOR} --out ${OUT} --data ${DATA} ${extra}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${status}")
endif()

set(differing)
string(REPLACE "," ";" FILES "${FILES}")
foreach(name IN LISTS FILES)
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
