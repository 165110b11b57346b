# Build variants that apply to the project's own targets only, never as
# global flags, so that imported libraries and the compiler checks that
# CMake runs stay untouched.
#
#   DRAVON_SANITIZE  list of -fsanitize= kinds, e.g. "address;undefined" or
#                    "thread"; every report aborts the process.
#   DRAVON_CHAR      "signed" or "unsigned": the signedness of plain char,
#                    so the suite shows a byte from 0x80 up never depends on it.
#   DRAVON_STATIC_CXX_RUNTIME  ON (the default): libdravon and dravon-conv
#                    carry the C++ runtime they use, as dravon.dll does, where
#                    the toolchain links it so (GCC or clang with libstdc++,
#                    no sanitizer).  Loading the shared libstdc++ costs a
#                    process more than converting a small file.

set(DRAVON_SANITIZE "" CACHE STRING "Sanitizers for the project's targets (a list of -fsanitize= kinds)")
set(DRAVON_CHAR "" CACHE STRING "Signedness of plain char for the project's targets: signed, unsigned or empty")
set_property(CACHE DRAVON_CHAR PROPERTY STRINGS "" signed unsigned)
option(DRAVON_STATIC_CXX_RUNTIME "Link the C++ runtime into libdravon and dravon-conv" ON)
if(NOT DRAVON_CHAR MATCHES "^(|signed|unsigned)$")
  message(FATAL_ERROR "DRAVON_CHAR must be signed, unsigned or empty, not '${DRAVON_CHAR}'")
endif()

function(dravon_apply_build_options target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
    return()
  endif()
  if(DRAVON_CHAR)
    target_compile_options(${target} PRIVATE -f${DRAVON_CHAR}-char)
  endif()
  if(NOT MSVC)
    # Paths of this machine's source tree stay out of what is built (debug
    # information, __FILE__): an installed file holds none of them.
    target_compile_options(${target} PRIVATE
      $<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>)
  endif()
  if(DRAVON_SANITIZE)
    list(JOIN DRAVON_SANITIZE "," kinds)
    target_compile_options(${target} PRIVATE
      -fsanitize=${kinds} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    if(NOT type STREQUAL "OBJECT_LIBRARY" AND NOT type STREQUAL "STATIC_LIBRARY")
      target_link_options(${target} PRIVATE -fsanitize=${kinds})
      # A C program that loads the C++ library needs the C++ part of clang's
      # sanitizer runtime, which comes with linking as C++.
      if(CMAKE_C_COMPILER_ID MATCHES "Clang" AND type STREQUAL "EXECUTABLE")
        set_property(TARGET ${target} PROPERTY LINKER_LANGUAGE CXX)
      endif()
    endif()
  endif()
endfunction()

# Applies the options to every target defined in dir and below it.
function(dravon_apply_build_options_below dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    dravon_apply_build_options(${target})
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    dravon_apply_build_options_below(${subdir})
  endforeach()
endfunction()
