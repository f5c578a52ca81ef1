// The JavaScript host's side of platform_javascript.cpp, linked into every
// program as an emscripten JavaScript library.
//
// Two hosts run the programs, two objects of one shape (numconsoleHost.node
// and numconsoleHost.page), one of which is chosen when the program starts:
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
// The page runs in any of the browsers' engines, and node in V8. What the
// host reads of an engine's errors, their stack traces and their words for
// a trap, it reads in the ways of all three: V8's, SpiderMonkey's and
// JavaScriptCore's.

var LibraryNumconsoleHost = {
  // The module's code, and the module's frames on a stack trace: what the
  // return addresses need, in programs with or without the host below.
  $numconsoleCode: {
    code: null,  // as codeOfModule() reads it, once

    // A reader of the module's bytes from `at` on: LEB128 numbers, unsigned
    // and signed, as the format writes its counts, sizes and constants.
    reader: function(bytes, at) {
      return {
        at: at,
        leb: function() {
          var value = 0;
          for (var shift = 0;; shift += 7) {
            var b = bytes[this.at++];
            value += (b & 0x7F) * Math.pow(2, shift);
            if (!(b & 0x80)) return value;
          }
        },
        signedLeb: function() {
          var value = 0;
          var shift = 0;
          var b;
          do {
            b = bytes[this.at++];
            value += (b & 0x7F) * Math.pow(2, shift);
            shift += 7;
          } while (b & 0x80);
          return b & 0x40 ? value - Math.pow(2, shift) : value;
        },
      };
    },

    // Where the module's code section's contents start in its bytes, how
    // long they are, and where each function's body starts, by its index
    // (the imported functions come first in the index space and have no
    // body). Read once, at the first question.
    codeOfModule: function() {
      if (numconsoleCode.code !== null) return numconsoleCode.code;
      var bytes = getBinary(wasmBinaryFile);
      var code = {bytes: bytes, start: 0, size: 0, imported: 0, bodies: [], ends: []};
      var read = numconsoleCode.reader(bytes, 8);  // past the magic number and the version
      function limits() {
        var flags = read.leb();
        read.leb();
        if (flags & 1) read.leb();
      }
      while (read.at < bytes.length) {
        var id = bytes[read.at++];
        var size = read.leb();
        var end = read.at + size;
        if (id == 2) {
          // The imports: functions, tables, memories, globals.
          for (var count = read.leb(); count > 0; --count) {
            for (var names = 0; names < 2; ++names) {  // the module's and the field's
              var length = read.leb();
              read.at += length;
            }
            var kind = bytes[read.at++];
            if (kind == 0) {
              ++code.imported;
              read.leb();
            } else if (kind == 1) {
              ++read.at;
              limits();
            } else if (kind == 2) {
              limits();
            } else {
              read.at += 2;
            }
          }
        } else if (id == 10) {
          code.start = read.at;
          code.size = size;
          for (var functions = read.leb(); functions > 0; --functions) {
            var body = read.leb();
            code.bodies.push(read.at);
            read.at += body;
            code.ends.push(read.at);
          }
        }
        read.at = end;
      }
      numconsoleCode.code = code;
      return code;
    },

    // The module's frames on an error's stack, innermost first, each the
    // offset in the module's bytes of its instruction: the trap's or the
    // call's. V8 and SpiderMonkey write the offset after the function's
    // index; JavaScriptCore writes the index alone, and the offset is then
    // that of the function's first byte. Other lines are the host's frames,
    // counted as `host` on the module's frame after them.
    framesOf: function(stack) {
      var lines = String(stack || '').split('\n');
      var frames = [];
      var host = 0;
      for (var i = 0; i < lines.length; ++i) {
        var match = /\bwasm-function\[(\d+)\](?::0x([0-9a-f]+))?/.exec(lines[i]);
        if (!match) {
          if (/\S/.test(lines[i])) ++host;
          continue;
        }
        var offset = match[2] !== undefined ? parseInt(match[2], 16) :
            numconsoleCode.codeOfModule().bodies[Number(match[1]) - numconsoleCode.codeOfModule().imported] || 0;
        frames.push({offset: offset, host: host});
        host = 0;
      }
      return frames;
    },

  },

  $numconsoleHost__deps: ['$Asyncify', '$numconsoleCode'],
  $numconsoleHost__postset: 'numconsoleHost.start();',
  $numconsoleHost: {
    // The numbers that platform_javascript.cpp gives the same meanings ----
    // (the build holds the traps and the types of handle to its enums:
    // CheckHostNumbers.cmake)

    // Its enum Trap.
    trap: {
      unreachable: 0,
      memoryOutOfBounds: 1,
      callStackExhausted: 2,
      integerDivideByZero: 3,
      integerOverflow: 4,
      invalidConversion: 5,
      invalidIndirectCall: 6,
      unplaced: 7,
    },
    // Its enum HostHandleType.
    handleType: {console: 0, fileOrPipe: 1, unknown: 2},
    // Linux's error numbers, which node gives (negated) for its host, and
    // javascript_error_numbers.h names.
    errorNumber: {EIO: 5},

    // The engines' words for each trap, tried in this order (V8's,
    // SpiderMonkey's and JavaScriptCore's words alike). A division whose
    // quotient does not fit is an overflow before it is a conversion.
    trapWords: [
      ['unreachable', 'unreachable'],
      ['memoryOutOfBounds', 'memory access out of bounds|^index out of bounds|out of bounds memory access'],
      ['integerDivideByZero', 'divide by zero|remainder by zero|division by zero'],
      ['integerOverflow', 'integer overflow|divide result unrepresentable'],
      ['invalidConversion', 'unrepresentable|invalid conversion|out of bounds trunc'],
      ['invalidIndirectCall', 'null function|signature mismatch|table index|indirect call|call_indirect'],
    ],

    // The state of the run ----------------------------------------------------

    host: null,       // the host that runs the program: node or page
    script: '',       // the program's script file, whose name is the program's
    catchingTraps: false,

    start: function() {
      numconsoleHost.host = !Module['terminal'] && ENVIRONMENT_IS_NODE ? numconsoleHost.node : numconsoleHost.page;
      // The script's own file is known only while it is being run; a
      // script written inside its page has the page's.
      numconsoleHost.script = typeof document != 'undefined' && document.currentScript ?
          document.currentScript.src || location.href : typeof __filename != 'undefined' ? __filename : '';
      // The host enters the module at two places: main, and the return of
      // a read that waited. An error out of the module there has unwound
      // its stack; both places hand it to ended(). In the page the program
      // then has ended: main leaves as the end of the process leaves it,
      // and the return of a read, which the page's promise of the bytes
      // made, has nothing more to do.
      addOnPreMain(function() {
        var main = Module['_main'];
        Module['_main'] = function(argc, argv) {
          try {
            return main(argc, argv);
          } catch (e) {
            if (e === 'unwind' || e instanceof ExitStatus) throw e;
            numconsoleHost.ended(e);
            throw 'unwind';
          }
        };
      });
    },

    resume: function(wakeUp, value) {
      try {
        wakeUp(value);
      } catch (e) {
        if (e === 'unwind' || e instanceof ExitStatus) return;
        numconsoleHost.ended(e);
      }
    },

    // Errors out of the module ------------------------------------------------

    // The trap that an error is, by the engine's words for it, or
    // trap.unplaced when it is none.
    trapOf: function(e, offset) {
      var message = String(e && e.message);
      var trap = numconsoleHost.trap;
      if ((e instanceof RangeError || (e && e.name == 'InternalError')) &&
          /call stack|too much recursion/i.test(message)) {
        return trap.callStackExhausted;
      }
      if (!(e instanceof WebAssembly.RuntimeError)) return trap.unplaced;
      for (var i = 0; i < numconsoleHost.trapWords.length; ++i) {
        var words = numconsoleHost.trapWords[i];
        if (!new RegExp(words[1], 'i').test(message)) continue;
        // An index out of bounds may be the table's: the instruction tells.
        if (trap[words[0]] == trap.memoryOutOfBounds && numconsoleHost.opcodeAt(offset) == 0x11) {
          return trap.invalidIndirectCall;
        }
        return trap[words[0]];
      }
      return trap.unplaced;
    },

    // The instruction's first byte at an offset in the module, or -1 where
    // the offset is no instruction's (the first byte of a function).
    opcodeAt: function(offset) {
      var code = numconsoleCode.codeOfModule();
      if (offset == 0 || code.bodies.indexOf(offset) >= 0) return -1;
      return code.bytes[offset];
    },

    // Whether an access beyond the memory wrote: loads are 0x28 to 0x35,
    // stores 0x36 to 0x3E; the bulk memory operations (0xFC) that can
    // leave the memory write. Where the trace gives only the function,
    // its accesses tell what they can; else the access is a read.
    accessWrote: function(offset) {
      var opcode = numconsoleHost.opcodeAt(offset);
      if (opcode < 0) return numconsoleHost.accessesOf(offset) == 1 ? 1 : 0;
      return (opcode >= 0x36 && opcode <= 0x3E) || opcode == 0xFC ? 1 : 0;
    },

    // What the memory accesses of the function whose body starts at
    // `start` can be, read off its instructions: an access at a constant
    // address inside the memory cannot leave it, and when the others are
    // all loads (0) or all stores (1), that is what the one that left it
    // was. The reading follows the operand stack of a function that runs
    // straight through; at control flow, a call or an instruction that it
    // does not know, it stops and tells nothing (-1).
    accessesOf: function(start) {
      var code = numconsoleCode.codeOfModule();
      var bytes = code.bytes;
      var index = code.bodies.indexOf(start);
      if (index < 0) return -1;
      var end = code.ends[index];
      var read = numconsoleCode.reader(bytes, start);
      // The locals: a count of groups, each a count and a type.
      for (var groups = read.leb(); groups > 0; --groups) {
        read.leb();
        ++read.at;
      }
      var stack = [];  // the operands: a constant's value, or null
      var kinds = [];  // of the accesses that may leave the memory: 0 load, 1 store
      function pop(count) {
        for (var i = 0; i < count; ++i) stack.pop();
      }
      while (read.at < end) {
        var opcode = bytes[read.at++];
        if (opcode == 0x0B && read.at == end) break;  // the function's end
        if (opcode == 0x41) {
          stack.push(read.signedLeb());
        } else if (opcode >= 0x28 && opcode <= 0x3E) {
          read.leb();  // alignment
          var offset = read.leb();
          var store = opcode >= 0x36;
          if (store) stack.pop();
          var address = stack.pop();
          if (typeof address != 'number' || address < 0 || address + offset + 8 > HEAPU8.length) {
            kinds.push(store ? 1 : 0);
          }
          if (!store) stack.push(null);
        } else if (opcode == 0x20 || opcode == 0x23) {  // local.get, global.get
          read.leb();
          stack.push(null);
        } else if (opcode == 0x21 || opcode == 0x24) {  // local.set, global.set
          read.leb();
          pop(1);
        } else if (opcode == 0x22) {  // local.tee
          read.leb();
          pop(1);
          stack.push(null);
        } else if (opcode == 0x42) {  // i64.const
          read.signedLeb();
          stack.push(null);
        } else if (opcode == 0x43 || opcode == 0x44) {  // f32.const, f64.const
          read.at += opcode == 0x43 ? 4 : 8;
          stack.push(null);
        } else if (opcode == 0x01) {  // nop
        } else if (opcode == 0x1A) {  // drop
          pop(1);
        } else if (opcode == 0x1B) {  // select
          pop(3);
          stack.push(null);
        } else if (opcode == 0x45 || opcode == 0x50 || (opcode >= 0x67 && opcode <= 0x69) ||
                   (opcode >= 0x79 && opcode <= 0x7B) || (opcode >= 0x8B && opcode <= 0x91) ||
                   (opcode >= 0x99 && opcode <= 0x9F) || (opcode >= 0xA7 && opcode <= 0xC4)) {
          // the tests for zero, the unary operations and the conversions
          pop(1);
          stack.push(null);
        } else if ((opcode >= 0x46 && opcode <= 0x66 && opcode != 0x50) || (opcode >= 0x6A && opcode <= 0x78) ||
                   (opcode >= 0x7C && opcode <= 0x8A) || (opcode >= 0x92 && opcode <= 0x98) ||
                   (opcode >= 0xA0 && opcode <= 0xA6)) {
          // the comparisons and the binary operations
          pop(2);
          stack.push(null);
        } else {
          return -1;
        }
      }
      if (kinds.length == 0) return -1;
      for (var i = 1; i < kinds.length; ++i) {
        if (kinds[i] != kinds[0]) return -1;
      }
      return kinds[0];
    },

    // An error has come out of the module, and the program has ended: a
    // trap goes to the installed fault handler, which reports it and ends
    // the program, as does any other error, which the host cannot place;
    // before the handler is installed or after it is removed, the error's
    // own words go to standard error and the program ends with 1. Under
    // node the process has ended here; in the page the terminal is told.
    ended: function(e) {
      var catching = numconsoleHost.catchingTraps;
      numconsoleHost.catchingTraps = false;
      var frames = numconsoleCode.framesOf(e && e.stack);
      var address = frames.length > 0 ? frames[0].offset : 0;
      try {
        if (catching) {
          var trap = numconsoleHost.trapOf(e, address);
          var wrote = trap == numconsoleHost.trap.memoryOutOfBounds ? numconsoleHost.accessWrote(address) : 0;
          Module['_numconsole_trap'](trap, address, wrote);
        }
        var text = new TextEncoder().encode(String(e && e.stack || e) + '\n');
        numconsoleHost.host.write(2, text, 0, text.length);
        numconsoleHost.exit(1);
      } catch (ended) {
        // The end of the program in the page: exit() below.
        if (ended !== 'unwind') throw ended;
      }
    },

    // The module must not go on after this: node ends the process at
    // once, and in the page the module's stack is unwound for good.
    exit: function(code) {
      numconsoleHost.catchingTraps = false;
      numconsoleHost.host.exit(code);
      EXITSTATUS = code;
      ABORT = true;
      throw 'unwind';
    },

    // The two hosts: the same members, each a call of the table's
    // (platform_javascript.cpp) in its host's terms -----------------------------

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
          // libuv reports the end of a pipe so on some systems.
          if (e.code == 'EOF') return 0;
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
        return typeof e.errno == 'number' && e.errno < 0 ? -e.errno : numconsoleHost.errorNumber.EIO;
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
          Module['terminal'].read(size).then(function(bytes) {
            HEAPU8.set(bytes.subarray(0, size), buffer);
            HEAP32[count >> 2] = Math.min(bytes.length, size);
            numconsoleHost.resume(wakeUp, 0);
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

  // The return address of the module's function `level` calls above the
  // one that asks (__builtin_return_address): the offset in the module's
  // bytes of the call, read off the engine's stack trace. A call that may
  // throw a C++ exception goes out of the module and back in (invoke_*,
  // then the module's dynCall_*): those frames are no calls of the
  // program's, and are skipped.
  emscripten_return_address__deps: ['$numconsoleCode'],
  emscripten_return_address: function(level) {
    var limit = Error.stackTraceLimit;
    Error.stackTraceLimit = 64;
    var frames = numconsoleCode.framesOf(new Error().stack);
    Error.stackTraceLimit = limit;
    var offsets = [];
    for (var i = 0; i < frames.length; ++i) {
      // The frame of the module before the host's was its way back in.
      if (frames[i].host > 0 && offsets.length > 0) offsets.pop();
      offsets.push(frames[i].offset);
    }
    // offsets[0] is the function that asks.
    return offsets[level + 1] || 0;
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

  numconsole_host_module__deps: ['$numconsoleHost', '$numconsoleCode'],
  numconsole_host_module: function(name, nameSize, codeStart, codeSize) {
    // rootcalc.js, and the page rootcalc.html that holds it, are the
    // program rootcalc.
    var file = numconsoleHost.script.replace(/[?#].*$/, '').replace(/^.*[\/\\]/, '').replace(/\.(js|html)$/, '');
    stringToUTF8(decodeURIComponent(file), name, nameSize);
    var code = numconsoleCode.codeOfModule();
    HEAPU32[codeStart >> 2] = code.start;
    HEAPU32[codeSize >> 2] = code.size;
  },

  numconsole_host_catch_traps__deps: ['$numconsoleHost'],
  numconsole_host_catch_traps: function(catching) {
    numconsoleHost.catchingTraps = catching != 0;
  },

  numconsole_host_exit__deps: ['$numconsoleHost'],
  numconsole_host_exit: function(code) {
    numconsoleHost.exit(code);
  },
};

mergeInto(LibraryManager.library, LibraryNumconsoleHost);
