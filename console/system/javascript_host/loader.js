// What the host needs of emscripten's loader beyond its documented
// Module[...] members and library functions: names of the script that
// emscripten writes around the module, which are no interface of its own
// and may change or go with any version. Every other part of the host
// reaches them here and nowhere else.
//
// Each was read from emscripten 3.1.6 (loaderVersion, as `emcc --version`
// names it), in the files of its src/ named beside it.
// tests/web/loader_internals.js runs selfCheck() against a built program,
// so that a loader that no longer gives one of them fails that test by
// name, not a program at a trap.
//
// A name that the loader no longer declares is an error where it is read;
// where it is assigned it would be a global of the host's own, which
// selfCheck() looks for.

mergeInto(LibraryManager.library, {
  // The test finds the adapter as Module.numconsoleLoader, with the three
  // members it calls, in quotes: the closure compiler, which shortens a
  // program's script, renames what is not.
  $numconsoleLoader__postset: "Module['numconsoleLoader'] = {'loaderVersion': numconsoleLoader.loaderVersion, " +
      "'moduleBytes': numconsoleLoader.moduleBytes, 'selfCheck': numconsoleLoader.selfCheck};",
  $numconsoleLoader: {
    loaderVersion: '3.1.6',

    // The thrown value with which emscripten unwinds the module's stack to
    // leave it for the event loop (library.js, handleException; postamble.js,
    // callMain).
    unwindValue: 'unwind',

    // ENVIRONMENT_IS_NODE (shell.js): whether the script runs under node.
    isNode: function() {
      return ENVIRONMENT_IS_NODE;
    },

    // getBinary and wasmBinaryFile (preamble.js): the module's bytes, the
    // script's Module.wasmBinary where it has been given one, else read
    // from the module's file, or from the script itself when it carries
    // its module.
    moduleBytes: function() {
      return getBinary(wasmBinaryFile);
    },

    // addOnPreMain (preamble.js), and Module['_main'], which callMain
    // (postamble.js) reads as it calls main: `wrap` gets main and returns
    // what is called in its place, set up before main runs.
    wrapMain: function(wrap) {
      addOnPreMain(function() {
        Module['_main'] = wrap(Module['_main']);
        numconsoleLoader.mainWrapped = Module['_main'];
      });
    },
    mainWrapped: null,  // what wrapMain put in main's place, once it has

    // quit_ (shell.js), which procExit (library.js) calls last, throws the
    // ExitStatus that ends the script's run; callMain (postamble.js) makes
    // that exit once main has returned, and catches the throw at once. In
    // the page main returns long before the program ends, when its first
    // read unwinds the module's stack to wait for the terminal: the host
    // says so here, as main returns, and the quit_ of that return comes
    // back without its throw, which would be the page's first exception
    // (V8 takes about a millisecond over its first, on the way to the
    // first prompt). Every other quit_ is emscripten's own: the one made
    // here stands for one call, and only until the script's run is over.
    leaveMainToWait: function() {
      var quit = quit_;
      var restore = function() { quit_ = quit; };
      quit_ = restore;
      queueMicrotask(restore);
    },

    // ExitStatus (postamble.js), what exit() throws: whether an error out
    // of the module is only emscripten leaving it (exit, or an unwind).
    isLeaving: function(e) {
      return e === numconsoleLoader.unwindValue || e instanceof ExitStatus;
    },

    // Leaves the module for good: the host has ended the program with
    // `code`. EXITSTATUS and ABORT (preamble.js) are what emscripten's own
    // exit and abort set: the exit code, and that nothing of the module
    // runs again (a callback of Asyncify's does not rewind it).
    stop: function(code) {
      EXITSTATUS = code;
      ABORT = true;
      throw numconsoleLoader.unwindValue;
    },

    // Each name above tried as the host uses it, with what failed: a list
    // of {name, ok, detail}. It stops the module (stop() is tried last),
    // so it is for a program's script loaded with Module.noInitialRun,
    // after Module.onRuntimeInitialized.
    selfCheck: function() {
      var globals = Object.getOwnPropertyNames(globalThis);
      var results = [];
      function check(name, test) {
        var detail;
        try {
          detail = test();
        } catch (e) {
          detail = String(e);
        }
        results.push({'name': name, 'ok': detail === true, 'detail': detail === true ? '' : String(detail)});
      }
      check('ENVIRONMENT_IS_NODE', function() {
        return numconsoleLoader.isNode() === true || 'false under node';
      });
      check('getBinary, wasmBinaryFile', function() {
        var bytes = numconsoleLoader.moduleBytes();
        var magic = [0x00, 0x61, 0x73, 0x6D];
        for (var i = 0; i < magic.length; ++i) {
          if (!bytes || bytes[i] !== magic[i]) return 'no module\'s bytes';
        }
        return true;
      });
      check('addOnPreMain, Module._main', function() {
        return numconsoleLoader.mainWrapped !== null && Module['_main'] === numconsoleLoader.mainWrapped ||
            'main is not wrapped before it runs';
      });
      check('quit_', function() {
        var quit = quit_;
        numconsoleLoader.leaveMainToWait();
        quit_(0, new ExitStatus(0));
        return quit_ === quit || 'the quit_ of a main that waits stands after its call';
      });
      check('ExitStatus', function() {
        var leaving = new ExitStatus(3);
        return leaving.status === 3 && numconsoleLoader.isLeaving(leaving) &&
            numconsoleLoader.isLeaving(numconsoleLoader.unwindValue) &&
            !numconsoleLoader.isLeaving(new Error('unwind')) || 'exit\'s value is not told apart';
      });
      check('EXITSTATUS, ABORT', function() {
        try {
          numconsoleLoader.stop(3);
          return 'stop() returned';
        } catch (e) {
          if (e !== numconsoleLoader.unwindValue) throw e;
        }
        // Asyncify, which the programs link for the page's reads, does
        // nothing once emscripten's ABORT is set.
        if (typeof Asyncify == 'undefined') return 'no Asyncify in this script to try ABORT with';
        var slept = false;
        Asyncify.handleSleep(function() { slept = true; });
        return EXITSTATUS === 3 && ABORT === true && !slept || 'the module goes on after stop()';
      });
      check('no global of the host\'s own', function() {
        var made = Object.getOwnPropertyNames(globalThis).filter(function(name) {
          return globals.indexOf(name) < 0;
        });
        return made.length == 0 || 'assigned, not declared by the loader: ' + made.join(', ');
      });
      return results;
    },
  },
});
