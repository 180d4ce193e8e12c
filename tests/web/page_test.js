// The web page in a headless Chromium: it runs the program, its keys reach the program as the
// window host's do, a recording made on the page replays natively to the very screen the page
// shows, the click sounds, and the page keeps up with the display at 25 disks. The page for a
// classroom: the canvas fits the window at every size, the on-screen keys work by touch, a
// recording travels in a link, the status line follows the program, and the page runs
// without the network once it has been loaded.
//
// Usage: node tests/web/page_test.js   with GASBOX_SITE (the built page folder), GASBOX_NATIVE
// (a native gasbox that can run headless), CHROMIUM (default /usr/bin/chromium) and
// GASBOX_WEB_OUT (a folder for the pictures and recordings); playwright-core on NODE_PATH.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const http = require('http');
const path = require('path');
const { spawnSync } = require('child_process');
const { chromium } = require('playwright-core');
const { readPng } = require('./png.js');

const SITE = path.resolve(process.env.GASBOX_SITE || 'build/web/site');
const NATIVE = path.resolve(process.env.GASBOX_NATIVE || 'build/web-native/app/gasbox');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const OUT = path.resolve(process.env.GASBOX_WEB_OUT || 'build/web-test');
const SCALE = 2;

const KEY_NEUTRAL = 0x4400, TAB = 9, ENTER = 13, ESC = 27, DOWN = 0x5000;

let server, base, browser;

function serve(root) {
  const types = {
    '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.css': 'text/css',
  };
  return http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://page').pathname);
    if (name === '/') name = '/index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root)) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (error, data) => {
      if (error) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
}

before(async () => {
  fs.mkdirSync(OUT, { recursive: true });
  server = serve(SITE);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: CHROMIUM,
    args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

const DESKTOP = { viewport: { width: 1400, height: 1100 }, deviceScaleFactor: 1 };
const PHONE = {
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
};

// The page's module in the page, gasbox-page.js: its export `page` is the page's object (a
// handle, live: it follows the module's binding).
function pageModule(page) {
  return page.evaluateHandle(() => import('./gasbox-page.js'));
}

async function openPage(query, options = DESKTOP) {
  const context = await browser.newContext(Object.assign({ acceptDownloads: true }, options));
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  // Errors, and a text the page lacks (lang.js shows its name and warns once).
  page.on('console', (m) => {
    if (m.type() === 'error' || (m.type() === 'warning' && /^gasbox: no text/.test(m.text()))) problems.push(m.text());
  });
  await page.goto(base + 'classic.html' + query);
  await page.waitForFunction((m) => m.page && m.page.frames.length > 5, await pageModule(page));
  return { page, context, problems };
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
  }, [await pageModule(page), from + count]);
}

// The page has handed every typed key to the program.
async function keysTaken(page) {
  await page.waitForFunction((m) => m.page.keys.length === 0, await pageModule(page));
  await page.waitForTimeout(150);
}

// The canvas as the program's screen: each screen pixel must be one uniform block of
// SCALE x SCALE screenshot pixels.
async function canvasScreen(page) {
  const shot = readPng(await page.locator('#screen').screenshot());
  const { width, height } = await page.evaluate(() => {
    const c = document.getElementById('screen');
    return { width: c.width, height: c.height };
  });
  assert.equal(shot.width, width * SCALE, 'screenshot width');
  assert.equal(shot.height, height * SCALE, 'screenshot height');
  const rgba = Buffer.alloc(width * height * 4);
  let blurred = 0;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const first = ((y * SCALE) * shot.width + x * SCALE) * 4;
      for (let dy = 0; dy < SCALE; ++dy)
        for (let dx = 0; dx < SCALE; ++dx) {
          const o = ((y * SCALE + dy) * shot.width + x * SCALE + dx) * 4;
          if (shot.rgba.readUInt32BE(o) !== shot.rgba.readUInt32BE(first)) ++blurred;
        }
      shot.rgba.copy(rgba, (y * width + x) * 4, first, first + 4);
    }
  }
  assert.equal(blurred, 0, 'screenshot pixels that differ within their screen pixel\'s block');
  return { width, height, rgba };
}

