// Drives the terminal page in Chromium as a person would: waits until the
// screen shows what it should, types, and reads the screen back.
//
//   node drive_page.js WEB_FOLDER < plan.json > result.json
//
// WEB_FOLDER holds node_modules with puppeteer-core. The plan:
//   {url, chromium, offline, steps: [{screen: [rows], actions: [...]}]}
// Each step waits until the terminal's rows equal `screen` (the report's
// address aside), then performs its actions: {text} types characters,
// {key} presses a key, {chord: [modifier, key]} presses a combination,
// {paste} pastes a text. With `offline`, the page is loaded once, the
// network is switched off and the page reloaded before the first step.
// The result: {rows, exitCode, problems: [...]}, where rows are the screen
// at the end, or where a step waited in vain. With `list`, the page is
// only loaded, and the result holds the lines of its list of programs
// (items) and whether a terminal is there. For benchmarks the result also
// holds, for each step, when its screen showed and when its actions were
// done (shownAt, typedAt), in milliseconds from the start of the
// navigation by the page's own clock: the screen's last change before it
// matched, as the page saw it, and the last key of the step going down.
'use strict';

const path = require('path');
const fs = require('fs');
const os = require('os');
const {createRequire} = require('module');

const webFolder = process.argv[2];
const puppeteer = createRequire(path.join(path.resolve(webFolder), 'package.json'))('puppeteer-core');
const plan = JSON.parse(fs.readFileSync(0, 'utf8'));

const ADDRESS = /(in module \S+ at )[0-9A-F]{8}\./g;
const WAIT = 10000;  // milliseconds for what the screen should show
const POLL = 5;  // milliseconds between two looks at the screen

function masked(rows) {
  return rows.map((row) => row.replace(ADDRESS, '$1XXXXXXXX.'));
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
    for (const character of action.text) {
      if (character === '\n') await page.keyboard.press('Enter');
      else await page.keyboard.type(character);
    }
  } else if (action.key !== undefined) {
    await page.keyboard.press(action.key);
  } else if (action.chord !== undefined) {
    await page.keyboard.down(action.chord[0]);
    await page.keyboard.press(action.chord[1]);
    await page.keyboard.up(action.chord[0]);
  } else if (action.paste !== undefined) {
    await page.$eval('.xterm-helper-textarea', (area, text) => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      area.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
    }, action.paste);
  }
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'numconsole-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: plan.chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const problems = [];
  const result = {rows: [], exitCode: null, problems, shownAt: [], typedAt: []};
  try {
    const page = await browser.newPage();
    // The page stays in its own folder, raises nothing and logs nothing.
    const base = plan.url.replace(/[?#].*$/, '').replace(/[^/]*$/, '');
    page.on('request', (request) => {
      if (!request.url().startsWith(base) && !request.url().startsWith('data:')) {
        problems.push('request outside the site: ' + request.url());
      }
    });
    page.on('pageerror', (error) => problems.push('page error: ' + error.message));
    page.on('console', (message) => problems.push('console ' + message.type() + ': ' + message.text()));
    page.on('requestfailed', (request) => problems.push('request failed: ' + request.url()));
    await page.evaluateOnNewDocument(noteScreenChanges);

    await page.goto(plan.url, {waitUntil: 'load'});
    if (plan.offline) {
      // The service worker has kept the site and controls the page.
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: WAIT});
      await page.setOfflineMode(true);
      await page.reload({waitUntil: 'load'});
    }
    if (plan.list) {
      result.items = await page.$$eval('#programs:not([hidden]) li', (items) => items.map((item) => item.textContent));
      result.terminal = (await page.$$('.xterm')).length > 0;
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
    await page.waitForFunction(() => document.getElementById('exit-code').textContent !== '', {timeout: WAIT});
    result.exitCode = Number(await page.$eval('#exit-code', (element) => element.textContent));
    result.rows = await screen(page);
    result.again = await page.$eval('#again', (button) => !button.closest('[hidden]'));
  } catch (error) {
    problems.push(String(error));
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  return result;
}

main().then((result) => {
  process.stdout.write(JSON.stringify(result));
});
