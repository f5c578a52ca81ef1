// One small page API over the three browser engines that the page's tests
// run in, so that a driver says what to do with the page and not how each
// engine is told:
// - chromium: Chromium, through puppeteer-core (the DevTools protocol);
// - firefox: Firefox ESR, through puppeteer-core (WebDriver BiDi);
// - webkit: WebKitGTK's MiniBrowser, through WebKitWebDriver, by the few
//   HTTP calls of the WebDriver protocol that a driver needs, on an X
//   display of its own (Xvfb).
// Each launch has a fresh profile, removed at close.
//
//   const page = await launch('firefox', webFolder);
//   await page.goto(url);
//   const title = await page.evaluate((prefix) => prefix + document.title, 'x: ');
//   await page.type('abc'); await page.press('Enter'); await page.chord('Control', 'KeyD');
//   await page.reload();
//   const problems = await page.problems();  // errors, console messages, requests elsewhere
//   await page.close();
//
// Functions given to evaluate run in the page: they may be async, take
// arguments that JSON carries and return what JSON carries.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const {createRequire} = require('module');

const EXECUTABLES = {
  chromium: '/usr/bin/chromium',
  firefox: '/usr/bin/firefox-esr',
  webkit: '/usr/bin/WebKitWebDriver',
};
// MiniBrowser, in the library folder of the machine's architecture.
const MINIBROWSER = (() => {
  const found = (fs.existsSync('/usr/lib') ? fs.readdirSync('/usr/lib') : [])
      .map((folder) => path.join('/usr/lib', folder, 'webkit2gtk-4.1', 'MiniBrowser'))
      .filter((file) => fs.existsSync(file));
  return found.length > 0 ? found[0] : '/usr/lib/webkit2gtk-4.1/MiniBrowser';
})();

// Whether the engine's programs are on this machine.
function installed(engine) {
  const needed = engine === 'webkit' ? [EXECUTABLES.webkit, MINIBROWSER, '/usr/bin/Xvfb'] : [EXECUTABLES[engine]];
  return needed.every((file) => fs.existsSync(file));
}

