# What `cmake --install` puts under the prefix on Linux and other POSIX
# systems: the shared library with its SONAME links, the headers, a CMake
# package and a pkg-config file for builds that use the library, the
# dravon-conv command and its tables, the Python module, the man pages,
# bash completion, the licence and the notices.  Each file belongs to one
# component, which the .debs are split by (cmake/DravonDebian.cmake):
#   runtime  the shared library as programs load it, with the licence
#   dev      what builds against it: headers, the CMake package,
#            dravon.pc, the .so link, dravon(3)
#   conv     dravon-conv, its data files, dravon-conv(1), its completion
#   python   the Python module
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DRAVON_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/dravon)

install(TARGETS dravon EXPORT dravonTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(FILES ${PROJECT_SOURCE_DIR}/include/dravon.h
  ${PROJECT_SOURCE_DIR}/include/dravon_converter.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)

install(EXPORT dravonTargets
  NAMESPACE dravon::
  DESTINATION ${DRAVON_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/dravonConfig.cmake.in
  ${PROJECT_BINARY_DIR}/dravonConfig.cmake
  INSTALL_DESTINATION ${DRAVON_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/dravonConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/dravonConfig.cmake
  ${PROJECT_BINARY_DIR}/dravonConfigVersion.cmake
  DESTINATION ${DRAVON_CMAKE_DIR} COMPONENT dev)

# dravon.pc names the install's own prefix, as pkg-config then prints it
# (-I/usr/include), so it is written when installing: the prefix is the
# install's (`cmake --install --prefix`), DESTDIR aside.  The Linux archive,
# which unpacks anywhere, names it relative to the file instead
# (cmake/RelocatePc.cmake).  Configuring fills in all but the prefix,
# which it leaves as @DRAVON_PC_PREFIX@ for the install to fill in.
set(DRAVON_PC_PREFIX @DRAVON_PC_PREFIX@)
configure_file(${PROJECT_SOURCE_DIR}/cmake/dravon.pc.in
  ${PROJECT_BINARY_DIR}/dravon.pc.in @ONLY)
install(CODE "
  set(DRAVON_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${PROJECT_BINARY_DIR}/dravon.pc.in\" \"${PROJECT_BINARY_DIR}/dravon.pc\" @ONLY)"
  COMPONENT dev)
install(FILES ${PROJECT_BINARY_DIR}/dravon.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

if(TARGET dravon-conv)
  install(TARGETS dravon-conv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT conv)
  install(FILES ${PROJECT_SOURCE_DIR}/tools/dravon-conv/dravon-conv.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME dravon-conv COMPONENT conv)
endif()

# The man pages, with the version and the installed data directory filled in.
set(DRAVON_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/dravon)
configure_file(${PROJECT_SOURCE_DIR}/man/dravon-conv.1.in ${PROJECT_BINARY_DIR}/man/dravon-conv.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/man/dravon.3.in ${PROJECT_BINARY_DIR}/man/dravon.3 @ONLY)
# Installed compressed, as man finds them and Debian lays them out;
# gzip -n keeps no name or time, so the packages are the same every build.
find_program(DRAVON_GZIP gzip)
foreach(page dravon-conv.1:conv dravon.3:dev)
  string(REPLACE ":" ";" page ${page})
  list(GET page 0 name)
  list(GET page 1 component)
  string(REGEX REPLACE ".*\\." "man" section ${name})
  set(file ${PROJECT_BINARY_DIR}/man/${name})
  if(DRAVON_GZIP)
    execute_process(COMMAND ${DRAVON_GZIP} -9nc ${file} OUTPUT_FILE ${file}.gz
      COMMAND_ERROR_IS_FATAL ANY)
    set(file ${file}.gz)
  endif()
  install(FILES ${file} DESTINATION ${CMAKE_INSTALL_MANDIR}/${section} COMPONENT ${component})
endforeach()

# The shipped tables and phrase data, where dravon-conv looks for them,
# with the notices of the data they come from beside them.
install(FILES ${PROJECT_SOURCE_DIR}/data/dravongb.cod ${PROJECT_SOURCE_DIR}/data/dravonbg.cod
  ${PROJECT_SOURCE_DIR}/data/gbk-to-big5.cod ${PROJECT_SOURCE_DIR}/data/big5-to-gbk.cod
  ${PROJECT_SOURCE_DIR}/data/phrases-gb-big5.idx ${PROJECT_SOURCE_DIR}/data/phrases-big5-gb.idx
  ${PROJECT_SOURCE_DIR}/data/doubtful-gb-big5.txt ${PROJECT_SOURCE_DIR}/data/doubtful-big5-gb.txt
  ${PROJECT_SOURCE_DIR}/data/unicode-gbk.txt ${PROJECT_SOURCE_DIR}/data/unicode-cp950.txt
  ${DRAVON_NOTICE}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/dravon COMPONENT conv)

# The Python module, where Debian's python3 finds it, told where the
# library and the data are relative to itself, so that it works wherever
# the prefix is placed.
set(DRAVON_PYTHON_DIR lib/python3/dist-packages CACHE PATH
    "Where the Python module is installed, relative to the prefix or absolute")
if(IS_ABSOLUTE "${DRAVON_PYTHON_DIR}")
  set(dravon_python_full ${DRAVON_PYTHON_DIR}/dravon)
else()
  set(dravon_python_full ${CMAKE_INSTALL_PREFIX}/${DRAVON_PYTHON_DIR}/dravon)
endif()
file(RELATIVE_PATH DRAVON_PYTHON_TO_LIBRARY ${dravon_python_full} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH DRAVON_PYTHON_TO_DATA ${dravon_python_full}
  ${CMAKE_INSTALL_FULL_DATADIR}/dravon)
string(REGEX REPLACE "/$" "" DRAVON_PYTHON_TO_LIBRARY "${DRAVON_PYTHON_TO_LIBRARY}")
set(DRAVON_PYTHON_TO_LIBRARY "${DRAVON_PYTHON_TO_LIBRARY}/$<TARGET_SONAME_FILE_NAME:dravon>")
file(READ ${PROJECT_SOURCE_DIR}/python/dravon/_where.py.in dravon_where)
string(CONFIGURE "${dravon_where}" dravon_where @ONLY)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/python/dravon/_where.py CONTENT "${dravon_where}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/python/dravon/_where.py.in)
install(FILES
  ${PROJECT_SOURCE_DIR}/python/dravon/__init__.py
  ${PROJECT_SOURCE_DIR}/python/dravon/__main__.py
  ${PROJECT_BINARY_DIR}/python/dravon/_where.py
  DESTINATION ${DRAVON_PYTHON_DIR}/dravon COMPONENT python)

# The documentation directory as Debian lays it out: "copyright" is the
# notices followed by the licence.  It goes with the library, which every
# other package depends on.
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
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
# The reference pages README.md points to, where it points.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT runtime
  FILES_MATCHING PATTERN "*.md")
