// Drives the terminal page in a browser engine as a person would: waits
// until the screen shows what it should, types, and reads the screen back.
//
//   node drive_page.js WEB_FOLDER < plan.json > result.json
//
// WEB_FOLDER holds node_modules with puppeteer-core. The plan:
//   {url, engine, offline, steps: [{screen: [rows], actions: [...]}], end: [rows]}
// where engine is one of engines.js (chromium by default).
// Each step waits until the terminal's rows equal `screen` (the report's
// address aside), then performs its actions: {text} types characters,
// {key} presses a key, {chord: [modifier, key]} presses a combination,
// {paste} pastes a text. Once the program has ended, the driver waits a
// while for the rows `end`, which the terminal may show after the end.
// With `offline` (the URL of the site's server's stop), the page is loaded
// once, its service worker takes control, the server is stopped and the
// page reloaded before the first step.
// The result: {rows, exitCode, problems: [...]}, where rows are the screen
// at the end, or where a step waited in vain. With `list`, the page is
// only loaded, and the result holds the lines of its list of programs
// (items) and whether a terminal is there. For benchmarks the result also
// holds, for each step, when its screen showed and when its actions were
// done (shownAt, typedAt), in milliseconds from the start of the
// navigation by the page's own clock: the screen's last change before it
// matched, as the page saw it, and the last key of the step going down.
'use strict';

const fs = require('fs');
const engines = require('./engines');

const webFolder = process.argv[2];
const plan = JSON.parse(fs.readFileSync(0, 'utf8'));

const ADDRESS = /(in module \S+ at )[0-9A-F]{8}\./g;
const INSTRUCTION_ADDRESS = /(at address )[0-9A-F]{8}( in module )/g;  // an access violation's
const WAIT = 10000;  // milliseconds for what the screen should show
const POLL = 5;  // milliseconds between two looks at the screen

function masked(rows) {
  return rows.map((row) => row.replace(ADDRESS, '$1XXXXXXXX.').replace(INSTRUCTION_ADDRESS, '$1XXXXXXXX$2'));
}

// Runs in the page before its own scripts: notes, by the page's clock,
// when the terminal's text last changed and when the last key went down,
// so that a time does not depend on when the driver happened to look.
function noteScreenChanges() {
  document.addEventListener('keydown', () => { window.keyDownAt = performance.now(); }, true);
  let text = null;
  new MutationObserver(() => {
    const rows = document.querySelector('.xterm-rows');
    const now = rows === null ? null : rows.textContent;
    if (now !== text) {
      text = now;
      window.screenChangedAt = performance.now();
    }
  }).observe(document, {subtree: true, childList: true, characterData: true});
}

// The rows of the terminal as its DOM renderer shows them, without the
// blanks at their ends and the empty rows below the last written, and
// when they last changed.
async function screenAndTime(page) {
  const {rows, changedAt} = await page.evaluate(() => ({
    rows: Array.from(document.querySelectorAll('.xterm-rows > div'),
                     (div) => div.textContent.replace(/\u00a0/g, ' ').replace(/ +$/, '')),
    changedAt: window.screenChangedAt,
  }));
  while (rows.length > 0 && rows[rows.length - 1] === '') rows.pop();
  return {rows, changedAt};
}

async function screen(page) {
  return (await screenAndTime(page)).rows;
}

async function waitForScreen(page, expected) {
  const want = JSON.stringify(masked(expected));
  const deadline = Date.now() + WAIT;
  let shown = {rows: []};
  while (Date.now() < deadline) {
    shown = await screenAndTime(page);
    if (JSON.stringify(masked(shown.rows)) === want) return {ok: true, rows: shown.rows, at: shown.changedAt};
    await new Promise((resolve) => setTimeout(resolve, POLL));
  }
  return {ok: false, rows: shown.rows};
}

async function act(page, action) {
  if (action.text !== undefined) {
    for (const line of action.text.split(/(\n)/)) {
      if (line === '\n') await page.press('Enter');
      else if (line !== '') await page.type(line);
    }
  } else if (action.key !== undefined) {
    await page.press(action.key);
  } else if (action.chord !== undefined) {
    await page.chord(action.chord[0], action.chord[1]);
  } else if (action.paste !== undefined) {
    await page.evaluate((text) => {
      const area = document.querySelector('.xterm-helper-textarea');
      const data = new DataTransfer();
      data.setData('text/plain', text);
      // Firefox gives a made event the data of its own two fields, not of
      // clipboardData.
      area.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, dataType: 'text/plain', data: text,
                                                      bubbles: true, cancelable: true}));
    }, action.paste);
  }
}

async function main() {
  const problems = [];
  const result = {rows: [], exitCode: null, problems, shownAt: [], typedAt: []};
  const page = await engines.launch(plan.engine || 'chromium', webFolder);
  try {
    await page.evaluateOnNewDocument(noteScreenChanges);
    await page.goto(plan.url);
    if (plan.offline) {
      // The service worker has kept the site and controls the page; then
      // the site's server goes, and the page comes from what was kept.
      await page.evaluate(async (wait) => {
        await navigator.serviceWorker.ready;
        const deadline = Date.now() + wait;
        while (navigator.serviceWorker.controller === null && Date.now() < deadline) {
          await new Promise((resolve) => setTimeout(resolve, 20));
        }
        if (navigator.serviceWorker.controller === null) throw new Error('no service worker controls the page');
      }, WAIT);
      const stopped = await fetch(plan.offline, {method: 'POST'});
      if (!stopped.ok) throw new Error('the site\'s server did not stop: ' + stopped.status);
      await page.reload();
    }
    if (plan.list) {
      Object.assign(result, await page.evaluate(() => ({
        items: Array.from(document.querySelectorAll('#programs:not([hidden]) li'), (item) => item.textContent),
        terminal: document.querySelector('.xterm') !== null,
      })));
      return result;
    }
    for (const step of plan.steps) {
      const shown = await waitForScreen(page, step.screen);
      result.shownAt.push(shown.at);
      result.rows = shown.rows;
      if (!shown.ok) {
        problems.push('the screen did not show ' + JSON.stringify(step.screen));
        return result;
      }
      for (const action of step.actions) await act(page, action);
      result.typedAt.push(await page.evaluate(() => window.keyDownAt));
    }
    const exitCode = await page.evaluate(async (wait) => {
      const deadline = Date.now() + wait;
      const shown = () => document.getElementById('exit-code').textContent;
      while (shown() === '' && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 20));
      return shown();
    }, WAIT);
    if (exitCode === '') {
      problems.push('the program did not end');
      result.rows = await screen(page);
      return result;
    }
    result.exitCode = Number(exitCode);
    // The terminal may show its last bytes after the page shows the end.
    result.rows = (await waitForScreen(page, plan.end)).rows;
    result.again = await page.evaluate(() => !document.getElementById('again').closest('[hidden]'));
  } catch (error) {
    problems.push(String(error));
  } finally {
    problems.push(...await page.problems().catch((error) => ['the page\'s problems unread: ' + error]));
    await page.close();
  }
  return result;
}

main().then((result) => {
  process.stdout.write(JSON.stringify(result));
});
