# The programs, read from programs.txt at the top of the checkout, where
# each has one line: its name, a tab, and the Czech words that the web
# page's list shows beside the name. Lines that begin with # are comments.
#
#   NUMCONSOLE_PROGRAMS                the names, in the list's order
#   NUMCONSOLE_PROGRAM_WORDS_<name>    the words of each
#
# A name is lower-case letters alone: it is a folder, a target, a file of
# every package and a page's address, which the list page's script takes
# back to the page only when it is letters (web/index.html.in). The words
# hold no tab and no semicolon, which would end them in a CMake list.
# tests/transcripts/programs.py reads the same file for the scripts.
set(NUMCONSOLE_PROGRAM_LIST ${CMAKE_CURRENT_LIST_DIR}/../programs.txt)
get_filename_component(NUMCONSOLE_PROGRAM_LIST ${NUMCONSOLE_PROGRAM_LIST} ABSOLUTE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${NUMCONSOLE_PROGRAM_LIST})
file(STRINGS ${NUMCONSOLE_PROGRAM_LIST} program_lines ENCODING UTF-8 REGEX "^[^#]")
set(NUMCONSOLE_PROGRAMS "")
foreach(program_line IN LISTS program_lines)
  if(NOT program_line MATCHES "^([a-z]+)\t([^\t;]+)$")
    message(FATAL_ERROR "programs.txt: \"${program_line}\" is not a name of lower-case letters, "
      "a tab and the words (without a semicolon)")
  endif()
  if(CMAKE_MATCH_1 IN_LIST NUMCONSOLE_PROGRAMS)
    message(FATAL_ERROR "programs.txt: ${CMAKE_MATCH_1} is listed twice")
  endif()
  list(APPEND NUMCONSOLE_PROGRAMS ${CMAKE_MATCH_1})
  set(NUMCONSOLE_PROGRAM_WORDS_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
if(NOT NUMCONSOLE_PROGRAMS)
  message(FATAL_ERROR "programs.txt lists no program")
endif()
unset(program_lines)

# A header, OUTPUT, that the Python script SCRIPT writes from programs.txt
# and each program's cases (tests/transcripts/cases_<program>.py), written
# again when any of them, or a further module of the script's in ARGN,
# changes.
function(numconsole_header_from_cases output script comment)
  set(read ${NUMCONSOLE_PROGRAM_LIST} ${PROJECT_SOURCE_DIR}/tests/transcripts/programs.py
    ${PROJECT_SOURCE_DIR}/tests/transcripts/cases_common.py)
  foreach(program IN LISTS NUMCONSOLE_PROGRAMS)
    list(APPEND read ${PROJECT_SOURCE_DIR}/tests/transcripts/cases_${program}.py)
  endforeach()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(OUTPUT ${output}
    COMMAND ${Python3_EXECUTABLE} ${script} ${output}
    DEPENDS ${script} ${read} ${ARGN}
    COMMENT "${comment}")
endfunction()
