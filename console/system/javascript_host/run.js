// The program's run in its host: where the host enters the module, what it
// does with an error out of it (a trap goes to the program's fault
// handler), and the end of the program.

mergeInto(LibraryManager.library, {
  $numconsoleRun__deps: ['$numconsoleLoader', '$numconsoleHost', '$numconsoleFrames', '$numconsoleTraps'],
  $numconsoleRun__postset: 'numconsoleRun.start();',
  $numconsoleRun: {
    catchingTraps: false,  // whether a fault handler is installed

    // The host enters the module at two places: main, and the return of a
    // read that waited. An error out of the module there has unwound its
    // stack; both places hand it to ended(). In the page the program then
    // has ended: main leaves as the end of the process leaves it, and the
    // return of a read, which the page's promise of the bytes made, has
    // nothing more to do. Where main returns because its read waits, the
    // program goes on: the loader is told so.
    start: function() {
      var loader = numconsoleLoader;
      loader.wrapMain(function(main) {
        return function(argc, argv) {
          try {
            var status = main(argc, argv);
            if (numconsoleHost.waiting) loader.leaveMainToWait();
            return status;
          } catch (e) {
            if (loader.isLeaving(e)) throw e;
            numconsoleRun.ended(e);
            throw loader.unwindValue;
          }
        };
      });
      numconsoleHost.reenter = numconsoleRun.resume;
    },

    resume: function(wakeUp, value) {
      try {
        wakeUp(value);
      } catch (e) {
        if (numconsoleLoader.isLeaving(e)) return;
        numconsoleRun.ended(e);
      }
    },

    // An error has come out of the module, and the program has ended: a
    // trap goes to the installed fault handler, which reports it and ends
    // the program, as does any other error, which the host cannot place;
    // before the handler is installed or after it is removed, the error's
    // own words go to standard error and the program ends with 1. Under
    // node the process has ended here; in the page the terminal is told.
    ended: function(e) {
      var catching = numconsoleRun.catchingTraps;
      numconsoleRun.catchingTraps = false;
      try {
        if (catching) {
          var traps = numconsoleTraps;
          var frames = numconsoleFrames.framesOf(e && e.stack);
          var address = frames.length > 0 ? frames[0].offset : 0;
          var trap = traps.trapOf(e, address);
          var wrote = trap == traps.trap.memoryOutOfBounds ? traps.accessWrote(address, HEAPU8.length) : 0;
          Module['_numconsole_trap'](trap, address, wrote);
        }
        var text = new TextEncoder().encode(String(e && e.stack || e) + '\n');
        numconsoleHost.host.write(2, text, 0, text.length);
        numconsoleRun.exit(1);
      } catch (ended) {
        // The end of the program in the page: exit() below.
        if (ended !== numconsoleLoader.unwindValue) throw ended;
      }
    },

    // The module must not go on after this: node ends the process at
    // once, and in the page the module's stack is unwound for good.
    exit: function(code) {
      numconsoleRun.catchingTraps = false;
      numconsoleHost.host.exit(code);
      numconsoleLoader.stop(code);
    },
  },

  numconsole_host_catch_traps__deps: ['$numconsoleRun'],
  numconsole_host_catch_traps: function(catching) {
    numconsoleRun.catchingTraps = catching != 0;
  },

  numconsole_host_exit__deps: ['$numconsoleRun'],
  numconsole_host_exit: function(code) {
    numconsoleRun.exit(code);
  },
});
