// Where the main thread's time goes while a page of the site loads, read off
// Chromium's own trace of the load: the tasks of the page's thread, and
// inside the task that runs the page's script, the kinds of work that make
// it up.
//
//   node page_tasks.js WEB_FOLDER URL SETTLE > tasks.json
//
// WEB_FOLDER holds node_modules with puppeteer-core; the browser waits
// SETTLE milliseconds after its start before it loads URL, as in
// tests/web/drive_page.js. The result, in milliseconds:
//   {tasks: [{at, duration, main}], script: {duration, parts: [{kind, ms, count}]}}
// where tasks are those of the page's thread over 3 ms from the commit of
// the page to a second after it, at from the first of them, each with the
// largest piece of work in it; script is the longest run of a script, with
// its parse and compile (V8.CompileScript), the functions compiled as they
// are first called (V8.CompileCode less the script's own), the module
// compiled and instantiated, and its functions compiled as they are first
// called (wasm.CompileLazy). Tracing makes each a little slower than it is
// untraced; the figures are for comparing one load with another.
'use strict';

const path = require('path');
const engines = require(path.join(__dirname, '..', 'tests', 'web', 'engines'));

const [webFolder, url, settle] = process.argv.slice(2);
const CATEGORIES = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8', 'v8.execute',
  'disabled-by-default-v8.compile', 'v8.wasm', 'blink', 'loading', 'toplevel'];
// The work in a task by which it is named, the first that it holds.
const NAMED = ['DocumentLoader::CommitNavigation', 'EvaluateScript', 'ParseHTML', 'UpdateLayoutTree', 'Layout',
  'Paint', 'MajorGC', 'MinorGC', 'TimerFire', 'EventDispatch', 'FunctionCall', 'Decode Image'];
const TASK = new Set(['RunTask', 'ThreadControllerImpl::RunTask']);
const LONG_TASK = 3;  // ms

function pageThread(events) {
  const names = new Map();
  for (const event of events) {
    if (event.ph === 'M' && event.name === 'thread_name' && event.args.name === 'CrRendererMain') {
      names.set(event.pid + ':' + event.tid, 0);
    }
  }
  for (const event of events) {
    const key = event.pid + ':' + event.tid;
    if (names.has(key) && event.name === 'DocumentLoader::CommitNavigation') names.set(key, names.get(key) + 1);
  }
  return [...names.entries()].sort((a, b) => b[1] - a[1])[0][0];
}

function within(outer, event) {
  return event.ts >= outer.ts && event.ts + (event.dur || 0) <= outer.ts + outer.dur;
}

function summary(events) {
  const thread = pageThread(events);
  const own = events.filter((event) => event.ph === 'X' && event.pid + ':' + event.tid === thread);
  const commit = own.find((event) => event.name === 'DocumentLoader::CommitNavigation');
  const start = commit ? commit.ts : own[0].ts;
  const tasks = own.filter((event) => TASK.has(event.name) && event.ts >= start && event.ts < start + 1e6 &&
                           event.dur / 1000 >= LONG_TASK);
  const first = tasks.length > 0 ? tasks[0].ts : start;
  const listed = tasks.filter((task, i) => i === 0 || !within(tasks[i - 1], task)).map((task) => {
    const inside = own.filter((event) => within(task, event) && !TASK.has(event.name));
    const main = NAMED.map((name) => inside.find((event) => event.name === name)).find(Boolean);
    return {at: (task.ts - first) / 1000, duration: task.dur / 1000, main: main ? main.name : 'other'};
  });
  const scripts = own.filter((event) => event.name === 'EvaluateScript' && event.ts >= start);
  const script = scripts.sort((a, b) => b.dur - a.dur)[0];
  const parts = [];
  if (script) {
    const inside = own.filter((event) => within(script, event) && event !== script);
    const scriptCompiles = inside.filter((event) => event.name === 'V8.CompileScript');
    const add = (kind, name, leave = () => false) => {
      const found = inside.filter((event) => event.name === name && !leave(event));
      parts.push({kind, ms: found.reduce((sum, event) => sum + event.dur, 0) / 1000, count: found.length});
    };
    add('script compile', 'V8.CompileScript');
    // V8.CompileCode is also the script's own compile, inside the above.
    add('functions compiled when first called', 'V8.CompileCode',
        (event) => scriptCompiles.some((outer) => within(outer, event)));
    add('module compile', 'wasm.SyncCompile');
    add('module instantiation', 'wasm.SyncInstantiate');
    add('module functions compiled when first called', 'wasm.CompileLazy');
  }
  return {tasks: listed, script: {duration: script ? script.dur / 1000 : 0, parts}};
}

(async () => {
  const page = await engines.launch('chromium', webFolder);
  try {
    await new Promise((resolve) => setTimeout(resolve, Number(settle)));
    const file = path.join(require('os').tmpdir(), 'numconsole-trace-' + process.pid + '.json');
    await page.puppeteer.tracing.start({path: file, categories: CATEGORIES});
    await page.goto(url);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await page.puppeteer.tracing.stop();
    const events = JSON.parse(require('fs').readFileSync(file, 'utf8')).traceEvents;
    require('fs').unlinkSync(file);
    process.stdout.write(JSON.stringify(summary(events)));
  } finally {
    await page.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
