# Run by CPack's External generator to write a zip: the installation,
# staged in a folder named as the package, into
# <CPACK_PACKAGE_FILE_NAME>.zip, one folder deep. CPack's own zip takes its
# entries in the order that the file system lists them, which changes from
# one disk to another; here they go in the order of their names, so that a
# zip has the same bytes wherever it is built. Each entry carries the time
# of SOURCE_DATE_EPOCH, in UTC (PackageTime.cmake).
file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE ${CPACK_TOPLEVEL_DIRECTORY}
  ${CPACK_TEMPORARY_DIRECTORY}/*)
if(NOT entries)
  message(FATAL_ERROR "nothing staged in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
list(SORT entries)
set(zip ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip)
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip -- ${entries}
  WORKING_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_EXTERNAL_BUILT_PACKAGES ${zip})
