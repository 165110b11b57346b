# The library's layers use only those below them: tables/ includes nothing
# from frame/, convert/ or converter/, frame/ nothing from convert/ or
# converter/, convert/ nothing from converter/, and converter/ nothing from
# frame/, whose state belongs to the five functions.  The tools are clients
# of the public headers: a quoted include in tools/ names a file beside the
# including one or in include/.
#   cmake -DSOURCE_DIR=<src> -DTOOLS_DIR=<tools> -DINCLUDE_DIR=<include> -P layers.cmake
get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)
set(forbidden_tables "frame/|convert/|converter/")
set(forbidden_frame "convert/|converter/")
set(forbidden_convert "converter/")
set(forbidden_converter "frame/")
set(failures "")
foreach(layer tables frame convert converter)
  file(GLOB files ${SOURCE_DIR}/${layer}/*)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${forbidden_${layer}})")
    foreach(line IN LISTS includes)
      file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
      string(APPEND failures "  ${name}: ${line}\n")
    endforeach()
  endforeach()
endforeach()

file(GLOB_RECURSE files ${TOOLS_DIR}/*.cpp ${TOOLS_DIR}/*.h)
foreach(file IN LISTS files)
  get_filename_component(dir ${file} DIRECTORY)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    if(NOT EXISTS ${dir}/${header} AND NOT EXISTS ${INCLUDE_DIR}/${header})
      file(RELATIVE_PATH name ${TOOLS_DIR} ${file})
      string(APPEND failures "  tools/${name}: ${line} (neither beside it nor in include/)\n")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "includes against the layers' order:\n${failures}")
endif()
