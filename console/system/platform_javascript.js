// The JavaScript host's side of platform_javascript.cpp, linked into every
// program as an emscripten JavaScript library.
//
// Two hosts run the programs:
// - node: the standard streams are the process's descriptors 0, 1 and 2,
//   read and written at once (the module never waits on the event loop).
// - a web page: it hands the program a terminal as Module.terminal before
//   the program's script runs, with
//     read(size)           a promise of at most `size` bytes, none at the
//                          end of input;
//     write(handle, bytes) shows the bytes (handle 1 output, 2 error);
//     exit(code)           the program has ended.
//   A read waits for the person at the keyboard: the module's stack is
//   unwound while the page goes on, and rewound when the bytes are there
//   (Asyncify).
//
// Error numbers are Linux's, which node gives (negated) for its host.

var LibraryNumconsoleHost = {
  $numconsoleHost__deps: ['$Asyncify'],
  $numconsoleHost__postset: 'numconsoleHost.start();',
  $numconsoleHost: {
    // The program's script file, whose name is the program's.
    script: '',
    catchingTraps: false,
    codeStart: -1,
    codeSize: 0,

    terminal: function() { return Module['terminal']; },
    node: function() { return !Module['terminal'] && ENVIRONMENT_IS_NODE; },

    // The host enters the module at two places: main, and the return of a
    // read that waited. A trap there has unwound the module's stack and
    // arrives as a JavaScript error; both places hand it to trapped(). In
    // the page the program then has ended: main leaves as the end of the
    // process leaves it, and the return of a read, which the page's promise
    // of the bytes made, has nothing more to do.
    start: function() {
      // The script's own file is known only while it is being run.
      numconsoleHost.script = typeof document != 'undefined' && document.currentScript ?
          document.currentScript.src : typeof __filename != 'undefined' ? __filename : '';
      addOnPreMain(function() {
        var main = Module['_main'];
        Module['_main'] = function(argc, argv) {
          try {
            return main(argc, argv);
          } catch (e) {
            throw numconsoleHost.trapped(e) ? 'unwind' : e;
          }
        };
      });
    },

    resume: function(wakeUp, value) {
      try {
        wakeUp(value);
      } catch (e) {
        if (e === 'unwind' || e instanceof ExitStatus || numconsoleHost.trapped(e)) return;
        throw e;
      }
    },

    // The trap that an error is, by the engine's words for it, or -1 when
    // it is none (the numbers are those of Trap in platform_javascript.cpp).
    trapOf: function(e) {
      var message = String(e && e.message);
      if (e instanceof RangeError && /call stack/i.test(message)) return 2;
      if (!(e instanceof WebAssembly.RuntimeError)) return -1;
      if (/^unreachable/.test(message)) return 0;
      if (/memory access out of bounds/.test(message)) return 1;
      if (/(divide|remainder) by zero/.test(message)) return 3;
      if (/integer overflow|divide result unrepresentable/.test(message)) return 4;
      if (/unrepresentable|invalid conversion/.test(message)) return 5;
      if (/null function|signature mismatch|table index/.test(message)) return 6;
      return -1;
    },

    // Where the module's code starts in its bytes, and how long it is: the
    // contents of its code section (10).
    findCode: function() {
      if (numconsoleHost.codeStart >= 0) return;
      numconsoleHost.codeStart = 0;
      var bytes = getBinary(wasmBinaryFile);
      var at = 8;
      function leb() {
        var value = 0;
        for (var shift = 0;; shift += 7) {
          var b = bytes[at++];
          value += (b & 0x7F) * Math.pow(2, shift);
          if (!(b & 0x80)) return value;
        }
      }
      while (at < bytes.length) {
        var id = bytes[at++];
        var size = leb();
        if (id == 10) {
          numconsoleHost.codeStart = at;
          numconsoleHost.codeSize = size;
          return;
        }
        at += size;
      }
    },

    // The offset in the module's bytes of the innermost instruction of the
    // module on an error's stack.
    offsetOf: function(e) {
      var match = /\bwasm-function\[\d+\]:0x([0-9a-f]+)/.exec(String(e && e.stack));
      return match ? parseInt(match[1], 16) : 0;
    },

    // Whether the error was a trap that the installed fault handler has
    // reported, ending the program (under node the process has ended).
    trapped: function(e) {
      if (!numconsoleHost.catchingTraps) return false;
      var trap = numconsoleHost.trapOf(e);
      if (trap < 0) return false;
      var address = numconsoleHost.offsetOf(e);
      var wrote = 0;
      if (trap == 1) {
        // Loads are 0x28 to 0x35, stores 0x36 to 0x3E; the bulk memory
        // operations (0xFC) that can leave the memory write.
        var opcode = getBinary(wasmBinaryFile)[address];
        wrote = (opcode >= 0x36 && opcode <= 0x3E) || opcode == 0xFC ? 1 : 0;
      }
      numconsoleHost.catchingTraps = false;
      try {
        Module['_numconsole_trap'](trap, address, wrote);
      } catch (ended) {
        // The end of the program in the page: numconsole_host_exit.
        if (ended !== 'unwind') throw ended;
      }
      return true;
    },

    errorNumber: function(e) {
      return typeof e.errno == 'number' && e.errno < 0 ? -e.errno : 5;  // EIO when node names none
    },
  },

  // The return address of the module's function `level` calls above the
  // one that asks (__builtin_return_address): the offset in the module's
  // bytes of the call, read off the engine's stack trace. A call that may
  // throw a C++ exception goes out of the module and back in (invoke_*,
  // then the module's dynCall_*): those frames are no calls of the
  // program's, and are skipped.
  emscripten_return_address__deps: [],
  emscripten_return_address: function(level) {
    var limit = Error.stackTraceLimit;
    Error.stackTraceLimit = 64;
    var lines = new Error().stack.split('\n');
    Error.stackTraceLimit = limit;
    var offsets = [];
    var host = 0;  // frames of the host since the last frame of the module
    for (var i = 0; i < lines.length; ++i) {
      var match = /\bwasm-function\[\d+\]:0x([0-9a-f]+)/.exec(lines[i]);
      if (!match) {
        if (/^\s+at /.test(lines[i])) ++host;
        continue;
      }
      // The frame of the module before the host's was its way back in.
      if (host > 0 && offsets.length > 0) offsets.pop();
      offsets.push(parseInt(match[1], 16));
      host = 0;
    }
    // offsets[0] is the function that asks.
    return offsets[level + 1] || 0;
  },

  numconsole_host_standard_handle__deps: ['$numconsoleHost'],
  numconsole_host_standard_handle: function(kind) {
    if (!numconsoleHost.node()) return kind;
    // node itself opens /dev/null in place of a standard descriptor that
    // the parent closed, before the program starts.
    try {
      require('fs').fstatSync(kind);
      return kind;
    } catch (e) {
      return -1;
    }
  },

  numconsole_host_type_of_handle__deps: ['$numconsoleHost'],
  numconsole_host_type_of_handle: function(handle) {
    if (!numconsoleHost.node()) return 0;
    try {
      return require('fs').fstatSync(handle).isCharacterDevice() ? 0 : 1;
    } catch (e) {
      return 2;
    }
  },

  numconsole_host_close__deps: ['$numconsoleHost'],
  numconsole_host_close: function(handle) {
    if (!numconsoleHost.node()) return;
    try {
      require('fs').closeSync(handle);
    } catch (e) {
    }
  },

  // One read and one write, with the error number as the host gives it.
  // node's calls are one read(2) and one write(2) each (an interrupted
  // write node makes again itself; one that took a part and then met an
  // error says how much it took).
  numconsole_host_read__deps: ['$numconsoleHost', '$Asyncify'],
  numconsole_host_read: function(handle, buffer, size, count) {
    if (!numconsoleHost.node()) {
      return Asyncify.handleSleep(function(wakeUp) {
        numconsoleHost.terminal().read(size).then(function(bytes) {
          HEAPU8.set(bytes.subarray(0, size), buffer);
          HEAP32[count >> 2] = Math.min(bytes.length, size);
          numconsoleHost.resume(wakeUp, 0);
        });
      });
    }
    try {
      HEAP32[count >> 2] = require('fs').readSync(handle, HEAPU8, buffer, size, null);
      return 0;
    } catch (e) {
      // libuv reports the end of a pipe so on some systems.
      if (e.code == 'EOF') return 0;
      return numconsoleHost.errorNumber(e);
    }
  },

  numconsole_host_write__deps: ['$numconsoleHost'],
  numconsole_host_write: function(handle, buffer, size, written) {
    if (!numconsoleHost.node()) {
      numconsoleHost.terminal().write(handle, HEAPU8.slice(buffer, buffer + size));
      HEAP32[written >> 2] = size;
      return 0;
    }
    try {
      HEAP32[written >> 2] = require('fs').writeSync(handle, HEAPU8, buffer, size);
      return 0;
    } catch (e) {
      return numconsoleHost.errorNumber(e);
    }
  },

  // node has no call that waits for a descriptor that does not wait: a
  // pause of 10 ms, after which the program tries again. The page's
  // terminal never says "not ready yet", so it never waits here.
  numconsole_host_wait: function(handle) {
    Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 10);
  },

  numconsole_host_module__deps: ['$numconsoleHost'],
  numconsole_host_module: function(name, nameSize, codeStart, codeSize) {
    // rootcalc.js is the program rootcalc.
    var file = numconsoleHost.script.replace(/[?#].*$/, '').replace(/^.*[\/\\]/, '').replace(/\.js$/, '');
    stringToUTF8(decodeURIComponent(file), name, nameSize);
    numconsoleHost.findCode();
    HEAPU32[codeStart >> 2] = numconsoleHost.codeStart;
    HEAPU32[codeSize >> 2] = numconsoleHost.codeSize;
  },

  numconsole_host_catch_traps__deps: ['$numconsoleHost'],
  numconsole_host_catch_traps: function(catching) {
    numconsoleHost.catchingTraps = catching != 0;
  },

  // The module must not go on after this: node ends the process at once,
  // and in the page the module's stack is unwound for good.
  numconsole_host_exit__deps: ['$numconsoleHost'],
  numconsole_host_exit: function(code) {
    numconsoleHost.catchingTraps = false;
    if (numconsoleHost.node()) process.exit(code);
    EXITSTATUS = code;
    ABORT = true;
    numconsoleHost.terminal().exit(code);
    throw 'unwind';
  },
};

mergeInto(LibraryManager.library, LibraryNumconsoleHost);
