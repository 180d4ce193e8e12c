// The classroom view's guided experiments of the gas laws in a headless Chromium: each one,
// started from its "Try this" button as a user would, ends with its law as a number on the
// page, within what a short run can hold; axe finds nothing serious in an experiment's
// panel in either language.
//
// Usage: node tests/web/classroom_labs_test.js   with GASBOX_SITE (the built page folder),
// CHROMIUM (default /usr/bin/chromium) and GASBOX_WEB_OUT (a folder for the screenshots);
// playwright-core and axe-core on NODE_PATH.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const driver = require('./page_driver.js');
const { serve, launch, viewModule } = driver;

const SITE = path.resolve(process.env.GASBOX_SITE || 'build/web/site');
const OUT = path.resolve(process.env.GASBOX_WEB_OUT || 'build/web-test');
const AXE = require.resolve('axe-core/axe.min.js');
const DESKTOP = { viewport: { width: 1366, height: 768 } };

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

function openView(address) {
  return driver.openView(browser, base, address, DESKTOP);
}

// Presses the experiment's "Try this" button and waits for its result: the numbers the
// page measured, and the words it shows.
async function runLab(page, name) {
  const id = await page.evaluate(async (lab) => {
    const v = (await import('./classroom.js')).view;
    return 'try-' + (v.texts.tries.findIndex((t) => t[2].lab === lab) + 1);
  }, name);
  await page.click('#' + id);
  await page.waitForFunction((m) => m.view.labs.result !== null && !m.view.labs.running,
    await viewModule(page), { timeout: 240000, polling: 500 });
  const out = await page.evaluate(async () => {
    const v = (await import('./classroom.js')).view;
    return { result: v.labs.result, shown: document.getElementById('lab-result').textContent };
  });
  console.log(`${name}: ${out.shown}`);
  return out;
}

test('Boyle: P A the same within 3 % over three areas, at about NkT', async () => {
  const { page, context, problems } = await openView('?lang=en');
  const { result, shown } = await runLab(page, 'boyle');
  const areas = result.stages.map((s) => s.A);
  assert.ok(areas[0] > 1.3 * areas[1] && areas[1] > 1.3 * areas[2], `areas ${areas}`);
  assert.ok(result.spread < 0.03, `P A ${result.PA}, spread ${result.spread}`);
  for (const pa of result.PA) assert.ok(Math.abs(pa / result.NkT - 1) < 0.05, `P A ${pa} against NkT ${result.NkT}`);
  assert.match(shown, /P·A varies by [0-9.]+ %/);
  // The readouts and the gauge in the box as it is now, not the square one.
  const now = await page.evaluate(async () => {
    const v = (await import('./classroom.js')).view;
    const r = v.readouts();
    return { ideal: r.ideal, n: v.gas.n, kT: r.kT, R: Math.max(v.p.R, 0), w: v.gas.lab.width, h: v.gas.lab.height };
  });
  assert.ok(now.w < 200, `width ${now.w}`);
  const A = (now.w - 2 * now.R) * (now.h - 2 * now.R);
  assert.ok(Math.abs(now.ideal * A / (now.n * now.kT) - 1) < 1e-9, `ideal ${now.ideal} in ${now.w} x ${now.h}`);
  const last = result.stages[result.stages.length - 1];
  assert.ok(Math.abs(now.ideal / last.P - 1) < 0.1, `ideal ${now.ideal} against the lab's P ${last.P}`);
  // The P-A chart, once the area has changed: its points over the areas measured.
  await page.waitForTimeout(1100);
  const chart = await page.evaluate(() => ({ hidden: document.getElementById('lab-pa').hidden, label: document.getElementById('lab-pa').getAttribute('aria-label') }));
  assert.equal(chart.hidden, false);
  assert.match(chart.label, /over [0-9]+ areas from 3[0-9]{4} to 6[0-9]{4}/);
  // Its texts apart from one another and from the plot, all inside the canvas.
  const layout = await page.evaluate(async () => (await import('./classroom.js')).view.labs.paLayout);
  const apart = (a, b) => a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
  for (const [i, a] of layout.texts.entries()) {
    assert.ok(a.x >= 0 && a.y >= 0 && a.x + a.w <= layout.width && a.y + a.h <= layout.height, `"${a.text}" outside the chart`);
    assert.ok(apart(a, layout.plot), `"${a.text}" over the plot`);
    for (const b of layout.texts.slice(i + 1)) assert.ok(apart(a, b), `"${a.text}" over "${b.text}"`);
  }
  assert.ok(layout.texts.some((t) => /^Pressure P against area A/.test(t.text)) && layout.texts.some((t) => t.text === 'P (m/T²)'),
    layout.texts.map((t) => t.text).join(' | '));
  await page.locator('#lab-pa').scrollIntoViewIfNeeded();
  await page.screenshot({ path: path.join(OUT, 'lab-boyle.png') });
  await page.locator('#lab-pa').screenshot({ path: path.join(OUT, 'lab-boyle-pa.png') });
  assert.deepEqual(problems, []);
  await context.close();
});

