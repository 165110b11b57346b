# What the MinGW-w64 cross builds share; the toolchain files set
# DRAVON_MINGW_TRIPLE and CMAKE_SYSTEM_PROCESSOR, then include this.  The
# posix thread-model compilers, because the test programs need std::mutex
# (GoogleTest).
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${DRAVON_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DRAVON_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DRAVON_MINGW_TRIPLE}-windres)
# The binutils by name: the compilers' "-posix" suffix hides the prefix
# from CMake's own search.
set(CMAKE_OBJDUMP ${DRAVON_MINGW_TRIPLE}-objdump CACHE FILEPATH "objdump for the target")
set(CMAKE_STRIP ${DRAVON_MINGW_TRIPLE}-strip CACHE FILEPATH "strip for the target")
set(CMAKE_NM ${DRAVON_MINGW_TRIPLE}-nm CACHE FILEPATH "nm for the target")
set(CMAKE_DLLTOOL ${DRAVON_MINGW_TRIPLE}-dlltool CACHE FILEPATH "dlltool for the target")

set(CMAKE_FIND_ROOT_PATH /usr/${DRAVON_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine, in a prefix of the build tree's own; the
# tests start one wineserver for the whole run and stop it at the end.
# Wine runs 32-bit and 64-bit programs alike in its default prefix.
set(DRAVON_WINE ${CMAKE_CURRENT_LIST_DIR}/wine.sh CACHE FILEPATH "Runs Windows programs under Wine")
set(DRAVON_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix for the tests")
set(CMAKE_CROSSCOMPILING_EMULATOR ${DRAVON_WINE} ${DRAVON_WINE_PREFIX} run CACHE STRING "Runs target programs")
