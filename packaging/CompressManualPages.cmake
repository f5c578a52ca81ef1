# Run by CPack after it has installed into its staging tree and before it
# builds the package: gzips the manual pages there as Debian expects, at the
# highest compression and without a time stamp, so that the same pages always
# give the same bytes.

if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

find_program(GZIP_EXECUTABLE gzip REQUIRED)
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/man[1-9]/*.[1-9]")
if(NOT pages)
  message(FATAL_ERROR "no manual pages under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(page IN LISTS pages)
  execute_process(COMMAND ${GZIP_EXECUTABLE} -9 -n -f ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
