// The two hosts that run the programs, and their standard streams: two
// objects of one shape (numconsoleHost.node and numconsoleHost.page), one
// of which is chosen when the program starts, each member a call of the
// table of platform_javascript.cpp in its host's terms.
// - node: the standard streams are the process's descriptors 0, 1 and 2,
//   read and written at once (the module never waits on the event loop).
// - a web page: its terminal is the console of all three.
//
// What a page gives the program's script, before the script runs; this is
// the one description of it, which web/terminal.js, the console page's
// side, follows:
//   Module.wasmBinary       the module's bytes (a Uint8Array), so that the
//                           script fetches nothing;
//   Module.terminal         the console, with
//     read(size)            a promise of at most `size` bytes, none at the
//                           end of input;
//     write(handle, bytes)  shows the bytes (handle 1 output, 2 error);
//     exit(code)            the program has ended.
// A read waits for the person at the keyboard: the module's stack is
// unwound while the page goes on, and rewound when the bytes are there
// (Asyncify).

mergeInto(LibraryManager.library, {
  $numconsoleHost__deps: ['$Asyncify', '$numconsoleLoader'],
  $numconsoleHost__postset: 'numconsoleHost.start();',
  $numconsoleHost: {
    // platform_javascript.cpp's enum HostHandleType, number for number (the
    // build holds them alike: CheckHostNumbers.cmake).
    handleType: {console: 0, fileOrPipe: 1, unknown: 2},
    // Linux's error numbers, which node gives (negated) for its host, and
    // javascript_error_numbers.h names.
    errorNumber: {EIO: 5},

    host: null,       // the host that runs the program: node or page
    script: '',       // the program's script file, whose name is the program's
    waiting: false,   // whether a read in the page waits for its bytes

    start: function() {
      numconsoleHost.host = !Module['terminal'] && numconsoleLoader.isNode() ? numconsoleHost.node : numconsoleHost.page;
      // The script's own file is known only while it is being run; a
      // script written inside its page has the page's.
      numconsoleHost.script = typeof document != 'undefined' && document.currentScript ?
          document.currentScript.src || location.href : typeof __filename != 'undefined' ? __filename : '';
    },

    // The module is entered again here when a read in the page has its
    // bytes, with the value that the read returns. What catches an error
    // out of the module there is the program's run (run.js), which puts
    // itself in this place.
    reenter: function(wakeUp, value) {
      wakeUp(value);
    },

    node: {
      standardHandle: function(kind) {
        // node itself opens /dev/null in place of a standard descriptor
        // that the parent closed, before the program starts.
        try {
          require('fs').fstatSync(kind);
          return kind;
        } catch (e) {
          return -1;
        }
      },
      typeOfHandle: function(handle) {
        var type = numconsoleHost.handleType;
        try {
          return require('fs').fstatSync(handle).isCharacterDevice() ? type.console : type.fileOrPipe;
        } catch (e) {
          return type.unknown;
        }
      },
      close: function(handle) {
        try {
          require('fs').closeSync(handle);
        } catch (e) {
        }
      },
      // One read(2) and one write(2) each, with the error number as node
      // gives it (an interrupted write node makes again itself; one that
      // took a part and then met an error says how much it took).
      read: function(handle, buffer, size, count) {
        try {
          HEAP32[count >> 2] = require('fs').readSync(handle, HEAPU8, buffer, size, null);
          return 0;
        } catch (e) {
          // libuv reports the end of a pipe so on some systems. node's
          // fields of its errors are named in quotes, as the closure
          // compiler renames what it does not know of.
          if (e['code'] == 'EOF') return 0;
          return numconsoleHost.node.errorOf(e);
        }
      },
      write: function(handle, bytes, start, size, written) {
        try {
          var count = require('fs').writeSync(handle, bytes, start, size);
          if (written !== undefined) HEAP32[written >> 2] = count;
          return 0;
        } catch (e) {
          return numconsoleHost.node.errorOf(e);
        }
      },
      // node has no call that waits for a descriptor that does not wait:
      // a pause of 10 ms, after which the program tries again.
      wait: function(handle) {
        Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 10);
      },
      exit: function(code) {
        process.exit(code);
      },
      errorOf: function(e) {
        var errno = e['errno'];
        return typeof errno == 'number' && errno < 0 ? -errno : numconsoleHost.errorNumber.EIO;
      },
    },

    page: {
      // The terminal is the console of all three standard streams, and
      // nothing is there to close.
      standardHandle: function(kind) { return kind; },
      typeOfHandle: function(handle) { return numconsoleHost.handleType.console; },
      close: function(handle) {},
      read: function(handle, buffer, size, count) {
        return Asyncify.handleSleep(function(wakeUp) {
          numconsoleHost.waiting = true;
          Module['terminal'].read(size).then(function(bytes) {
            numconsoleHost.waiting = false;
            HEAPU8.set(bytes.subarray(0, size), buffer);
            HEAP32[count >> 2] = Math.min(bytes.length, size);
            numconsoleHost.reenter(wakeUp, 0);
          });
        });
      },
      // The terminal takes every write whole.
      write: function(handle, bytes, start, size, written) {
        Module['terminal'].write(handle, bytes.slice(start, start + size));
        if (written !== undefined) HEAP32[written >> 2] = size;
        return 0;
      },
      // The terminal never says "not ready yet", so nothing waits here.
      wait: function(handle) {},
      exit: function(code) {
        Module['terminal'].exit(code);
      },
    },
  },

  numconsole_host_standard_handle__deps: ['$numconsoleHost'],
  numconsole_host_standard_handle: function(kind) {
    return numconsoleHost.host.standardHandle(kind);
  },

  numconsole_host_type_of_handle__deps: ['$numconsoleHost'],
  numconsole_host_type_of_handle: function(handle) {
    return numconsoleHost.host.typeOfHandle(handle);
  },

  numconsole_host_close__deps: ['$numconsoleHost'],
  numconsole_host_close: function(handle) {
    numconsoleHost.host.close(handle);
  },

  numconsole_host_read__deps: ['$numconsoleHost'],
  numconsole_host_read: function(handle, buffer, size, count) {
    return numconsoleHost.host.read(handle, buffer, size, count);
  },

  numconsole_host_write__deps: ['$numconsoleHost'],
  numconsole_host_write: function(handle, buffer, size, written) {
    return numconsoleHost.host.write(handle, HEAPU8, buffer, size, written);
  },

  numconsole_host_wait__deps: ['$numconsoleHost'],
  numconsole_host_wait: function(handle) {
    numconsoleHost.host.wait(handle);
  },
});
