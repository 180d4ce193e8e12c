// The page under hostile use, in a headless Chromium: crafted and broken queries, a program
// that ends before it shows anything, recordings too long for a link, a recording that would
// hold the keyboard for years, frames of half a second of work, and a page kept by its
// service worker across a new build.
//
// Usage: node tests/web/page_faults_test.js   with GASBOX_SITE (the built page folder),
// GASBOX_NATIVE (a native gasbox that can run headless), GASBOX_WEB_OUT (a folder for files)
// and playwright-core on NODE_PATH.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const { readPng } = require('./png.js');
const {
  SITE, PAGE, serve, launch, openPage, pageModule, waitState, programFrames, waitFrames, programScreen,
  differingPixels, recordsBytes, tableEdit, HEAVY, KEY,
} = require('./page_driver.js');
// The page's own modules, ES modules, as the page loads them.
let toBase64Url, MAX_KEYS;
before(async () => ({ toBase64Url, MAX_KEYS } = await import('../../web/links.js')));

const NATIVE = path.resolve(process.env.GASBOX_NATIVE || 'build/web-native/app/gasbox');
const OUT = path.resolve(process.env.GASBOX_WEB_OUT || 'build/web-test');
const ALT_F5 = 0x6c00;

let site, browser;

before(async () => {
  fs.mkdirSync(OUT, { recursive: true });
  site = await serve(SITE);
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (site) await site.close();
});

const state = (page) => page.evaluate(async () => {
  const { page: gasboxPage } = await import('./gasbox-page.js');
  return {
    state: document.getElementById('status').dataset.state,
    status: document.getElementById('status').textContent,
    notice: document.getElementById('notice').hidden ? null :
      document.getElementById('notice').textContent,
    log: document.getElementById('log').textContent,
    ended: gasboxPage.run.ended,
    lang: document.documentElement.lang,
    canvas: [document.getElementById('screen').width, document.getElementById('screen').height],
  };
});

test('a crafted query is no language, one that cannot be read is left out with a message', async () => {
  // [query, the page's language, the notice (null: none), the canvas]
  const cases = [
    ['?lang=__proto__', 'en', null, [640, 480]],
    ['?lang=constructor', 'en', null, [640, 480]],
    ['?lang=toString&egalo', 'en', null, [640, 200]],
    ['?%', 'en', /cannot be read \(%\), so it was left out/, [640, 480]],
    ['?lang=%E0%A4%A', 'en', /cannot be read \(lang=%E0%A4%A\)/, [640, 480]],
    // What can be read still counts.
    ['?egalo&adapter=%ZZ&lang=ru', 'ru', /не читается \(adapter=%ZZ\)/, [640, 200]],
  ];
  for (const [query, lang, notice, canvas] of cases) {
    const { page, context, problems } = await openPage(browser, site.base, query,
      { options: { viewport: { width: 1400, height: 1100 }, locale: 'en-US' }, ready: 'page' });
    await waitState(page, 'running', 15000);
    const seen = await state(page);
    assert.equal(seen.lang, lang, `${query}: the language`);
    if (notice) assert.match(seen.notice || '', notice, `${query}: the message`);
    else assert.equal(seen.notice, null, `${query}: no message`);
    assert.deepEqual(seen.canvas, canvas, `${query}: the display mode`);
    assert.deepEqual(problems, [], query);
    await context.close();
  }
});

test('a program that ends before its display opens shows the ended state and its code', async () => {
  // [query, exit code, what the program said]; ?cga opens its display and then ends.
  const cases = [
    ['?adapter=<script>', 2, /GASBOX_ADAPTER=<script>: expected vga, ega, hercules or cga/],
    ['?--help&lang=en', 0, /^Usage: gasbox/],
    ['?--version', 0, /^gasbox \d/],
    ['?cga', 2, /./],
  ];
  for (const [query, code, said] of cases) {
    const { page, context, problems } = await openPage(browser, site.base, query, { ready: 'page' });
    await waitState(page, 'ended', 15000);
    const seen = await state(page);
    assert.equal(seen.ended, code, `${query}: the code`);
    assert.match(seen.status, new RegExp(`exit code ${code}\\b`), `${query}: the status line`);
    assert.match(seen.log, said, `${query}: the program's words are shown`);
    // It stays ended: nothing that comes later takes the state back.
    await page.waitForTimeout(300);
    assert.equal((await state(page)).state, 'ended', query);
    assert.deepEqual(problems, [], query);
    await context.close();
  }
});

