// How fast the classroom view's many-disk gas runs against gasbox-sim's on the same gas, in
// one session and alternating (the machine is shared: each round gives one figure of each).
// The page's figure: the view's own worker in headless Chromium, asked to start the gas and
// advance it frame by frame as the view does; collisions counted by the module, the wall clock
// from the request to the last frame's answer. The native figure: gasbox-sim with the same gas,
// its collisions= line over its wall clock, less a run of no frames (the start and the report).
// A measurement to run and read, not a test: it prints a table and fails nothing.
//
// Usage: node tests/web/engine_speed.js [frames] [rounds] [g]   (default 40 5 0) with GASBOX_SITE,
// GASBOX_SIM and CHROMIUM as for the page tests; playwright-core on NODE_PATH.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { spawnSync } = require('child_process');
const { chromium } = require('playwright-core');

const SITE = path.resolve(process.env.GASBOX_SITE || 'build/web/site');
const SIM = path.resolve(process.env.GASBOX_SIM || 'build/web-native/cli/gasbox-sim');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const FRAMES = Number(process.argv[2] || 40);
const ROUNDS = Number(process.argv[3] || 5);
const GAS = { n: 20000, R: 0.5, g: Number(process.argv[4] || 0), t: 1.5 };  // kT 10 is the module's own for many disks

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

function native(frames) {
  const args = ['--engine', 'many', '--n', String(GAS.n), '--radius', String(GAS.R), '--box', '256', '256',
    '--gravity', String(GAS.g), '--kT', '10', '--frame-time', String(GAS.t), '--frames', String(frames)];
  const t0 = process.hrtime.bigint();
  const out = spawnSync(SIM, args, { stdio: ['ignore', 'ignore', 'pipe'] }).stderr.toString();
  const ms = Number(process.hrtime.bigint() - t0) / 1e6;
  const m = /collisions=(\d+)/.exec(out);
  return { ms, collisions: m ? Number(m[1]) : NaN };
}

// One run in the view's worker: a fresh worker, the gas started, then FRAMES frames.
function page(p, frames) {
  return p.evaluate(({ gas, frames }) => new Promise((resolve, reject) => {
    const w = new Worker('./classroom-worker.js', { type: 'module' });
    let t0 = 0, c0 = 0;
    w.onerror = (e) => reject(new Error(e.message));
    w.onmessage = (e) => {
      const a = e.data;
      if (a.op === 'start') {
        if (!a.ok || a.frame.n !== gas.n) { reject(new Error(`start refused: ${a.refusal}`)); return; }
        c0 = a.frame.counters.collisions;
        t0 = performance.now();
        w.postMessage({ id: 2, op: 'advance', frames });
      } else if (a.op === 'advance' && a.last) {
        const ms = performance.now() - t0;
        w.terminate();
        resolve({ ms, collisions: a.frame.counters.collisions - c0 });
      }
    };
    w.postMessage({ id: 1, op: 'start', n: gas.n, R: gas.R, g: gas.g, t: gas.t });
  }), { gas: GAS, frames });
}

function range(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return `${s[0].toFixed(2)}..${s[s.length - 1].toFixed(2)} (median ${s[s.length >> 1].toFixed(2)})`;
}

(async () => {
  const server = http.createServer((req, res) => {
    let name = new URL(req.url, 'http://page').pathname;
    if (name === '/') { res.writeHead(200, { 'Content-Type': 'text/html' }); res.end('<!doctype html><title>speed</title>'); return; }
    fs.readFile(path.join(SITE, path.normalize(name)), (e, data) => {
      if (e) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const browser = await chromium.launch({ executablePath: CHROMIUM });
  const p = await browser.newPage();
  await p.goto(`http://127.0.0.1:${server.address().port}/`);
  await page(p, 2);  // the module compiled and warm once before the rounds
  console.log(`${GAS.n} disks, R ${GAS.R}, the 256 box, g ${GAS.g}, kT 10, t ${GAS.t}; ${FRAMES} frames a run`);
  console.log('round  page M coll/s  native M coll/s  ratio');
  const pages = [], natives = [], ratios = [];
  for (let r = 0; r < ROUNDS; ++r) {
    const w = await page(p, FRAMES);
    const full = native(FRAMES), none = native(0);
    const pr = w.collisions / w.ms / 1e3;
    const nr = (full.collisions - none.collisions) / (full.ms - none.ms) / 1e3;
    pages.push(pr); natives.push(nr); ratios.push(pr / nr);
    console.log(`${String(r + 1).padEnd(6)} ${pr.toFixed(3).padStart(13)}  ${nr.toFixed(3).padStart(15)}  ${(pr / nr).toFixed(3)}`);
  }
  console.log(`page ${range(pages)}  native ${range(natives)}  ratio ${range(ratios)}`);
  await browser.close();
  server.close();
})();
