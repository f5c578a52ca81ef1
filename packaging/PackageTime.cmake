# Read by CPack before it builds each package: the one time that every
# entry of the package carries, SOURCE_DATE_EPOCH, which the environment may
# set and which is otherwise the commit's date that the build recorded
# (CMakeLists.txt beside this file). The zip's entries also hold the time
# in the local time of the machine, so CPack works in UTC.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_NUMCONSOLE_COMMIT_TIME})
endif()
set(ENV{TZ} UTC)
