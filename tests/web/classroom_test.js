// The classroom view in a headless Chromium: its gas moves bit for bit as gasbox-sim's, one
// step is one frame, the CSV holds the bins the charts draw, a link restores its settings,
// old recording links still reach the classic screen, axe finds nothing serious on either
// page, the view fits a phone and two desktops, and it runs offline. And hostile use: links
// and changes the gas cannot run are refused and said, frames cut short are said, the page
// answers while its worker computes, a refused start leaves the run going on.
//
// Usage: node tests/web/classroom_test.js   with GASBOX_SITE (the built page folder), GASBOX_SIM
// (a native gasbox-sim), CHROMIUM (default /usr/bin/chromium) and GASBOX_WEB_OUT (a folder for
// the screenshots); playwright-core and axe-core on NODE_PATH.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const driver = require('./page_driver.js');
const { serve, launch, viewModule, pageModule } = driver;

const SITE = path.resolve(process.env.GASBOX_SITE || 'build/web/site');
const SIM = path.resolve(process.env.GASBOX_SIM || 'build/web-native/cli/gasbox-sim');
const OUT = path.resolve(process.env.GASBOX_WEB_OUT || 'build/web-test');
const AXE = require.resolve('axe-core/axe.min.js');

let served, base, browser;


before(async () => {
  fs.mkdirSync(OUT, { recursive: true });
  served = await serve(SITE);
  base = served.base;
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (served) await served.close();
});

const DESKTOP = { viewport: { width: 1366, height: 768 } };

function openView(address, options = DESKTOP) {
  return driver.openView(browser, base, address, options);
}

// Presses "Step one frame" `count` times as a user would (a click each), and waits for the
// gas's worker to answer them.
function step(page, count) {
  return page.evaluate(async (k) => {
    const b = document.getElementById('step');
    for (let i = 0; i < k; ++i) b.click();
    const view = (await import('./classroom.js')).view;
    await view.settled();
    return view.frames;
  }, count);
}

// Waits until the gas's worker has answered everything asked of it so far.
function settled(page) {
  return page.evaluate(async () => (await import('./classroom.js')).view.settled());
}

function disksNow(page) {
  return page.evaluate(async () => {
    await (await import('./classroom.js')).view.settled();
    const s = (await import('./classroom.js')).view.state;
    return { x: Array.from(s.x), y: Array.from(s.y), vx: Array.from(s.vx), vy: Array.from(s.vy) };
  });
}

// gasbox-sim's disks at the given frames, and its last line's time.
function simStates(args, frames) {
  const last = Math.max(...frames);
  const run = spawnSync(SIM, args.concat(['--frames', String(last), '--every', '1']), { encoding: 'utf8', maxBuffer: 1 << 28 });
  assert.equal(run.status, 0, run.stderr);
  const want = new Set(frames);
  const out = {};
  for (const line of run.stdout.split('\n').slice(1)) {
    if (!line) continue;
    const [f, , x, y, vx, vy] = line.split(',');
    if (!want.has(Number(f))) continue;
    const s = out[f] || (out[f] = { x: [], y: [], vx: [], vy: [] });
    s.x.push(Number(x)), s.y.push(Number(y)), s.vx.push(Number(vx)), s.vy.push(Number(vy));
  }
  return { states: out, time: Number(/time=(\S+)/.exec(run.stderr)[1]), stdout: run.stdout };
}

// The CSV's columns and rows, after its lines of settings (# ...).
function parseCsv(text) {
  const lines = text.trimEnd().split('\n').filter((l) => !l.startsWith('#'));
  const head = lines[0].split(',');
  return { head, rows: lines.slice(1).map((l) => Object.fromEntries(l.split(',').map((v, i) => [head[i], v]))) };
}

async function downloaded(page, button) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  return { name: download.suggestedFilename(), text: fs.readFileSync(await download.path(), 'utf8') };
}

test('the disks after 1,000 steps are gasbox-sim\'s bit for bit, and one more step is its next frame', async () => {
  const cases = [
    // n, R, g, t: the many-collision start, few fast disks, gravity pulling up.
    [25, 5, 1, 1.5],
    [3, 20, 0, 15],
    [12, 9.5, -2, 0.7],
  ];
  for (const [n, R, g, t] of cases) {
    const { page, context, problems } = await openView(`#n=${n}&R=${R}&g=${g}&t=${t}&run=0`);
    const sim = simStates(['--n', n, '--radius', R, '--gravity', g, '--frame-time', t].map(String), [1000, 1001]);
    assert.equal(await step(page, 1000), 1000);
    assert.deepEqual(await disksNow(page), sim.states[1000], `n=${n} R=${R} g=${g} t=${t}: frame 1000`);
    assert.equal(await step(page, 1), 1001, 'one step is one frame');
    assert.deepEqual(await disksNow(page), sim.states[1001], `n=${n}: frame 1001`);
    const shown = await page.evaluate(async () => [(await import('./classroom.js')).view.gas.counters().time,
      document.getElementById('counters').textContent]);
    assert.equal(shown[0], sim.time, 'the simulated time');
    assert.match(shown[1], /frames 1001$/);
    assert.equal(await page.evaluate(async () => (await import('./classroom.js')).view.playing), false, 'stepping leaves it paused');
    assert.deepEqual(problems, []);
    await context.close();
  }
});