test('equipartition: both kinds at one mean kinetic energy within 5 %, from a ratio of 4', async () => {
  const { page, context, problems } = await openView('?lang=en');
  const { result, shown } = await runLab(page, 'equipartition');
  assert.ok(Math.abs(result.first[1] / result.first[0] - 4) < 1e-6, `start ${result.first}`);
  assert.ok(Math.abs(result.ratio - 1) < 0.05, `kinds ${result.kinds}`);
  assert.match(shown, /ratio [0-9.]+/);
  // Every frame's series, in gasbox-sim --series's columns, after its settings and units.
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#csv-series')]);
  const text = fs.readFileSync(await download.path(), 'utf8');
  const lines = text.trimEnd().split('\n');
  const notes = lines.filter((l) => l.startsWith('#')), table = lines.filter((l) => !l.startsWith('#'));
  assert.ok(notes.some((l) => /^# settings: n=1000 /.test(l)) && notes.some((l) => /^# units: /.test(l)), notes.join('\n'));
  assert.ok(notes.some((l) => /^# kinds: 0: 500 disks, m=1, R=1.5; 1: 500 disks, m=4/.test(l)), notes.join('\n'));
  assert.equal(table[0], 'frame,time,energy,work,heat,width,height,kT,kT_0,kT_1,p_left,p_right,p_bottom,p_top,H,H_eq,left_0,left_1');
  const rows = table.slice(1).map((l) => l.split(',').map(Number));
  const frames = await page.evaluate(async () => (await import('./classroom.js')).view.frames);
  assert.ok(rows.length >= 450 && rows.length <= frames, `${rows.length} rows of ${frames} frames`);
  assert.deepEqual(rows.map((r) => r[0]), rows.map((_, i) => i + 1));
  assert.ok(rows[0][9] / rows[0][8] > 3, `the first frame's kinds: ${rows[0]}`);
  const last = rows[rows.length - 1];
  assert.ok(Math.abs(last[9] / last[8] - 1) < 0.25, `the last frame: ${last}`);
  // H on the series' 40 x 40 grid stays about 0.19 above H_eq at equilibrium for 1000 disks
  // (a histogram's estimate of f ln f is biased up by about (cells used - 1) / 2n), and one
  // frame scatters by 0.04 about that: the mean of the last 100 frames is what settles.
  const dH = (r) => r[14] - r[15];
  const settled = rows.slice(-100).reduce((s, r) => s + dH(r), 0) / 100;
  assert.ok(dH(rows[0]) > 0.5 && settled < 0.25, `H - H_eq ${dH(rows[0])} at first, ${settled} over the last 100 frames`);
  // The picture: each chart at its own shape, under its title, the settings stamped.
  const picture = await page.evaluate(async () => {
    const p = (await import('./classroom.js')).view.picture();
    return { layout: p.layout, stamp: p.stamp, data: p.toDataURL('image/png') };
  });
  for (const part of picture.layout)
    assert.ok(Math.abs(part.w / part.h - part.sw / part.sh) < 0.02 * part.sw / part.sh, `${part.name} drawn ${part.w} x ${part.h} from ${part.sw} x ${part.sh}`);
  assert.deepEqual(picture.layout.slice(1).map((p) => p.name), ['Horizontal velocity vx', 'Speed |v|', 'Height y of the centre']);
  assert.match(picture.stamp[0], /n = 1000, R = 1.5, g = 0, t = 1/);
  assert.match(picture.stamp[1], /kind 2: 500 × \(m 4, R 1.5\)/);
  fs.writeFileSync(path.join(OUT, 'lab-equipartition-export.png'), Buffer.from(picture.data.split(',')[1], 'base64'));
  await page.screenshot({ path: path.join(OUT, 'lab-equipartition.png') });
  assert.deepEqual(problems, []);
  await context.close();
});

test('time backwards: back from a short run, not from a long one', async () => {
  const { page, context, problems } = await openView('?lang=ru');
  const { result, shown } = await runLab(page, 'backwards');
  assert.ok(result.short < 1e-3, `short ${result.short}`);
  assert.ok(result.long > 2 * 2, `long ${result.long}`);  // beyond two radii
  assert.match(shown, /Назад после 10 кадров/);
  // The short run's distance in plain decimals or with a scale word, a decimal comma.
  assert.match(shown, /в (0|[0-9]+(,[0-9]+)?(\u2009[nµpfa])?) L от начала/);
  assert.doesNotMatch(shown, /\de[-+]?\d|\d\.\d/);
  // The picture's stamp in the page's language, its numbers with the comma.
  const stamp = await page.evaluate(async () => (await import('./classroom.js')).view.picture().stamp);
  assert.match(stamp[0], /^gasbox · n = 1000; R = 2; g = 0; t = 0,5 · кадров [0-9]+; время [0-9]+(,[0-9]+)?$/);
  assert.match(stamp[1], /^сорт 1: 1000 × \(m 1; R 2\) · ящик 256 × 256$/);
  await page.screenshot({ path: path.join(OUT, 'lab-backwards-ru.png') });
  assert.deepEqual(problems, []);
  await context.close();
});

test('a lab run\'s walls: the arrows move the right wall while held, the fields hold the walls at kT, the divider says why it stays', async () => {
  const { page, context, problems } = await openView('?lang=en');
  await runLab(page, 'equipartition');
  const lab = () => page.evaluate(async () => {
    const v = (await import('./classroom.js')).view;
    await v.settled();
    return Object.assign({ note: document.getElementById('note').textContent, pps: document.getElementById('pps').textContent, fps: v.fps }, v.gas.lab);
  });
  const before = await lab();
  assert.equal(before.position[1], 256);
  await page.keyboard.down('ArrowLeft');
  await page.waitForTimeout(700);
  await page.keyboard.up('ArrowLeft');
  await page.waitForTimeout(300);
  const moved = await lab();
  // Some 20 L a second on the screen: held for 0.7 s, well short of the far side.
  assert.ok(moved.position[1] < 256 && moved.position[1] > 128 && moved.speed[1] === 0, `right wall at ${moved.position[1]}, speed ${moved.speed[1]}, ${before.fps} frames a second`);
  await page.waitForTimeout(500);
  assert.equal((await lab()).position[1], moved.position[1], 'let go, the wall stays');
  await page.fill('#wall-kT', '5');
  await page.press('#wall-kT', 'Enter');
  await page.locator('#wall-kT').dispatchEvent('change');
  assert.deepEqual((await lab()).wallKT, [5, 5, 5, 5]);
  await page.click('#divider');
  assert.match((await lab()).note, /no divider/);
  assert.match(moved.pps, /^[0-9]+ pictures a second, [0-9]+ frames a second$/);
  await page.screenshot({ path: path.join(OUT, 'lab-walls.png') });
  assert.deepEqual(problems, []);
  await context.close();
});

test('equipartition: each kind\'s histogram in its colour with its own Maxwell curve at its mass, two bells at one kT', async () => {
  const { page, context, problems } = await openView('?lang=en');
  await runLab(page, 'equipartition');
  // Frames at equilibrium alone: the histograms begun anew, some sixty frames gathered.
  await page.click('#reset');
  await page.waitForFunction(async () => (await import('./classroom.js')).view.acc.samples >= 60000, null, { polling: 200 });
  const charts = await page.evaluate(async () => {
    const v = (await import('./classroom.js')).view;
    v.draw(true);
    return { kT: v.acc.kT(), samples: v.acc.samples, shown: v.shown.map((d) => ({ key: d.key, kinds: d.kinds ? d.kinds.map((k) => ({
      lo: k.lo, hi: k.hi, counts: Array.from(k.counts), samples: k.samples, color: k.color, mass: k.mass,
      kT: k.kT, label: k.label, points: k.curve.points })) : null })) };
  });
  assert.equal(charts.shown[2].kinds, null, 'the height\'s histogram stays one');
  // The second moment of each kind's bars and of its curve: <vx^2> = kT/m, <v^2> = 2 kT/m.
  const moment = (pairs) => pairs.reduce((s, [x, w]) => s + x * x * w, 0) / pairs.reduce((s, [, w]) => s + w, 0);
  for (const d of charts.shown.slice(0, 2)) {
    const per = d.key === 'vx' ? 1 : 2;
    assert.deepEqual(d.kinds.map((k) => [k.color, k.mass]), [['#2f6fc0', 1], ['#c7362b', 4]], d.key);
    // Bars at their bins' centres overstate <x^2> by w^2 / 12 (Sheppard), and a kind's range
    // doubles its bins' width when a fast disk comes past it: taken off.
    const bars = d.kinds.map((k) => {
      const w = (k.hi - k.lo) / k.counts.length;
      return moment(k.counts.map((c, j) => [k.lo + (j + 0.5) * w, c])) - w * w / 12;
    });
    const laws = d.kinds.map((k) => moment(k.points.filter((p) => isFinite(p[1])).map(([x, y]) => [x, y])));
    d.kinds.forEach((k, i) => {
      assert.equal(k.samples, charts.samples / 2, `${d.key} kind ${i + 1}: the frames since the reset, as the view's own`);
      // The bars against the kind's own kT (of the same samples): where they are drawn, at
      // its mass (a wrong mass is a factor 2 or 4). The speeds' <v^2> is that kT's own, but
      // by the binning; <vx^2> also scatters against <v^2> / 2, by 6 % in a frame of 500
      // disks and a few % over sixty frames of slow heavy disks. The curve against the gas's
      // kT; the kinds' kT against the gas's, over those frames (one frame's scatters by 4.5 %).
      const binned = per === 2 ? 0.03 : 0.12;
      assert.ok(Math.abs(bars[i] * k.mass / (per * k.kT) - 1) < binned, `${d.key} kind ${i + 1}: bars' moment ${bars[i]}, its kT ${k.kT}`);
      assert.ok(Math.abs(laws[i] * k.mass / (per * charts.kT) - 1) < 0.02, `${d.key} kind ${i + 1}: law's moment ${laws[i]}, kT ${charts.kT}`);
      assert.ok(Math.abs(k.kT / charts.kT - 1) < 0.1, `${d.key} kind ${i + 1}: kT ${k.kT} against ${charts.kT}`);
      assert.match(k.label, new RegExp(`^kind ${i + 1} \\(m ${k.mass}\\): kT [0-9.]+$`));
    });
    // The heavy bell half as wide as the light one.
    assert.ok(Math.abs(bars[0] / bars[1] / 4 - 1) < 0.1, `${d.key}: moments ${bars}`);
  }
  await page.screenshot({ path: path.join(OUT, 'lab-equipartition-kinds.png') });
  await page.locator('#chart-vx').screenshot({ path: path.join(OUT, 'lab-equipartition-vx.png') });
  // The bins the CSV and the tables give are each kind's, as the bars: a column of the kind
  // first (gasbox-sim's columns for a mixture), each kind's densities and laws integrating to 1.
  await page.click('#play');
  await page.evaluate(async () => (await import('./classroom.js')).view.gas.settled());
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#csv-hist')]);
  const lines = fs.readFileSync(await download.path(), 'utf8').trimEnd().split('\n').filter((l) => !l.startsWith('#'));
  assert.equal(lines[0], 'kind,quantity,lo,hi,count,density,maxwell,finite_n');
  const groups = new Map();
  for (const l of lines.slice(1)) {
    const [kind, quantity, lo, hi, count, density, law] = l.split(',');
    const key = `${kind} ${quantity}`;
    if (!groups.has(key)) groups.set(key, { count: 0, density: 0, law: 0, rows: 0 });
    const g = groups.get(key), w = Number(hi) - Number(lo);
    g.count += Number(count); g.density += Number(density) * w; g.law += Number(law) * w; g.rows += 1;
  }
  assert.deepEqual([...groups.keys()], ['0 vx', '1 vx', '0 speed', '1 speed', '0 height', '1 height']);
  const kindSamples = await page.evaluate(async () => (await import('./classroom.js')).view.labs.kindSamplers().map((k) => k.samples));
  for (const [key, g] of groups) {
    const kind = Number(key[0]);
    assert.equal(g.rows, 40, key);
    assert.ok(g.count === kindSamples[kind] && Math.abs(g.density - 1) < 1e-9, `${key}: ${g.count} of ${kindSamples[kind]}, densities ${g.density}`);
    assert.ok(Math.abs(g.law - 1) < 0.02, `${key}: the law over the bins ${g.law}`);
  }
  await page.evaluate(() => { document.getElementById('table-vx').closest('details').open = true; });
  const table = await page.evaluate(async () => {
    (await import('./classroom.js')).view.charts.tables();
    const t = document.getElementById('table-vx');
    return { head: t.querySelector('th').textContent, rows: t.querySelectorAll('tr').length - 1,
      kinds: [...new Set([...t.querySelectorAll('tr td:first-child')].map((c) => c.textContent))] };
  });
  assert.deepEqual(table, { head: 'kind', rows: 80, kinds: ['1', '2'] });
  assert.deepEqual(problems, []);
  await context.close();
});

test('a lab run\'s handles: a mouse drag takes the right wall in and out within its range, a touch drag the lid, and the work on the gas has the sign of the move', async () => {
  const { page, context, problems } = await openView('?lang=en', Object.assign({ hasTouch: true }, DESKTOP));
  await runLab(page, 'equipartition');
  const lab = () => page.evaluate(async () => {
    const v = (await import('./classroom.js')).view;
    await v.settled();
    return Object.assign({ frames: v.frames }, v.gas.lab);
  });
  const box = await page.evaluate(() => {
    const b = document.getElementById('box'), r = b.getBoundingClientRect();
    return { x: r.left + b.clientLeft, y: r.top + b.clientTop, k: b.clientWidth / 256 };
  });
  const centre = async (id) => {
    const r = await page.locator(id).boundingBox();
    return [r.x + r.width / 2, r.y + r.height / 2];
  };
  const module = await viewModule(page);
  // Holds the pointer until the wall is within a pixel of `want` and stopped there, where the
  // drag's target is (the box's lengths from the pointer's pixels).
  const until = (wall, want) => page.waitForFunction(([m, w, x, px]) => {
    const l = m.view.gas.lab, d = m.view.controls.drag;
    return d && Math.abs(l.position[w] - x) < px && Math.abs(l.position[w] - d.target) < 1e-6 && l.speed[w] === 0;
  }, [module, wall, want, 1 / box.k], { timeout: 20000, polling: 100 }).catch(async (e) => {
    const l = await lab();
    throw new Error(`wall ${wall + 1} at ${l.position[wall]} (speed ${l.speed[wall]}), not at ${want}: ${e.message}`);
  });
  const start = await lab();
  assert.equal(start.position[1], 256);
  // The handle sits on the wall, halfway up it.
  let [hx, hy] = await centre('#wall-right');
  assert.ok(Math.abs(hx - (box.x + 256 * box.k)) < 1 && Math.abs(hy - (box.y + 128 * box.k)) < 1, `handle at ${hx}, ${hy}; box ${JSON.stringify(box)}`);
  // In to x = 160 (where the pointer lets go: the box's lengths from its pixels).
  const toX = (x) => box.x + x * box.k;
  await page.mouse.move(hx, hy);
  await page.mouse.down();
  await page.mouse.move(toX(160), hy, { steps: 8 });
  await until(1, 160);
  await page.mouse.up();
  const pushed = await lab();
  assert.ok(Math.abs(pushed.position[1] - 160) < 1 / box.k && pushed.speed[1] === 0, `right wall at ${pushed.position[1]}, speed ${pushed.speed[1]}`);
  assert.ok(pushed.work > start.work, `work on the gas ${start.work} to ${pushed.work}, pushed in`);
  [hx, hy] = await centre('#wall-right');
  assert.ok(Math.abs(hx - toX(pushed.position[1])) < 1, 'the handle follows its wall');
  // Out to 224: the gas works on the wall.
  await page.mouse.move(hx, hy);
  await page.mouse.down();
  await page.mouse.move(toX(224), hy, { steps: 8 });
  await until(1, 224);
  await page.mouse.up();
  const pulled = await lab();
  assert.ok(Math.abs(pulled.position[1] - 224) < 2 && pulled.work < pushed.work, `right wall at ${pulled.position[1]}, work ${pushed.work} to ${pulled.work}, let out`);
  // Past its range either way: held at the box's side, and short of packing the gas tight.
  [hx, hy] = await centre('#wall-right');
  await page.mouse.move(hx, hy);
  await page.mouse.down();
  await page.mouse.move(toX(300), hy, { steps: 4 });
  // The drag's target once the pointer's last move is taken: at the box's side, or well in.
  const target = (side) => page.waitForFunction(([m, out]) => {
    const d = m.view.controls.drag;
    return d && (out ? d.target === 256 : d.target < 50) && d.target;
  }, [module, side], { timeout: 5000 }).then((h) => h.jsonValue());
  assert.equal(await target(true), 256);
  await page.mouse.move(toX(-20), hy, { steps: 4 });
  const least = await target(false);
  await page.mouse.up();
  const range = await page.evaluate(() => ['aria-valuemin', 'aria-valuemax'].map((a) => Number(document.getElementById('wall-right').getAttribute(a))));
  // 1000 disks of radius 1.5 in a box 256 high: packed to 0.7 at a width of some 39 L.
  const covered = 1000 * Math.PI * 1.5 * 1.5;
  assert.ok(Math.abs(least - covered / (0.7 * 256)) < 1e-9, `least ${least}`);
  assert.ok(Math.abs(range[0] - least) < 0.01 && range[1] === 256, `slider ${range}`);
  // The lid by touch (the browser's own touch events, as a finger gives them).
  const scrolled = await page.evaluate(() => document.scrollingElement.scrollTop);
  const touch = await context.newCDPSession(page);
  const [lx, ly] = await centre('#wall-top');
  const toY = (y) => box.y + (256 - y) * box.k;
  await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: lx, y: ly }] });
  for (let i = 1; i <= 6; ++i)
    await touch.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: lx, y: ly + (toY(200) - ly) * i / 6 }] });
  const before = await lab();
  await until(3, 200);
  await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const lid = await lab();
  assert.ok(Math.abs(lid.position[3] - 200) < 2 && lid.speed[3] === 0, `lid at ${lid.position[3]}, speed ${lid.speed[3]}`);
  assert.ok(lid.work > before.work, `work ${before.work} to ${lid.work}, the lid down`);
  assert.equal(await page.evaluate(() => document.scrollingElement.scrollTop), scrolled, 'the touch drag moved the lid, not the page');
  await page.screenshot({ path: path.join(OUT, 'lab-handles.png') });
  assert.deepEqual(problems, []);
  await context.close();
});

