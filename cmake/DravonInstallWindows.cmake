# What `cmake --install` puts under the prefix on Windows: everything a
# host author needs, in one directory (the Windows zip): the DLL, an
# import library for MinGW's linker and one for Microsoft's, the .def, the
# header, the tables, a README for host authors, the licence and the
# notices.  Text files get Windows line ends.
install(TARGETS dravon
  RUNTIME DESTINATION .
  ARCHIVE DESTINATION .)
install(FILES
  ${PROJECT_SOURCE_DIR}/include/dravon.h
  ${PROJECT_SOURCE_DIR}/src/frame/dravon.def
  ${PROJECT_SOURCE_DIR}/data/dravongb.cod
  ${PROJECT_SOURCE_DIR}/data/dravonbg.cod
  DESTINATION .)

if(MINGW)
  # Microsoft's linker wants dravon.lib.  dlltool makes it from the .def:
  # on 32-bit x86 its symbols get the leading underscore of __cdecl names
  # (_InitCharTbl, __imp__InitCharTbl), while the DLL's names stay plain.
  if(NOT CMAKE_DLLTOOL)
    message(FATAL_ERROR "dravon.lib needs the toolchain's dlltool: set CMAKE_DLLTOOL")
  endif()
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(dravon_dlltool_machine i386)
  else()
    set(dravon_dlltool_machine i386:x86-64)
  endif()
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/dravon.lib
    COMMAND ${CMAKE_DLLTOOL} --machine ${dravon_dlltool_machine}
            --input-def ${PROJECT_SOURCE_DIR}/src/frame/dravon.def
            --dllname dravon.dll --output-lib ${PROJECT_BINARY_DIR}/dravon.lib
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
