// Drives the console page in a browser engine as a person would: waits
// until the screen shows what it should, types, and reads the screen back.
//
//   node drive_page.js WEB_FOLDER < plan.json > result.json
//
// WEB_FOLDER holds node_modules with puppeteer-core and axe-core. The plan:
//   {url, engine, offline, phone, axe, noBase64Decoder, settle,
//    steps: [{screen: [lines], actions: [...]}], end: [lines]}
// where engine is one of engines.js (chromium by default).
// Each step waits until the screen's lines equal `screen` (the report's
// address aside), then performs its actions: {text} types characters,
// {key} presses a key, {chord: [modifier, key]} presses a combination,
// {paste} pastes a text; as a phone's keyboard sends text, {insert} puts
// text in the field as one input event without key codes and {compose}
// as a composition that grows character by character and is then
// committed, a line end in either being the keyboard's Enter; with
// {compose, imeEnter} an input method's Enter commits each composition,
// its key going down while the composition is open (imeEnter: 'composing')
// or just after the commit ('committed'), and the line stays in the
// field. Text without keys and compositions are Chromium's alone. Once
// the program has ended, the driver waits a while for the lines `end`,
// which the screen may show after the end. With `offline` (the URL of the site's
// server's stop), the page is loaded once, its service worker takes
// control, the server is stopped and the page reloaded before the first
// step. With `phone` ({width, height}), the
// page is a phone's of that size with a touch screen, and the first
// action of the first step is a tap on the console, with nothing focused
// before it. With phone.keyboardOpensAt (a step's index), the phone's
// keyboard opens at that step after a tap, taking phone.keyboard pixels of
// the screen's height. With `axe`, axe-core checks the page at each step
// and at the end. With `firstScreen`, the driver stops once the first
// step's screen shows, before its actions. With `noBase64Decoder`, the
// page runs as in a browser older than the typed arrays' own base64
// decoder (Uint8Array.fromBase64). With `settle` (milliseconds), the
// driver waits that long after the browser has started before it loads
// the page, so that a benchmark's load does not share the machine with the
// browser's own start.
// The result: {rows, exitCode, problems: [...]}, where rows are the
// screen's lines at the end, or where a step waited in vain; with `phone`
// also whether the tap put the keyboard on the field (tapped), and the
// page's widest extent, its smallest text and where the field was out of
// view (layout); with `axe` the
// violations found (axe, one entry per look); and the names in the
// accessibility tree at the end (accessible), and the texts of its live
// regions, which a screen reader announces as they appear (announced). A phone's screen and
// keyboard and the accessibility tree are Chromium's alone. With `list`, the page is
// only loaded, and the result holds the lines of its list of programs
// (items) and whether a console is there. For benchmarks the result also
// holds, for each step, when its screen showed and when its actions were
// done (shownAt, typedAt), in milliseconds from the start of the
// navigation by the page's own clock: the screen's last change before it
// matched, as the page saw it, and the last key of the step going down.
'use strict';

const path = require('path');
const fs = require('fs');
const {createRequire} = require('module');
const engines = require('./engines');
const {maskedRow} = require('./failure_report');

const webFolder = process.argv[2];
const webRequire = createRequire(path.join(path.resolve(webFolder), 'package.json'));
const plan = JSON.parse(fs.readFileSync(0, 'utf8'));

const WAIT = 10000;  // milliseconds for what the screen should show
const POLL = 5;  // milliseconds between two looks at the screen

function masked(rows) {
  return rows.map(maskedRow);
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
  for (const line of text.split(/(\n)/)) {
    if (line === '\n') await page.press('Enter');
    else if (line !== '') await page.type(line);
  }
}

async function pasteText(page, text) {
  await page.evaluate((field, pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    // Firefox gives a made event the data of its own two fields, not of
    // clipboardData.
    document.querySelector(field).dispatchEvent(new ClipboardEvent('paste', {
      clipboardData: data, dataType: 'text/plain', data: pasted, bubbles: true, cancelable: true}));
  }, FIELD, text);
}

