# Fails unless each of FILES (the .exe and dravon.dll) imports from
# system DLLs or dravon.dll only, and from KERNEL32.dll and msvcrt.dll
# only functions that Windows 7 offers: those of ALLOWED, a list of
# functions each checked against Microsoft's documentation (present in
# Windows 7, most since Windows XP).  A new import fails here until it is
# checked so and added.
#   cmake -DOBJDUMP=... -DFILES=a;b -DALLOWED=list.txt -P imports_win32.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${ALLOWED} allowed REGEX "^[^#]")
set(failures)
foreach(file IN LISTS FILES)
  execute_process(COMMAND ${OBJDUMP} -p ${file} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
  if(status)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${file}")
  endif()
  get_filename_component(name ${file} NAME)
  string(REGEX MATCHALL "[^\n]+" lines "${dump}")
  set(dll)
  set(count 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*DLL Name: (.+)$")
      string(TOLOWER "${CMAKE_MATCH_1}" dll)
      if(NOT dll MATCHES "^(kernel32|msvcrt|dravon)\\.dll$")
        list(APPEND failures "${name} imports from ${CMAKE_MATCH_1}")
      endif()
    elseif(dll MATCHES "^(kernel32|msvcrt)\\.dll$" AND
           line MATCHES "^[ \t]+[0-9a-f]+[ \t]+[0-9]+[ \t]+([A-Za-z_][A-Za-z0-9_]*)$")
      math(EXPR count "${count} + 1")
      if(NOT "${dll}:${CMAKE_MATCH_1}" IN_LIST allowed)
        list(APPEND failures "${name} imports ${CMAKE_MATCH_1} from ${dll}, not known in Windows 7")
      endif()
    elseif(line MATCHES "^[ \t]*$")
      set(dll)
    endif()
  endforeach()
  if(count EQUAL 0)
    list(APPEND failures "${name}: no imports found; cannot read the import table")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
