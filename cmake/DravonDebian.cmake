# The Linux packages: the archive holds the whole install; the .debs are
# split by install component, with Debian's names, fields and file names
# (libdravon1_1.1.0_amd64.deb), dependencies between them at the same
# version and on the system's libraries as dpkg-shlibdeps computes them.
set(CPACK_GENERATOR TGZ DEB)
set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dravon-conv links libdravon, which is in libdravon1's package, not its
# own: dpkg-shlibdeps reads it where the build put it, and the dependency
# on libdravon1 is the component's.
if(CMAKE_LIBRARY_OUTPUT_DIRECTORY)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/src)
endif()
# The library's package says which package and version provide it
# (DEBIAN/shlibs), for what other packages build against it.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The packaging prefix per generator: the archive unpacks to bin/, lib/,
# share/ ... under one directory; the .debs install under /usr.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackProjectConfig.cmake)

# The Maintainer field: by default the packager's name and address as
# Debian's tools take them (DEBFULLNAME and DEBEMAIL), else git's.
if(NOT DRAVON_DEB_MAINTAINER)
  set(maintainer_name "$ENV{DEBFULLNAME}")
  set(maintainer_email "$ENV{DEBEMAIL}")
  find_package(Git QUIET)
  if(GIT_FOUND AND (maintainer_name STREQUAL "" OR maintainer_email STREQUAL ""))
    foreach(field name email)
      if(maintainer_${field} STREQUAL "")
        execute_process(COMMAND ${GIT_EXECUTABLE} config user.${field}
          WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
          OUTPUT_VARIABLE maintainer_${field} OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      endif()
    endforeach()
  endif()
  if(NOT maintainer_name STREQUAL "" AND NOT maintainer_email STREQUAL "")
    set(DRAVON_DEB_MAINTAINER "${maintainer_name} <${maintainer_email}>")
  endif()
endif()
set(DRAVON_DEB_MAINTAINER "${DRAVON_DEB_MAINTAINER}" CACHE STRING
  "The Maintainer field of the .debs: NAME <ADDRESS>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DRAVON_DEB_MAINTAINER}")

set(dravon_soversion ${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libdravon${dravon_soversion})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
  "GB2312 and GBK <-> Big5 conversion, shared library
${CPACK_PACKAGE_DESCRIPTION}

This package holds the shared library.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libdravon-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_COMPONENT_DEV_DESCRIPTION
  "GB2312 and GBK <-> Big5 conversion, development files
${CPACK_PACKAGE_DESCRIPTION}

This package holds the headers, the CMake package, the pkg-config file
and the manual page dravon(3).")

set(CPACK_DEBIAN_CONV_PACKAGE_NAME dravon-conv)
set(CPACK_DEBIAN_CONV_PACKAGE_SECTION text)
set(CPACK_COMPONENT_CONV_DEPENDS runtime)
set(CPACK_COMPONENT_CONV_DESCRIPTION
  "convert Chinese text files between GB2312 or GBK and Big5
${CPACK_PACKAGE_DESCRIPTION}

This package holds the command dravon-conv with its tables and phrase
data, its manual page and its bash completion.")

# The module is pure Python over ctypes: for every architecture, with the
# library, and the data that dravon-conv's package holds.
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-dravon)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS python3)
set(CPACK_COMPONENT_PYTHON_DEPENDS runtime conv)
# Compiled when installed and cleaned when removed, with Python's own
# tools, as Debian's Python packages are.
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_LIST_DIR}/debian/python3-dravon/postinst
  ${CMAKE_CURRENT_LIST_DIR}/debian/python3-dravon/prerm)
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_COMPONENT_PYTHON_DESCRIPTION
  "GB2312 and GBK <-> Big5 conversion, Python 3 module
${CPACK_PACKAGE_DESCRIPTION}

This package holds the Python 3 module dravon.")

# Every file installed goes into one of the packages: a component without
# a package here would be left out of them.
set(dravon_packaged_components runtime dev conv python)
get_cmake_property(CPACK_COMPONENTS_ALL COMPONENTS)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  if(NOT component IN_LIST dravon_packaged_components)
    message(FATAL_ERROR "An install rule puts files in the component '${component}', which no package holds: give it one of ${dravon_packaged_components}")
  endif()
endforeach()

# Asked for the packages, the tools that make them right must be here:
# without dpkg-shlibdeps (dpkg-dev) or file the .debs would lose their
# dependencies, without pkg-config their test cannot read dravon.pc.
if(DRAVON_TEST_PACKAGES)
  foreach(need dpkg-shlibdeps:dpkg-dev file:file pkg-config:pkg-config dpkg-deb:dpkg)
    string(REPLACE ":" ";" need ${need})
    list(GET need 0 tool)
    list(GET need 1 package)
    find_program(DRAVON_${tool}_PROGRAM ${tool})
    if(NOT DRAVON_${tool}_PROGRAM)
      message(FATAL_ERROR "The Linux packages need ${tool}: install the Debian package ${package}")
    endif()
  endforeach()
  if(DRAVON_DEB_MAINTAINER STREQUAL "")
    message(FATAL_ERROR "The .debs need a maintainer: set DRAVON_DEB_MAINTAINER to 'NAME <ADDRESS>' (or DEBFULLNAME and DEBEMAIL)")
  endif()
endif()

# The archive's dravon.pc names its prefix relative to itself, since the
# archive unpacks anywhere (cmake/CPackProjectConfig.cmake rewrites it).
file(RELATIVE_PATH CPACK_DRAVON_PC_TO_PREFIX
  ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" CPACK_DRAVON_PC_TO_PREFIX "${CPACK_DRAVON_PC_TO_PREFIX}")
set(CPACK_DRAVON_PC_FILE ${CMAKE_INSTALL_LIBDIR}/pkgconfig/dravon.pc)
set(CPACK_DRAVON_RELOCATE_PC ${CMAKE_CURRENT_LIST_DIR}/RelocatePc.cmake)