// The page's origin and folder: anything asked for outside it is a problem.
function folderOf(url) {
  return url.replace(/[?#].*$/, '').replace(/[^/]*$/, '');
}

// Puppeteer's engines ------------------------------------------------------

// Firefox on a closed network, with no one at the screen: nothing fetched
// of its own accord (updates, telemetry, safe-browsing lists, captive
// portal checks), which would be asked for and fail, and service workers
// allowed on http://127.0.0.1 as on any trustworthy origin.
const FIREFOX_PREFERENCES = {
  'app.update.enabled': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'browser.safebrowsing.downloads.enabled': false,
  'browser.safebrowsing.blockedURIs.enabled': false,
  'browser.shell.checkDefaultBrowser': false,
  'datareporting.healthreport.uploadEnabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'extensions.update.enabled': false,
  'dom.serviceWorkers.enabled': true,
  'dom.serviceWorkers.testing.enabled': true,
};

async function launchPuppeteer(engine, webFolder) {
  const puppeteer = createRequire(path.join(path.resolve(webFolder), 'package.json'))('puppeteer-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'numconsole-' + engine + '-'));
  const options = engine === 'firefox' ? {
    browser: 'firefox',
    executablePath: EXECUTABLES.firefox,
    headless: true,
    userDataDir: profile,
    extraPrefsFirefox: FIREFOX_PREFERENCES,
  } : {
    executablePath: EXECUTABLES.chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  };
  const browser = await puppeteer.launch(options);
  const page = await browser.newPage();
  const problems = [];
  let folder = null;
  page.on('request', (request) => {
    const url = request.url();
    if (folder !== null && !url.startsWith(folder) && !url.startsWith('data:')) {
      problems.push('request outside the site: ' + url);
    }
  });
  page.on('pageerror', (error) => problems.push('page error: ' + (error.message || error)));
  page.on('console', (message) => problems.push('console ' + message.type() + ': ' + message.text()));
  // A request that the browser gave up as the page went on to another (an
  // older address that leads to a program's page) is no fault of the site.
  page.on('requestfailed', (request) => {
    const failure = request.failure();
    if (failure && /^(net::ERR_ABORTED|NS_BINDING_ABORTED)$/.test(failure.errorText)) return;
    problems.push('request failed: ' + request.url());
  });
  return {
    engine,
    puppeteer: page,
    async goto(url) {
      folder = folderOf(url);
      await page.goto(url, {waitUntil: 'load'});
    },
    async reload() {
      await page.reload({waitUntil: 'load'});
    },
    evaluate(fn, ...args) {
      return page.evaluate(fn, ...args);
    },
    evaluateOnNewDocument(fn) {
      return page.evaluateOnNewDocument(fn);
    },
    async type(text) {
      await page.keyboard.type(text);
    },
    async press(key) {
      await page.keyboard.press(key);
    },
    async chord(modifier, key) {
      await page.keyboard.down(modifier);
      await page.keyboard.press(key);
      await page.keyboard.up(modifier);
    },
    async problems() {
      return problems.slice();
    },
    async close() {
      try {
        await browser.close();
      } finally {
        fs.rmSync(profile, {recursive: true, force: true});
      }
    },
  };
}

// WebKit through WebKitWebDriver --------------------------------------------
//
// The WebDriver protocol is spoken here by its HTTP calls: a session, a
// URL, a script, a reload, key actions. The maintained clients on npm would
// replace only those calls (request() below, some forty lines), since
// neither starts WebKitWebDriver, MiniBrowser's options or Xvfb for us:
// selenium-webdriver brings 17 packages and 26 MB, 22 MB of it a driver
// manager for four systems that would have to be kept from downloading
// drivers, and drives WebKitWebDriver when given its address;
// webdriverio 10 brings 213 packages and 72 MB, among them the fetchers of
// other browsers' drivers, and does not load under node 20 (its HTTP
// client wants a newer node's zstd). The calls below stay smaller.

// The keys by the names that puppeteer gives them, as the WebDriver
// protocol codes them.
const WEBDRIVER_KEYS = {
  Enter: '\uE007',
  Backspace: '\uE003',
  Control: '\uE009',
  Shift: '\uE008',
  Alt: '\uE00A',
  Tab: '\uE004',
  Escape: '\uE00C',
};

function webdriverKey(key) {
  if (WEBDRIVER_KEYS[key] !== undefined) return WEBDRIVER_KEYS[key];
  const letter = /^Key([A-Z])$/.exec(key);
  if (letter) return letter[1].toLowerCase();
  const digit = /^Digit([0-9])$/.exec(key);
  if (digit) return digit[1];
  if ([...key].length === 1) return key;
  throw new Error('no WebDriver code for the key ' + key);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

// An X server of its own: Xvfb picks a free display and writes its number.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = childProcess.spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                                    {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
    let text = '';
    xvfb.stdio[3].on('data', (data) => {
      text += data;
      if (text.includes('\n')) resolve({xvfb, display: ':' + text.trim()});
    });
    xvfb.on('error', reject);
    xvfb.on('exit', (code) => reject(new Error('Xvfb ended with ' + code)));
  });
}

function request(port, method, route, body) {
  const data = body === undefined ? undefined : JSON.stringify(body);
  return new Promise((resolve, reject) => {
    const call = http.request({host: '127.0.0.1', port, method, path: route,
                               headers: data === undefined ? {} : {'Content-Type': 'application/json',
                                                                   'Content-Length': Buffer.byteLength(data)}},
                              (response) => {
                                let text = '';
                                response.setEncoding('utf8');
                                response.on('data', (chunk) => { text += chunk; });
                                response.on('end', () => {
                                  let answer;
                                  try {
                                    answer = JSON.parse(text);
                                  } catch (error) {
                                    reject(new Error(method + ' ' + route + ': ' + text));
                                    return;
                                  }
                                  if (response.statusCode !== 200) {
                                    const value = answer.value || {};
                                    reject(new Error(method + ' ' + route + ': ' + value.error + ': ' + value.message));
                                  } else {
                                    resolve(answer.value);
                                  }
                                });
                              });
    call.on('error', reject);
    if (data !== undefined) call.write(data);
    call.end();
  });
}

async function untilListening(port, driver) {
  const deadline = Date.now() + 20000;
  for (;;) {
    if (driver.exitCode !== null) throw new Error('WebKitWebDriver ended with ' + driver.exitCode);
    try {
      return await request(port, 'GET', '/status');
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
}

// Runs in the page after each load: notes its errors and console messages,
// which the WebDriver protocol does not pass on, for problems() to read.
function notePageProblems() {
  if (window.numconsoleProblems !== undefined) return;
  window.numconsoleProblems = [];
  window.addEventListener('error', (event) => window.numconsoleProblems.push('page error: ' + event.message));
  window.addEventListener('unhandledrejection',
                          (event) => window.numconsoleProblems.push('page error: ' + String(event.reason)));
  for (const type of ['log', 'info', 'warn', 'error', 'debug']) {
    const original = console[type];
    console[type] = (...args) => {
      window.numconsoleProblems.push('console ' + type + ': ' + args.join(' '));
      original.apply(console, args);
    };
  }
}

// The function's text and its arguments, as a script that the protocol's
// execute/async runs: it calls back with the result, or with the error
// that the function raised, which evaluate then raises in the driver.
function asyncScript(fn) {
  return 'const done = arguments[arguments.length - 1];' +
         'Promise.resolve().then(() => (' + fn.toString() + ')(...Array.from(arguments).slice(0, -1)))' +
         '.then((value) => done({value: value === undefined ? null : value}),' +
         ' (error) => done({error: String(error) + (error && error.stack ? "\\n" + error.stack : "")}));';
}

async function launchWebKit() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'numconsole-webkit-'));
  const {xvfb, display} = await startXvfb();
  const port = await freePort();
  const environment = Object.assign({}, process.env, {DISPLAY: display, HOME: profile,
                                                      XDG_CACHE_HOME: path.join(profile, 'cache'),
                                                      XDG_DATA_HOME: path.join(profile, 'data'),
                                                      XDG_CONFIG_HOME: path.join(profile, 'config')});
  // A process group of its own: MiniBrowser and its web and network
  // processes, which the driver starts, end with it.
  const driver = childProcess.spawn(EXECUTABLES.webkit, ['--port=' + port],
                                    {env: environment, stdio: ['ignore', 'ignore', 'ignore'], detached: true});
  let session = null;
  let inits = [];
  let folder = null;
  // The session's end closes MiniBrowser; then the driver's process group
  // and the display go, and the profile once nothing writes there.
  function ended(child) {
    return child.exitCode !== null || child.signalCode !== null ? Promise.resolve() :
        new Promise((resolve) => child.once('exit', resolve));
  }
  async function stop() {
    if (session !== null) await request(port, 'DELETE', '/session/' + session).catch(() => {});
    try {
      process.kill(-driver.pid, 'SIGTERM');
    } catch (error) {
      // The group has gone already.
    }
    xvfb.kill();
    await Promise.all([ended(driver), ended(xvfb)]);
    fs.rmSync(profile, {recursive: true, force: true, maxRetries: 20, retryDelay: 100});
  }
  try {
    await untilListening(port, driver);
    session = (await request(port, 'POST', '/session', {
      capabilities: {alwaysMatch: {'webkitgtk:browserOptions': {binary: MINIBROWSER, args: ['--automation']}}},
    })).sessionId;
  } catch (error) {
    await stop();
    throw error;
  }
  const route = (rest) => '/session/' + session + rest;
  async function evaluate(fn, ...args) {
    const answer = await request(port, 'POST', route('/execute/async'), {script: asyncScript(fn), args});
    if (answer && answer.error !== undefined) throw new Error('evaluation failed: ' + answer.error);
    return answer.value;
  }
  async function afterLoad() {
    await evaluate(notePageProblems);
    for (const fn of inits) await evaluate(fn);
  }
  async function keys(actions) {
    await request(port, 'POST', route('/actions'), {actions: [{type: 'key', id: 'keyboard', actions}]});
  }
  return {
    engine: 'webkit',
    async goto(url) {
      folder = folderOf(url);
      await request(port, 'POST', route('/url'), {url});
      await afterLoad();
    },
    async reload() {
      await request(port, 'POST', route('/refresh'), {});
      await afterLoad();
    },
    evaluate,
    // The protocol has no script that runs before the page's own: it runs
    // as soon as each load is done.
    async evaluateOnNewDocument(fn) {
      inits.push(fn);
    },
    async type(text) {
      const actions = [];
      for (const character of text) {
        actions.push({type: 'keyDown', value: character}, {type: 'keyUp', value: character});
      }
      await keys(actions);
    },
    async press(key) {
      const value = webdriverKey(key);
      await keys([{type: 'keyDown', value}, {type: 'keyUp', value}]);
    },
    async chord(modifier, key) {
      const held = webdriverKey(modifier);
      const value = webdriverKey(key);
      await keys([{type: 'keyDown', value: held}, {type: 'keyDown', value}, {type: 'keyUp', value},
                  {type: 'keyUp', value: held}]);
    },
    // What the page noted, and what it fetched outside its folder, as the
    // page's own list of the resources it loaded tells.
    async problems() {
      return evaluate((site) => (window.numconsoleProblems || []).concat(
          performance.getEntriesByType('resource').map((entry) => entry.name)
              .filter((url) => !url.startsWith(site) && !url.startsWith('data:'))
              .map((url) => 'request outside the site: ' + url)), folder);
    },
    close: stop,
  };
}

async function launch(engine, webFolder) {
  if (engine === 'webkit') return launchWebKit();
  if (engine === 'chromium' || engine === 'firefox') return launchPuppeteer(engine, webFolder);
  throw new Error('no engine ' + engine);
}

module.exports = {launch, installed, ENGINES: Object.keys(EXECUTABLES)};

// node engines.js ENGINE: exit code 0 where the engine is installed, 1
// where it is not, for the tests to skip.
if (require.main === module) process.exit(installed(process.argv[2]) ? 0 : 1);
