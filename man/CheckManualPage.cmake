# Renders one manual page and fails on any warning.
#   cmake -DPAGE=rootcalc.1 -DGROFF=groff [-DMANDOC=mandoc] -P CheckManualPage.cmake
# groff reports its warnings but still exits with 0, so its standard error is
# what decides; mandoc's lint mode reports every style or syntax problem.

execute_process(
  COMMAND ${GROFF} -man -Tutf8 -ww -P-cbou ${PAGE}
  OUTPUT_VARIABLE rendered
  ERROR_VARIABLE warnings
  RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff (exit ${result}) on ${PAGE}:\n${warnings}")
endif()
if(NOT rendered MATCHES "\nSYNOPSIS\n")
  message(FATAL_ERROR "groff rendered no SYNOPSIS of ${PAGE}:\n${rendered}")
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