function differingPixels(a, b) {
  assert.equal(a.width, b.width);
  assert.equal(a.height, b.height);
  const where = [];
  for (let i = 0; i < a.width * a.height; ++i)
    if (a.rgba.readUInt32BE(i * 4) !== b.rgba.readUInt32BE(i * 4))
      where.push([i % a.width, Math.floor(i / a.width)]);
  return where;
}

// Lit pixels in a rectangle of the screen.
function litPixels(screen, left, top, right, bottom) {
  let n = 0;
  for (let y = top; y <= bottom; ++y)
    for (let x = left; x <= right; ++x) {
      const o = (y * screen.width + x) * 4;
      if (screen.rgba[o] || screen.rgba[o + 1] || screen.rgba[o + 2]) ++n;
    }
  return n;
}

function records(data) {
  assert.equal(data.length % 6, 0, 'a recording is whole 6-byte records');
  const out = [];
  for (let i = 0; i < data.length; i += 6)
    out.push({ idle: data.readUInt32LE(i), key: data.readUInt16LE(i + 4) });
  return out;
}

async function downloadRecording(page, file) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  assert.equal(download.suggestedFilename(), 'UNKNOWN.DEM');
  await download.saveAs(file);
  return fs.readFileSync(file);
}

// The language the page gave the program: its replays must speak the same.
function pageLanguage(page) {
  return page.evaluate(async () => (await import('./gasbox-page.js')).page.run.module.gasboxEnv.GASBOX_LANG);
}

// The native program replaying a recording headless, to the screen where the replay ends.
function replayNatively(recording, picture, env = {}) {
  const run = spawnSync(NATIVE, [], {
    cwd: OUT, encoding: 'utf8', timeout: 60000,
    env: Object.assign({}, process.env, {
      GASBOX_DISPLAY: 'headless', GASBOX_PLAYBACK: recording, GASBOX_SNAPSHOT: picture,
    }, env),
  });
  assert.equal(run.status, 0, `native replay: ${run.stderr}`);
  return readPng(fs.readFileSync(picture));
}

function frameStats(frames) {
  const gaps = [];
  for (let i = 1; i < frames.length; ++i) gaps.push(frames[i].at - frames[i - 1].at);
  const sorted = gaps.slice().sort((a, b) => a - b);
  const work = frames.map((f) => f.work).sort((a, b) => a - b);
  const span = frames[frames.length - 1].at - frames[0].at;
  return {
    programFps: ((frames[frames.length - 1].frames - frames[0].frames) * 1000) / span,
    meanFrameMs: span / gaps.length,
    medianFrameMs: sorted[sorted.length >> 1],
    maxFrameMs: sorted[sorted.length - 1],
    longFrames: gaps.filter((g) => g > 25).length,
    frames: gaps.length,
    medianWorkMs: work[work.length >> 1],
    p95WorkMs: work[Math.floor(work.length * 0.95)],
  };
}

test('the page runs the experiment: frames come, the screen moves, nothing fails', async () => {
  const { page, context, problems } = await openPage(`?scale=${SCALE}`);
  const first = await canvasScreen(page);
  await waitFrames(page, 30);
  const later = await canvasScreen(page);
  assert.ok(differingPixels(first, later).length > 0, 'the disks move');
  const size = await page.evaluate(() => {
    const c = document.getElementById('screen');
    return [c.width, c.height, c.style.width, c.style.height, getComputedStyle(c).imageRendering];
  });
  assert.deepEqual(size, [640, 480, `${640 * SCALE}px`, `${480 * SCALE}px`, 'pixelated']);
  assert.deepEqual(problems, []);
  await context.close();
});

