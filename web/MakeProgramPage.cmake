# Writes a program's page, OUTPUT, from the template TEMPLATE: its HEADING,
# and inside it the console's style (STYLE), the program's module (MODULE)
# as base64 text, and the console's script (CONSOLE) followed by the
# program's (PROGRAM) in one script element, so that the page is one file.
# The browser then has the whole of it with its first request, as a static
# page, from file:// as from a server, and runs the two scripts at once,
# one after the other. NODE writes the base64.
cmake_minimum_required(VERSION 3.25)
file(READ ${TEMPLATE} page)
file(READ ${STYLE} style)
file(READ ${CONSOLE} console)
file(READ ${PROGRAM} program)
# A script in the page ends at the first "</script" in it, and "<!--" in it
# changes how the rest is read: neither may be in what goes in.
foreach(part IN ITEMS console program)
  string(TOLOWER "${${part}}" text)
  string(TOUPPER ${part} file)
  foreach(word IN ITEMS "</script" "<!--")
    string(FIND "${text}" "${word}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${${file}} holds \"${word}\", which would end its script in the page")
    endif()
  endforeach()
endforeach()
# Base64 is letters, digits, "+", "/" and "=": nothing in it can end the
# element that holds it.
execute_process(
  COMMAND ${NODE} -e "process.stdout.write(require('fs').readFileSync(process.argv[1]).toString('base64'))"
    ${MODULE}
  OUTPUT_VARIABLE module
  COMMAND_ERROR_IS_FATAL ANY)
# The program's script last, so that nothing in it is taken for a mark.
string(REPLACE "@HEADING@" "${HEADING}" page "${page}")
string(REPLACE "@STYLE@" "${style}" page "${page}")
string(REPLACE "@MODULE@" "${module}" page "${page}")
string(REPLACE "@CONSOLE@" "${console}" page "${page}")
string(REPLACE "@PROGRAM@" "${program}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
