// The classroom view: the gas from its own WebAssembly module, drawn at any number of disks,
// with labelled controls, histograms against their laws, live readouts, export and links.
// This part runs the gas: starts, frames, a new equilibrium, the picture loop.

import { pageLanguage, say } from './lang.js';
import { TEXTS } from './classroom-texts.js';
import { BOX, fmt, packingOf, radiusOf } from './classroom-numbers.js';
import { Gas } from './classroom-gas.js';
import { Sampler } from './classroom-histograms.js';
import { Charts } from './classroom-charts.js';
import { Readouts } from './classroom-readouts.js';
import { Box } from './classroom-box.js';
import { Controls } from './classroom-controls.js';
import { DEFAULTS, Export, readLink } from './classroom-links.js';
import { Timeline } from './classroom-timeline.js';

const TRACE_POINTS = 4000;

export class Classroom {
  constructor(mod) {
    this.gas = new Gas(mod);
    this.lang = pageLanguage();
    this.texts = TEXTS[this.lang];
    this.el = (id) => document.getElementById(id);
    this.charts = new Charts(this);
    this.readout = new Readouts(this);
    this.box = new Box(this, this.el('box'));
    this.exporter = new Export(this);
    this.controls = new Controls(this);
    this.timeline = new Timeline(this);
    this.lock = false;  // the charts' axes kept through Heat, Cool and a new g
    this.frames = 0;
    this.pictures = [];  // per drawn picture: its time and the work it took, for the benchmark
    this.lastCharts = 0;
    this.lastReadouts = 0;
    this.controls.translate();
    this.controls.listen();
    this.apply(readLink(window.location.hash), true);
    this.loop = this.loop.bind(this);
    requestAnimationFrame(this.loop);
  }

  t(name, values) { return say(this.texts, name, values); }

  // ---- runs ----
  // Starts from p, keeping what a start refuses out: n beyond the engines, R beyond the
  // starting grid's limit (set to the limit, and said).
  apply(p, fromLink) {
    let note = '';
    const max = this.gas.maxDisks;
    if (!(p.n >= 1)) p.n = 1;
    if (p.n > max) { note = this.t('tooMany', { max }); p.n = max; }
    if (!(p.R >= 0)) p.R = 0;
    if (p.n <= this.gas.maxExact) {
      const limit = this.gas.radiusLimit(p.n);
      if (p.R > limit) {
        note = this.t('clamped', { max: fmt(limit, 6), n: p.n });
        p.R = limit;
      }
    }
    if (!isFinite(p.g)) p.g = DEFAULTS.g;
    if (!(p.t >= 0)) p.t = DEFAULTS.t;
    if (!this.gas.start(p)) {
      // The many-disk gas refuses what it cannot start: the last run goes on.
      const why = this.t('startError' + this.gas.startError);
      const back = this.p || Object.assign({}, DEFAULTS);
      if (back !== p) this.apply(Object.assign({}, back, { run: this.playing ? 1 : 0 }), fromLink);
      this.say(this.t('refused', { why }));
      return;
    }
    this.p = p;
    this.controls.show(p);
    this.frames = 0;
    this.trail = [];
    this.state = this.gas.state();
    this.ranges = null;
    this.timeline.reset();
    this.newEquilibrium();
    this.setPlaying(p.run !== 0);
    this.say(note);
    if (!fromLink || window.location.hash) this.exporter.updateLink();
    this.draw(true);
  }

  restartFromInputs() {
    const p = Object.assign({}, this.p, this.controls.read(this.p), { run: this.playing ? 1 : 0 });
    this.apply(p, false);
  }

  tryThis(p) {
    const want = Object.assign({}, DEFAULTS, { colour: this.p.colour }, p, { run: 1 });
    if (want.n > this.gas.maxDisks && want.eta !== undefined) {
      const n = this.gas.maxExact, R = this.gas.radiusLimit(n);
      want.n = n;
      want.R = R;
      this.apply(want, false);
      this.say(this.t('tryManyMissing', { eta: fmt(packingOf(n, R), 2) }));
      return;
    }
    if (want.eta !== undefined) want.R = radiusOf(want.n, want.eta);
    this.apply(want, false);
  }

  // A guided experiment: its settings, its axes locked or not, and the box in sight.
  tryExperiment(p) {
    this.controls.setLock(!!p.lock);
    this.controls.setOrder(!!p.order);
    this.tryThis(p);
    const r = this.el('box').getBoundingClientRect();
    if (r.top < 0 || r.bottom > window.innerHeight) this.el('box').scrollIntoView({ block: 'center' });
  }

