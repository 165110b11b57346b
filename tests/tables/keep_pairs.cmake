# Generates the tables with --keep-pairs into OUT and checks them against
# the shipped ones in DATA.
file(REMOVE_RECURSE ${OUT})
execute_process(
  COMMAND ${PYTHON} ${GENERATOR} --keep-pairs --out ${OUT} --data ${DATA}
  OUTPUT_QUIET
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${status}")
endif()
execute_process(
  COMMAND ${PYTHON} ${SCORE} ${DATA} --kept ${OUT}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the tables with kept pairs are not the shipped ones with the mark for the square")
endif()
