// How fast the classroom view runs in headless Chromium: for each disk count, the pictures per
// second the page draws of a new frame while the gas moves one frame per picture, and the work
// each picture takes on the page's thread (the frame's histograms and readouts, the drawing;
// the gas's frame itself runs in the view's worker). A measurement to run and read, not a
// test: it prints a table and fails nothing.
//
// Usage: node tests/web/classroom_bench.js [n ...]   (default 25 20000) with GASBOX_SITE and
// CHROMIUM as for the page tests; playwright-core on NODE_PATH. GASBOX_BENCH_SECONDS (default 8).
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');

const SITE = path.resolve(process.env.GASBOX_SITE || 'build/web/site');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const SECONDS = Number(process.env.GASBOX_BENCH_SECONDS || 8);
const COUNTS = process.argv.slice(2).map(Number).filter((n) => n > 0);

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css' };

// The view's module in the page, classroom.js: its export `view` is the view's object (a
// handle, live: it follows the module's binding).
function viewModule(page) {
  return page.evaluateHandle(() => import('./classroom.js'));
}

function quantile(sorted, q) {
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

(async () => {
  const server = http.createServer((req, res) => {
    let name = new URL(req.url, 'http://page').pathname;
    if (name === '/') name = '/index.html';
    fs.readFile(path.join(SITE, path.normalize(name)), (e, data) => {
      if (e) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({ executablePath: CHROMIUM });
  console.log('n       R      t    pictures/s  work median  work p95   events/s');
  for (const n of COUNTS.length ? COUNTS : [25, 20000]) {
    // Packing 0.3, no pull, one gas frame per picture; colour by speed on.
    const R = 256 * Math.sqrt(0.3 / (n * Math.PI));
    const t = n > 25 ? 0.05 : 1.5;
    const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
    const page = await context.newPage();
    await page.goto(`${base}#n=${n}&R=${R}&g=0&t=${t}&steps=1&colour=1&acc=1`);
    await page.waitForFunction((m) => m.view, await viewModule(page));
    const ran = await page.evaluate(async () => (await import('./classroom.js')).view.gas.n);
    if (ran !== n) {
      console.log(`${String(n).padEnd(7)} not run: this build's module runs at most ${await page.evaluate(async () => (await import('./classroom.js')).view.gas.maxDisks)} disks`);
      await context.close();
      continue;
    }
    await page.waitForTimeout(1000);
    const r = await page.evaluate(async (ms) => {
      const v = (await import('./classroom.js')).view;
      const from = v.pictures.length, events0 = v.gas.counters().events, t0 = performance.now();
      return new Promise((resolve) => setTimeout(() => {
        const p = v.pictures.slice(from);
        resolve({ p, events: v.gas.counters().events - events0, ms: performance.now() - t0 });
      }, ms));
    }, SECONDS * 1000);
    const work = r.p.map((x) => x.work).sort((a, b) => a - b);
    const rate = (r.p.length - 1) / ((r.p[r.p.length - 1].at - r.p[0].at) / 1000);
    console.log(`${String(n).padEnd(7)} ${R.toFixed(3).padEnd(6)} ${String(t).padEnd(4)} ${rate.toFixed(1).padStart(10)}` +
      `  ${quantile(work, 0.5).toFixed(2).padStart(8)} ms  ${quantile(work, 0.95).toFixed(2).padStart(6)} ms ${(r.events / r.ms * 1000).toExponential(2).padStart(10)}`);
    await context.close();
  }
  await browser.close();
  server.close();
})();