  scale(f) {
    this.gas.scaleSpeeds(f);
    this.state = this.gas.state();
    this.newEquilibrium();
    this.draw(true);
  }

  // After a start, a change of gravity or of temperature: a new equilibrium to measure.
  newEquilibrium() {
    this.energy0 = this.gas.counters().energy;
    this.resetHistograms();
    this.exporter.updateLink();
  }

  resetHistograms() {
    const c = this.gas.counters();
    const n = this.gas.n, R = this.p.R > 0 ? this.p.R : 0, g = this.p.g;
    const free = Math.max(c.free, 0);
    // A component reaches all the free energy at most; a few standard deviations of the
    // dilute equilibrium show it, and a wider value widens the range.
    const alpha = g !== 0 ? 2 * n : n;
    const v = Math.max(1e-9, Math.min(Math.sqrt(2 * free), 4.5 * Math.sqrt(free / alpha)));
    let yLo = R, yHi = BOX - R;
    if (g > 0) yHi = Math.min(BOX - R, R + free / g);
    if (g < 0) yLo = Math.max(R, BOX - R - free / -g);
    const was = this.ranges;
    this.ranges = { v, yLo, yHi };
    // Locked axes: the range the run first had, wide enough for a few presses of Heat.
    if (this.lock) this.ranges = was && was.locked ? was : { v: 1.6 * v, yLo, yHi, locked: true };
    this.charts.keep(this.lock && was && was.locked);
    this.acc = new Sampler(this.ranges);
    this.readout.reset(c);
    this.frameShown = null;
  }

  // The current frame's histograms, made when asked for.
  get current() {
    if (!this.frameShown) this.frameShown = this.frameSampler();
    return this.frameShown;
  }

  // The current frame alone, over a range that fits it.
  frameSampler() {
    const s = this.state;
    let v = 1e-9;
    for (let i = 0; i < s.n; ++i) v = Math.max(v, Math.abs(s.vx[i]), Math.hypot(s.vx[i], s.vy[i]));
    if (this.ranges.locked) v = this.ranges.v / 1.05;
    const out = new Sampler({ v: v * 1.05, yLo: this.ranges.yLo, yHi: this.ranges.yHi });
    out.addFrame(s);
    return out;
  }

  // The histograms the charts show: accumulated, or the current frame's.
  sampler() { return this.p.acc ? this.acc : this.current; }

  setPlaying(on) {
    this.playing = on;
    this.controls.showPlaying(on);
  }

  // Frames one by one, each sampled as gasbox-sim samples its frames.
  advance(frames) {
    for (let f = 0; f < frames; ++f) {
      this.gas.advance(1);
      this.frames += 1;
      this.state = this.gas.state();
      this.acc.addFrame(this.state);
      if (this.p.trace && this.state.n) {
        this.trail.push(this.state.x[0], this.state.y[0]);
        if (this.trail.length > 2 * TRACE_POINTS) this.trail.splice(0, this.trail.length - 2 * TRACE_POINTS);
      }
      this.readout.afterFrame(this.gas.counters());
      this.timeline.afterFrame(this.frames);
    }
    this.frameShown = null;
  }

  loop(now) {
    const from = performance.now();
    if (this.playing) this.advance(this.p.steps);
    this.draw(false, now);
    this.pictures.push({ at: now, work: performance.now() - from });
    if (this.pictures.length > 600) this.pictures.splice(0, 300);
    requestAnimationFrame(this.loop);
  }

  readouts() { return this.readout.measure(); }
  picture() { return this.exporter.picture(); }

  // ---- drawing ----
  draw(force, now = performance.now()) {
    this.box.draw();
    const c = this.gas.counters();
    this.el('counters').textContent =
      `${this.t('collisions')} ${c.collisions} \u00b7 ${this.t('wallHits')} ${c.wallHits} \u00b7 ` +
      `${this.t('time')} ${fmt(c.time, 6)} \u00b7 ${this.t('frames')} ${this.frames}`;
    // The charts at 15 pictures a second, at 5 for the largest gases, whose frame is work enough.
    if (force || now - this.lastCharts > (this.gas.n > 5000 ? 200 : 66)) {
      this.lastCharts = now;
      this.charts.draw();
    }
    if (force || now - this.lastReadouts >= 1000) {
      this.lastReadouts = now;
      this.readout.show();
      this.charts.tables();
    }
  }

  say(text) {
    this.el('note').textContent = text;
  }
}

// The view, once its module is there (for whoever drives the page: its tests).
export let view = null;

if ('serviceWorker' in navigator && window.isSecureContext)
  navigator.serviceWorker.register('sw.js').catch(() => {});
window.createGasModule().then((mod) => {
  view = new Classroom(mod);
});