test('a recording too long for a link is refused when shared, and its file is offered', async () => {
  // [records in the recording, a link is made]: the longest link the page plays, one more
  // key, and the recording of 70,003 keys that gave a link of 560,052 characters.
  const cases = [[MAX_KEYS, true], [MAX_KEYS + 1, false], [70003, false]];
  for (const [count, linked] of cases) {
    const { page, context, problems } = await openPage(browser, site.base, '?lang=en');
    const recording = recordsBytes(Array.from({ length: count }, (_, i) => [i % 7, 0x20]));
    // The program's recording file as the page finds it.
    await page.evaluate(async (bytes) => (await import('./gasbox-page.js')).page.run.module.FS.writeFile('/UNKNOWN.DEM',
      new Uint8Array(bytes)), Array.from(recording));
    await page.click('#share');
    const notice = await page.textContent('#notice');
    if (linked) {
      const link = await page.inputValue('#share-link');
      const played = await page.evaluate(async (l) => {
        const demo = (await import('./links.js')).demoFromHash(new URL(l).hash);
        return demo.bytes ? demo.bytes.length : demo.error;
      }, link);
      assert.equal(played, recording.length, `${count} keys: the page plays its own link`);
    } else {
      assert.ok(!(await page.$('#share-link')), `${count} keys: no link`);
      assert.match(notice, new RegExp(`cannot go into a link \\(it is longer than ${MAX_KEYS} keys\\)`),
        `${count} keys: the reason`);
      const [download] = await Promise.all([page.waitForEvent('download'),
        page.click('#share-download')]);
      assert.equal(download.suggestedFilename(), 'UNKNOWN.DEM');
      const saved = path.join(OUT, `refused-${count}.dem`);
      await download.saveAs(saved);
      assert.deepEqual(fs.readFileSync(saved), recording, `${count} keys: the file is the recording`);
    }
    assert.deepEqual(problems, [], `${count} keys`);
    await context.close();
  }
});

test('a key of the user\'s ends a replay that would hold the keyboard for years', async () => {
  // One record: Tab after 0xFFFFFFFF empty key tests.
  const endless = '#demo=' + toBase64Url(recordsBytes([[0xffffffff, KEY.TAB]]));
  assert.equal(endless, '#demo=_____wkA');
  // [the key, the state it leads to, whether frames still run]
  const cases = [
    ['End', 'ended', false],
    ['Tab', 'running', false],  // the program has it: the table waits for its keys
    ['Space', 'running', true],
    // Pause holds the replay and keeps it; the key that ends the pause goes nowhere.
    ['Pause', 'replaying', true],
  ];
  for (const [key, after, moving] of cases) {
    const { page, context, problems } = await openPage(browser, site.base, '?lang=en' + endless);
    await waitState(page, 'replaying');
    await page.keyboard.press(key);
    if (key === 'Pause') {
      await waitState(page, 'paused');
      await page.keyboard.press('Space');
    }
    await waitState(page, after, 5000);
    if (after === 'ended') assert.match(await page.textContent('#status'), /exit code 0/);
    await page.waitForTimeout(200);
    const frames = await programFrames(page);
    await page.waitForTimeout(500);
    assert.equal((await programFrames(page)) > frames, moving, `${key}: frames go on`);
    assert.equal((await state(page)).state, after, `${key}: the state stays`);
    assert.deepEqual(problems, [], key);
    await context.close();
  }
});

// The native program replaying a recording headless, to the screen where the replay ends.
function replayNatively(recording, name) {
  const file = path.join(OUT, name + '.dem');
  const picture = path.join(OUT, name + '.png');
  fs.writeFileSync(file, recording);
  const run = spawnSync(NATIVE, [], {
    cwd: OUT, encoding: 'utf8', timeout: 120000,
    env: Object.assign({}, process.env, {
      GASBOX_DISPLAY: 'headless', GASBOX_PLAYBACK: file, GASBOX_SNAPSHOT: picture,
      GASBOX_LANG: 'en',
    }),
  });
  assert.equal(run.status, 0, `native replay: ${run.stderr}`);
  return readPng(fs.readFileSync(picture));
}

// The page's answer to keys while it works: each key's delay from its event to the page's
// handler, for keys the program takes no notice of.
async function keyDelays(page, presses) {
  await page.evaluate(() => {
    window.keyDelays = [];
    document.getElementById('screen').addEventListener('keydown',
      (e) => window.keyDelays.push(performance.now() - e.timeStamp), true);
  });
  for (let i = 0; i < presses; ++i) {
    await page.keyboard.press('Shift');
    await page.waitForTimeout(50 + ((i * 37) % 90));
  }
  return page.evaluate(() => window.keyDelays);
}