test('End ends the program quietly, and Restart runs it again', async () => {
  const { page, context, problems } = await openPage(`?scale=${SCALE}`);
  await page.keyboard.press('End');
  await page.waitForFunction((m) => m.page.run.ended !== null, await pageModule(page));
  assert.equal(await page.evaluate(async () => (await import('./gasbox-page.js')).page.run.ended), 0, 'exit code');
  await page.click('#restart');
  await page.waitForFunction((m) => m.page.runs === 2 && m.page.frames.length > 10, await pageModule(page));
  assert.deepEqual(problems, []);
  await context.close();
});

test('the display-mode word comes from the query string', async () => {
  const { page, context, problems } = await openPage(`?egalo&scale=${SCALE}`);
  const size = await page.evaluate(() => {
    const c = document.getElementById('screen');
    return [c.width, c.height, c.style.width, c.style.height];
  });
  // 640 x 200 shown on a 4:3 screen.
  assert.deepEqual(size, [640, 200, `${640 * SCALE}px`, `${480 * SCALE}px`]);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a recording from the page replays natively to the screen the page shows', async () => {
  const { page, context, problems } = await openPage(`?record&scale=${SCALE}`);
  await waitFrames(page, 20);
  const before = await canvasScreen(page);
  // Tab, down to n, 25, Enter, Esc: the run restarts with 25 disks.
  await page.keyboard.press('Tab');
  for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowDown');
  await page.keyboard.type('25');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Escape');
  await keysTaken(page);

  // Frame pacing at 25 disks, paced by the display.
  const mark = await page.evaluate(async () => (await import('./gasbox-page.js')).page.frames.length);
  await page.waitForTimeout(5000);
  const stats = frameStats(await page.evaluate(async (m) => (await import('./gasbox-page.js')).page.frames.slice(m + 2), mark));
  console.log('frame pacing at n = 25:', JSON.stringify(stats));
  // One program frame per display frame of a 60 Hz display, none missed.
  assert.ok(stats.programFps > 54, `the program ran ${stats.programFps} frames a second`);

  await page.keyboard.press('Tab');
  await page.keyboard.press('Alt+F8');
  await keysTaken(page);
  const shown = await canvasScreen(page);

  const saved = path.join(OUT, 'page.dem');
  const recording = await downloadRecording(page, saved);
  const keys = records(recording);
  assert.deepEqual(keys.map((r) => r.key),
    [KEY_NEUTRAL, TAB, DOWN, DOWN, DOWN, 0x32, 0x35, ENTER, ESC, TAB], 'the recorded keys');
  assert.equal(keys[0].idle, 0, 'the recording starts at the first key test');

  // The editor still waits: no frame runs until Esc.
  const waiting = await programFrames(page);
  await page.waitForTimeout(500);
  assert.equal(await programFrames(page), waiting, 'no frames while the editor waits');
  assert.deepEqual(differingPixels(shown, await canvasScreen(page)), [], 'the editor\'s screen stays');

  const replayed = replayNatively(saved, path.join(OUT, 'replayed.png'), { GASBOX_LANG: await pageLanguage(page) });
  const differ = differingPixels(shown, replayed);
  assert.equal(differ.length, 0, `pixels that differ from the replay, first at ${differ[0]}`);

  // The run was restarted with 25 disks: far more of the box is drawn than with 5.
  const box = (s) => litPixels(s, 4, 4, 228, 228);
  assert.ok(box(shown) > 3 * box(before), `box pixels lit: ${box(before)} then ${box(shown)}`);

  // Alt-F8 ended the recording: keys after it are not recorded.
  await page.keyboard.press('Escape');
  await keysTaken(page);
  await waitFrames(page, 5);
  const again = await downloadRecording(page, path.join(OUT, 'page-again.dem'));
  assert.deepEqual(again, recording, 'the recording ended at Alt-F8');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a loaded recording is played from the start and reaches the same screen', async () => {
  const { page, context, problems } = await openPage(`?scale=${SCALE}`);
  await page.setInputFiles('#replay', path.join(OUT, 'page.dem'));
  // The replay ends with the editor open; the screen then stays as the native replay's.
  await page.waitForFunction((m) => m.page.runs === 2, await pageModule(page));
  const replayed = readPng(fs.readFileSync(path.join(OUT, 'replayed.png')));
  let differ = -1;
  for (let tries = 0; tries < 60 && differ !== 0; ++tries) {
    await page.waitForTimeout(500);
    differ = differingPixels(await canvasScreen(page), replayed).length;
  }
  assert.equal(differ, 0, 'pixels that differ from the native replay');
  // Typing does not disturb a replay; here it has ended and the editor waits for live keys.
  const frames = await programFrames(page);
  await page.waitForTimeout(500);
  assert.equal(await programFrames(page), frames, 'the editor waits');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a collision sounds the 860 Hz square wave for 30 ms', async () => {
  const { page, context, problems } = await openPage(`?scale=${SCALE}`);
  await page.evaluate(async () => {
    const speaker = (await import('./gasbox-page.js')).page.speaker;
    const tone = speaker.tone.bind(speaker);
    window.toneLog = [];
    speaker.tone = (hz) => { window.toneLog.push([performance.now(), hz]); tone(hz); };
  });
  // Sound = 1 and n = 25 (the restart takes Sound over): collisions come soon.
  await page.keyboard.press('Tab');
  for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowDown');
  await page.keyboard.type('25');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.type('1');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Escape');
  await keysTaken(page);
  await page.waitForFunction(() => window.toneLog.filter((t) => t[1] === 0).length >= 3);
  const { log, audio } = await page.evaluate(async () => {
    const s = (await import('./gasbox-page.js')).page.speaker;
    return {
      log: window.toneLog,
      audio: s.context && [s.context.state, s.oscillator.type, s.oscillator.frequency.value],
    };
  });
  assert.deepEqual(audio, ['running', 'square', 860], 'the first key started the sound');
  const on = log.findIndex((t) => t[1] === 860);
  assert.ok(on >= 0 && log[on + 1][1] === 0, 'a tone of 860 Hz, then off');
  const length = log[on + 1][0] - log[on][0];
  assert.ok(length >= 29 && length < 200, `the click lasted ${length} ms`);
  assert.deepEqual(problems, []);
  await context.close();
});

