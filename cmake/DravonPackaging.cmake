# The release packages, made by CPack from the install (`cpack`, or the
# package step of a package-* workflow):
#   Linux:    dravon-VERSION-Linux.tar.gz and dravon_VERSION_ARCH.deb
#   Windows:  dravon-VERSION-win32.zip or dravon-VERSION-win64.zip
# The version is the project's; every file name carries it.
# Values reach cpack as written here, without a second round of escapes.
set(CPACK_VERBATIM_VARIABLES TRUE)
set(CPACK_PACKAGE_NAME dravon)
set(CPACK_PACKAGE_VENDOR "the dravon authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "dravon converts Chinese text between GB2312 (EUC-CN) and Big5, one
two-byte character at a time, through two code tables read from files.
It is a small C library with five functions, a command-line converter,
dravon-conv, and a pair of tables generated from iconv's mappings,
OpenCC's dictionaries and Unihan.")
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
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME})
  # Debian's own naming (dravon_1.1.0_amd64.deb), fields and dependencies,
  # computed by dpkg-shlibdeps from what the binaries link.
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the dravon authors <dravon@invalid>")
  set(CPACK_DEBIAN_PACKAGE_SECTION text)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  # The packaging prefix per generator: the archive unpacks to bin/,
  # lib/, share/ ... under one directory; the .deb installs under /usr.
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackProjectConfig.cmake)
endif()

set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
# The archive's name without its extension, for the tests that open it.
set(DRAVON_PACKAGE_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
include(CPack)
