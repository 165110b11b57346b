# Run by cpack on the archive's staged install (CPACK_PRE_BUILD_SCRIPTS):
# its dravon.pc names its prefix relative to itself, so that pkg-config
# gives the right paths wherever the archive is unpacked.
foreach(staged IN LISTS CPACK_TEMPORARY_INSTALL_DIRECTORY CPACK_TEMPORARY_DIRECTORY)
  set(pc ${staged}/${CPACK_DRAVON_PC_FILE})
  if(EXISTS ${pc})
    file(READ ${pc} text)
    string(REGEX REPLACE "(^|\n)prefix=[^\n]*" "\\1prefix=\${pcfiledir}/${CPACK_DRAVON_PC_TO_PREFIX}" text "${text}")
    file(WRITE ${pc} "${text}")
    return()
  endif()
endforeach()
message(FATAL_ERROR "the staged install has no ${CPACK_DRAVON_PC_FILE} to relocate")