// ---- the page for a classroom -----------------------------------------------------------

const DATA = path.resolve(__dirname, '..', '..', 'data');
let toBase64Url;
before(async () => ({ toBase64Url } = await import('../../web/links.js')));

// The program's screen as the canvas holds it, one canvas pixel per screen pixel.
async function programScreen(page) {
  const { width, height, data } = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    return { width: c.width, height: c.height, data: Array.from(d) };
  });
  return { width, height, rgba: Buffer.from(data) };
}

// Waits until the program's screen equals a picture (a replay reaching its end).
async function reachesScreen(page, picture, what) {
  let differ = -1;
  for (let tries = 0; tries < 120 && differ !== 0; ++tries) {
    await page.waitForTimeout(250);
    differ = differingPixels(await programScreen(page), picture).length;
  }
  assert.equal(differ, 0, `${what}: pixels that differ from the native replay`);
}

function rect(page, selector) {
  return page.evaluate((s) => {
    const e = document.querySelector(s);
    if (!e) return null;
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  }, selector);
}

async function waitState(page, state) {
  await page.waitForFunction((s) => document.getElementById('status').dataset.state === s, state);
}

function recordsBytes(records) {
  const out = Buffer.alloc(records.length * 6);
  records.forEach(([idle, key], i) => {
    out.writeUInt32LE(idle, i * 6);
    out.writeUInt16LE(key, i * 6 + 4);
  });
  return out;
}

