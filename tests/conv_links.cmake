# Fails unless PROGRAM is a client of the shared library: it needs
# libdravon by name and takes the converter's functions from it, defining
# none of them itself.
#   cmake -DOBJDUMP=... -DNM=... -DPROGRAM=... -P conv_links.cmake
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(status OR NOT dump MATCHES "NEEDED +libdravon\\.so\\.[0-9]+")
  message(FATAL_ERROR "${PROGRAM} does not need libdravon")
endif()
execute_process(COMMAND ${NM} -D ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(status OR NOT symbols MATCHES " U dravon_open\n" OR symbols MATCHES " T dravon_")
  message(FATAL_ERROR "${PROGRAM} does not take the converter from libdravon:\n${symbols}")
endif()
