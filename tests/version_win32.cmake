# Fails unless the DLL at LIBRARY carries a version resource whose fixed
# part gives VERSION (major.minor.patch) as both file and product version.
file(READ ${LIBRARY} image HEX)

# The hex text of a 32-bit value as it lies in the file, little-endian.
function(le32 value out)
  math(EXPR v "${value}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${v}" 2 -1 v)
  string(LENGTH "${v}" n)
  while(n LESS 8)
    string(PREPEND v 0)
    math(EXPR n "${n} + 1")
  endwhile()
  string(TOLOWER "${v}" v)
  string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" v "${v}")
  set(${out} ${v} PARENT_SCOPE)
endfunction()

string(REPLACE "." ";" parts "${VERSION}")
list(GET parts 0 major)
list(GET parts 1 minor)
list(GET parts 2 patch)
le32("(${major} << 16) | ${minor}" ms)
le32("${patch} << 16" ls)
# VS_FIXEDFILEINFO: signature, structure version, file version, product
# version.
le32(0xFEEF04BD signature)
set(fixed "${signature}00000100${ms}${ls}${ms}${ls}")
string(FIND "${image}" "${fixed}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${LIBRARY} has no version resource for ${VERSION}")
endif()
message(STATUS "version resource: ${VERSION}")