test('the canvas takes the largest 4:3 size that fits, by a whole factor from 2 up', async () => {
  // [viewport, context, the scale in device pixels (0: fractional), the intro beside it]
  const cases = [
    ['800 x 600', DESKTOP, { width: 800, height: 600 }, 0, false],
    ['1400 x 1000', DESKTOP, { width: 1400, height: 1000 }, 2, false],
    ['1920 x 1080', DESKTOP, { width: 1920, height: 1080 }, 2, true],
    ['390 x 844 phone', PHONE, { width: 390, height: 844 }, 0, false],
  ];
  for (const [name, options, viewport, whole, aside] of cases) {
    const { page, context, problems } = await openPage('', Object.assign({}, options, { viewport }));
    const dpr = options.deviceScaleFactor;
    const canvas = await rect(page, '#screen');
    const room = await rect(page, '#room');
    assert.ok(Math.abs(canvas.width * 3 - canvas.height * 4) < 0.01, `${name}: 4:3, ${canvas.width} x ${canvas.height}`);
    assert.ok(canvas.left >= room.left - 0.5 && canvas.right <= room.right + 0.5 &&
              canvas.top >= room.top - 0.5 && canvas.bottom <= room.bottom + 0.5, `${name}: inside its room`);
    assert.ok(canvas.bottom <= viewport.height + 0.5 && canvas.right <= viewport.width + 0.5,
      `${name}: the whole canvas in view`);
    const fits = Math.min((room.width * dpr) / 640, (room.height * dpr) / 480);
    const scale = (canvas.width * dpr) / 640;
    if (whole) {
      assert.equal(scale, whole, `${name}: the whole factor`);
      assert.ok(fits < whole + 1, `${name}: the next factor would not fit`);
    } else {
      assert.ok(fits < 2, `${name}: no whole factor of 2 fits`);
      assert.ok(Math.abs(scale - fits) < 0.01, `${name}: scaled ${scale}, room for ${fits}`);
    }
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('screen')).imageRendering),
      'pixelated', `${name}: crisp pixels`);
    const about = await rect(page, '#about');
    if (aside) {
      assert.ok(about.left >= canvas.right && about.top < canvas.bottom, `${name}: the intro beside`);
    } else {
      assert.ok(about.top >= canvas.bottom, `${name}: the intro under the canvas`);
    }
    const keypad = await rect(page, '#keypad');
    if (options.hasTouch) {
      assert.ok(keypad.height > 0 && canvas.bottom <= keypad.top, `${name}: the keys under the canvas`);
      assert.ok(keypad.bottom <= viewport.height + 0.5, `${name}: the keys in view`);
    } else {
      assert.equal(keypad.height, 0, `${name}: no on-screen keys with a keyboard`);
    }
    assert.deepEqual(problems, []);
    await context.close();
  }
});

test('the canvas follows the window as it is resized and turned, and goes full screen', async () => {
  const { page, context, problems } = await openPage('', Object.assign({}, PHONE));
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForTimeout(200);
  const canvas = await rect(page, '#screen');
  const keypad = await rect(page, '#keypad');
  assert.ok(keypad.width > 0 && canvas.right <= keypad.left, 'turned: the keys beside the canvas');
  assert.ok(canvas.bottom <= 390.5 && canvas.height > 250, `turned: the canvas ${canvas.width} x ${canvas.height} in view`);
  await context.close();

  const desk = await openPage('', Object.assign({}, DESKTOP, { viewport: { width: 800, height: 600 } }));
  const small = await rect(desk.page, '#screen');
  await desk.page.setViewportSize({ width: 1400, height: 1000 });
  await desk.page.waitForTimeout(200);
  assert.equal((await rect(desk.page, '#screen')).width, 1280, `from ${small.width} to twice the picture`);
  await desk.page.click('#fullscreen');
  await desk.page.waitForFunction(() => document.fullscreenElement && document.fullscreenElement.id === 'stage');
  await desk.page.waitForTimeout(200);
  const full = await rect(desk.page, '#screen');
  const screen = await desk.page.evaluate(() => [window.innerWidth, window.innerHeight]);
  const fits = Math.min(screen[0] / 640, screen[1] / 480);
  const expect = fits >= 2 ? Math.floor(fits) : fits;
  assert.ok(Math.abs(full.width / 640 - expect) < 0.01, `full screen ${screen}: the canvas ${full.width} wide`);
  assert.deepEqual(problems.concat(desk.problems), []);
  await desk.context.close();
});

