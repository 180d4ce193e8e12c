// Where the classroom view's time goes, link by link, in headless Chromium at 1366 x 768: the
// pictures of a new frame a second, the frames the gas ran a second, the page's work a picture
// (its handling of the frames and the drawing; the box's drawing alone), and the worker's time
// a frame (the gas's own advance, the packing of its answer) with the share of the time it was
// busy. A measurement to run and read several times on a shared machine, not a test: it prints
// a table and fails nothing.
//
// Usage: node tests/web/classroom_probe.js [link ...]
//   (default: '#n=25&R=5' '#n=20000&R=0.5&t=0.05' '#n=100000&R=0.1&t=0.05')
//   with GASBOX_SITE and CHROMIUM as for the page tests, playwright-core on NODE_PATH;
//   GASBOX_PROBE_WAIT (seconds run before measuring, default 3), GASBOX_PROBE_SECONDS (default 6),
//   GASBOX_PROBE_DRAW (webgl or 2d: small disks drawn so, whatever the page would choose).
'use strict';
const { serve, launch } = require('./page_driver.js');

const SITE = require('path').resolve(process.env.GASBOX_SITE || 'build/web/site');
const WAIT = Number(process.env.GASBOX_PROBE_WAIT || 3);
const SECONDS = Number(process.env.GASBOX_PROBE_SECONDS || 6);
const DRAW = process.env.GASBOX_PROBE_DRAW || null;
const LINKS = process.argv.slice(2);

function median(values) {
  if (!values.length) return NaN;
  const s = values.slice().sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}
function quantile(values, q) {
  if (!values.length) return NaN;
  const s = values.slice().sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
}
const ms = (x) => (isFinite(x) ? x.toFixed(2) : '-').padStart(7);

(async () => {
  const served = await serve(SITE);
  const browser = await launch();
  console.log('link                          pictures/s frames/s  work med  work p95  box med  worker run  pack   busy  drawn by');
  for (const link of LINKS.length ? LINKS : ['#n=25&R=5', '#n=20000&R=0.5&t=0.05', '#n=100000&R=0.1&t=0.05']) {
    const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
    const page = await context.newPage();
    await page.goto(served.base + '?lang=en' + link);
    await page.waitForFunction((m) => m.view, await page.evaluateHandle(() => import('./classroom.js')));
    // Every answer's timing as the worker measured it, from the page's side of the messages.
    await page.evaluate(async (by) => {
      const v = (await import('./classroom.js')).view, gas = v.gas, receive = gas.receive.bind(gas);
      if (by) v.box.by = by;
      // The box's own drawing, a part of the page's work.
      const draw = v.box.draw.bind(v.box);
      window.probeDraws = [];
      v.box.draw = () => {
        const from = performance.now();
        draw();
        window.probeDraws.push(performance.now() - from);
      };
      window.probeAnswers = [];
      gas.receive = (a) => {
        if (a.took) window.probeAnswers.push(a.took);
        receive(a);
      };
      gas.worker.onmessage = (e) => gas.receive(e.data);
    }, DRAW);
    await page.waitForTimeout(WAIT * 1000);
    const r = await page.evaluate(async (span) => {
      const v = (await import('./classroom.js')).view;
      const from = v.pictures.length, frames = v.frames, answers = window.probeAnswers.length;
      const draws = window.probeDraws.length;
      const t0 = performance.now();
      await new Promise((done) => setTimeout(done, span));
      const t1 = performance.now();
      return { pictures: v.pictures.slice(from), frames: v.frames - frames, ms: t1 - t0,
        took: window.probeAnswers.slice(answers), draws: window.probeDraws.slice(draws), drawnBy: v.box.drawnBy || '2d' };
    }, SECONDS * 1000);
    const p = r.pictures;
    const rate = p.length > 1 ? (p.length - 1) / ((p[p.length - 1].at - p[0].at) / 1000) : 0;
    const work = p.map((x) => x.work);
    const run = r.took.map((x) => x.run), pack = r.took.map((x) => x.pack);
    const busy = r.took.length ? (run.reduce((a, b) => a + b, 0) + pack.reduce((a, b) => a + b, 0)) / r.ms : NaN;
    console.log(`${link.padEnd(30)} ${rate.toFixed(1).padStart(8)} ${(r.frames / r.ms * 1000).toFixed(1).padStart(8)}` +
      `  ${ms(median(work))}   ${ms(quantile(work, 0.95))}  ${ms(median(r.draws))}   ${ms(median(run))}  ${ms(median(pack))}` +
      `  ${isFinite(busy) ? (100 * busy).toFixed(0).padStart(4) + '%' : '    -'}  ${r.drawnBy}`);
    await context.close();
  }
  await browser.close();
  await served.close();
})();
