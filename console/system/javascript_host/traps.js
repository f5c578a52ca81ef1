// The trap that an error out of the module is, by the engines' words for
// it (V8's, SpiderMonkey's and JavaScriptCore's alike), and for an access
// beyond the memory, whether it wrote: what numconsole_trap
// (platform_javascript.cpp) is told.

mergeInto(LibraryManager.library, {
  $numconsoleTraps__deps: ['$numconsoleModule'],
  $numconsoleTraps: {
    // platform_javascript.cpp's enum Trap, number for number (the build
    // holds them alike: CheckHostNumbers.cmake).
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

    // The engines' words for each trap, tried in this order. A division
    // whose quotient does not fit is an overflow before it is a conversion.
    // Each trap is named as a member of `trap`, never by the member's name
    // in a string, which the closure compiler renames.
    trapWords: function() {
      var trap = numconsoleTraps.trap;
      return [
        [trap.unreachable, 'unreachable'],
        [trap.memoryOutOfBounds, 'memory access out of bounds|^index out of bounds|out of bounds memory access'],
        [trap.integerDivideByZero, 'divide by zero|remainder by zero|division by zero'],
        [trap.integerOverflow, 'integer overflow|divide result unrepresentable'],
        [trap.invalidConversion, 'unrepresentable|invalid conversion|out of bounds trunc'],
        [trap.invalidIndirectCall, 'null function|signature mismatch|table index|indirect call|call_indirect'],
      ];
    },

    // The trap that an error is, the instruction at `offset` in the module
    // its place, or trap.unplaced when it is none.
    trapOf: function(e, offset) {
      var message = String(e && e.message);
      var trap = numconsoleTraps.trap;
      if ((e instanceof RangeError || (e && e.name == 'InternalError')) &&
          /call stack|too much recursion/i.test(message)) {
        return trap.callStackExhausted;
      }
      if (!(e instanceof WebAssembly.RuntimeError)) return trap.unplaced;
      var trapWords = numconsoleTraps.trapWords();
      for (var i = 0; i < trapWords.length; ++i) {
        var words = trapWords[i];
        if (!new RegExp(words[1], 'i').test(message)) continue;
        // An index out of bounds may be the table's: the instruction tells.
        if (words[0] == trap.memoryOutOfBounds &&
            numconsoleModule.opcodeAt(offset) == numconsoleModule.opcode.callIndirect) {
          return trap.invalidIndirectCall;
        }
        return words[0];
      }
      return trap.unplaced;
    },

    // Whether an access beyond the memory (of `memorySize` bytes) at
    // `offset` wrote (1) or read (0): a store wrote, as did the bulk memory
    // operations that can leave the memory. Where the trace gives only the
    // function, its accesses tell what they can; else the access is a read.
    accessWrote: function(offset, memorySize) {
      var format = numconsoleModule;
      var opcode = format.opcodeAt(offset);
      if (opcode < 0) return format.accessesOf(offset, memorySize) == 1 ? 1 : 0;
      return format.isStore(opcode) || opcode == format.opcode.miscellaneousPrefix ? 1 : 0;
    },
  },
});