// A phone's keyboard: each piece of a line as one input event without key
// codes (a suggestion taken, dictation), or as a composition that grows a
// character at a time and is then committed; its Enter as a key.
async function insertText(page, cdp, text) {
  for (const [index, piece] of text.split('\n').entries()) {
    if (index > 0) await page.press('Enter');
    if (piece !== '') await cdp.send('Input.insertText', {text: piece});
  }
}

// An input method's Enter, which commits the composition: its keydown
// carries key code 229 (the input method's) and the key Enter, as on a
// Mac, and comes while the composition is open (Chromium, Firefox:
// isComposing) or just after the commit (Safari: no longer composing);
// its keyup, the plain Enter's, comes after both.
const IME_ENTER = {type: 'rawKeyDown', windowsVirtualKeyCode: 229, key: 'Enter', code: 'Enter'};
const ENTER_UP = {type: 'keyUp', windowsVirtualKeyCode: 13, key: 'Enter', code: 'Enter'};

async function composeText(page, cdp, text, imeEnter) {
  for (const [index, piece] of text.split('\n').entries()) {
    if (index > 0) await page.press('Enter');
    if (piece === '') continue;
    const characters = Array.from(piece);
    for (let length = 1; length <= characters.length; length++) {
      const composed = characters.slice(0, length).join('');
      await cdp.send('Input.imeSetComposition',
                     {text: composed, selectionStart: composed.length, selectionEnd: composed.length});
    }
    if (imeEnter === 'composing') await cdp.send('Input.dispatchKeyEvent', IME_ENTER);
    await cdp.send('Input.insertText', {text: piece});
    if (imeEnter === 'committed') await cdp.send('Input.dispatchKeyEvent', IME_ENTER);
    if (imeEnter !== undefined) await cdp.send('Input.dispatchKeyEvent', ENTER_UP);
  }
}

async function act(page, cdp, action) {
  if (action.text !== undefined) {
    await typeText(page, action.text);
  } else if (action.key !== undefined) {
    await page.press(action.key);
  } else if (action.chord !== undefined) {
    await page.chord(action.chord[0], action.chord[1]);
  } else if (action.paste !== undefined) {
    await pasteText(page, action.paste);
  } else if (action.insert !== undefined) {
    await insertText(page, await cdp(), action.insert);
  } else if (action.compose !== undefined) {
    await composeText(page, await cdp(), action.compose, action.imeEnter);
  }
}

// A phone of the plan's size with a touch screen.
async function becomePhone(page, phone) {
  await page.puppeteer.emulate({
    viewport: {width: phone.width, height: phone.height, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) ' +
      'Chrome/130.0 Mobile Safari/537.36',
  });
}

// A tap on the console's text, with nothing focused before it: whether it
// put the keyboard on the field.
async function tapConsole(page) {
  await page.evaluate(() => document.activeElement && document.activeElement.blur());
  const box = await (await page.puppeteer.$('#screen')).boundingBox();
  await page.puppeteer.touchscreen.tap(box.x + Math.min(box.width / 2, 20), box.y + Math.min(box.height / 2, 8));
  return page.evaluate(() => document.activeElement === document.getElementById('line'));
}

// A phone's keyboard opening under the page at a tap: the screen shows
// `keyboard` pixels less of the page's height, and the page has a moment
// to answer before it is looked at.
async function openKeyboard(page, phone, look) {
  await tapConsole(page);
  await page.puppeteer.setViewport({width: phone.width, height: phone.height - phone.keyboard, deviceScaleFactor: 2,
                          isMobile: true, hasTouch: true});
  await new Promise((resolve) => setTimeout(resolve, 500));
  await look('the keyboard opened');
}

