// The console of a program's page: what the program writes is text in the
// page (#screen, a live region that a screen reader reads out as it
// grows), and the line being typed is a native text field (#line) right
// after it, so that a phone's keyboard, its suggestions and dictation edit
// it as any field. A read hands the program at most one finished line; a
// line longer than the read asks for goes over several.
//
// <program>.html holds this script, followed in the same script element by
// the program's, which finds the console as Module.terminal and its
// module's bytes as Module.wasmBinary, and starts at once. What the
// program asks of both is written once, at the head of the host's side:
// console/system/javascript_host/host_io.js.
// index.html, the list of the programs, loads it from its own file for
// what the two pages share: the site's offer to work offline.
(function () {
  'use strict';

  if (document.getElementById('console') === null) {
    offerOffline();
    return;
  }

  var screen = document.getElementById('screen');
  var field = document.getElementById('line');
  var encoder = new TextEncoder();
  var CTRL_Z = '\x1a';

  // The screen: the finished lines, each a text node of its own so that a
  // screen reader announces it as it comes, and the line being written.
  var current = document.createTextNode('');
  screen.appendChild(current);
  var column = 0;             // where the next character goes in the current line
  var carriageReturn = false; // a CR that may be the first half of CR LF

  function newLine() {
    current.data += '\n';
    current = document.createTextNode('');
    screen.appendChild(current);
    column = 0;
  }

  // Shows text as a console does: CR LF ends a line, a lone CR goes back
  // to the line's start, where what follows overwrites what was there.
  function show(text) {
    var line = current.data;
    for (var i = 0; i < text.length; i++) {
      var character = text[i];
      if (carriageReturn) {
        carriageReturn = false;
        if (character !== '\n') column = 0;
      }
      if (character === '\r') {
        carriageReturn = true;
      } else if (character === '\n') {
        current.data = line;
        newLine();
        line = '';
      } else {
        line = column === line.length ? line + character
                                      : line.slice(0, column) + character + line.slice(column + 1);
        column++;
      }
    }
    current.data = line;
    keepInViewSoon();
  }

  // After what the program writes, the field is put back in view in a task
  // of its own: once for a burst of writes, and without a layout forced
  // in the middle of the program's run.
  var inViewSoon = false;
  function keepInViewSoon() {
    if (inViewSoon) return;
    inViewSoon = true;
    setTimeout(function () {
      inViewSoon = false;
      keepInView();
    });
  }

  // The field stays in view, above a phone's keyboard too, which shrinks
  // the visual viewport when it opens.
  function keepInView() {
    if (field.hidden) return;
    var viewport = window.visualViewport;
    var box = field.getBoundingClientRect();
    var bottom = viewport ? viewport.offsetTop + viewport.height : window.innerHeight;
    if (box.bottom > bottom) window.scrollBy(0, box.bottom - bottom + 4);
  }
  if (window.visualViewport) window.visualViewport.addEventListener('resize', keepInView);

  // The lines sent and not yet read: {echo, text} for a line that goes
  // with what it shows when the program reads it, or {end: true} for the
  // end of the input. A line is echoed when the program reads it, so that
  // pasted lines each show after their prompt.
  var sent = [];
  var ready = null;         // bytes of a line that the program has not read in full
  var inputEnded = false;
  var waiting = null;       // the read that waits: {size, resolve}

  function serve() {
    if (waiting === null) return;
    while (ready === null && !inputEnded && sent.length > 0) {
      var line = sent.shift();
      if (line.end) {
        inputEnded = true;
      } else {
        show(line.echo);
        ready = encoder.encode(line.text);
      }
    }
    var read = waiting;
    if (ready !== null) {
      waiting = null;
      var bytes = ready.subarray(0, read.size);
      ready = ready.length > read.size ? ready.subarray(read.size) : null;
      read.resolve(bytes);
    } else if (inputEnded) {
      waiting = null;
      read.resolve(new Uint8Array(0));
    }
  }

  function send(line) {
    sent.push(line);
    serve();
  }

  // Takes the text typed in the field, which empties.
  function takeField() {
    var text = field.value;
    field.value = '';
    return text;
  }

  field.addEventListener('keydown', function (event) {
    // A key that an input method takes (key code 229) is its own: the
    // Enter that commits a composition leaves the line in the field.
    // Safari sends that Enter's keydown after the composition has ended,
    // which isComposing alone does not tell.
    if (event.isComposing || event.keyCode === 229) return;
    var control = event.ctrlKey && !event.altKey && !event.metaKey;
    var letter = event.key.length === 1 ? event.key.toLowerCase() : '';
    if (event.key === 'Enter') {
      event.preventDefault();
      var text = takeField();
      send({echo: text + '\r\n', text: text + '\n'});
    } else if (control && (letter === 'd' || event.code === 'KeyD')) {
      // Ctrl-D: on an empty line the end of the input; otherwise the line
      // goes as it is, without a line end, and the input goes on.
      event.preventDefault();
      if (field.value === '') send({end: true});
      else {
        var part = takeField();
        send({echo: part, text: part});
      }
    } else if (control && (letter === 'z' || event.code === 'KeyZ')) {
      // Ctrl-Z: byte 26, shown as ^Z, with the text before it.
      event.preventDefault();
      var before = takeField();
      send({echo: before + '^Z', text: before + CTRL_Z});
    }
  });

  // Pasted lines go one by one, each as if typed and sent with Enter; what
  // follows the last line end stays in the field.
  field.addEventListener('paste', function (event) {
    var pasted = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    if (!/[\r\n]/.test(pasted)) return;
    event.preventDefault();
    var parts = pasted.split(/\r\n|\r|\n/);
    var start = field.selectionStart, end = field.selectionEnd;
    var after = field.value.slice(end);
    parts[0] = field.value.slice(0, start) + parts[0];
    var rest = parts.pop();
    field.value = '';
    parts.forEach(function (text) {
      send({echo: text + '\r\n', text: text + '\n'});
    });
    field.value = rest + after;
    field.setSelectionRange(rest.length, rest.length);
  });

  // A tap or a click anywhere on the console puts the keyboard on the
  // field.
  document.getElementById('lines').addEventListener('click', function () {
    if (!field.hidden && document.activeElement !== field) field.focus();
  });
  field.addEventListener('focus', function () {
    setTimeout(keepInView, 300);  // after a phone's keyboard has opened
  });

  // Bytes from the program show as Latin-1, one character each.
  function text(bytes) {
    var characters = '';
    for (var i = 0; i < bytes.length; i += 8192) {
      characters += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    return characters;
  }

  // The program's module, which the page carries as base64 text: the
  // browser's own decoder, where it has one, is many times quicker than
  // one written here.
  function moduleBytes() {
    var base64 = document.getElementById('program-module').textContent;
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(base64);
    var characters = atob(base64);
    var bytes = new Uint8Array(characters.length);
    for (var i = 0; i < characters.length; i++) bytes[i] = characters.charCodeAt(i);
    return bytes;
  }

  window.Module = {
    wasmBinary: moduleBytes(),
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
        show(text(bytes));
      },
      exit: function (code) {
        field.hidden = true;
        document.getElementById('line-label').hidden = true;
        document.getElementById('exit-code').textContent = String(code);
        document.getElementById('ended').hidden = false;
        document.getElementById('again').focus();
      },
    },
  };

  document.getElementById('again').addEventListener('click', function () {
    location.reload();
  });

  // The field takes the focus once the program has started and written
  // its first prompt: the layout that the focus forces then comes after
  // the prompt, not before the program's start.
  setTimeout(function () {
    field.focus();
  });
  offerOffline();

  // Once visited over http(s), the site can be added to a home screen
  // (its manifest) and works offline: the service worker keeps its files.
  // Neither can be had from file://, where nothing needs them. Both wait
  // until the page has loaded, so that neither the manifest nor the files
  // that the worker keeps are asked for while the page is being put on
  // the screen.
  function offerOffline() {
    if (!/^https?:$/.test(location.protocol)) return;
    window.addEventListener('load', function () {
      var manifest = document.createElement('link');
      manifest.rel = 'manifest';
      manifest.href = 'manifest.webmanifest';
      document.head.appendChild(manifest);
      if ('serviceWorker' in navigator) navigator.serviceWorker.register('service-worker.js');
    });
  }
})();
