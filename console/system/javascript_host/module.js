// The host's reader of the program's own module, in the binary format of
// WebAssembly: its numbers (LEB128), its sections, the bodies of its
// functions and, in a body, its instructions with what each does to the
// operand stack. The frames and the traps ask it where the code is and
// what an instruction is.

mergeInto(LibraryManager.library, {
  $numconsoleModule__deps: ['$numconsoleLoader'],
  $numconsoleModule: {
    // The format's numbers that the reader goes by --------------------------

    headerSize: 8,  // the magic number and the version, before the first section
    section: {import: 2, code: 10},
    importKind: {function: 0, table: 1, memory: 2, global: 3},
    limitsHaveMaximum: 1,  // the flag of a table's or a memory's limits
    opcode: {
      nop: 0x01,
      end: 0x0B,
      callIndirect: 0x11,
      drop: 0x1A,
      select: 0x1B,
      localGet: 0x20,
      localSet: 0x21,
      localTee: 0x22,
      globalGet: 0x23,
      globalSet: 0x24,
      firstLoad: 0x28,   // i32.load ...
      lastLoad: 0x35,    // ... i64.load32_u
      firstStore: 0x36,  // i32.store ...
      lastStore: 0x3E,   // ... i64.store32
      i32Const: 0x41,
      i64Const: 0x42,
      f32Const: 0x43,
      f64Const: 0x44,
      // The prefix of the bulk memory operations (among others), some of
      // which write the memory.
      miscellaneousPrefix: 0xFC,
    },
    // The numeric instructions, which take one or two operands and leave
    // one result: [first opcode, last opcode, operands].
    numeric: [
      [0x45, 0x45, 1],  // i32.eqz
      [0x46, 0x4F, 2],  // the comparisons of i32
      [0x50, 0x50, 1],  // i64.eqz
      [0x51, 0x66, 2],  // the comparisons of i64, f32, f64
      [0x67, 0x69, 1],  // i32.clz, ctz, popcnt
      [0x6A, 0x78, 2],  // the binary operations of i32
      [0x79, 0x7B, 1],  // i64.clz, ctz, popcnt
      [0x7C, 0x8A, 2],  // the binary operations of i64
      [0x8B, 0x91, 1],  // the unary operations of f32
      [0x92, 0x98, 2],  // the binary operations of f32
      [0x99, 0x9F, 1],  // the unary operations of f64
      [0xA0, 0xA6, 2],  // the binary operations of f64
      [0xA7, 0xC4, 1],  // the conversions and the sign extensions
    ],
    f32Size: 4,
    f64Size: 8,
    widestAccess: 8,  // bytes, of an i64 or f64 load or store

    isLoad: function(opcode) {
      var op = numconsoleModule.opcode;
      return opcode >= op.firstLoad && opcode <= op.lastLoad;
    },
    isStore: function(opcode) {
      var op = numconsoleModule.opcode;
      return opcode >= op.firstStore && opcode <= op.lastStore;
    },
    // The operands that a numeric instruction takes, or 0 where it is none.
    operandsOfNumeric: function(opcode) {
      var numeric = numconsoleModule.numeric;
      for (var i = 0; i < numeric.length; ++i) {
        if (opcode >= numeric[i][0] && opcode <= numeric[i][1]) return numeric[i][2];
      }
      return 0;
    },

    // The module ----------------------------------------------------------------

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
    // long they are, and where each function's body starts and ends, by
    // its index (the imported functions come first in the index space and
    // have no body). Read once, at the first question.
    codeOfModule: function() {
      if (numconsoleModule.code !== null) return numconsoleModule.code;
      var format = numconsoleModule;
      var bytes = numconsoleLoader.moduleBytes();
      var code = {bytes: bytes, start: 0, size: 0, imported: 0, bodies: [], ends: []};
      var read = format.reader(bytes, format.headerSize);
      function limits() {
        var flags = read.leb();
        read.leb();
        if (flags & format.limitsHaveMaximum) read.leb();
      }
      while (read.at < bytes.length) {
        var id = bytes[read.at++];
        var size = read.leb();
        var end = read.at + size;
        if (id == format.section.import) {
          for (var count = read.leb(); count > 0; --count) {
            for (var names = 0; names < 2; ++names) {  // the module's and the field's
              var length = read.leb();
              read.at += length;
            }
            var kind = bytes[read.at++];
            if (kind == format.importKind.function) {
              ++code.imported;
              read.leb();  // its type
            } else if (kind == format.importKind.table) {
              ++read.at;  // its element type
              limits();
            } else if (kind == format.importKind.memory) {
              limits();
            } else {
              read.at += 2;  // a global's type and whether it is mutable
            }
          }
        } else if (id == format.section.code) {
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
      numconsoleModule.code = code;
      return code;
    },

    // Where the body of the function of an index starts, or 0 for an
    // index that has none.
    bodyOfFunction: function(index) {
      var code = numconsoleModule.codeOfModule();
      return code.bodies[index - code.imported] || 0;
    },

    // The instruction's first byte at an offset in the module, or -1 where
    // the offset is no instruction's (the first byte of a function).
    opcodeAt: function(offset) {
      var code = numconsoleModule.codeOfModule();
      if (offset == 0 || code.bodies.indexOf(offset) >= 0) return -1;
      return code.bytes[offset];
    },

    // What the memory accesses of the function whose body starts at
    // `start` can be, read off its instructions: an access at a constant
    // address inside the memory (`memorySize` bytes) cannot leave it, and
    // when the others are all loads (0) or all stores (1), that is what
    // the one that left it was. The reading follows the operand stack of a
    // function that runs straight through; at control flow, a call or an
    // instruction that it does not know, it stops and tells nothing (-1).
    accessesOf: function(start, memorySize) {
      var format = numconsoleModule;
      var op = format.opcode;
      var code = format.codeOfModule();
      var bytes = code.bytes;
      var index = code.bodies.indexOf(start);
      if (index < 0) return -1;
      var end = code.ends[index];
      var read = format.reader(bytes, start);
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
        var operands;
        if (opcode == op.end && read.at == end) break;  // the function's end
        if (opcode == op.i32Const) {
          stack.push(read.signedLeb());
        } else if (format.isLoad(opcode) || format.isStore(opcode)) {
          read.leb();  // alignment
          var offset = read.leb();
          var store = format.isStore(opcode);
          if (store) stack.pop();
          var address = stack.pop();
          if (typeof address != 'number' || address < 0 || address + offset + format.widestAccess > memorySize) {
            kinds.push(store ? 1 : 0);
          }
          if (!store) stack.push(null);
        } else if (opcode == op.localGet || opcode == op.globalGet) {
          read.leb();
          stack.push(null);
        } else if (opcode == op.localSet || opcode == op.globalSet) {
          read.leb();
          pop(1);
        } else if (opcode == op.localTee) {
          read.leb();
          pop(1);
          stack.push(null);
        } else if (opcode == op.i64Const) {
          read.signedLeb();
          stack.push(null);
        } else if (opcode == op.f32Const || opcode == op.f64Const) {
          read.at += opcode == op.f32Const ? format.f32Size : format.f64Size;
          stack.push(null);
        } else if (opcode == op.nop) {
        } else if (opcode == op.drop) {
          pop(1);
        } else if (opcode == op.select) {
          pop(3);
          stack.push(null);
        } else if ((operands = format.operandsOfNumeric(opcode)) > 0) {
          pop(operands);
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
  },
});
