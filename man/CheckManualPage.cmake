# Renders one manual page and fails on any warning.
#   cmake -DPAGE=rootcalc.1 -DSYNOPSIS=SYNOPSIS -DGROFF=groff [-DMANDOC=mandoc]
#         -P CheckManualPage.cmake
# groff reports its warnings but still exits with 0, so its standard error is
# what decides; mandoc's lint mode reports every style or syntax problem.
# A page in another language than English is UTF-8, which groff reads
# through its preprocessor for the input encoding (-k), as man does; without
# it every byte of a letter with a diacritic would be a character of its own.
# SYNOPSIS is the heading of the synopsis in the page's language; that it
# renders shows that the page was read as written.

execute_process(
  COMMAND ${GROFF} -k -man -Tutf8 -ww -P-cbou ${PAGE}
  OUTPUT_VARIABLE rendered
  ERROR_VARIABLE warnings
  RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff (exit ${result}) on ${PAGE}:\n${warnings}")
endif()
if(NOT rendered MATCHES "\n${SYNOPSIS}\n")
  message(FATAL_ERROR "groff rendered no ${SYNOPSIS} of ${PAGE}:\n${rendered}")
endif()

if(MANDOC AND NOT MANDOC MATCHES "-NOTFOUND$")
  execute_process(
    COMMAND ${MANDOC} -Tlint ${PAGE}
    OUTPUT_VARIABLE lint
    ERROR_VARIABLE lint
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT lint STREQUAL "")
    message(FATAL_ERROR "mandoc -Tlint (exit ${result}) on ${PAGE}:\n${lint}")
  endif()
endif()