test('in frames of half a second of work the page answers keys at once and draws the same', async () => {
  // [what, the table's edits]
  const cases = [
    ['the heaviest values', HEAVY],
    ['with the click', HEAVY.concat([['Sound', '1']])],
  ];
  for (const [what, edits] of cases) {
    // The edits, then Tab after a few frames: the table holds the screen still to compare.
    const run = tableEdit(edits);
    const stillAt = recordsBytes(run.concat([[4, KEY.TAB]]));
    const native = replayNatively(stillAt, 'heavy-' + edits.length);
    const { page, context, problems } = await openPage(browser, site.base,
      '?lang=en#demo=' + toBase64Url(stillAt), { ready: 'page' });
    await waitState(page, 'running', 60000);
    let differ = -1;
    for (let tries = 0; tries < 40 && differ !== 0; ++tries) {
      differ = differingPixels(await programScreen(page), native);
      if (differ) await page.waitForTimeout(250);
    }
    assert.equal(differ, 0, `${what}: pixels that differ from the native replay`);

    // The same frames running on: keys reach the page within a tenth of a second.
    await page.evaluate((l) => { window.location.hash = l; }, '#demo=' + toBase64Url(recordsBytes(run)));
    await page.waitForFunction((m) => m.page.runs === 2, await pageModule(page));
    await waitState(page, 'running', 60000);
    await waitFrames(page, 2);
    const work = await page.evaluate(async () => {
      const f = (await import('./gasbox-page.js')).page.frames;
      return f[f.length - 1].at - f[f.length - 2].at;
    });
    const delays = await keyDelays(page, 12);
    const worst = Math.max(...delays);
    const pressed = Date.now();
    await page.keyboard.press('End');
    await waitState(page, 'ended', 10000);
    console.log(`${what}: a frame ${work.toFixed(0)} ms, keys answered in at most ` +
      `${worst.toFixed(1)} ms, End acted in ${Date.now() - pressed} ms`);
    assert.ok(work > 200, `${what}: a frame of ${work} ms is not a long one`);
    assert.equal(delays.length, 12, `${what}: every key reached the page`);
    assert.ok(worst < 100, `${what}: a key waited ${worst} ms for the page`);
    assert.deepEqual(problems, [], what);
    await context.close();
  }
});

// ---- the service worker --------------------------------------------------------------------

test('the kept page follows a new build at once, and keeps each file once', async () => {
  // Files the browser may keep for an hour, as many servers say; the build counts up.
  let build = 1;
  const keeping = await serve(SITE, {
    headers: { 'Cache-Control': 'max-age=3600' },
    edit: (name, data) => {
      if (/\.html$/.test(name))
        return data.toString().replace('<head>', `<head><meta name="build" content="${build}">`);
      if (name === '/keys.js') return Buffer.concat([data, Buffer.from(`\n// build ${build}\n`)]);
      return data;
    },
  });
  const { page, context, problems } = await openPage(browser, keeping.base, '?lang=en');
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r));
  });
  const builds = () => page.evaluate(async () => {
    const html = document.querySelector('meta[name="build"]').content;
    const js = await (await fetch('keys.js')).text();
    return [html, js.match(/build (\d+)/)[1]].map(Number);
  });
  const kept = () => page.evaluate(async () => {
    const c = await caches.open('gasbox-1');
    return (await c.keys()).map((r) => new URL(r.url).pathname + new URL(r.url).search).sort();
  });
  assert.deepEqual(await builds(), [1, 1]);
  const first = await kept();

  build = 2;
  // Away and back to the same address: a visit, not a reload.
  await page.goto('about:blank');
  await page.goto(keeping.base + PAGE + '?lang=en');
  await page.waitForFunction((m) => m.page, await pageModule(page));
  assert.deepEqual(await builds(), [2, 2], 'the new build, both the page and its scripts');

  for (let q = 0; q < 40; ++q) {
    await page.goto(`${keeping.base}${PAGE}?q=${q}`, { waitUntil: 'domcontentloaded' });
  }
  await page.waitForFunction((m) => m.page, await pageModule(page));
  await page.waitForTimeout(300);
  const after = await kept();
  assert.deepEqual(after, first, 'forty visits with their own queries keep no more files');
  assert.ok(after.every((k) => !k.includes('?')), `kept under their paths: ${after}`);
  assert.deepEqual(problems, []);
  await context.close();
  await keeping.close();
});
