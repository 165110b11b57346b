# dravon_missing_test(NAME TOOL PACKAGE): a test that cannot run here for
# want of TOOL fails in one line that names the Debian PACKAGE bringing it,
# so a build that asked for tests never passes by leaving one out.
function(dravon_missing_test name tool package)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E echo "${name}: ${tool} not found; install the Debian package ${package}")
  set_tests_properties(${name} PROPERTIES FAIL_REGULAR_EXPRESSION "not found")
endfunction()

# dravon_add_test_needing(NAME name NEEDS WHAT PACKAGE... COMMAND command...):
# add_test for a test that reads what Debian packages install, each WHAT a
# file (an absolute path) or a program (looked up on PATH) with the
# PACKAGE that installs it.  Where one is missing the test is skipped, and
# configuring says in one line which packages to install.
function(dravon_add_test_needing)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME" "NEEDS;COMMAND")
  set(missing)
  set(packages)
  while(arg_NEEDS)
    list(POP_FRONT arg_NEEDS what package)
    unset(found)
    if(IS_ABSOLUTE "${what}")
      set(found FALSE)
      if(EXISTS "${what}")
        set(found TRUE)
      endif()
    else()
      find_program(found ${what} NO_CACHE)
    endif()
    if(NOT found)
      list(APPEND missing ${what})
      list(APPEND packages ${package})
    endif()
  endwhile()
  if(NOT missing)
    add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
    return()
  endif()
  list(REMOVE_DUPLICATES packages)
  list(LENGTH packages count)
  set(noun package)
  if(count GREATER 1)
    set(noun packages)
  endif()
  list(JOIN missing ", " missing)
  list(JOIN packages " " packages)
  set(line "${arg_NAME} skipped: no ${missing}; install the Debian ${noun} ${packages}")
  message(STATUS "${line}")
  add_test(NAME ${arg_NAME} COMMAND ${CMAKE_COMMAND} -E echo "${line}")
  set_tests_properties(${arg_NAME} PROPERTIES SKIP_REGULAR_EXPRESSION " skipped: no ")
endfunction()
