# Run by CPack after it has installed into its staging tree and before it
# builds the package, on what Debian wants otherwise than a source install:
# the manual pages and the changelog gzipped, at the highest compression and
# without a time stamp, so that the same files always give the same bytes;
# the programs without the .comment section, which only names the
# compilers that built them; and for a package of another architecture, the
# architecture whose libraries dpkg-shlibdeps reads.

if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# A package for another architecture than this machine's: dpkg-shlibdeps,
# which CPack runs next, looks for the programs' libraries among those of
# the architecture that DEB_HOST_ARCH names.
if(CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(ENV{DEB_HOST_ARCH} ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
endif()

find_program(GZIP_EXECUTABLE gzip REQUIRED)
# The English pages, and each translation in the folder of its language.
file(GLOB_RECURSE pages
  "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/man[1-9]/*.[1-9]"
  "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/*/man[1-9]/*.[1-9]")
if(NOT pages)
  message(FATAL_ERROR "no manual pages under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
file(GLOB_RECURSE changelogs "${CPACK_TEMPORARY_DIRECTORY}/*/share/doc/*/changelog")
if(NOT changelogs)
  message(FATAL_ERROR "no changelog under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(file IN LISTS pages changelogs)
  execute_process(COMMAND ${GZIP_EXECUTABLE} -9 -n -f ${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

if(NOT CPACK_NUMCONSOLE_OBJCOPY)
  message(FATAL_ERROR "no objcopy to take the .comment section out of the programs")
endif()
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/*/bin/*")
if(NOT programs)
  message(FATAL_ERROR "no programs under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_NUMCONSOLE_OBJCOPY} --remove-section=.comment ${program}
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
