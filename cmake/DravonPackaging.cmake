# The release packages, made by CPack from the install (`cpack`, or the
# package step of a package-* workflow):
#   Linux:    dravon-VERSION-Linux.tar.gz, the whole install, and the .debs
#             split as Debian splits a library, one for each install
#             component (cmake/DravonInstall.cmake):
#               libdravon1       runtime
#               libdravon-dev    dev
#               dravon-conv      conv
#               python3-dravon   python (when the build installs it)
#   Windows:  dravon-VERSION-win32.zip or dravon-VERSION-win64.zip
# The version is the project's; every file name carries it.
# Values reach cpack as written here, without a second round of escapes.
set(CPACK_VERBATIM_VARIABLES TRUE)
set(CPACK_PACKAGE_NAME dravon)
set(CPACK_PACKAGE_VENDOR "the dravon authors")
set(CPACK_PACKAGE_DESCRIPTION
  "dravon converts Chinese text between GB2312 or GBK and Big5.  Its
converter reads files as they occur, GBK and code page 950 by their
structure, converts runs of Chinese characters by phrases where a
character has several counterparts, writes a visible white square where
the other side lacks a character, and says by line and column where the
doubtful places are.  Its five original functions convert one two-byte
character at a time through two code tables, as legacy hosts of
dravon.dll expect.  The tables and phrase data are generated from iconv's
mappings, OpenCC's dictionaries, jieba's lexicon and Unihan.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CHECKSUM SHA256)
# A source package (`cpack --config CPackSourceConfig.cmake`) of what is
# committed, not of the build trees.
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\.git/" "/\\.git$")
# Hosts get the optimised build without its symbols.
set(CPACK_STRIP_FILES TRUE)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_SYSTEM_NAME win32)
  else()
    set(CPACK_SYSTEM_NAME win64)
  endif()
  # One directory, dravon-VERSION-winNN, holding everything.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/DravonDebian.cmake)
endif()

set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
# The archive's name without its extension, for the tests that open it.
set(DRAVON_PACKAGE_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
include(CPack)