// How wide the page runs beyond the screen, its smallest text, and
// whether the field is in view, once the page has had its turn after what
// the program wrote: it puts the field back in view in a task of its own,
// which a look at the next turn comes after.
async function layout(page) {
  return page.evaluate(async () => {
    await new Promise((resolve) => setTimeout(resolve));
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
    const axe = fs.readFileSync(webRequire.resolve('axe-core/axe.min.js'), 'utf8');
    await page.evaluate((source) => {
      const script = document.createElement('script');
      script.textContent = source;
      document.head.appendChild(script);
      script.remove();
    }, axe);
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
  visit(await page.puppeteer.accessibility.snapshot());
  return names;
}

// The texts that a screen reader announces as they appear: those in a
// live region of the accessibility tree (a role such as log, or
// aria-live) that is polite or assertive, in order.
async function announcedTexts(cdp) {
  const {nodes} = await cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const live = (node) => (node.properties || []).some(
      (property) => property.name === 'live' && /^(polite|assertive)$/.test(property.value.value));
  const inLiveRegion = (node) => {
    for (let at = node; at !== undefined; at = byId.get(at.parentId)) {
      if (live(at)) return true;
    }
    return false;
  };
  return nodes.filter((node) => !node.ignored && node.role && node.role.value === 'StaticText' &&
                      node.name && node.name.value && inLiveRegion(node))
      .map((node) => node.name.value);
}

// The page as a list of programs: the lines of the list and whether a
// console shows.
async function listPage(page) {
  return page.evaluate(() => ({
    items: Array.from(document.querySelectorAll('#programs:not([hidden]) li'), (item) => item.textContent),
    terminal: document.getElementById('console') !== null,
  }));
}

// Waits in the page until the function, run there, answers other than ''
// or the time is up; its last answer.
function waitInPage(page, fn) {
  return page.evaluate(async (source, wait) => {
    const answer = new Function('return (' + source + ')()');
    const deadline = Date.now() + wait;
    while (answer() === '' && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 20));
    return answer();
  }, fn.toString(), WAIT);
}

async function main() {
  const problems = [];
  const result = {rows: [], exitCode: null, problems, shownAt: [], typedAt: []};
  const engine = plan.engine || 'chromium';
  if (plan.phone && engine !== 'chromium') {
    problems.push('a phone\'s screen and keyboard are Chromium\'s alone');
    return result;
  }
  // Firefox's driver (WebDriver BiDi) and WebKit's send keys alone: they
  // have no input method that composes, nor text that comes without keys.
  const composes = (plan.steps || []).some((step) => step.actions.some(
      (action) => action.insert !== undefined || action.compose !== undefined));
  if (composes && engine !== 'chromium') {
    problems.push('text that comes without keys or in a composition is sent by Chromium\'s protocol alone');
    return result;
  }
  if (plan.noBase64Decoder && engine === 'webkit') {
    problems.push('WebKit\'s driver runs no script before the page\'s own');
    return result;
  }
  const page = await engines.launch(engine, webFolder);
  try {
    await page.evaluateOnNewDocument(noteScreenChanges);
    if (plan.noBase64Decoder) await page.evaluateOnNewDocument(() => { delete Uint8Array.fromBase64; });
    if (plan.phone) await becomePhone(page, plan.phone);
    // Chromium's own protocol, for a phone's keyboard.
    let session = null;
    const cdp = async () => {
      if (session === null) session = await page.puppeteer.createCDPSession();
      return session;
    };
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

    // A browser that a person uses has started before they open a page.
    if (plan.settle) await new Promise((resolve) => setTimeout(resolve, plan.settle));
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
    const exitCode = await waitInPage(page, () => document.getElementById('exit-code').textContent);
    if (exitCode === '') {
      problems.push('the program did not end');
      result.rows = await screen(page);
      return result;
    }
    result.exitCode = Number(exitCode);
    // The screen may show its last bytes after the page shows the end.
    result.rows = plan.end ? (await waitForScreen(page, plan.end)).rows : await screen(page);
    result.again = await page.evaluate(() => !document.getElementById('again').closest('[hidden]'));
    if (engine === 'chromium') {
      result.accessible = await accessibleNames(page);
      result.announced = await announcedTexts(await cdp());
    }
    await look('after the end');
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
