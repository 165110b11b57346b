# dravon_missing_test(NAME TOOL PACKAGE): a test that cannot run here for
# want of TOOL fails in one line that names the Debian PACKAGE bringing it,
# so a build that asked for tests never passes by leaving one out.
function(dravon_missing_test name tool package)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E echo "${name}: ${tool} not found; install the Debian package ${package}")
  set_tests_properties(${name} PROPERTIES FAIL_REGULAR_EXPRESSION "not found")
endfunction()