test('at a whole factor of its own choosing the canvas is the native replay\'s screen', async () => {
  const { page, context, problems } = await openPage('?record', Object.assign({}, DESKTOP, { viewport: { width: 1920, height: 1080 } }));
  assert.equal(await page.evaluate(async () => (await import('./gasbox-page.js')).page.screen.scale), SCALE);
  await waitFrames(page, 20);
  await page.keyboard.press('Tab');
  await keysTaken(page);
  const shown = await canvasScreen(page);
  const saved = path.join(OUT, 'fitted.dem');
  fs.writeFileSync(saved, await page.evaluate(async () => Array.from((await import('./gasbox-page.js')).page.recording())).then(Buffer.from));
  const differ = differingPixels(shown, replayNatively(saved, path.join(OUT, 'fitted.png'), { GASBOX_LANG: await pageLanguage(page) }));
  assert.equal(differ.length, 0, `pixels that differ from the replay, first at ${differ[0]}`);
  assert.deepEqual(problems, []);
  await context.close();
});

test('on-screen keys tapped on a phone set n = 25, the screen is the native replay\'s', async () => {
  const { page, context, problems } = await openPage('?record', PHONE);
  await waitFrames(page, 10);
  const before = await programScreen(page);
  const tap = async (...names) => {
    for (const n of names) await page.tap(`#keypad button[data-key="${n}"]`);
  };
  await tap('Tab', 'Down', 'Down', 'Down', '2', '5', 'Enter', 'Esc');
  await keysTaken(page);
  await waitFrames(page, 10);
  await tap('Tab');
  await keysTaken(page);
  const recording = Buffer.from(await page.evaluate(async () => Array.from((await import('./gasbox-page.js')).page.recording())));
  assert.deepEqual(records(recording).map((r) => r.key),
    [KEY_NEUTRAL, TAB, DOWN, DOWN, DOWN, 0x32, 0x35, ENTER, ESC, TAB], 'the tapped keys');
  const saved = path.join(OUT, 'tapped.dem');
  fs.writeFileSync(saved, recording);
  const shown = await programScreen(page);
  const differ = differingPixels(shown, replayNatively(saved, path.join(OUT, 'tapped.png'), { GASBOX_LANG: await pageLanguage(page) }));
  assert.equal(differ.length, 0, `pixels that differ from the replay, first at ${differ[0]}`);
  // The run was restarted with 25 disks: far more of the box is drawn than with 5.
  const box = (screen) => litPixels(screen, 4, 4, 228, 228);
  assert.ok(box(shown) > 3 * box(before), `box pixels lit: ${box(before)} then ${box(shown)}`);
  assert.deepEqual(problems, []);
  await context.close();
});

