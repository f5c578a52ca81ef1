// Drives the console page in Chromium as a person would: waits until the
// screen shows what it should, types, and reads the screen back.
//
//   node drive_page.js WEB_FOLDER < plan.json > result.json
//
// WEB_FOLDER holds node_modules with puppeteer-core and axe-core. The plan:
//   {url, chromium, offline, phone, axe, steps: [{screen: [lines], actions: [...]}]}
// Each step waits until the screen's lines equal `screen` (the report's
// address aside), then performs its actions: {text} types characters,
// {key} presses a key, {chord: [modifier, key]} presses a combination,
// {paste} pastes a text; as a phone's keyboard sends text, {insert} puts
// text in the field as one input event without key codes and {compose}
// as a composition that grows character by character and is then
// committed, a line end in either being the keyboard's Enter. With
// `offline`, the page is loaded once, the network is switched off and the
// page reloaded before the first step. With `phone` ({width, height}), the
// page is a phone's of that size with a touch screen, and the first
// action of the first step is a tap on the console, with nothing focused
// before it. With phone.keyboardOpensAt (a step's index), the phone's
// keyboard opens at that step after a tap, taking phone.keyboard pixels of
// the screen's height. With `axe`, axe-core checks the page at each step
// and at the end. With `firstScreen`, the driver stops once the first
// step's screen shows, before its actions.
// The result: {rows, exitCode, problems: [...]}, where rows are the
// screen's lines at the end, or where a step waited in vain; with `phone`
// also whether the tap put the keyboard on the field (tapped), and the
// page's widest extent, its smallest text and where the field was out of
// view (layout); with `axe` the
// violations found (axe, one entry per look); and the names in the
// accessibility tree at the end (accessible). With `list`, the page is
// only loaded, and the result holds the lines of its list of programs
// (items) and whether a console is there. For benchmarks the result also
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
const webRequire = createRequire(path.join(path.resolve(webFolder), 'package.json'));
const puppeteer = webRequire('puppeteer-core');
const plan = JSON.parse(fs.readFileSync(0, 'utf8'));

const ADDRESS = /(in module \S+ at )[0-9A-F]{8}\./g;
const WAIT = 10000;  // milliseconds for what the screen should show
const POLL = 5;  // milliseconds between two looks at the screen

function masked(rows) {
  return rows.map((row) => row.replace(ADDRESS, '$1XXXXXXXX.'));
}

// Runs in the page before its own scripts: notes, by the page's clock,
// when the screen's text last changed and when the last key went down,
// so that a time does not depend on when the driver happened to look.
function noteScreenChanges() {
  document.addEventListener('keydown', () => { window.keyDownAt = performance.now(); }, true);
  let text = null;
  new MutationObserver(() => {
    const screen = document.getElementById('screen');
    const now = screen === null ? null : screen.textContent;
    if (now !== text) {
      text = now;
      window.screenChangedAt = performance.now();
    }
  }).observe(document, {subtree: true, childList: true, characterData: true});
}

// The page's side of reading the screen: its text, which holds the
// program's lines as the program wrote them, wrapped or not, and when it
// last changed.
function pageScreen() {
  const screen = document.getElementById('screen');
  return {text: screen === null ? '' : screen.textContent, changedAt: window.screenChangedAt};
}

