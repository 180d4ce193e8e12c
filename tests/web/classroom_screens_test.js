// The classroom view as a class reads it and a projector shows it: numbers without exponents,
// Heat widening the bell on locked axes, the view whole at three desktop sizes, a phone's
// touch targets and text, the keys, the guided experiments' promises, and axe on the new parts.
//
// Usage: node tests/web/classroom_screens_test.js   with GASBOX_SITE (the built page folder),
// CHROMIUM (default /usr/bin/chromium) and GASBOX_WEB_OUT (a folder for the screenshots);
// playwright-core and axe-core on NODE_PATH.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const driver = require('./page_driver.js');
const { serve, launch } = driver;

const SITE = path.resolve(process.env.GASBOX_SITE || 'build/web/site');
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

const PHONE = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

function openView(address, options) {
  return driver.openView(browser, base, address, options);
}

// The view's own object, evaluated in the page once the gas's worker has answered all that
// was asked of it: f(view) returns what the test reads (f may wait on view.settled() itself).
function inView(page, f, arg) {
  return page.evaluate(async ([source, a]) => {
    const view = (await import('./classroom.js')).view;
    await view.settled();
    return (0, eval)(source)(view, a);
  }, [f.toString(), arg]);
}

test('numbers read without exponents: plain decimals, or a scale prefix past them', async () => {
  const { fmt } = await import('../../web/classroom-numbers.js');
  const cases = [
    [7.4e-4, 2, '0.00074'], [0.0001, 4, '0.0001'], [9.99996e-5, 4, '0.0001'], [-0.00012345, 3, '-0.000123'],
    [5.6e-5, 4, '56\u2009\u00b5'], [1.234e-7, 4, '123.4\u2009n'], [-2.5e-13, 3, '-250\u2009f'], [1e-15, 2, '1\u2009f'],
    [3e-20, 2, '0'], [0, 4, '0'], [-0, 4, '0'], [1 / 3, 4, '0.3333'], [91.5, 3, '91.5'], [20.833333, 6, '20.8333'],
    [123456, 4, '123500'], [999999, 4, '1\u2009M'], [1234567, 4, '1.235\u2009M'], [-1.5e9, 3, '-1.5\u2009G'],
    [2e13, 2, '20\u2009T'], [NaN, 4, '\u2014'], [Infinity, 4, '\u2014'], [null, 4, '\u2014'],
  ];
  for (const [v, digits, want] of cases) assert.equal(fmt(v, digits), want, `fmt(${v}, ${digits})`);
  // Over many magnitudes: never an exponent, and the printed value within its digits.
  for (let e = -17; e < 14; e += 0.37) {
    const v = -Math.pow(10, e) * 1.2345;
    const s = fmt(v, 4);
    assert.doesNotMatch(s, /e/i, `fmt(${v}) is ${s}`);
    const [num, prefix] = s.split('\u2009');
    const scale = { T: 1e12, G: 1e9, M: 1e6, '\u00b5': 1e-6, n: 1e-9, p: 1e-12, f: 1e-15, a: 1e-18 }[prefix] || 1;
    assert.ok(Math.abs(Number(num) * scale / v - 1) < 1e-3, `fmt(${v}) is ${s}`);
  }
});

