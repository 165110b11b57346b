# What `cmake --install` puts under the prefix on Linux and other POSIX
# systems: the shared library with its SONAME links, the header, a CMake
# package and a pkg-config file for builds that use the library, the
# dravon-conv command and its tables, the licence and the notices.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DRAVON_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/dravon)

install(TARGETS dravon EXPORT dravonTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/dravon.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT dravonTargets
  NAMESPACE dravon::
  DESTINATION ${DRAVON_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/dravonConfig.cmake.in
  ${PROJECT_BINARY_DIR}/dravonConfig.cmake
  INSTALL_DESTINATION ${DRAVON_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/dravonConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/dravonConfig.cmake
  ${PROJECT_BINARY_DIR}/dravonConfigVersion.cmake
  DESTINATION ${DRAVON_CMAKE_DIR})

# The .pc file names its prefix relative to itself, so the install works
# wherever it is placed (`cmake --install --prefix`, DESTDIR).
file(RELATIVE_PATH DRAVON_PC_TO_PREFIX
  ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" DRAVON_PC_TO_PREFIX "${DRAVON_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/dravon.pc.in
  ${PROJECT_BINARY_DIR}/dravon.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/dravon.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(TARGET dravon-conv)
  install(TARGETS dravon-conv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The shipped tables and phrase data, where dravon-conv looks for them,
# with the notices of the data they come from beside them.
install(FILES ${PROJECT_SOURCE_DIR}/data/dravongb.cod ${PROJECT_SOURCE_DIR}/data/dravonbg.cod
  ${PROJECT_SOURCE_DIR}/data/gbk-to-big5.cod ${PROJECT_SOURCE_DIR}/data/big5-to-gbk.cod
  ${PROJECT_SOURCE_DIR}/data/phrases-gb-big5.txt ${PROJECT_SOURCE_DIR}/data/phrases-big5-gb.txt
  ${PROJECT_SOURCE_DIR}/data/doubtful-gb-big5.txt ${PROJECT_SOURCE_DIR}/data/doubtful-big5-gb.txt
  ${DRAVON_NOTICE}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/dravon)

# The documentation directory as Debian lays it out: "copyright" is the
# notices followed by the licence.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE dravon_license_text)
file(READ ${DRAVON_NOTICE} dravon_notice_text)
file(WRITE ${PROJECT_BINARY_DIR}/copyright "${dravon_notice_text}\n\n${dravon_license_text}")
install(FILES
  ${PROJECT_SOURCE_DIR}/LICENSE
  ${DRAVON_NOTICE}
  ${PROJECT_BINARY_DIR}/copyright
  ${PROJECT_SOURCE_DIR}/NEWS.md
  ${PROJECT_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
