// The module's frames on an engine's stack trace, as V8 (Chromium, node),
// SpiderMonkey (Firefox) and JavaScriptCore (WebKit) each write them: the
// return addresses of the run time's failures, the place of a trap, and
// where the module's code lies, which the report's addresses count from.

mergeInto(LibraryManager.library, {
  $numconsoleFrames__deps: ['$numconsoleModule'],
  $numconsoleFrames: {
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
            numconsoleModule.bodyOfFunction(Number(match[1]));
        frames.push({offset: offset, host: host});
        host = 0;
      }
      return frames;
    },
  },

  // The return address of the module's function `level` calls above the
  // one that asks (__builtin_return_address): the offset in the module's
  // bytes of the call, read off the engine's stack trace. A call that may
  // throw a C++ exception goes out of the module and back in (invoke_*,
  // then the module's dynCall_*): those frames are no calls of the
  // program's, and are skipped.
  emscripten_return_address__deps: ['$numconsoleFrames'],
  emscripten_return_address: function(level) {
    // V8's own field, in quotes, which the closure compiler does not know.
    var limit = Error['stackTraceLimit'];
    Error['stackTraceLimit'] = 64;
    var frames = numconsoleFrames.framesOf(new Error().stack);
    Error['stackTraceLimit'] = limit;
    var offsets = [];
    for (var i = 0; i < frames.length; ++i) {
      // The frame of the module before the host's was its way back in.
      if (frames[i].host > 0 && offsets.length > 0) offsets.pop();
      offsets.push(frames[i].offset);
    }
    // offsets[0] is the function that asks.
    return offsets[level + 1] || 0;
  },

  // The program's name and where the module's code lies: a report's
  // address counts from the first byte of the code section's contents.
  // rootcalc.js, and the page rootcalc.html that holds it, are the program
  // rootcalc.
  numconsole_host_module__deps: ['$numconsoleHost', '$numconsoleModule'],
  numconsole_host_module: function(name, nameSize, codeStart, codeSize) {
    var file = numconsoleHost.script.replace(/[?#].*$/, '').replace(/^.*[\/\\]/, '').replace(/\.(js|html)$/, '');
    stringToUTF8(decodeURIComponent(file), name, nameSize);
    var code = numconsoleModule.codeOfModule();
    HEAPU32[codeStart >> 2] = code.start;
    HEAPU32[codeSize >> 2] = code.size;
  },
});