test('on locked axes each Heat widens the vx bell by 1.10, with the curve before drawn faintly', async (t) => {
  const { page, context, problems } = await openView('#run=0');
  // The experiment and a pause in one task, so no picture runs frames between them.
  await page.evaluate(() => { document.getElementById('try-1').click(); document.getElementById('play').click(); });
  assert.equal(await page.isChecked('#lock'), true, 'the experiment locks the axes');
  const measure = () => inView(page, async (v) => {
    v.advance(4000);
    await v.settled();
    v.draw(true);
    const h = v.acc.vx;
    let s1 = 0, s2 = 0;
    for (let i = 0; i < h.fine.length; ++i) {
      const x = h.lo + (i + 0.5) * (h.hi - h.lo) / h.fine.length;
      s1 += h.fine[i] * x;
      s2 += h.fine[i] * x * x;
    }
    const mean = s1 / h.samples;
    const d = v.shown.find((c) => c.key === 'vx');
    return { sd: Math.sqrt(s2 / h.samples - mean * mean), lo: h.lo, hi: h.hi, top: d.top,
      before: d.curves.some((c) => c.faint), playing: v.playing };
  });
  const seen = [await measure()];
  for (let k = 0; k < 3; ++k) {
    await page.click('#heat');
    seen.push(await measure());
  }
  t.diagnostic(`vx sd per press: ${seen.map((s) => s.sd.toFixed(3)).join(' ')}`);
  assert.equal(seen[0].before, false, 'no curve before the first press');
  for (let k = 1; k < seen.length; ++k) {
    const ratio = seen[k].sd / seen[k - 1].sd;
    assert.ok(Math.abs(ratio - 1.1) <= 0.03, `press ${k}: sd ${seen[k - 1].sd.toFixed(3)} -> ${seen[k].sd.toFixed(3)}, ratio ${ratio.toFixed(4)}`);
    assert.deepEqual([seen[k].lo, seen[k].hi], [seen[0].lo, seen[0].hi], `press ${k}: the vx axis is kept`);
    assert.ok(seen[k].top >= seen[k - 1].top, `press ${k}: the density axis is kept (${seen[k - 1].top} -> ${seen[k].top})`);
    assert.equal(seen[k].before, true, `press ${k}: the curve before, faintly`);
  }
  // Unlocked, a Heat rescales as before.
  await page.click('#lock');
  const a = await inView(page, (v) => v.acc.vx.hi);
  await page.click('#heat');
  const b = await inView(page, (v) => [v.acc.vx.hi, v.shown.find((c) => c.key === 'vx').curves.some((c) => c.faint)]);
  assert.ok(b[0] !== a && b[1] === false, `unlocked: the range ${a} -> ${b[0]}, no faint curve`);
  assert.deepEqual(problems, []);
  await context.close();
});

// Where the parts are, what scrolls sideways, the smallest text and the smallest touch target.
function layout(page) {
  return page.evaluate(() => {
    const rect = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
    const shown = (e) => e.getClientRects().length > 0 && !e.closest('[hidden], .visually-hidden');
    let smallest = 99, where = '';
    for (const e of document.querySelectorAll('body *')) {
      if (![...e.childNodes].some((c) => c.nodeType === 3 && c.textContent.trim()) || !shown(e)) continue;
      const size = parseFloat(getComputedStyle(e).fontSize);
      if (size < smallest) smallest = size, where = e.id || e.tagName + ':' + e.textContent.trim().slice(0, 20);
    }
    const targets = [];
    for (const e of document.querySelectorAll('button, a[href], input, select, summary')) {
      if (!shown(e)) continue;
      // A checkbox is pressed through its label, which holds it.
      const t = e.type === 'checkbox' && e.closest('label') ? e.closest('label') : e;
      const r = t.getBoundingClientRect();
      targets.push([e.id || e.tagName + ':' + (e.textContent || e.type).trim().slice(0, 20), Math.round(r.width), Math.round(r.height)]);
    }
    const boxes = {};
    for (const id of ['controls', 'box', 'charts', 'chart-vx', 'chart-speed', 'chart-height', 'try-open'])
      boxes[id] = rect(document.getElementById(id));
    return { scroll: document.documentElement.scrollWidth, smallest, where, targets, boxes,
      checkbox: rect(document.getElementById('colour')) };
  });
}

