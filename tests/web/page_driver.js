// The built page served from a folder and opened in Debian's headless Chromium through
// playwright-core, for the page's scripts in tests/web/ that need no more than that.
'use strict';
const assert = require('node:assert/strict');
const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');

const SITE = path.resolve(process.env.GASBOX_SITE || 'build/web/site');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
// The page of the emulated screen: classic.html where that is its name, else the folder's
// index.
const PAGE = fs.existsSync(path.join(SITE, 'classic.html')) ? 'classic.html' : '';

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// A static server of a folder. headers: added to every answer; edit(name, data): what a file
// is served as (a "new build" of it).
function serve(root, { headers = {}, edit = (name, data) => data } = {}) {
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://page').pathname);
    if (name === '/') name = '/index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root)) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (error, data) => {
      if (error) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, Object.assign(
        { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' }, headers));
      res.end(edit(name, data));
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    server, base: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((done) => server.close(done)),
  })));
}

function launch() {
  return chromium.launch({
    executablePath: CHROMIUM,
    args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader',
      '--autoplay-policy=no-user-gesture-required'],
  });
}

const DESKTOP = { viewport: { width: 1400, height: 1100 }, deviceScaleFactor: 1 };

// The page's module in the page, gasbox-page.js: its export `page` is the page's object (a
// handle, live: it follows the module's binding).
function pageModule(page) {
  return page.evaluateHandle(() => import('./gasbox-page.js'));
}

// A page of its own context (downloads allowed); problems collects its errors and the texts
// it lacks (lang.js shows a missing text's name and warns once).
async function newPage(browser, options) {
  const context = await browser.newContext(Object.assign({ acceptDownloads: true }, options));
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error' || (m.type() === 'warning' && /^gasbox: no text/.test(m.text()))) problems.push(m.text());
  });
  return { page, context, problems };
}

// The classroom view's module in the page, classroom.js: its export `view` is the view's
// object (a handle, live: it follows the module's binding; an async predicate's promise
// would count as true at once).
function viewModule(page) {
  return page.evaluateHandle(() => import('./classroom.js'));
}

// The classroom view on base + address, once its first run has started.
async function openView(browser, base, address, options = { viewport: { width: 1366, height: 768 } }) {
  const opened = await newPage(browser, options);
  await opened.page.goto(base + address);
  await opened.page.waitForFunction((m) => m.view, await viewModule(opened.page));
  return opened;
}

// A page on the address base + query; problems collects its errors. ready: what to wait for
// ('frames': the program draws; 'page': the page's object exists).
async function openPage(browser, base, query, { options = DESKTOP, ready = 'frames' } = {}) {
  const { page, context, problems } = await newPage(browser, options);
  await page.goto(base + PAGE + query);
  if (ready === 'frames')
    await page.waitForFunction((m) => m.page && m.page.frames.length > 5, await pageModule(page));
  else
    await page.waitForFunction((m) => m.page, await pageModule(page));
  return { page, context, problems };
}

function waitState(page, state, timeout = 30000) {
  return page.waitForFunction(
    (s) => document.getElementById('status').dataset.state === s, state, { timeout });
}

// The program's own count of frames run, as of its last picture.
function programFrames(page) {
  return page.evaluate(async () => {
    const f = (await import('./gasbox-page.js')).page.frames;
    return f.length ? f[f.length - 1].frames : 0;
  });
}

async function waitFrames(page, count) {
  const from = await programFrames(page);
  await page.waitForFunction(([m, until]) => {
    const f = m.page.frames;
    return f.length && f[f.length - 1].frames >= until;
  }, [await pageModule(page), from + count], { timeout: 120000 });
}

// The program's screen as the canvas holds it, one canvas pixel per screen pixel.
async function programScreen(page) {
  const { width, height, data } = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    return { width: c.width, height: c.height, data: Array.from(d) };
  });
  return { width, height, rgba: Buffer.from(data) };
}

function differingPixels(a, b) {
  assert.equal(a.width, b.width);
  assert.equal(a.height, b.height);
  let n = 0;
  for (let i = 0; i < a.width * a.height; ++i)
    if (a.rgba.readUInt32BE(i * 4) !== b.rgba.readUInt32BE(i * 4)) ++n;
  return n;
}

// Recordings: [[empty key tests, key], ...] as the program's 6-byte records.
function recordsBytes(records) {
  const out = Buffer.alloc(records.length * 6);
  records.forEach(([idle, key], i) => {
    out.writeUInt32LE(idle, i * 6);
    out.writeUInt16LE(key, i * 6 + 4);
  });
  return out;
}

const KEY = { TAB: 9, ENTER: 13, ESC: 27, DOWN: 0x5000, DEL: 0x5300 };
const typed = (text) => Array.from(text, (c) => c.charCodeAt(0));

// Keys that edit the table from the start: Tab, then for each [row, text] in row order Down to
// the row, Del until the cell is empty, the text and Enter; then Esc. Rows: R t g n Sound ih.
const ROWS = { R: 0, t: 1, g: 2, n: 3, Sound: 4, ih: 5 };
const WIDTHS = [8, 8, 8, 6, 6, 6];
function tableEdit(edits) {
  const keys = [KEY.TAB];
  let row = 0;
  for (const [name, text] of edits) {
    const target = ROWS[name];
    for (; row < target; ++row) keys.push(KEY.DOWN);
    for (let i = 0; i < WIDTHS[target]; ++i) keys.push(KEY.DEL);
    keys.push(...typed(text), KEY.ENTER);
    row = (target + 1) % 6;
  }
  keys.push(KEY.ESC);
  return keys.map((k) => [0, k]);
}

// The heaviest values the table takes: frames of hundreds of thousands of events.
const HEAVY = [['R', '20.83333'], ['t', '1000'], ['g', '1000'], ['n', '25']];

module.exports = {
  SITE, PAGE, DESKTOP, serve, launch, openPage, openView, viewModule, pageModule, waitState, programFrames, waitFrames,
  programScreen, differingPixels, recordsBytes, tableEdit, HEAVY, KEY,
};