// The other experiments, each with its law's number and what a short run holds it to.
const LAWS = [
  ['gayLussac', (r) => {
    assert.ok(r.spread < 0.04, `P/T ${r.ratio}`);
    for (const x of r.ratio) assert.ok(Math.abs(x / r.ideal - 1) < 0.05, `P/T ${x} against N/A ${r.ideal}`);
  }],
  ['adiabatic', (r) => {
    assert.ok(Math.abs(r.slow / r.adiabat - 1) < 0.05, `slow kT A x ${r.slow}, adiabat x ${r.adiabat}`);
    assert.ok(r.fast > r.slow * 1.1, `fast kT A x ${r.fast}, slow ${r.slow}`);
  }],
  ['effusion', (r) => {
    assert.ok(r.out[1] > 50, `too few out: ${r.out}`);
    assert.ok(Math.abs(r.ratio / r.law - 1) < 0.2, `flows ${r.out}, ratio ${r.ratio}, law ${r.law}`);
  }],
  ['expansion', (r) => {
    assert.ok(Math.abs(r.after / r.before - 1) < 0.02, `kT ${r.before} to ${r.after}`);
    assert.ok(Math.abs(r.left - 0.5) < 0.05, `left ${r.left}`);
  }],
  ['mixing', (r) => {
    assert.deepEqual(r.first, [1, 0]);
    for (const x of r.left) assert.ok(Math.abs(x - 0.5) < 0.06, `left ${r.left}`);
  }],
  ['approach', (r) => {
    assert.ok(r.H0 > 0.3 && r.H1 < 0.1 * r.H0, `H - H_eq ${r.H0} to ${r.H1}`);
    assert.ok(r.ks0 > 0.3 && r.ks1 < 0.05, `KS ${r.ks0} to ${r.ks1}`);
  }],
];