test('at 1024 x 768, 1366 x 768 and 1920 x 1080 nothing scrolls sideways and the view is whole', async () => {
  for (const [width, height, lang] of [[1024, 768, 'en'], [1024, 768, 'ru'], [1366, 768, 'en'], [1920, 1080, 'en']]) {
    const { page, context, problems } = await openView(`?lang=${lang}#n=25&R=5&g=1&t=1.5`, { viewport: { width, height } });
    await page.waitForTimeout(1200);
    const at = `${width}x${height}${lang === 'en' ? '' : lang}`;
    await page.screenshot({ path: path.join(OUT, `classroom-screens-${at}.png`) });
    const inside = (m, ids) => {
      for (const id of ids) {
        const [l, t, r, b] = m.boxes[id];
        assert.ok(l >= 0 && t >= 0 && r <= width && b <= height, `${at}: #${id} at ${[l, t, r, b].map(Math.round)}`);
      }
    };
    const m = await layout(page);
    assert.ok(m.scroll <= width, `${at}: the page is ${m.scroll} wide`);
    inside(m, ['controls', 'box', 'charts', 'chart-vx', 'chart-speed', 'chart-height', 'try-open']);
    // The guided experiments from the first screen: the bar's menu, each entry in view.
    await page.click('#try-open');
    const menu = await page.evaluate(() => [...document.querySelectorAll('#try-menu button')].map((b) => {
      const r = b.getBoundingClientRect();
      return [b.textContent, r.top >= 0 && r.bottom <= window.innerHeight && r.right <= window.innerWidth];
    }));
    assert.equal(menu.length, await inView(page, (v) => v.texts.tries.length));
    assert.ok(menu.length >= 5);
    for (const [name, seen] of menu) assert.ok(seen, `${at}: "${name}" in view`);
    await page.click('#menu-try-2');
    assert.equal(await page.isHidden('#try-menu'), true, 'the menu closes');
    assert.equal(await inView(page, (v) => v.p.g), 4, 'the barometric experiment runs');
    // The charts in time, in the same place.
    await page.click('#tab-time');
    await page.waitForTimeout(1500);
    const time = await page.evaluate(() => ['chart-kT', 'chart-p', 'chart-ks'].map((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return [id, r.left, r.top, r.right, r.bottom, r.height];
    }));
    for (const [id, l, t, r, b, h] of time)
      assert.ok(l >= 0 && t >= 0 && r <= width && b <= height && h > 80, `${at}: #${id} at ${[l, t, r, b].map(Math.round)}`);
    await page.screenshot({ path: path.join(OUT, `classroom-screens-${at}-time.png`) });
    // Larger text for the back of the room: still nothing sideways.
    let big;
    for (let k = 1; k <= 4; ++k) {
      await page.click('#text-larger');
      big = await layout(page);
      assert.ok(big.scroll <= width, `${at}: text size ${k} makes the page ${big.scroll} wide`);
    }
    assert.ok(big.smallest >= 20, `${at}: the largest text setting leaves text of ${big.smallest} px`);
    assert.equal(await page.isDisabled('#text-larger'), true, 'the largest step');
    await page.screenshot({ path: path.join(OUT, `classroom-screens-${at}-large.png`) });
    assert.deepEqual(problems, []);
    await context.close();
  }
});

test('on a 390 x 844 phone: no text under 14 px, every touch target 44 px, a guided experiment shows its box', async () => {
  for (const address of ['?lang=en#n=25&R=5&g=1&t=1.5', '?lang=ru#n=25&R=5&g=1&t=1.5']) {
    const { page, context, problems } = await openView(address, PHONE);
    await page.waitForTimeout(1200);
    await page.click('#chart-vx ~ details summary');
    await page.click('#try-open');
    const m = await layout(page);
    await page.screenshot({ path: path.join(OUT, `classroom-screens-390x844${address.slice(6, 8)}.png`), fullPage: true });
    assert.ok(m.scroll <= 390, `${address}: the page is ${m.scroll} wide`);
    assert.ok(m.smallest >= 14, `${address}: text of ${m.smallest} px at ${m.where}`);
    const small = m.targets.filter(([, w, h]) => w < 44 || h < 44);
    assert.deepEqual(small, [], `${address}: touch targets under 44 px`);
    assert.ok(m.checkbox[2] - m.checkbox[0] >= 24, 'a checkbox a finger finds');
    await page.click('#try-open');
    // The last experiment's button is far below the box: its box comes into view.
    await page.click('#try-1');
    await page.waitForTimeout(300);
    const r = await page.evaluate(() => document.getElementById('box').getBoundingClientRect().toJSON());
    assert.ok(r.top >= -1 && r.bottom <= 844 + 1, `${address}: the box at ${Math.round(r.top)}..${Math.round(r.bottom)} after "Try this"`);
    assert.deepEqual(problems, []);
    await context.close();
  }
});

