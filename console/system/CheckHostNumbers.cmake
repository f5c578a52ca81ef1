# Holds the numbers that platform_javascript.cpp and its host's side,
# the libraries of javascript_host/, both name to each other, and stops the
# build where they differ: the traps (enum Trap, numconsoleTraps.trap in
# traps.js) and the types of handle (enum HostHandleType,
# numconsoleHost.handleType in host_io.js). Each enumerator is written with
# its number (`MemoryOutOfBounds = 1,`), and its member in the host's
# object is the same name starting in lower case (`memoryOutOfBounds: 1,`).
# The host's files are read as one text: each member is looked for in all
# of them, wherever it is.
#
#   cmake -DPROGRAM_SIDE=platform_javascript.cpp "-DHOST_SIDES=traps.js;host_io.js;..."
#         -DSTAMP=<file written when they agree> -P CheckHostNumbers.cmake

foreach(variable PROGRAM_SIDE HOST_SIDES STAMP)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "CheckHostNumbers.cmake: ${variable} is not set")
  endif()
endforeach()

file(READ ${PROGRAM_SIDE} program_text)
set(host_text)
foreach(host_side IN LISTS HOST_SIDES)
  file(READ ${host_side} text)
  string(APPEND host_text "${text}\n")
endforeach()

# The `name=number` pairs of a body of enumerators or members, comments
# left out, in the order of their names.
function(numbered_names body result)
  string(REGEX REPLACE "//[^\n]*" "" body "${body}")
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*[ \t\n]*[=:][ \t\n]*[0-9]+" pairs "${body}")
  set(names)
  foreach(pair IN LISTS pairs)
    string(REGEX REPLACE "[ \t\n]*[=:][ \t\n]*" "=" pair "${pair}")
    list(APPEND names ${pair})
  endforeach()
  list(SORT names)
  set(${result} ${names} PARENT_SCOPE)
endfunction()

set(differences)
foreach(set IN ITEMS "Trap numconsoleTraps trap" "HostHandleType numconsoleHost handleType")
  separate_arguments(set)
  list(GET set 0 enumeration)
  list(GET set 1 object)
  list(GET set 2 member)
  string(REGEX MATCH "enum class ${enumeration} {[^}]*}" program_body "${program_text}")
  string(REGEX MATCH "[ \t\n]${member}: {[^}]*}" host_body "${host_text}")
  if(NOT program_body OR NOT host_body)
    message(FATAL_ERROR "CheckHostNumbers.cmake: enum class ${enumeration} in ${PROGRAM_SIDE} or "
      "${object}.${member} in the host's files is not there")
  endif()
  numbered_names("${program_body}" program_names)
  numbered_names("${host_body}" host_names)
  # The enumerators' names as the host writes them.
  set(expected)
  foreach(pair IN LISTS program_names)
    string(SUBSTRING "${pair}" 0 1 first)
    string(SUBSTRING "${pair}" 1 -1 rest)
    string(TOLOWER "${first}" first)
    list(APPEND expected "${first}${rest}")
  endforeach()
  list(SORT expected)
  if(NOT expected STREQUAL host_names)
    string(REPLACE ";" ", " expected "${expected}")
    string(REPLACE ";" ", " host_names "${host_names}")
    string(APPEND differences "\n  enum class ${enumeration}: ${expected}\n"
      "  ${object}.${member}: ${host_names}")
  endif()
endforeach()

if(differences)
  message(FATAL_ERROR "The host's numbers differ from the program's "
    "(${HOST_SIDES} against ${PROGRAM_SIDE}):${differences}")
endif()
file(WRITE ${STAMP} "")
