// The console of the page: an xterm.js terminal that edits a line as a
// console does, and hands the program one line per read.
//
// index.html?program=rootcalc starts rootcalc (or cosseries, gcdcalc) at
// once; without the parameter the page lists the three. The program's
// script is loaded with a plain script tag, which works from file:// too.
// It finds the terminal as Module.terminal (console/system/
// platform_javascript.js says what it asks of it).
(function () {
  'use strict';

  // The programs are those that the page lists, as index.html?program=...
  var PROGRAMS = Array.prototype.map.call(document.querySelectorAll('#programs a'), function (link) {
    return new URL(link.href).searchParams.get('program');
  });
  var program = new URLSearchParams(location.search).get('program');

  // Once visited over http(s), the site can be added to a home screen
  // (its manifest) and works offline: the service worker keeps its files.
  // Neither can be had from file://, where nothing needs them.
  if (/^https?:$/.test(location.protocol)) {
    var manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = 'manifest.webmanifest';
    document.head.appendChild(manifest);
    if ('serviceWorker' in navigator) navigator.serviceWorker.register('service-worker.js');
  }

  if (PROGRAMS.indexOf(program) < 0) {
    document.getElementById('programs').hidden = false;
    return;
  }
  document.title = program;
  document.getElementById('console').hidden = false;

  var terminal = new Terminal({convertEol: false, cursorBlink: true, scrollback: 1000});
  terminal.open(document.getElementById('terminal'));
  terminal.focus();

  var encoder = new TextEncoder();
  var ENTER = '\r';
  var END_OF_INPUT = '\x04';  // Ctrl-D
  var CTRL_Z = '\x1a';

  // What was typed or pasted and is not yet edited into a line: a line is
  // edited, and echoed, when the program reads, so that pasted lines are
  // fed one by one and each shows after its prompt.
  var keys = '';
  var line = '';            // the line being edited
  var ready = null;         // bytes of a finished line that the program has not read yet
  var inputEnded = false;
  var waiting = null;       // the read that waits: {size, resolve}

  function take(size) {
    var bytes = ready.subarray(0, size);
    ready = ready.length > size ? ready.subarray(size) : null;
    return bytes;
  }

  function finish(text) {
    line = '';
    ready = encoder.encode(text);
  }

  // Edits the waiting keys into a line, as far as they go.
  function edit() {
    while (ready === null && !inputEnded && keys.length > 0) {
      var key = keys[0];
      keys = keys.slice(1);
      if (key === ENTER || key === '\n') {
        if (key === ENTER && keys[0] === '\n') keys = keys.slice(1);  // a pasted CR LF
        terminal.write('\r\n');
        finish(line + '\n');
      } else if (key === '\x7f' || key === '\b') {
        if (line.length > 0) {
          // One character, which may be two UTF-16 units.
          var last = Array.from(line).pop();
          line = line.slice(0, line.length - last.length);
          terminal.write('\b \b');
        }
      } else if (key === END_OF_INPUT) {
        // On an empty line the end of the input; otherwise the line goes
        // as it is, without a line end.
        if (line.length === 0) inputEnded = true;
        else finish(line);
      } else if (key === CTRL_Z) {
        terminal.write('^Z');
        finish(line + CTRL_Z);
      } else if (key >= ' ' || key === '\t') {
        line += key;
        terminal.write(key);
      }
    }
  }

  function serve() {
    if (waiting === null) return;
    edit();
    if (ready !== null) {
      var read = waiting;
      waiting = null;
      read.resolve(take(read.size));
    } else if (inputEnded) {
      var ended = waiting;
      waiting = null;
      ended.resolve(new Uint8Array(0));
    }
  }

  terminal.onData(function (data) {
    keys += data;
    serve();
  });

  window.Module = {
    terminal: {
      read: function (size) {
        return new Promise(function (resolve) {
          waiting = {size: size, resolve: resolve};
          serve();
        });
      },
      // Standard output and standard error share the screen, as on a
      // console.
      write: function (handle, bytes) {
        terminal.write(bytes);
      },
      exit: function (code) {
        document.getElementById('exit-code').textContent = String(code);
        document.getElementById('ended').hidden = false;
        document.getElementById('again').focus();
      },
    },
  };

  document.getElementById('again').addEventListener('click', function () {
    location.reload();
  });

  var script = document.createElement('script');
  script.src = program + '.js';
  document.body.appendChild(script);
})();