test('the histogram CSV holds the charts\' bins, and they are gasbox-sim\'s disks binned', async () => {
  const frames = 300;
  const { page, context, problems } = await openView('#n=25&R=5&g=1&t=1.5&run=0');
  await step(page, frames);
  const sim = simStates(['--n', '25', '--radius', '5', '--gravity', '1', '--frame-time', '1.5'], [frames]);
  for (const accumulate of [true, false]) {
    if (!accumulate) await page.click('#acc');
    const csv = await downloaded(page, '#csv-hist');
    assert.equal(csv.name, 'gasbox-histograms.csv');
    const { head, rows } = parseCsv(csv.text);
    assert.deepEqual(head, ['quantity', 'lo', 'hi', 'count', 'density', 'maxwell', 'finite_n']);
    const charts = await page.evaluate(async () => (await import('./classroom.js')).view.shown.map((d) =>
      ({ key: d.key, lo: d.lo, hi: d.hi, counts: Array.from(d.counts), samples: d.samples })));
    assert.deepEqual(charts.map((c) => c.key), ['vx', 'speed', 'height']);
    for (const c of charts) {
      const mine = rows.filter((r) => r.quantity === c.key);
      assert.deepEqual(mine.map((r) => Number(r.count)), c.counts, `${c.key}: the CSV's counts are the chart's`);
      assert.equal(c.samples, accumulate ? 25 * frames : 25, `${c.key}: samples`);
      const mass = mine.reduce((a, r) => a + Number(r.density) * (Number(r.hi) - Number(r.lo)), 0);
      assert.ok(Math.abs(mass - 1) < 1e-6, `${c.key}: the densities sum to ${mass}`);
      const law = mine.reduce((a, r) => a + Number(r.maxwell) * (Number(r.hi) - Number(r.lo)), 0);
      assert.ok(law > 0.95 && law <= 1 + 1e-9, `${c.key}: the law's mass in the range is ${law}`);
      // The same disks binned here from gasbox-sim's states over the chart's exact edges.
      const values = [];
      for (const line of sim.stdout.split('\n').slice(1)) {
        if (!line) continue;
        const [f, , , y, vx, vy] = line.split(',').map(Number);
        if (accumulate ? f < 1 : f !== frames) continue;
        values.push(c.key === 'vx' ? vx : c.key === 'speed' ? Math.sqrt(vx * vx + vy * vy) : y);
      }
      const counts = new Array(40).fill(0);
      for (const v of values) {
        let j = Math.floor((v - c.lo) / (c.hi - c.lo) * 40 * 128);
        j = Math.min(40 * 128 - 1, Math.max(0, j));
        counts[Math.floor(j / 128)] += 1;
      }
      assert.deepEqual(c.counts, counts, `${c.key}: gasbox-sim's disks in the chart's bins`);
    }
  }
  const png = await page.evaluate(async () => {
    const view = (await import('./classroom.js')).view;
    return new Promise((resolve) => view.picture().toBlob(
      async (b) => resolve(Array.from(new Uint8Array(await b.arrayBuffer()).slice(0, 24))), 'image/png'));
  });
  const side = await page.evaluate(() => document.getElementById('box').height);
  assert.deepEqual(png.slice(1, 4), [80, 78, 71], 'a PNG');
  assert.ok(Buffer.from(png).readUInt32BE(20) > side, 'the picture is the box with the settings under it');
  assert.equal((await downloaded(page, '#png')).name, 'gasbox-classroom.png');
  const readouts = parseCsv((await downloaded(page, '#csv-read')).text);
  assert.deepEqual(readouts.head, ['name', 'value', 'error']);
  const value = Object.fromEntries(readouts.rows.map((r) => [r.name, Number(r.value)]));
  assert.equal(value.frames, frames);
  assert.equal(value.n, 25);
  assert.ok(value.kT > 0 && value.pressure_bottom > value.pressure_top, 'gravity presses on the floor');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a value past an accumulating histogram\'s range widens it and every count stays exact', async () => {
  const { page, context, problems } = await openView('#run=0');
  const cases = await page.evaluate(async () => {
    const { Histogram, BINS } = await import('./classroom-histograms.js');
    const out = [];
    // A centred range (vx) and a one-sided one (speed), each from a range far too narrow, the
    // values spreading slowly, so each widening merges bins already counted.
    const spread = (i) => 0.02 + (i / 20000) ** 2;
    for (const [mode, lo, hi, f] of [['centre', -1, 1, (i) => 37 * spread(i) * Math.sin(i * 0.7311)],
      ['low', 0, 0.5, (i) => 9.3 * spread(i) * ((i * 0.618034) % 1)]]) {
      const h = new Histogram(lo, hi, mode);
      const values = Array.from({ length: 20000 }, (_, i) => f(i + 1));
      values.forEach((v) => h.add(v));
      const direct = new Array(BINS).fill(0);
      for (const v of values) direct[Math.min(BINS - 1, Math.floor((v - h.lo) / (h.hi - h.lo) * BINS))] += 1;
      out.push({ mode, lo: h.lo, hi: h.hi, counts: Array.from(h.counts()), direct, samples: h.samples });
    }
    return out;
  });
  for (const c of cases) {
    assert.ok(c.hi - c.lo >= (c.mode === 'centre' ? 64 : 8), `${c.mode}: widened to ${c.lo}..${c.hi}`);
    assert.deepEqual(c.counts, c.direct, `${c.mode}: the counts of the widened range`);
    assert.equal(c.samples, 20000);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('a link restores the settings; values a start cannot take are bounded and said', async () => {
  const cases = [
    // link, then n, R, g, t, steps, colour, trace, accumulate as the controls show them
    ['#n=7&R=12.5&g=0.5&t=0.75&steps=2&colour=0&trace=1&acc=0', ['7', '12.5', '0.5', '0.75', '2', false, true, false], ''],
    ['#n=4&eta=0.1&g=0', ['4', '22.84', '0', '1.5', '1', true, false, true], ''],
    ['#n=99&R=1', ['99', '1', '1', '1.5', '1', true, false, true], ''],
    ['#n=1000000&R=0.05&run=0', ['100000', '0.05', '1', '1.5', '1', true, false, true], /At most 100000 disks/],
    ['#n=25&R=30', ['25', '20.83', '1', '1.5', '1', true, false, true], /R is at most 20\.8/],
    ['#n=abc&R=&g=Infinity', ['25', '5', '1', '1.5', '1', true, false, true], ''],
  ];
  const controls = (page) => page.evaluate(() => ['n', 'R', 'g', 't', 'steps'].map((id) => document.getElementById(id).value)
    .concat(['colour', 'trace', 'acc'].map((id) => document.getElementById(id).checked)));
  for (const [link, want, note] of cases) {
    const { page, context, problems } = await openView(link);
    const seen = await controls(page);
    seen[1] = String(Number(Number(seen[1]).toPrecision(4)));
    assert.deepEqual(seen, want, link);
    if (note) assert.match(await page.textContent('#note'), note, link);
    assert.deepEqual(problems, []);
    await context.close();
  }
  // Changed on the page, shared, and opened afresh: the same settings and the same gas.
  const { page, context, problems } = await openView('#run=0');
  await page.fill('#n', '9');
  await page.dispatchEvent('#n', 'change');
  await page.fill('#g', '2.5');
  await page.dispatchEvent('#g', 'change');
  await page.click('#trace');
  await settled(page);
  await page.click('#share');
  const link = await page.inputValue('#share-link');
  const before = await controls(page);
  await step(page, 50);
  const disks = await disksNow(page);
  const again = await openView(link.slice(base.length) + '&run=0');
  assert.deepEqual(await controls(again.page), before, link);
  const russian = await again.page.getAttribute('#lang a[hreflang="ru"]', 'href');
  assert.equal(new URL(russian, base).hash, new URL(link).hash, 'another language keeps the settings');
  await step(again.page, 50);
  assert.deepEqual(await disksNow(again.page), disks, 'the same gas after 50 frames');
  assert.deepEqual(problems.concat(again.problems), []);
  await again.context.close();
  await context.close();
});

test('beyond 25 disks the many-disk gas runs in the box; what it cannot hold is refused and said', async (t) => {
  const probe = await openView('#run=0');
  const most = await probe.page.evaluate(async () => (await import('./classroom.js')).view.gas.maxDisks);
  await probe.context.close();
  if (most <= 25) {
    t.skip('this build\'s module has no many-disk gas');
    return;
  }
  const { page, context, problems } = await openView('#n=2000&eta=0.3&g=1&t=0.2&run=0');
  await step(page, 20);
  const seen = await page.evaluate(async () => {
    const v = (await import('./classroom.js')).view, s = v.state, R = v.p.R;
    let outside = 0;
    for (let i = 0; i < s.n; ++i)
      if (!(s.x[i] >= R - 1e-9 && s.x[i] <= 256 - R + 1e-9 && s.y[i] >= R - 1e-9 && s.y[i] <= 256 - R + 1e-9)) outside += 1;
    const c = v.gas.counters();
    return { n: s.n, outside, collisions: c.collisions, walls: c.wallHits, drift: v.readouts().drift,
      engine: document.getElementById('engine').textContent, samples: v.shown.map((d) => d.samples) };
  });
  assert.equal(seen.n, 2000);
  assert.equal(seen.outside, 0, 'every disk in the box');
  assert.ok(seen.collisions > 0 && seen.walls > 0, 'collisions and wall hits counted');
  assert.ok(Math.abs(seen.drift) < 1e-9, `energy drift ${seen.drift}`);
  assert.match(seen.engine, /many-disk/);
  assert.deepEqual(seen.samples, [40000, 40000, 40000]);
  await page.evaluate(() => { window.location.hash = '#n=2000&R=5&run=0'; });
  await page.waitForFunction(() => /do not fit/.test(document.getElementById('note').textContent));
  assert.equal(await page.evaluate(async () => (await import('./classroom.js')).view.gas.n), 2000, 'the last gas goes on');
  assert.deepEqual(problems, []);
  await context.close();
});

test('heating scales every speed by 1.1, the kinetic energy by 1.21, and the gas goes on exactly', async () => {
  const { page, context, problems } = await openView('#n=25&R=5&g=1&t=1.5&run=0');
  await step(page, 20);
  const kinetic = () => page.evaluate(async () => {
    await (await import('./classroom.js')).view.settled();
    const s = (await import('./classroom.js')).view.state;
    let e = 0;
    for (let i = 0; i < s.n; ++i) e += (s.vx[i] * s.vx[i] + s.vy[i] * s.vy[i]) / 2;
    return e;
  });
  const e0 = await kinetic();
  await page.click('#heat');
  assert.ok(Math.abs(await kinetic() / e0 - 1.21) < 1e-12, 'heated');
  await page.click('#cool');
  await page.click('#cool');
  assert.ok(Math.abs(await kinetic() / e0 - 1 / 1.21) < 1e-12, 'cooled');
  await step(page, 200);
  await settled(page);
  const drift = await page.evaluate(async () => (await import('./classroom.js')).view.readouts().drift);
  assert.ok(Math.abs(drift) < 1e-9, `the energy holds after cooling: drift ${drift}`);
  assert.deepEqual(problems, []);
  await context.close();
});

test('the view speaks the browser\'s language or the one asked for', async () => {
  const cases = [
    ['', 'ru-RU', 'ru', 'Сначала'],
    ['', 'de-DE', 'en', 'Restart'],
    ['?lang=en', 'ru-RU', 'en', 'Restart'],
    ['?lang=ru', 'en-US', 'ru', 'Сначала'],
    ['?lang=constructor', 'en-US', 'en', 'Restart'],
  ];
  for (const [query, locale, lang, restart] of cases) {
    const { page, context, problems } = await openView(query, Object.assign({}, DESKTOP, { locale }));
    const seen = await page.evaluate(async () => [document.documentElement.lang, document.getElementById('restart').textContent,
      document.querySelectorAll('#tries button').length, (await import('./classroom.js')).view.texts.tries.length]);
    assert.deepEqual(seen.slice(0, 2), [lang, restart], `${query} in ${locale}`);
    assert.ok(seen[2] >= 5 && seen[2] === seen[3], `${seen[2]} experiments listed of ${seen[3]}`);
    assert.deepEqual(problems, []);
    await context.close();
  }
});

test('old recording links reach the classic screen; each page links to the other', async () => {
  const { page, context, problems } = await openView('?lang=en');
  assert.equal(await page.getAttribute('#classic', 'href'), 'classic.html?lang=en');
  await page.click('#classic');
  await page.waitForFunction((m) => m.page && m.page.frames.length > 5, await pageModule(page));
  assert.equal(await page.getAttribute('#classroom', 'href'), './?lang=en');
  assert.equal(await page.textContent('#classroom'), 'Classroom view');
  await page.click('#classroom');
  await page.waitForFunction((m) => m.view, await viewModule(page));
  // A demo link made for the old address: the classic screen with the recording kept.
  const hash = '#demo=' + fs.readFileSync(path.join(SITE, 'demos', 'click.dem')).toString('base64url');
  await page.goto(base + '?lang=ru' + hash);
  await page.waitForFunction((m) => m.page && m.page.frames.length > 5, await pageModule(page));
  const at = new URL(page.url());
  assert.equal(at.pathname, '/classic.html');
  assert.equal(at.search, '?lang=ru');
  assert.equal(await page.textContent('#classroom'), 'Вид для класса');
  await page.waitForFunction(() => /Щелчки|click/i.test(document.getElementById('status').textContent) ||
    document.getElementById('status').textContent.length > 0);
  assert.deepEqual(problems, []);
  await context.close();
});

test('axe finds no serious or critical violation on either page', async () => {
  for (const address of ['?lang=en', '?lang=ru', 'classic.html?lang=en']) {
    const { page, context, problems } = await (address.startsWith('classic')
      ? (async () => {
        const context = await browser.newContext(DESKTOP);
        const page = await context.newPage();
        await page.goto(base + address);
        await page.waitForFunction((m) => m.page && m.page.frames.length > 5, await pageModule(page));
        return { page, context, problems: [] };
      })()
      : openView(address));
    if (!address.startsWith('classic')) {
      await page.click('#chart-vx ~ details summary');  // the table of bins, open
      await page.waitForTimeout(1100);
    }
    await page.addScriptTag({ path: AXE });
    const found = await page.evaluate(async () => (await window.axe.run(document)).violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
    assert.deepEqual(found, [], address);
    assert.deepEqual(problems, []);
    await context.close();
  }
});

test('every control is reached by Tab, shows its focus, and works from the keyboard', async () => {
  const { page, context, problems } = await openView('#n=25&R=5&g=1&t=1.5');
  const reached = new Set();
  const outlineMissing = [];
  for (let i = 0; i < 60; ++i) {
    await page.keyboard.press('Tab');
    const [id, outline] = await page.evaluate(() => {
      const e = document.activeElement;
      const s = getComputedStyle(e);
      return [e.id || e.tagName, s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 2];
    });
    reached.add(id);
    if (!outline && id !== 'BODY') outlineMissing.push(id);  // past the last control: the browser's own
  }
  for (const id of ['n', 'R', 'eta', 'g', 't', 'steps', 'play', 'step', 'restart', 'heat', 'cool', 'reset',
    'colour', 'trace', 'acc', 'csv-hist', 'csv-read', 'png', 'share', 'classic', 'try-1', 'try-5'])
    assert.ok(reached.has(id), `Tab reaches #${id}`);
  assert.deepEqual(outlineMissing, [], 'a visible focus on each');
  await page.focus('#play');
  await page.keyboard.press('Space');
  assert.equal(await page.evaluate(async () => (await import('./classroom.js')).view.playing), false, 'Space pauses');
  await page.focus('#step');
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'step');
  await page.focus('#n');
  await page.fill('#n', '10');
  await page.keyboard.press('Tab');
  await settled(page);
  assert.equal(await page.evaluate(async () => (await import('./classroom.js')).view.gas.n), 10, 'n typed and left');
  await page.fill('#n', '');
  await page.keyboard.press('Tab');
  await settled(page);
  assert.deepEqual(await page.evaluate(async () => [(await import('./classroom.js')).view.gas.n, document.getElementById('n').value]),
    [10, '10'], 'an empty field: n stays');
  assert.deepEqual(problems, []);
  await context.close();
});

test('the readouts speak politely, at most once a second', async () => {
  const { page, context, problems } = await openView('#n=25&R=5&g=1&t=1.5');
  const times = await page.evaluate(() => new Promise((resolve) => {
    const region = document.querySelector('[aria-live="polite"]');
    const seen = [];
    new MutationObserver(() => seen.push(performance.now())).observe(region, { subtree: true, childList: true, characterData: true });
    setTimeout(() => resolve(seen), 4500);
  }));
  assert.ok(times.length >= 3, `the readouts changed ${times.length} times in 4.5 s`);
  const gaps = times.slice(1).map((t, i) => t - times[i]);
  assert.ok(Math.min(...gaps) >= 950, `gaps ${gaps.map(Math.round)}`);
  assert.deepEqual(problems, []);
  await context.close();
});

test('the view fits a phone and two desktops: nothing sideways, text readable, the main parts in view', async () => {
  const sizes = [
    [390, 844, { isMobile: true, hasTouch: true, deviceScaleFactor: 2 }],
    [1366, 768, {}],
    [1920, 1080, {}],
  ];
  for (const [width, height, extra] of sizes) {
    const { page, context, problems } = await openView('#n=25&R=5&g=1&t=1.5', Object.assign({ viewport: { width, height } }, extra));
    await page.waitForTimeout(1500);
    await page.screenshot({ path: path.join(OUT, `classroom-${width}x${height}.png`) });
    const m = await page.evaluate(() => {
      const box = (id) => { const r = document.getElementById(id).getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
      let smallest = 99, where = '';
      for (const e of document.querySelectorAll('body *')) {
        if (![...e.childNodes].some((c) => c.nodeType === 3 && c.textContent.trim())) continue;
        if (e.closest('.visually-hidden, [hidden]') || e.getClientRects().length === 0) continue;
        const size = parseFloat(getComputedStyle(e).fontSize);
        if (size < smallest) smallest = size, where = e.id || e.tagName;
      }
      return {
        scroll: document.documentElement.scrollWidth, smallest, where,
        parts: ['box', 'chart-vx', 'chart-speed', 'chart-height', 'controls'].map((id) => [id, box(id)]),
      };
    });
    assert.ok(m.scroll <= width, `${width}: the page is ${m.scroll} wide`);
    assert.ok(m.smallest >= 12, `${width}: text of ${m.smallest} px at ${m.where}`);
    const charts = m.parts.filter(([id]) => id.startsWith('chart'));
    if (width < 1000) {
      for (let i = 1; i < charts.length; ++i)
        assert.ok(charts[i][1][1] >= charts[i - 1][1][3], `${width}: ${charts[i][0]} below ${charts[i - 1][0]}`);
    } else {
      for (const [id, [l, t, r, b]] of m.parts)
        assert.ok(l >= 0 && t >= 0 && r <= width && b <= height, `${width}x${height}: #${id} at ${[l, t, r, b].map(Math.round)}`);
    }
    assert.deepEqual(problems, []);
    await context.close();
  }
});

test('after one visit both pages load and run without the network', async () => {
  const { page, context, problems } = await openView('?lang=en');
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r));
  });
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction((m) => m.view && m.view.frames > 10, await viewModule(page));
  await page.goto(base + 'classic.html?lang=en');
  await page.waitForFunction((m) => m.page && m.page.frames.length > 10, await pageModule(page));
  await context.setOffline(false);
  assert.deepEqual(problems, []);
  await context.close();
});

// How long the page takes to answer a click: Pause pressed, and the state said.
async function answerTime(page) {
  const from = Date.now();
  await page.click('#play');
  await page.waitForFunction(() => document.getElementById('state').textContent === 'Paused', null, { timeout: 5000 });
  const ms = Date.now() - from;
  await page.click('#play');
  return ms;
}

function viewNow(page) {
  return page.evaluate(async () => {
    const v = (await import('./classroom.js')).view;
    return { n: v.gas.n, frames: v.frames, energy: v.gas.counters().energy, note: document.getElementById('note').textContent,
      counters: document.getElementById('counters').textContent, pressure: document.getElementById('r-pressure').textContent };
  });
}

test('links the gas cannot run are refused naming the value; the rest run frames cut short and said, and the page answers', async () => {
  const cases = [
    // link, the note, the disks that run, whether frames are cut short, the pressure's text
    ['#g=1e308', /cannot start: g = 1e\+308 is too strong/, 25, false],
    ['#n=50&R=1&g=1e300', /cannot start: g = 1e\+300 is too strong/, 25, false],
    ['#n=26&R=1&t=1e300', /cannot start: t = 1e\+300/, 25, false],
    ['#n=50&R=1&g=1e15', /^$/, 50, true],
    ['#n=50&R=1&g=1e30', /^$/, 50, true],
    ['#n=26&R=1&t=1e6', /^$/, 26, true],
    ['#n=0x10', /n = .0x10. is not a decimal number/, 25, false],
    ['#n=-5', /n = -5 refused/, 25, false],
    ['#n=1e6', /At most 100000 disks/, 25, false],
    ['#t=0', /^$/, 25, false, /nothing measured yet/],
  ];
  for (const [link, note, n, cut, pressure] of cases) {
    const { page, context, problems } = await openView('?lang=en' + link);
    await page.waitForFunction(async () => (await import('./classroom.js')).view.frames >= 3, null, { timeout: 15000 });
    const ms = await answerTime(page);
    assert.ok(ms < 1000, `${link}: a click answered in ${ms} ms`);
    await page.waitForTimeout(1100);  // the readouts once a second
    const seen = await viewNow(page);
    assert.match(seen.note, note, link);
    assert.equal(seen.n, n, link);
    assert.equal(/frames cut short/.test(seen.counters), cut, `${link}: ${seen.counters}`);
    assert.ok(Number.isFinite(seen.energy), `${link}: energy ${seen.energy}`);
    if (pressure) assert.match(seen.pressure, pressure, link);
    else assert.doesNotMatch(seen.pressure, /\u2014/, `${link}: ${seen.pressure}`);
    assert.deepEqual(problems, []);
    await context.close();
  }
});

test('heating without end: the page answers, frames are cut short, the pressure still measures, and an overflow is refused', async () => {
  const clicks = (page, id, k) => page.evaluate(([id, k]) => {
    const b = document.getElementById(id);
    for (let i = 0; i < k; ++i) b.click();
  }, [id, k]);
  // 200 heatings of 30 disks: each frame then holds millions of events.
  {
    const { page, context, problems } = await openView('?lang=en#n=30&R=1');
    await clicks(page, 'heat', 200);
    await settled(page);
    const before = (await viewNow(page)).frames;
    const ms = await answerTime(page);
    assert.ok(ms < 1000, `after 200 heatings a click answered in ${ms} ms`);
    await page.waitForFunction((f) => import('./classroom.js').then((m) => m.view.frames >= f + 2), before, { timeout: 15000 });
    assert.match((await viewNow(page)).counters, /frames cut short/);
    assert.deepEqual(problems, []);
    await context.close();
  }
  // Heated 400 times and cooled as often: new wall hits still measure (the floor carries the
  // weight, about n g / L), not lost in totals since the start.
  {
    const { page, context, problems } = await openView('?lang=en#n=25&R=5&g=1&t=1.5');
    await clicks(page, 'heat', 400);
    await clicks(page, 'cool', 400);
    await settled(page);
    await page.waitForTimeout(8000);
    const r = await page.evaluate(async () => (await import('./classroom.js')).view.readouts());
    const weight = 25 * 1 / (256 - 10);
    assert.ok(r.pressure[2] > 0.5 * weight && r.pressure[2] < 2 * weight, `the floor's pressure ${r.pressure[2]}`);
    assert.ok(r.error[2] > 0, `its error ${r.error[2]}`);
    // 4,000 heatings: those past what the numbers hold are refused and said.
    await clicks(page, 'heat', 4000);
    await settled(page);
    await page.waitForTimeout(1100);
    const seen = await viewNow(page);
    assert.match(seen.note, /Not taken: the speeds would overflow/);
    assert.ok(Number.isFinite(seen.energy), `energy ${seen.energy}`);
    assert.doesNotMatch(await page.textContent('#r-kT'), /\u2014/);
    assert.deepEqual(problems, []);
    await context.close();
  }
});

test('the pictures and frames a second are said once a whole second is measured, never as 0 frames after a load or a restart', async () => {
  const { page, context, problems } = await openView('?lang=en#n=25&R=5');
  const whole = /^[0-9]+ pictures a second, [1-9][0-9]* frames a second$/;
  for (const start of [null, '#restart']) {
    if (start) await page.click(start);
    // What the line says every tenth of a second for the first three: nothing, then whole
    // figures, within two seconds.
    const seen = await page.evaluate(() => new Promise((done) => {
      const out = [];
      const at = setInterval(() => {
        out.push(document.getElementById('pps').textContent);
        if (out.length === 30) { clearInterval(at); done(out); }
      }, 100);
    }));
    const wrong = seen.filter((s) => s !== '' && !whole.test(s));
    assert.deepEqual(wrong, [], `${start || 'the load'}: ${seen.join(' | ')}`);
    assert.ok(seen.slice(20).every((s) => whole.test(s)), `${start || 'the load'}: ${seen.join(' | ')}`);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('a start refused leaves the run going on; another language comes in place, the run going on', async () => {
  const { page, context, problems } = await openView('?lang=en#n=25&R=5');
  await page.evaluate(() => { window.sameDocument = true; });
  await page.waitForFunction(async () => (await import('./classroom.js')).view.frames >= 30);
  const before = (await viewNow(page)).frames;
  await page.fill('#n', '1000');
  await page.dispatchEvent('#n', 'change');
  await page.waitForFunction(() => /cannot start/.test(document.getElementById('note').textContent));
  await settled(page);
  let seen = await viewNow(page);
  assert.ok(seen.frames >= before, `frames ${before}, then ${seen.frames}: the run went on`);
  assert.equal(seen.n, 25);
  assert.equal(await page.inputValue('#n'), '25', 'the field shows the run');
  await page.click('#lang a[hreflang="ru"]');
  await page.waitForFunction(() => document.getElementById('restart').textContent === 'Сначала');
  const after = await viewNow(page);
  assert.ok(after.frames >= seen.frames, `frames ${seen.frames}, then ${after.frames} in Russian`);
  assert.match(after.note, /С такими значениями не начать/, 'the note said again in Russian');
  assert.deepEqual(await page.evaluate(() => [window.sameDocument, document.documentElement.lang,
    new URLSearchParams(location.search).get('lang'), location.hash.includes('n=25')]), [true, 'ru', 'ru', true]);
  assert.deepEqual(problems, []);
  await context.close();
});

test('at 100,000 disks no task of the page\'s own holds it over 100 ms, and the picture comes at once', async (t) => {
  const probe = await openView('#run=0');
  const most = await probe.page.evaluate(async () => (await import('./classroom.js')).view.gas.maxDisks);
  await probe.context.close();
  if (most < 100000) {
    t.skip('this build\'s module runs fewer disks');
    return;
  }
  const { page, context, problems } = await openView('?lang=en#n=100000&R=0.1');
  await page.waitForTimeout(1000);
  const r = await page.evaluate(() => new Promise((resolve) => {
    const long = [];
    const seen = new PerformanceObserver((l) => { for (const e of l.getEntries()) long.push(Math.round(e.duration)); });
    seen.observe({ type: 'longtask' });
    // The observer sees a task of 150 ms of the test's own: it would see the page's.
    setTimeout(() => {
      const from = performance.now();
      while (performance.now() - from < 150);
    }, 0);
    setTimeout(async () => {
      const own = long.splice(0);
      const v = (await import('./classroom.js')).view;
      const frames = v.frames;
      setTimeout(() => { seen.disconnect(); resolve({ own, long, frames: v.frames - frames }); }, 8000);
    }, 500);
  }));
  assert.ok(r.own.length === 1 && r.own[0] >= 150, `the test's own long task seen: ${r.own}`);
  assert.deepEqual(r.long, [], 'no long task while 100,000 disks run');
  assert.ok(r.frames >= 2, `${r.frames} frames in 8 s`);
  const ms = await answerTime(page);
  assert.ok(ms < 1000, `a click answered in ${ms} ms`);
  const png = await page.evaluate(async () => {
    const v = (await import('./classroom.js')).view, from = performance.now();
    await new Promise((done) => v.picture().toBlob(done, 'image/png'));
    return performance.now() - from;
  });
  assert.ok(png < 2000, `the picture took ${png} ms`);
  assert.deepEqual(problems, []);
  await context.close();
});

test('numbers as a class reads them: plain decimals or scale words, never an exponent; in Russian a decimal comma, the point kept in files, links and fields', async () => {
  const { page, context, problems } = await openView('?lang=ru#n=25&R=2.5&g=1&t=1.5&run=0');
  // The page's own formatting, at either mark (the page's Russian comma set back after).
  const formatted = await page.evaluate(async () => {
    const m = await import('./classroom-numbers.js');
    const cases = [[2.4e-9, 2], [0.000123456, 4], [12.5, 4], [-0.5, 3], [1234567, 4], [65536, 4], [0.06104, 4], [0, 4], [NaN, 4]];
    const out = {};
    for (const mark of ['.', ',']) {
      m.setDecimalMark(mark);
      out[mark] = cases.map(([x, d]) => m.fmt(x, d));
      out[mark + 'values'] = m.readable({ R: 2.5, n: 25, text: '1.5' });
    }
    return out;
  });
  assert.deepEqual(formatted['.'], ['2.4\u2009n', '0.0001235', '12.5', '-0.5', '1.235\u2009M', '65540', '0.06104', '0', '\u2014']);
  assert.deepEqual(formatted[','], ['2,4\u2009n', '0,0001235', '12,5', '-0,5', '1,235\u2009M', '65540', '0,06104', '0', '\u2014']);
  assert.deepEqual(formatted['.values'], { R: 2.5, n: 25, text: '1.5' });
  assert.deepEqual(formatted[',values'], { R: '2,5', n: '25', text: '1.5' });
  await step(page, 60);
  await page.click('#tab-dist');
  await page.click('details:has(#table-vx) > summary');
  const shown = await page.evaluate(async () => {
    (await import('./classroom.js')).view.draw(true);
    const text = (id) => document.getElementById(id).textContent;
    return {
      readouts: ['r-kT', 'r-pressure', 'r-ideal', 'r-henderson', 'r-energy', 'g-kT-value', 'g-p-value'].map(text),
      cells: [...document.querySelectorAll('#table-vx td')].map((td) => td.textContent),
      chart: document.getElementById('chart-vx').getAttribute('aria-label'),
      R: document.getElementById('R').value,
    };
  });
  for (const t of [...shown.readouts, ...shown.cells, shown.chart]) {
    assert.doesNotMatch(t, /\d\.\d|\de[-+]?\d/, `a point or an exponent in "${t}"`);
  }
  assert.match(shown.readouts[0], /^\d+,\d+ /, shown.readouts[0]);
  assert.ok(shown.cells.length === 200 && shown.cells.filter((t) => /\d,\d/.test(t)).length > 100, shown.cells.slice(0, 10).join(' | '));
  assert.match(shown.readouts[3], /η = 0,[0-9]+/);
  // A field, a link and the files keep the point.
  assert.equal(shown.R, '2.5');
  await page.click('#share');
  assert.match(await page.inputValue('#share-link'), /[#&]R=2\.5&/);
  for (const button of ['#csv-hist', '#csv-read']) {
    const { head, rows } = parseCsv((await downloaded(page, button)).text);
    assert.ok(rows.length > 5, button);
    for (const r of rows) {
      assert.equal(Object.keys(r).length, head.length, `${button}: ${JSON.stringify(r)}`);
      for (const k of head.slice(1)) if (r[k] !== '') assert.ok(r[k] === 'nan' || isFinite(Number(r[k])), `${button}: ${k} = ${r[k]}`);
    }
    assert.ok(rows.some((r) => /^-?\d+\.\d+$/.test(r[head[1]]) || /^-?\d+\.\d+$/.test(r[head[2]])), `${button}: decimals with a point`);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('small disks drawn by WebGL are the stamp\'s pixels, in the palettes\' colours alone', async (t) => {
  const { page, context, problems } = await openView('?lang=en#n=20000&R=0.5&run=0');
  if (!(await page.evaluate(async () => !!(await import('./classroom.js')).view.box.disks))) {
    t.skip('no WebGL in this browser');
    await context.close();
    return;
  }
  // Radii of under one to four pixels, by speed, by order, and one colour; n = 20000 at
  // R = 0.5 puts disks against every wall.
  const cases = [['#n=20000&R=0.5&run=0', {}], ['#n=2000&R=1.6&run=0', {}], ['#n=2000&R=1.6&run=0', { order: true }],
    ['#n=5000&R=0.3&colour=0&run=0', {}]];
  for (const [link, set] of cases) {
    await page.evaluate((l) => { window.location.hash = l.slice(1); }, link);
    await page.waitForFunction(async (n) => {
      const v = (await import('./classroom.js')).view;
      return v.gas.n === n && v.frames === 0;
    }, Number(/n=(\d+)/.exec(link)[1]));
    const r = await page.evaluate(async (o) => {
      const v = (await import('./classroom.js')).view;
      await v.settled();
      if (o.order) v.order = true;
      const grid = v.grid;
      v.grid = false;  // its lines and numbers drawn over the disks
      const box = document.getElementById('box');
      const picture = (by) => {
        v.box.by = by;
        v.box.draw();
        return { by: v.box.drawnBy, data: box.getContext('2d').getImageData(0, 0, box.width, box.height).data };
      };
      const gl = picture('webgl'), flat = picture('2d');
      v.box.by = null;
      v.order = false;
      v.grid = grid;
      let differ = 0, inked = 0;
      const colours = new Set();
      for (let i = 0; i < gl.data.length; i += 4) {
        if (gl.data[i] !== flat.data[i] || gl.data[i + 1] !== flat.data[i + 1] || gl.data[i + 2] !== flat.data[i + 2]) differ += 1;
        const c = (gl.data[i] << 16) | (gl.data[i + 1] << 8) | gl.data[i + 2];
        if (c !== 0xffffff) { inked += 1; colours.add(c); }
      }
      return { by: [gl.by, flat.by], differ, inked, colours: [...colours].map((c) => '#' + c.toString(16).padStart(6, '0')) };
    }, set);
    assert.deepEqual(r.by, ['webgl', '2d'], link);
    assert.equal(r.differ, 0, `${link}: pixels that differ between WebGL and the stamp`);
    assert.ok(r.inked >= Number(/n=(\d+)/.exec(link)[1]) / 2, `${link}: ${r.inked} pixels of disks`);
    const palette = set.order
      ? ['#e0701f', '#e39a3a', '#cdb04a', '#9cb85a', '#5fa77f', '#3b8fa3', '#2e67ad', '#22398a']
      : /colour=0/.test(link) ? ['#2f6fc0']
        : ['#2c3e94', '#2f6fc0', '#2a9fb8', '#3bb07a', '#9cbf2f', '#e0b22a', '#e07b22', '#c7362b'];
    assert.deepEqual(r.colours.filter((c) => !palette.includes(c)), [], `${link}: colours outside the palette`);
    assert.ok(r.colours.length >= Math.min(palette.length, 4), `${link}: ${r.colours}`);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('the running view keeps at most one batch queued ahead; a pause, a step and a change stop it at once', async () => {
  // Frames of about a tenth of a second, three a batch.
  const { page, context, problems } = await openView('?lang=en#n=20000&R=0.5&t=1&steps=3');
  await page.evaluate(async () => {
    const v = (await import('./classroom.js')).view, gas = v.gas;
    const request = gas.request.bind(gas), receive = gas.receive.bind(gas);
    // The batches on their way, as each is sent and each answer comes.
    window.ahead = 0;
    gas.request = (msg, on) => {
      request(msg, on);
      window.ahead = Math.max(window.ahead, gas.running);
    };
    gas.receive = (a) => {
      window.ahead = Math.max(window.ahead, gas.running);
      receive(a);
    };
    gas.worker.onmessage = (e) => gas.receive(e.data);
  });
  // Each, and the frames it lets come after it: the one running when it came, and a step's own.
  const cases = [['a pause', 0], ['a step', 1], ['a change of g', 0]];
  for (const [name, own] of cases) {
    const r = await page.evaluate(async (which) => {
      const v = (await import('./classroom.js')).view;
      if (!v.playing) document.getElementById('play').click();
      // Two batches on their way: one running, one queued.
      await new Promise((done) => { const wait = () => (v.gas.running >= 2 ? done() : setTimeout(wait, 5)); wait(); });
      const act = {
        'a pause': () => document.getElementById('play').click(),
        'a step': () => document.getElementById('step').click(),
        'a change of g': () => v.setGravity(0.5),
      }[which];
      const before = v.frames;
      act();
      const sent = v.gas.nextId - 1;
      await new Promise((done) => v.gas.waiting.push({ upTo: sent, done }));
      const after = v.frames;
      const playing = v.playing;
      if (playing) document.getElementById('play').click();
      await v.settled();
      return { more: after - before, playing, ahead: window.ahead };
    }, name);
    assert.ok(r.more >= own && r.more <= own + 1, `${name}: ${r.more} frames after it`);
    assert.equal(r.playing, name === 'a change of g', name);
  }
  assert.equal(await page.evaluate(() => window.ahead), 2, 'batches on their way at most');
  assert.deepEqual(problems, []);
  await context.close();
});
