# The tests' scripted system behind the operating-system seam and the
# pattern of the failure report, headers alone in this folder: the fault
# sweep uses them on every system, the unit tests and the fuzzing driver
# where they are built. Included wherever it is needed, defined once.
include_guard(GLOBAL)
add_library(console_test_scripted_system INTERFACE)
target_include_directories(console_test_scripted_system INTERFACE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(console_test_scripted_system INTERFACE console_system)
