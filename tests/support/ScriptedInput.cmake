# The scripted standard input of the fake systems, a header alone: the fault
# sweep uses it on every system, the unit tests and the fuzzing driver where
# they are built. Included wherever it is needed, defined once.
include_guard(GLOBAL)
add_library(console_test_scripted_input INTERFACE)
target_include_directories(console_test_scripted_input INTERFACE ${CMAKE_CURRENT_LIST_DIR})
