# Builds tests/packages/msvc_host.c as Microsoft's tools would, against the
# dravon.h and dravon.lib of an unpacked zip, and runs it there.  clang
# compiles for the MSVC ABI and lld-link links as link.exe does, with safe
# exception handler tables on 32-bit x86, which import libraries whose
# members do not declare them make fail; kernel32's import library is made
# from a one-line .def.
#
#   cmake -DDIR=UNPACKED -DBITS=32|64 -DSOURCE=FILE -DWORK=DIR
#         [-DEMULATOR=CMD|ARG...] -P msvc_link_test.cmake
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
set(missing)
foreach(tool_package clang:clang lld-link:lld llvm-dlltool:llvm)
  string(REPLACE ":" ";" tool_package ${tool_package})
  list(GET tool_package 0 tool)
  list(GET tool_package 1 package)
  find_program(${tool}_path ${tool})
  if(NOT ${tool}_path)
    list(APPEND missing "${tool} (Debian package ${package})")
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "package.zip.msvc: not found: ${missing}")
endif()

if(BITS EQUAL 32)
  set(target i686-pc-windows-msvc)
  set(machine i386)
  set(convention -mrtd)
  set(exit_process ExitProcess@4)
else()
  set(target x86_64-pc-windows-msvc)
  set(machine i386:x86-64)
  set(convention)
  set(exit_process ExitProcess)
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/kernel32.def "LIBRARY kernel32.dll\nEXPORTS\n${exit_process}\n")
function(run what dir)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${dir}
    OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}")
  endif()
endfunction()
run("llvm-dlltool" ${WORK} ${llvm-dlltool_path} -m ${machine} -k -d kernel32.def -l kernel32.lib)
run("clang" ${WORK} ${clang_path} --target=${target} -ffreestanding ${convention} -O1
    -I${DIR} -c ${SOURCE} -o msvc_host.obj)
run("lld-link" ${WORK} ${lld-link_path} /nologo /entry:start /subsystem:console /nodefaultlib
    /out:${DIR}/msvc_host.exe msvc_host.obj ${DIR}/dravon.lib kernel32.lib)
# In the zip's directory, where the tables are.
run("msvc_host with the zip's dravon.dll" ${DIR} ${EMULATOR} ${DIR}/msvc_host.exe)
message(STATUS "linked against dravon.lib as link.exe would, and ran")