test('the on-screen End asks first: one tap does nothing, a second ends the program', async () => {
  const { page, context, problems } = await openPage('', PHONE);
  await page.tap('#keypad button[data-key="End"]');
  assert.equal(await page.textContent('#keypad button[data-key="End"]'), 'End?');
  await waitFrames(page, 10);
  assert.equal(await page.evaluate(async () => (await import('./gasbox-page.js')).page.run.ended), null, 'still running');
  await page.tap('#keypad button[data-key="End"]');
  await waitState(page, 'ended');
  assert.equal(await page.evaluate(async () => (await import('./gasbox-page.js')).page.run.ended), 0, 'exit code');
  assert.match(await page.textContent('#status'), /exit code 0/);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a demo link replays its recording from the start to the native screen', async () => {
  // The keys of the Maxwell demo's first run (its first 13; the whole demo plays for a
  // minute), then Tab a while later: the editor holds the screen still to compare.
  const demo = fs.readFileSync(path.join(DATA, 'maxwell.dem')).subarray(0, 13 * 6);
  const recording = Buffer.concat([demo, recordsBytes([[200, TAB]])]);
  const saved = path.join(OUT, 'linked.dem');
  fs.writeFileSync(saved, recording);
  const native = replayNatively(saved, path.join(OUT, 'linked.png'), { GASBOX_LANG: 'en' });
  const { page, context, problems } = await openPage(`?lang=en#demo=${toBase64Url(recording)}`);
  await waitState(page, 'replaying');
  await reachesScreen(page, native, 'the linked recording');
  await waitState(page, 'running');
  assert.deepEqual(problems, []);
  await context.close();
});

test('the intro offers the three demos as links that carry their recordings', async () => {
  const { page, context, problems } = await openPage('?lang=en');
  await page.waitForFunction(() => document.querySelectorAll('#demos a[href]').length === 3);
  const offered = await page.$$eval('#demos a', (a) => a.map((l) => [l.dataset.demo, l.getAttribute('href'), l.textContent]));
  for (const [file, href] of offered) {
    const hash = href.slice(href.indexOf('#'));
    assert.equal(hash, '#demo=' + toBase64Url(fs.readFileSync(path.join(DATA, file))), file);
  }
  await page.click('#demos a[data-demo="barometric.dem"]');
  await page.waitForFunction((m) => m.page.runs === 2, await pageModule(page));
  await waitState(page, 'replaying');
  assert.match(await page.textContent('#status'), /Barometric distribution/);
  assert.ok((await page.evaluate(() => window.location.hash)).startsWith('#demo='), 'the address is the demo\'s link');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a link with a malformed recording is refused with the reason; the program starts plainly', async () => {
  const { page, context, problems } = await openPage('#demo=AAAAAAA');
  await waitFrames(page, 10);
  assert.equal(await page.isVisible('#notice'), true, 'the message is shown');
  assert.match(await page.textContent('#notice'), /cannot be played \(its 5 bytes are not whole 6-byte key records\)/);
  assert.equal(await page.evaluate(async () => (await import('./gasbox-page.js')).page.run.module.gasboxEnv.GASBOX_PLAYBACK), undefined,
    'no replay');
  await waitState(page, 'running');
  await page.click('#notice .close');
  assert.equal(await page.isVisible('#notice'), false, 'the message can be put away');
  assert.deepEqual(problems, []);
  await context.close();
});

test('the status line says recording, paused and ended; Pause holds everything and swallows its key', async () => {
  const { page, context, problems } = await openPage(`?record&scale=${SCALE}`);
  await waitState(page, 'recording');
  await waitFrames(page, 10);
  await page.keyboard.press('Pause');
  await waitState(page, 'paused');
  const frames = await programFrames(page);
  await page.waitForTimeout(1000);
  assert.equal(await programFrames(page), frames, 'no frame while paused');
  // The key that ends the pause goes nowhere: Tab would open the table and stop the frames.
  await page.keyboard.press('Tab');
  await waitState(page, 'recording');
  await waitFrames(page, 10);
  await page.keyboard.press('Tab');
  await keysTaken(page);
  const shown = await programScreen(page);
  const recording = Buffer.from(await page.evaluate(async () => Array.from((await import('./gasbox-page.js')).page.recording())));
  assert.deepEqual(records(recording).map((r) => r.key), [KEY_NEUTRAL, TAB], 'neither Pause nor its key recorded');
  const saved = path.join(OUT, 'paused.dem');
  fs.writeFileSync(saved, recording);
  const differ = differingPixels(shown, replayNatively(saved, path.join(OUT, 'paused.png'), { GASBOX_LANG: await pageLanguage(page) }));
  assert.equal(differ.length, 0, 'a recording with a pause replays to the same screen');
  await page.keyboard.press('Alt+F8');
  await page.keyboard.press('Escape');
  await waitState(page, 'running');
  await page.keyboard.press('End');
  await waitState(page, 'ended');
  assert.match(await page.textContent('#status'), /\(exit code 0\)/);
  assert.deepEqual(problems, []);
  await context.close();
});

