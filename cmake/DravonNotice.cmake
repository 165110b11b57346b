# NOTICE: the project's copyright and licence, and the notices of the data
# the tables are generated from.  Those notices are written once, in the
# section "Licences" of data/README.md, and taken from there, so every
# package ships the text the data's documentation gives.
set(dravon_data_readme ${PROJECT_SOURCE_DIR}/data/README.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dravon_data_readme})
file(READ ${dravon_data_readme} dravon_readme_text)
string(FIND "${dravon_readme_text}" "\n## Licences\n" dravon_at)
if(dravon_at EQUAL -1)
  message(FATAL_ERROR "${dravon_data_readme} has no section \"## Licences\" to ship as the data's notices")
endif()
math(EXPR dravon_at "${dravon_at} + 1")
string(SUBSTRING "${dravon_readme_text}" ${dravon_at} -1 DRAVON_DATA_NOTICES)
# Up to the next section of the same level, if any.
string(FIND "${DRAVON_DATA_NOTICES}" "\n## " dravon_at)
if(NOT dravon_at EQUAL -1)
  string(SUBSTRING "${DRAVON_DATA_NOTICES}" 0 ${dravon_at} DRAVON_DATA_NOTICES)
endif()
string(STRIP "${DRAVON_DATA_NOTICES}" DRAVON_DATA_NOTICES)
configure_file(${CMAKE_CURRENT_LIST_DIR}/NOTICE.in ${PROJECT_BINARY_DIR}/NOTICE @ONLY)
set(DRAVON_NOTICE ${PROJECT_BINARY_DIR}/NOTICE)