for (const [name, check] of LAWS) {
  test(`${name}: its law as a number`, async () => {
    const { page, context, problems } = await openView('?lang=en');
    const { result, shown } = await runLab(page, name);
    check(result);
    assert.match(shown, /[0-9]/);
    await page.screenshot({ path: path.join(OUT, `lab-${name}.png`) });
    assert.deepEqual(problems, []);
    await context.close();
  });
}

test('axe finds no serious or critical violation with an experiment shown, in both languages', async () => {
  for (const lang of ['en', 'ru']) {
    const { page, context, problems } = await openView('?lang=' + lang);
    await runLab(page, 'equipartition');
    await page.addScriptTag({ path: AXE });
    const found = await page.evaluate(async () => (await window.axe.run(document)).violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
    assert.deepEqual(found, [], lang);
    assert.deepEqual(problems, []);
    await context.close();
  }
});

// The mean kT over `frames` frames from now (the readouts' own), the view paused.
function meanKT(page, frames) {
  return page.evaluate(async (k) => {
    const v = (await import('./classroom.js')).view;
    v.setPlaying(false);
    await v.settled();
    v.resetHistograms();
    v.advance(k);
    await v.settled();
    return { kT: v.readouts().kT, E: v.gas.counters().energy / v.gas.n, hash: window.location.hash, note: document.getElementById('note').textContent };
  }, frames);
}

test('a link shared after Heat three times reopens at the same kT within 1 %', async () => {
  const FRAMES = 2000;
  const first = await openView('?lang=en#n=25&R=5&g=1&t=1.5&run=0');
  const before = await meanKT(first.page, FRAMES);
  for (let i = 0; i < 3; ++i) {
    await first.page.click('#heat');
    await first.page.evaluate(async () => (await import('./classroom.js')).view.settled());
  }
  await first.page.click('#share');
  const link = await first.page.inputValue('#share-link');
  const heated = await meanKT(first.page, FRAMES);
  const second = await openView(link.replace(base, ''));
  const reopened = await meanKT(second.page, FRAMES);
  console.log(`kT: ${before.kT} at the start, ${heated.kT} heated, ${reopened.kT} reopened from ${link}`);
  assert.ok(heated.kT > 1.5 * before.kT, `heated ${heated.kT}, before ${before.kT}`);
  assert.ok(Math.abs(reopened.E / heated.E - 1) < 1e-6, `energy per disk ${reopened.E} against ${heated.E}`);
  assert.ok(Math.abs(reopened.kT / heated.kT - 1) < 0.01, `kT ${reopened.kT} against ${heated.kT}`);
  assert.match(reopened.note, /scaled to an energy of/);
  assert.deepEqual(first.problems, []);
  assert.deepEqual(second.problems, []);
  await first.context.close();
  await second.context.close();
});

test('one energy per disk starts both engines: 25 disks and 26 at one kT, the pressure continuous; the packing and the frame time can follow n', async () => {
  const { page, context, problems } = await openView('?lang=en#n=25&R=3&g=0&t=1.5&E=40&run=0');
  const run = (frames) => page.evaluate(async (k) => {
    const v = (await import('./classroom.js')).view;
    await v.settled();
    v.setPlaying(false);
    const kT0 = v.readouts().kTnow;
    v.resetHistograms();
    v.advance(k);
    await v.settled();
    const r = v.readouts();
    return { n: v.gas.n, many: v.gas.many, kT0, kT: r.kT, P: (r.pressure[0] + r.pressure[1]) / 2, law: r.hardDisks,
      note: document.getElementById('note').textContent, R: v.p.R, t: v.p.t, E: document.getElementById('E').value };
  }, frames);
  const exact = await run(3000);
  assert.equal(exact.many, false);
  assert.ok(Math.abs(exact.kT0 / 40 - 1) < 1e-9, `kT ${exact.kT0} at the start`);
  assert.match(exact.note, /scaled to an energy of 40 per disk/);
  await page.fill('#n', '26');
  await page.locator('#n').dispatchEvent('change');
  const many = await run(3000);
  assert.equal(many.many, true);
  assert.ok(Math.abs(many.kT0 / 40 - 1) < 1e-9, `kT ${many.kT0} at the start of 26`);
  console.log(`pressure: 25 disks ${exact.P} (law ${exact.law}), 26 disks ${many.P} (law ${many.law})`);
  for (const r of [exact, many]) assert.ok(Math.abs(r.P / r.law - 1) < 0.1, `n=${r.n}: P ${r.P}, law ${r.law}`);
  // Packing kept and the frame time following n.
  await page.check('#keep-eta');
  await page.check('#follow-t');
  await page.fill('#n', '52');
  await page.locator('#n').dispatchEvent('change');
  const twice = await run(1);
  assert.ok(Math.abs(twice.R / (3 / Math.sqrt(2)) - 1) < 1e-5, `R ${twice.R}`);
  assert.ok(Math.abs(twice.t - 0.75) < 1e-9, `t ${twice.t}`);
  assert.equal(twice.E, '40');
  assert.deepEqual(problems, []);
  await context.close();
});

test('Run time backwards on the exact gas: back to the start from a few frames', async () => {
  const { page, context, problems } = await openView('?lang=en#n=25&R=5&g=1&t=1.5&run=0');
  const disks = () => page.evaluate(async () => {
    const v = (await import('./classroom.js')).view;
    await v.settled();
    return { many: v.gas.many, x: Array.from(v.state.x), y: Array.from(v.state.y) };
  });
  const start = await disks();
  assert.equal(start.many, false);
  for (let i = 0; i < 5; ++i) await page.click('#step');
  const away = await disks();
  await page.click('#reverse');
  for (let i = 0; i < 5; ++i) await page.click('#step');
  const back = await disks();
  const far = (a, b) => Math.max(...a.x.map((x, i) => Math.hypot(x - b.x[i], a.y[i] - b.y[i])));
  assert.ok(far(away, start) > 1, `moved ${far(away, start)}`);
  assert.ok(far(back, start) < 1e-6, `back within ${far(back, start)}`);
  assert.deepEqual(problems, []);
  await context.close();
});