test('the page speaks the browser\'s language or the one asked for, and tells the program', async () => {
  const cases = [
    ['', 'ru-RU', 'ru', 'Сначала', 'Что это'],
    ['', 'de-DE', 'en', 'Restart', 'What this is'],
    ['?lang=en', 'ru-RU', 'en', 'Restart', 'What this is'],
    ['?lang=ru', 'en-US', 'ru', 'Сначала', 'Что это'],
  ];
  for (const [query, locale, lang, restart, heading] of cases) {
    const { page, context, problems } = await openPage(query, Object.assign({}, DESKTOP, { locale }));
    const seen = await page.evaluate(async () => {
      const { page: gasboxPage } = await import('./gasbox-page.js');
      return [
        document.documentElement.lang, document.getElementById('restart').textContent,
        document.querySelector('#about h2').textContent,
        gasboxPage.run.module.gasboxEnv.GASBOX_LANG,
      ];
    });
    assert.deepEqual(seen, [lang, restart, heading, lang], `${query} in ${locale}`);
    assert.deepEqual(problems, []);
    await context.close();
  }
});

test('"Share this recording" gives a link that replays it', async () => {
  const { page, context, problems } = await openPage(`?record&scale=${SCALE}`);
  await waitFrames(page, 10);
  await page.keyboard.press('Tab');
  await keysTaken(page);
  const shown = await programScreen(page);
  await page.click('#share');
  const link = await page.inputValue('#share-link');
  assert.ok(!/[?&]record\b/.test(link), 'the link does not record anew');
  await page.goto(link);
  await page.waitForFunction((m) => m.page && m.page.runs === 1, await pageModule(page));
  await reachesScreen(page, shown, 'the shared link');
  assert.deepEqual(problems, []);
  await context.close();
});

test('after one visit the page loads and runs without the network', async () => {
  const { page, context, problems } = await openPage('?lang=en');
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r));
  });
  await context.setOffline(true);
  const probe = (file) => page.evaluate((f) => fetch(f, { cache: 'no-store' }).then(() => 'answered', () => 'failed'), file);
  assert.equal(await probe('not-kept-' + Date.now()), 'failed', 'the network is off');
  // The browser reports that failed fetch on the console; it was the point of the probe.
  const failed = problems.findIndex((p) => /net::ERR_FAILED/.test(p));
  if (failed >= 0) problems.splice(failed, 1);
  assert.equal(await probe('keys.js?any'), 'answered', 'the worker answers from what it kept');
  await page.reload();
  await page.waitForFunction((m) => m.page && m.page.frames.length > 30, await pageModule(page));
  await page.waitForFunction(() => document.querySelectorAll('#demos a[href]').length === 3);
  // What installing it needs is kept too: the manifest and its icons, PNGs of their sizes.
  const icons = await page.evaluate(async () => {
    const manifest = await (await fetch('manifest.webmanifest')).json();
    return Promise.all(manifest.icons.map(async (icon) => {
      const png = new DataView(await (await fetch(icon.src)).arrayBuffer());
      return [icon.sizes, `${png.getUint32(16)}x${png.getUint32(20)}`, icon.type];
    }));
  });
  assert.deepEqual(icons, [['64x64', '64x64', 'image/png'], ['128x128', '128x128', 'image/png'],
    ['256x256', '256x256', 'image/png']]);
  await page.keyboard.press('End');
  await waitState(page, 'ended');
  await context.setOffline(false);
  assert.deepEqual(problems, []);
  await context.close();
});