test('the keys: Space, S, H, C, R and ?, none taken from a field, a list or a pressed button', async () => {
  const { page, context, problems } = await openView('#n=25&R=5&g=0&t=1.5');
  const now = () => inView(page, (v) => {
    let e = 0;
    for (let i = 0; i < v.state.n; ++i) e += v.state.vx[i] ** 2 + v.state.vy[i] ** 2;
    return { playing: v.playing, frames: v.frames, kinetic: e / 2, help: !document.getElementById('keys-help').hidden };
  });
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press('Space');
  const paused = await now();
  assert.equal(paused.playing, false, 'Space pauses');
  await page.keyboard.press('s');
  await page.keyboard.press('S');
  const stepped = await now();
  assert.equal(stepped.frames, paused.frames + 2, 'S steps one frame, in either case');
  await page.keyboard.press('h');
  assert.ok(Math.abs((await now()).kinetic / stepped.kinetic - 1.21) < 1e-12, 'H heats');
  await page.keyboard.press('c');
  assert.ok(Math.abs((await now()).kinetic / stepped.kinetic - 1) < 1e-12, 'C cools');
  await page.keyboard.press('r');
  assert.equal((await now()).frames, 0, 'R restarts');
  await page.keyboard.press('Shift+Slash');
  assert.equal((await now()).help, true, '? lists the keys');
  assert.match(await page.textContent('#keys-help'), /Space[\s\S]*S[\s\S]*H[\s\S]*C[\s\S]*R/);
  await page.keyboard.press('Escape');
  assert.equal((await now()).help, false, 'Escape closes the list');
  await page.keyboard.press('Space');
  assert.equal((await now()).playing, true, 'Space runs again');
  // Ctrl+R is the browser's, not a restart.
  await page.keyboard.press('Space');
  const before = await now();
  await page.evaluate(() => document.dispatchEvent(new KeyboardEvent('keydown', { key: 'r', ctrlKey: true, bubbles: true })));
  assert.equal((await now()).frames, before.frames, 'Ctrl+R is left alone');
  // In a field and in a list the letters are the field's.
  for (const id of ['#n', '#g', '#steps']) {
    await page.focus(id);
    const was = await now();
    for (const key of ['Space', 's', 'h', 'c', 'r', 'Shift+Slash']) await page.keyboard.press(key);
    const after = await now();
    assert.deepEqual([after.frames, after.kinetic, after.playing, after.help], [was.frames, was.kinetic, was.playing, false], `keys in ${id}`);
  }
  // Space on a focused button presses that button once.
  await page.focus('#play');
  const was = (await now()).playing;
  await page.keyboard.press('Space');
  assert.equal((await now()).playing, !was, 'Space on Pause toggles once');
  assert.deepEqual(problems, []);
  await context.close();
});

test('paused, the readouts are those of the frame shown, not of a frame up to a second before', async () => {
  const { page, context, problems } = await openView('#n=25&R=5&g=1&t=1.5');
  await page.waitForFunction((m) => m.view.frames >= 100, await page.evaluateHandle(() => import('./classroom.js')));
  await page.click('#play');
  const [shown, want] = await inView(page, async (v) => {
    const { fmt } = await import('./classroom-numbers.js');
    return [document.getElementById('r-kT').textContent, fmt(v.acc.kT()) + ' ' + v.t('unitE')];
  });
  assert.equal(shown, want, 'kT read out after the pause');
  assert.deepEqual(problems, []);
  await context.close();
});

test('the barometric experiment as its text says: halving g cools the closed gas, which rises about 1.4 times', async (t) => {
  const { page, context, problems } = await openView('#run=0');
  // The experiment's settings started again paused, so g changes at one frame whatever the
  // timing of the pictures.
  await page.evaluate(() => { document.getElementById('try-2').click(); });
  await inView(page, async (v) => {
    await v.settled();
    v.setPlaying(false);
    await v.settled();
    v.apply(Object.assign({}, v.p, { run: 0 }), false);
    await v.settled();
  });
  const text = await page.textContent('#tries li:nth-child(2) p');
  assert.match(text, /91 to 65/);
  assert.match(text, /1\.4 times/);
  // kT and the mean height above the floor, each over 8,000 frames after 1,000 to settle.
  const measure = () => inView(page, async (v) => {
    v.setPlaying(false);
    await v.settled();
    v.advance(1000);
    await v.settled();
    v.resetHistograms();
    v.advance(8000);
    await v.settled();
    const h = v.acc.height;
    let sum = 0;
    for (let i = 0; i < h.fine.length; ++i) sum += h.fine[i] * (h.lo + (i + 0.5) * (h.hi - h.lo) / h.fine.length);
    return [v.acc.kT(), sum / h.samples - v.p.R];
  });
  const [kT4, y4] = await measure();
  await page.fill('#g', '2');
  await page.dispatchEvent('#g', 'change');
  const [kT2, y2] = await measure();
  t.diagnostic(`g = 4: kT ${kT4.toFixed(2)}, height ${y4.toFixed(2)}; g = 2: kT ${kT2.toFixed(2)}, height ${y2.toFixed(2)}`);
  assert.ok(Math.abs(kT4 - 91) < 3 && Math.abs(kT2 - 65) < 3, `kT ${kT4} at g = 4, ${kT2} at g = 2`);
  assert.ok(Math.abs(y4 - 24) < 1.5 && Math.abs(y2 - 33) < 1.5, `mean height ${y4} at g = 4, ${y2} at g = 2`);
  assert.ok(Math.abs(y2 / y4 - 1.4) < 0.07, `the gas rises ${y2 / y4} times`);
  assert.deepEqual(problems, []);
  await context.close();
});

