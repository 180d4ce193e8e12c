// How soon the page answers keys, state by state: the delay of a key from its event to the
// page's handler (a key the program takes no notice of, Shift), and how long a key takes to
// act (End to the ended state, Esc to the next frame, a key to the end of a pause). Prints a
// table; it checks nothing.
//
// Usage: node tests/web/key_latency.js   with GASBOX_SITE (the built page folder) and
// playwright-core on NODE_PATH; PRESSES (default 12) Shift presses per state.
'use strict';
const {
  serve, SITE, launch, openPage, waitState, waitFrames, recordsBytes, tableEdit, HEAVY, KEY,
} = require('./page_driver.js');

const PRESSES = Number(process.env.PRESSES || 12);
// The page's own module of links, loaded in Node as the ES module it is.
const linksModule = import('../../web/links.js');
const link = async (records) => '#demo=' + (await linksModule).toBase64Url(recordsBytes(records));

// [state, address, the status to wait for, frames run, the key that acts, what it does, the
// key that leads into the state]
const states = async () => [
  ['running', '', 'running', true, 'End', 'ended'],
  ['the editor waits', await link([[0, KEY.TAB]]), 'running', false, 'Escape', 'frame'],
  ['paused', '', 'running', true, 'Space', 'unpaused', 'Pause'],
  ['replaying (years to go)', '#demo=_____wkA', 'replaying', true, 'End', 'ended'],
  ['heaviest values', await link(tableEdit(HEAVY)), 'running', true, 'End', 'ended'],
  ['heaviest values, Sound 1', await link(tableEdit(HEAVY.concat([['Sound', '1']]))), 'running', true,
    'End', 'ended'],
];

function stats(values) {
  const v = values.slice().sort((a, b) => a - b);
  return { median: v[v.length >> 1], max: v[v.length - 1] };
}

(async () => {
  const site = await serve(SITE);
  const browser = await launch();
  console.log(`the page in ${SITE}`);
  console.log('state                      | frame ms | key to page: median  max ms | key acts in ms');
  for (const [name, hash, ready, moving, key, effect, first] of await states()) {
    const { page, context } = await openPage(browser, site.base, '?lang=en' + hash, { ready: 'page' });
    await waitState(page, ready, 60000);
    if (moving) await waitFrames(page, 2);
    await page.evaluate(async () => {
      const probe = { keys: [], draws: [], states: [] };
      window.probe = probe;
      document.getElementById('screen').addEventListener('keydown',
        (e) => probe.keys.push({ key: e.key === ' ' ? 'Space' : e.key, at: e.timeStamp, handled: performance.now() }), true);
      const screen = (await import('./gasbox-page.js')).page.screen;
      const draw = screen.draw.bind(screen);
      screen.draw = (...a) => { probe.draws.push(performance.now()); draw(...a); };
      const status = document.getElementById('status');
      new MutationObserver(() => probe.states.push({ state: status.dataset.state, at: performance.now() }))
        .observe(status, { attributes: true, attributeFilter: ['data-state'] });
    });
    if (first) {
      await page.keyboard.press(first);
      await waitState(page, 'paused', 10000);
    }
    await page.waitForTimeout(1500);
    for (let i = 0; i < PRESSES; ++i) {
      await page.keyboard.press('Shift');
      await page.waitForTimeout(50 + ((i * 37) % 90));
    }
    await page.keyboard.press(key);
    await page.waitForTimeout(effect === 'ended' ? 6000 : 2000);
    const probe = await page.evaluate(() => window.probe);
    const shifts = probe.keys.filter((k) => k.key === 'Shift').map((k) => k.handled - k.at);
    const acting = probe.keys.find((k) => k.key === key);
    const draws = probe.draws.filter((t) => !first && t < acting.at);
    const gaps = draws.slice(1).map((t, i) => t - draws[i]);
    let acted = null;
    if (effect === 'frame') acted = probe.draws.find((t) => t > acting.at);
    else {
      const s = probe.states.find((x) => x.at > acting.at &&
        (effect === 'ended' ? x.state === 'ended' : x.state !== 'paused'));
      acted = s && s.at;
    }
    const k = stats(shifts);
    const frame = gaps.length ? stats(gaps).median.toFixed(0) : '-';
    console.log(`${name.padEnd(26)} | ${frame.padStart(8)} | ${k.median.toFixed(1).padStart(16)}` +
      ` ${k.max.toFixed(1).padStart(6)} | ${acted ? (acted - acting.at).toFixed(0) : 'not within 6 s'}`);
    await context.close();
  }
  await browser.close();
  await site.close();
})();
