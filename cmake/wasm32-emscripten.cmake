# Builds the programs for a JavaScript host, a web browser or node, as
# WebAssembly with Debian's emscripten. WebAssembly has no x87 unit and
# emscripten's long double is the 128-bit format, so the build computes with
# the extended arithmetic in software.
set(NUMCONSOLE_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "emscripten's folder")
include(${NUMCONSOLE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# emscripten's toolchain names the processor x86, which it is not: the build
# chooses what is the host's by the system (EMSCRIPTEN, in
# cmake/Platform.cmake), never by the processor.

# The linker runs emscripten's JavaScript tools under node, which find
# Debian's acorn only through NODE_PATH. Every link goes through env, so that
# a build started without the preset (ninja in the build folder) links too.
set(NUMCONSOLE_NODE_PATH /usr/share/nodejs CACHE PATH "where Debian's node modules (acorn) are")
# The programs' scripts go through the closure compiler (console/CMakeLists.txt,
# console_program_link), which emscripten finds where EM_CLOSURE_COMPILER
# says: npm's google-closure-compiler, of the version that this emscripten
# was made with, pinned in web/package-lock.json (npm ci --prefix web).
get_filename_component(closure_compiler ${CMAKE_CURRENT_LIST_DIR}/../web/node_modules/.bin/google-closure-compiler
  ABSOLUTE)
set(NUMCONSOLE_CLOSURE_COMPILER ${closure_compiler} CACHE FILEPATH "the closure compiler that emscripten runs")
unset(closure_compiler)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=${NUMCONSOLE_NODE_PATH}
  EM_CLOSURE_COMPILER=${NUMCONSOLE_CLOSURE_COMPILER})

# emscripten drops every catch unless asked (-fignore-exceptions): the run
# time's failures travel as C++ exceptions, so they are kept at compile and
# link. Debian's cache holds the run time of exceptions built on JavaScript.
set(CMAKE_CXX_FLAGS_INIT -fexceptions)
# node cannot load a module by its file path through its fetch, with which
# a module is compiled while the script goes on: every test carries its
# module inside its script. The programs compile theirs as they start and
# keep it beside their script (numconsole_program).
# The run time's memory manager asks the C library's malloc for its blocks:
# emscripten's small allocator (emmalloc) gives them for 7 KB less of each
# module than its default, which a program's page carries, and compiles
# the sooner as the page starts.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sSINGLE_FILE=1 -sMALLOC=emmalloc")

# Programs and tests run under node, as a cross build's run under its
# emulator. emcmake would add --experimental-wasm-threads here, which node 20
# refuses.
find_program(NUMCONSOLE_NODE NAMES node nodejs)
if(NUMCONSOLE_NODE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NUMCONSOLE_NODE})
endif()
