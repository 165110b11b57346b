# What `cmake --install` puts under the prefix on Windows: everything a
# host author needs, in one directory (the Windows zip): the DLL, an
# import library for MinGW's linker and one for Microsoft's, the .def, the
# headers, the tables of the five functions and the converter's data, a
# README for host authors and for people who convert files, the licence
# and the notices; and dravon-conv.exe, which finds the DLL and the data
# beside it.  Text files get Windows line ends.
install(TARGETS dravon dravon-conv
  RUNTIME DESTINATION .
  ARCHIVE DESTINATION .)
install(FILES
  ${PROJECT_SOURCE_DIR}/include/dravon.h
  ${PROJECT_SOURCE_DIR}/include/dravon_converter.h
  ${PROJECT_SOURCE_DIR}/src/frame/dravon.def
  ${PROJECT_SOURCE_DIR}/data/dravongb.cod
  ${PROJECT_SOURCE_DIR}/data/dravonbg.cod
  ${PROJECT_SOURCE_DIR}/data/gbk-to-big5.cod
  ${PROJECT_SOURCE_DIR}/data/big5-to-gbk.cod
  ${PROJECT_SOURCE_DIR}/data/phrases-gb-big5.idx
  ${PROJECT_SOURCE_DIR}/data/phrases-big5-gb.idx
  ${PROJECT_SOURCE_DIR}/data/doubtful-gb-big5.txt
  ${PROJECT_SOURCE_DIR}/data/doubtful-big5-gb.txt
  ${PROJECT_SOURCE_DIR}/data/unicode-gbk.txt
  ${PROJECT_SOURCE_DIR}/data/unicode-cp950.txt
  DESTINATION .)

if(MINGW)
  # Microsoft's linker wants dravon.lib, made from the .def: on 32-bit x86
  # its symbols get the leading underscore of __cdecl names (_InitCharTbl,
  # __imp__InitCharTbl), while the DLL's names stay plain.  LLVM's dlltool
  # writes the short import members that Microsoft's lib.exe writes;
  # binutils' dlltool writes object members that do not declare safe
  # exception handlers, which 32-bit links with /SAFESEH (the default of
  # Visual Studio's projects) reject, so it is only the fallback.
  find_program(DRAVON_IMPORT_DLLTOOL llvm-dlltool
    DOC "dlltool for dravon.lib (LLVM's, Debian package llvm)")
  if(DRAVON_IMPORT_DLLTOOL)
    set(dravon_dlltool ${DRAVON_IMPORT_DLLTOOL})
  elseif(CMAKE_DLLTOOL)
    set(dravon_dlltool ${CMAKE_DLLTOOL})
    message(WARNING "llvm-dlltool not found (Debian package llvm): dravon.lib is made by "
                    "${CMAKE_DLLTOOL}, and 32-bit links with /SAFESEH will reject it")
  else()
    message(FATAL_ERROR "dravon.lib needs llvm-dlltool (Debian package llvm) or the toolchain's dlltool")
  endif()
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(dravon_dlltool_machine i386)
  else()
    set(dravon_dlltool_machine i386:x86-64)
  endif()
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/dravon.lib
    COMMAND ${dravon_dlltool} -m ${dravon_dlltool_machine}
            -d ${PROJECT_SOURCE_DIR}/src/frame/dravon.def
            -D dravon.dll -l ${PROJECT_BINARY_DIR}/dravon.lib
    DEPENDS ${PROJECT_SOURCE_DIR}/src/frame/dravon.def
    COMMENT "Making dravon.lib for Microsoft's linker"
    VERBATIM)
  add_custom_target(dravon_msvc_import_library ALL DEPENDS ${PROJECT_BINARY_DIR}/dravon.lib)
  install(FILES ${PROJECT_BINARY_DIR}/dravon.lib DESTINATION .)
endif()

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(DRAVON_WINDOWS_BITS 32)
else()
  set(DRAVON_WINDOWS_BITS 64)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/host-README.txt.in
  ${PROJECT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE WIN32)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE dravon_text)
string(REPLACE "\n" "\r\n" dravon_text "${dravon_text}")
file(WRITE ${PROJECT_BINARY_DIR}/LICENSE.txt "${dravon_text}")
file(READ ${DRAVON_NOTICE} dravon_text)
string(REPLACE "\n" "\r\n" dravon_text "${dravon_text}")
file(WRITE ${PROJECT_BINARY_DIR}/NOTICE.txt "${dravon_text}")
install(FILES
  ${PROJECT_BINARY_DIR}/README.txt
  ${PROJECT_BINARY_DIR}/LICENSE.txt
  ${PROJECT_BINARY_DIR}/NOTICE.txt
  DESTINATION .)
