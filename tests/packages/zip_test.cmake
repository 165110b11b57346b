# Opens a Windows zip the package step made and checks what a host author
# and a user of dravon-conv.exe get: exactly the expected files in one top
# directory, the shipped data, headers and .def as in the source, a
# stripped DLL and .exe for the right machine, the DLL exporting the five
# plain names, both importing only what Windows 7's system DLLs offer, the
# DLL carrying the version, and a dravon.lib whose symbols Microsoft's
# linker resolves for those names.
#
#   cmake -DZIP=FILE -DTOP=DIRNAME -DBITS=32|64 -DVERSION=X.Y.Z
#         -DSOURCE=DIR -DOBJDUMP=... -DNM=... -DWORK=DIR -P zip_test.cmake
if(NOT EXISTS "${ZIP}")
  message(FATAL_ERROR "no ${ZIP}; run the package step first")
endif()
file(REMOVE_RECURSE ${WORK})
file(ARCHIVE_EXTRACT INPUT ${ZIP} DESTINATION ${WORK})
set(dir ${WORK}/${TOP})

set(data_files
  big5-to-gbk.cod doubtful-big5-gb.txt doubtful-gb-big5.txt dravonbg.cod dravongb.cod
  gbk-to-big5.cod phrases-big5-gb.idx phrases-gb-big5.idx unicode-cp950.txt unicode-gbk.txt)
set(expected
  LICENSE.txt NOTICE.txt README.txt dravon-conv.exe dravon.def dravon.dll dravon.h
  dravon.lib dravon_converter.h libdravon.dll.a ${data_files})
file(GLOB_RECURSE found RELATIVE ${WORK} ${WORK}/*)
list(TRANSFORM expected PREPEND ${TOP}/ OUTPUT_VARIABLE expected_paths)
list(SORT found)
list(SORT expected_paths)
if(NOT found STREQUAL expected_paths)
  list(JOIN found "\n  " f)
  list(JOIN expected_paths "\n  " e)
  message(FATAL_ERROR "the zip holds\n  ${f}\nexpected\n  ${e}")
endif()

set(failures)
set(pairs include/dravon.h:dravon.h include/dravon_converter.h:dravon_converter.h
          src/frame/dravon.def:dravon.def)
foreach(name IN LISTS data_files)
  list(APPEND pairs data/${name}:${name})
endforeach()
foreach(pair IN LISTS pairs)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 from)
  list(GET pair 1 to)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE}/${from} ${dir}/${to}
    RESULT_VARIABLE differ)
  if(differ)
    list(APPEND failures "${to} differs from ${from}")
  endif()
endforeach()
file(READ ${dir}/README.txt readme)
if(NOT readme MATCHES "dravon ${VERSION} for ${BITS}-bit Windows" OR
   NOT readme MATCHES "CURRENT WORKING DIRECTORY" OR NOT readme MATCHES "__cdecl" OR
   NOT readme MATCHES "dravon-conv -f gbk -t big5 -o ")
  list(APPEND failures "README.txt does not give the version, the directory rule, the convention and a command line")
endif()
file(READ ${dir}/NOTICE.txt notice)
file(READ ${dir}/LICENSE.txt license)
if(NOT notice MATCHES "Unicode License" OR NOT license MATCHES "Apache License")
  list(APPEND failures "NOTICE.txt or LICENSE.txt lacks its text")
endif()

# The DLL and the command: the machine, no debug information or symbol
# table left.
if(BITS EQUAL 32)
  set(format pei-i386)
  set(imp __imp__)
else()
  set(format pei-x86-64)
  set(imp __imp_)
endif()
foreach(binary dravon.dll dravon-conv.exe)
  execute_process(COMMAND ${OBJDUMP} -f -h -t ${dir}/${binary} OUTPUT_VARIABLE dump)
  if(NOT dump MATCHES "file format ${format}")
    list(APPEND failures "${binary} is not ${format}")
  endif()
  if(dump MATCHES "\\.debug_")
    list(APPEND failures "${binary} keeps debug sections")
  endif()
  if(NOT dump MATCHES "SYMBOL TABLE:[\r\n]+no symbols")
    list(APPEND failures "${binary} keeps its symbol table")
  endif()
endforeach()

# dravon.lib: for each name the symbol a call compiles to and its
# __imp_ pointer, with the decoration of the machine (a leading
# underscore on 32-bit x86).
execute_process(COMMAND ${NM} ${dir}/dravon.lib OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(status)
  list(APPEND failures "${NM} cannot read dravon.lib")
endif()
foreach(name InitCharTbl Local2UniChar Uni2LocalChar Local2UniChar2 Uni2LocalChar2)
  if(BITS EQUAL 32)
    set(call _${name})
  else()
    set(call ${name})
  endif()
  if(NOT symbols MATCHES "T ${call}\n" OR NOT symbols MATCHES "I ${imp}${name}\n")
    list(APPEND failures "dravon.lib lacks ${call} or ${imp}${name}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()

# The exports, the imports and the version resource, as the build checks
# its own DLL.
set(LIBRARY ${dir}/dravon.dll)
include(${CMAKE_CURRENT_LIST_DIR}/../exports_win32.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../version_win32.cmake)
# The command and the DLL import what Windows 7 offers, no later.
set(FILES ${dir}/dravon-conv.exe ${dir}/dravon.dll)
set(ALLOWED ${CMAKE_CURRENT_LIST_DIR}/../conv/windows7-imports.txt)
include(${CMAKE_CURRENT_LIST_DIR}/../conv/imports_win32.cmake)
message(STATUS "${ZIP}: ok")