// The lines of the screen without the blanks at their ends and the empty
// lines below the last written, and when they last changed.
async function screenAndTime(page) {
  const {text, changedAt} = await page.evaluate(pageScreen);
  const rows = text.split('\n').map((row) => row.replace(/ +$/, ''));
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

// The field in which the line is typed.
const FIELD = '#line';

async function typeText(page, text) {
  for (const character of text) {
    if (character === '\n') await page.keyboard.press('Enter');
    else await page.keyboard.type(character);
  }
}

async function pasteText(page, text) {
  await page.$eval(FIELD, (field, pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    field.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
  }, text);
}

// A phone's keyboard: each piece of a line as one input event without key
// codes (a suggestion taken, dictation), or as a composition that grows a
// character at a time and is then committed; its Enter as a key.
async function insertText(page, cdp, text) {
  for (const [index, piece] of text.split('\n').entries()) {
    if (index > 0) await page.keyboard.press('Enter');
    if (piece !== '') await cdp.send('Input.insertText', {text: piece});
  }
}

async function composeText(page, cdp, text) {
  for (const [index, piece] of text.split('\n').entries()) {
    if (index > 0) await page.keyboard.press('Enter');
    if (piece === '') continue;
    const characters = Array.from(piece);
    for (let length = 1; length <= characters.length; length++) {
      const composed = characters.slice(0, length).join('');
      await cdp.send('Input.imeSetComposition',
                     {text: composed, selectionStart: composed.length, selectionEnd: composed.length});
    }
    await cdp.send('Input.insertText', {text: piece});
  }
}

async function act(page, cdp, action) {
  if (action.text !== undefined) {
    await typeText(page, action.text);
  } else if (action.key !== undefined) {
    await page.keyboard.press(action.key);
  } else if (action.chord !== undefined) {
    await page.keyboard.down(action.chord[0]);
    await page.keyboard.press(action.chord[1]);
    await page.keyboard.up(action.chord[0]);
  } else if (action.paste !== undefined) {
    await pasteText(page, action.paste);
  } else if (action.insert !== undefined) {
    await insertText(page, cdp, action.insert);
  } else if (action.compose !== undefined) {
    await composeText(page, cdp, action.compose);
  }
}

// A phone of the plan's size with a touch screen.
async function becomePhone(page, phone) {
  await page.emulate({
    viewport: {width: phone.width, height: phone.height, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) ' +
      'Chrome/130.0 Mobile Safari/537.36',
  });
}

// A tap on the console's text, with nothing focused before it: whether it
// put the keyboard on the field.
async function tapConsole(page) {
  await page.evaluate(() => document.activeElement && document.activeElement.blur());
  const box = await (await page.$('#screen')).boundingBox();
  await page.touchscreen.tap(box.x + Math.min(box.width / 2, 20), box.y + Math.min(box.height / 2, 8));
  return page.evaluate(() => document.activeElement === document.getElementById('line'));
}

// A phone's keyboard opening under the page at a tap: the screen shows
// `keyboard` pixels less of the page's height, and the page has a moment
// to answer before it is looked at.
async function openKeyboard(page, phone, look) {
  await tapConsole(page);
  await page.setViewport({width: phone.width, height: phone.height - phone.keyboard, deviceScaleFactor: 2,
                          isMobile: true, hasTouch: true});
  await new Promise((resolve) => setTimeout(resolve, 500));
  await look('the keyboard opened');
}

// How wide the page runs beyond the screen, its smallest text, and
// whether the field is in view.
async function layout(page) {
  return page.evaluate(() => {
    let smallest = Infinity;
    for (const element of document.querySelectorAll('body *')) {
      if (element.getClientRects().length === 0 || element.textContent.trim() === '' && element.tagName !== 'INPUT') {
        continue;
      }
      smallest = Math.min(smallest, parseFloat(getComputedStyle(element).fontSize));
    }
    // The field, while there is one, lies within what the screen shows.
    const field = document.getElementById('line');
    const box = field === null || field.hidden ? null : field.getBoundingClientRect();
    const shown = window.visualViewport;
    const fieldInView = box === null ||
      box.top >= shown.offsetTop && box.bottom <= shown.offsetTop + shown.height && box.right <= shown.width;
    return {scrollWidth: document.scrollingElement.scrollWidth, innerWidth: window.innerWidth, smallestText: smallest,
            fieldInView};
  });
}

const AXE_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'];

// axe-core's violations on the page as it stands, one line each.
async function axeViolations(page) {
  if (!await page.evaluate(() => typeof window.axe !== 'undefined')) {
    await page.addScriptTag({path: webRequire.resolve('axe-core/axe.min.js')});
  }
  return page.evaluate(async (tags) => {
    const found = await window.axe.run(document, {runOnly: {type: 'tag', values: tags}});
    return found.violations.map((violation) => violation.id + ' at ' +
      violation.nodes.map((node) => node.target.join(' ')).join(', '));
  }, AXE_TAGS);
}

// The names that the accessibility tree gives a screen reader, in order.
async function accessibleNames(page) {
  const names = [];
  const visit = (node) => {
    if (node.name) names.push(node.name);
    for (const child of node.children || []) visit(child);
  };
  visit(await page.accessibility.snapshot());
  return names;
}

// The page as a list of programs: the lines of the list and whether a
// console shows.
async function listPage(page) {
  return {
    items: await page.$$eval('#programs:not([hidden]) li', (items) => items.map((item) => item.textContent)),
    terminal: await page.$eval('#console', (section) => !section.hidden),
  };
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
    if (plan.phone) await becomePhone(page, plan.phone);
    const cdp = await page.createCDPSession();
    // What the checks of the plan find on the page as it stands.
    const look = async (state) => {
      if (plan.axe) result.axe.push({state, violations: await axeViolations(page)});
      if (plan.phone) {
        const now = await layout(page);
        if (result.layout === undefined) result.layout = Object.assign(now, {fieldOutOfView: []});
        result.layout.scrollWidth = Math.max(result.layout.scrollWidth, now.scrollWidth);
        result.layout.smallestText = Math.min(result.layout.smallestText, now.smallestText);
        if (!now.fieldInView) result.layout.fieldOutOfView.push(state);
      }
    };
    if (plan.axe) result.axe = [];

    await page.goto(plan.url, {waitUntil: 'load'});
    if (plan.offline) {
      // The service worker has kept the site and controls the page.
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: WAIT});
      await page.setOfflineMode(true);
      await page.reload({waitUntil: 'load'});
    }
    if (plan.list) {
      Object.assign(result, await listPage(page));
      await look('list');
      return result;
    }
    for (const [index, step] of plan.steps.entries()) {
      const shown = await waitForScreen(page, step.screen);
      result.shownAt.push(shown.at);
      result.rows = shown.rows;
      if (!shown.ok) {
        problems.push('the screen did not show ' + JSON.stringify(step.screen));
        return result;
      }
      if (plan.firstScreen) return result;
      await look(index === 0 ? 'before the first line' : 'at prompt ' + (index + 1));
      if (plan.phone && index === 0) result.tapped = await tapConsole(page);
      if (plan.phone && index === plan.phone.keyboardOpensAt) await openKeyboard(page, plan.phone, look);
      for (const action of step.actions) await act(page, cdp, action);
      result.typedAt.push(await page.evaluate(() => window.keyDownAt));
    }
    await page.waitForFunction(() => document.getElementById('exit-code').textContent !== '', {timeout: WAIT});
    result.exitCode = Number(await page.$eval('#exit-code', (element) => element.textContent));
    result.rows = await screen(page);
    result.again = await page.$eval('#again', (button) => !button.closest('[hidden]'));
    result.accessible = await accessibleNames(page);
    await look('after the end');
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