test('dense disks show their order, and the fluid law only where it holds', async (t) => {
  const { page, context, problems } = await openView('#run=0');
  if (await inView(page, (v) => v.gas.maxDisks) <= 25) {
    t.skip('this build\'s module has no many-disk gas');
    await context.close();
    return;
  }
  await page.click('#try-5');
  assert.equal(await page.isChecked('#order'), true, 'coloured by local order');
  await inView(page, (v) => v.settled());  // the experiment's start answered
  await page.click('#play');
  const read = () => inView(page, (v) => {
    v.box.order = null;  // the order of the frame shown now, not one measured within 200 ms
    v.readout.show();
    return { psi: document.getElementById('r-psi6').textContent, law: document.getElementById('r-henderson').textContent, eta: v.lastReadout.eta };
  });
  const start = await read();
  assert.ok(Number(start.psi) > 0.5, `the lattice at the start: order ${start.psi}`);
  assert.match(start.law, /0\.69/, `at packing ${start.eta} the fluid law is not shown: ${start.law}`);
  assert.doesNotMatch(start.law, /^\d/);
  await page.fill('#eta', '0.6');
  await page.dispatchEvent('#eta', 'change');
  await page.click('#play');
  await inView(page, async (v) => { await v.settled(); v.advance(1000); await v.settled(); v.draw(true); });
  const molten = await read();
  assert.ok(Number(molten.psi) < 0.15, `at packing 0.6 the lattice melts: order ${molten.psi}`);
  assert.match(molten.law, /^\d[\d.]* m\/T² \(η = 0\.6\)/, molten.law);
  // The colours by order differ from those by speed.
  const colours = await inView(page, (v) => {
    const box = document.getElementById('box');
    const count = () => {
      v.box.draw();
      const data = box.getContext('2d').getImageData(0, 0, box.width, box.height).data;
      const seen = new Set();
      for (let i = 0; i < data.length; i += 4 * 7) seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      return seen;
    };
    const byOrder = count();
    v.order = false;
    const bySpeed = count();
    return [byOrder.has(0xe0701f) || byOrder.has(0xe39a3a), bySpeed.has(0xe0701f)];
  });
  assert.deepEqual(colours, [true, false], 'the order\'s orange is there by order, not by speed');
  assert.deepEqual(problems, []);
  await context.close();
});

test('axe finds nothing serious in the menu, the list of keys and the charts in time, in both languages', async () => {
  for (const address of ['?lang=en', '?lang=ru']) {
    const { page, context, problems } = await openView(address);
    await page.click('#tab-time');
    await page.click('#try-open');
    await page.click('#keys-open');
    await page.waitForTimeout(1100);
    await page.addScriptTag({ path: AXE });
    const found = await page.evaluate(async () => (await window.axe.run(document)).violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
    assert.deepEqual(found, [], address);
    assert.deepEqual(problems, []);
    await context.close();
  }
});

test('the pressure charted in time measures the side walls as the readout does, not a total swallowed', async () => {
  // Zero gravity: the side walls' pressure is the gas's, close to the ideal gas at 25 disks.
  const { page, context, problems } = await openView('#n=25&R=2&g=0&run=0');
  const got = await inView(page, async (v) => {
    for (let i = 0; i < 8; ++i) { v.advance(100); await v.settled(); }
    const pts = v.timeline.points.map((p) => p.pressure).filter(isFinite);
    const mean = pts.reduce((a, b) => a + b, 0) / pts.length;
    const r = v.readout.measure();
    return { mean, points: pts.length, side: (r.pressure[0] + r.pressure[1]) / 2, ideal: r.ideal };
  });
  assert.ok(got.points >= 20, `${got.points} points`);
  assert.ok(Math.abs(got.mean / got.side - 1) < 0.1, `charted ${got.mean} against the readout's ${got.side}`);
  assert.ok(Math.abs(got.mean / got.ideal - 1) < 0.3, `charted ${got.mean} against the ideal ${got.ideal}`);
  assert.deepEqual(problems, []);
  await context.close();
});
