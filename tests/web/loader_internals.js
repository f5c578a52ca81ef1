// The internals of emscripten's loader that the host reaches through its
// adapter (console/system/javascript_host/loader.js), each tried in a built
// program: the program's script is run under node without its main
// (Module.noInitialRun), and the adapter's selfCheck() tries every name it
// relies on as the host uses it. A loader that no longer gives one fails
// here, naming it. The script runs twice: with its module read from the
// file beside it, as under node, and given as Module.wasmBinary, as the
// page gives it.
//
//   node loader_internals.js <program>.js     (its module <program>.wasm beside it)
'use strict';

const fs = require('fs');
const path = require('path');

const script = path.resolve(process.argv[2]);
const moduleFile = fs.readFileSync(script.replace(/\.js$/, '.wasm'));
const failures = [];
function expect(name, ok, detail) {
  console.log((ok ? 'ok      ' : 'FAILED  ') + name + (ok || !detail ? '' : ': ' + detail));
  if (!ok) failures.push(name);
}

// The script as node runs it, with what node gives a script of its own,
// handing back the adapter, which it puts on Module.
function runScript(Module) {
  const run = new Function('Module', 'require', '__filename', '__dirname', fs.readFileSync(script, 'utf8'));
  run(Module, require, script, path.dirname(script));
  return Module.numconsoleLoader || null;
}

for (const given of [null, new Uint8Array(moduleFile)]) {
  console.log(given === null ? 'The module read from its file:' : 'The module given as Module.wasmBinary:');
  let initialized = false;
  const Module = {
    noInitialRun: true,
    onRuntimeInitialized: function () { initialized = true; },
  };
  if (given !== null) Module.wasmBinary = given;
  let loader = null;
  try {
    loader = runScript(Module);
    expect('the script has the adapter', loader !== null);
  } catch (e) {
    // The script is one long line: its error alone says what went wrong.
    expect('the script runs', false, String(e));
  }
  expect('the runtime is set up as the script runs', initialized);
  if (loader === null || !initialized) continue;

  try {
    const bytes = loader.moduleBytes();
    expect('the module\'s bytes are its file\'s', Buffer.compare(Buffer.from(bytes), moduleFile) === 0,
      bytes.length + ' bytes against the file\'s ' + moduleFile.length);
  } catch (e) {
    expect('the module\'s bytes', false, String(e));
  }
  console.log('emscripten\'s internals, as read from emscripten ' + loader.loaderVersion + ':');
  for (const result of loader.selfCheck()) expect(result.name, result.ok, result.detail);
}
process.exitCode = failures.length === 0 ? 0 : 1;
