// The classroom view: the gas from its own WebAssembly module, drawn at any number of disks,
// with labelled controls, histograms against their laws, live readouts, export and links.
// This part runs the gas: starts, frames, a new equilibrium, the picture loop. The gas itself
// runs in a worker (classroom-worker.js): the page asks for frames and draws each as it comes,
// so its controls answer while a frame is computed.

import createGasModule from './gasbox-gas.js';
import { pageLanguage, say } from './lang.js';
import { TEXTS } from './classroom-texts.js';
import { BOX, fmt, packingOf, radiusOf, readable } from './classroom-numbers.js';
import { Gas } from './classroom-gas.js';
import { Sampler } from './classroom-histograms.js';
import { Charts } from './classroom-charts.js';
import { Readouts } from './classroom-readouts.js';
import { Box } from './classroom-box.js';
import { Controls } from './classroom-controls.js';
import { DEFAULTS, Export, readLink } from './classroom-links.js';
import { Timeline } from './classroom-timeline.js';
import { Labs } from './classroom-labs.js';

const TRACE_POINTS = 4000;
// The module's reasons for a refusal that name a value and a bound (gas_module.cpp).
const REFUSAL_TEXTS = new Set([20, 21, 22, 23, 24, 25, 26]);

export class Classroom {
  constructor(laws, worker) {
    this.gas = new Gas(laws, worker);
    this.lang = pageLanguage();
    this.texts = TEXTS[this.lang];
    this.el = (id) => document.getElementById(id);
    this.charts = new Charts(this);
    this.readout = new Readouts(this);
    this.box = new Box(this, this.el('box'));
    this.exporter = new Export(this);
    this.controls = new Controls(this);
    this.timeline = new Timeline(this);
    this.labs = new Labs(this);
    this.lock = false;  // the charts' axes kept through Heat, Cool and a new g
    this.frames = 0;
    this.pictures = [];  // per picture of a new frame: its time and the page's work, for the benchmark
    this.work = 0;       // the page's work on frames since the last picture
    this.fresh = false;  // a frame came since the last picture
    this.inFlight = 0;  // advances asked for and not yet answered whole
    this.lastCharts = 0;
    this.lastReadouts = 0;
    this.notes = [];
    this.ready = new Promise((done) => { this.isReady = done; });
    this.controls.translate();
    this.controls.listen();
    this.apply(readLink(window.location.hash), true);
    this.loop = this.loop.bind(this);
    requestAnimationFrame(this.loop);
  }

  t(name, values) { return say(this.texts, name, readable(values)); }

  // Every request answered (for whoever drives the page: its tests).
  settled() { return this.gas.settled(); }

  // ---- runs ----
  // Starts from p, keeping what a start refuses out: n beyond the engines, R beyond the
  // starting grid's limit (set to the limit, and said). A start the gas refuses leaves the
  // run before it going on (or, with none yet, starts the defaults), and says why.
  apply(p, fromLink, said = []) {
    this.labs.cancel();
    this.labs.name = null;
    this.labs.show();
    const notes = said.slice();
    for (const [k, text] of p.unread || [])
      notes.push(['unreadable', { k, text, value: DEFAULTS[k] }]);
    delete p.unread;
    const max = this.gas.maxDisks;
    const keptN = this.p ? this.p.n : DEFAULTS.n;
    if (!(p.n >= 1)) { notes.push(['fewDisks', { value: p.n, max, kept: keptN }]); p.n = keptN; }
    if (p.n > max) { notes.push(['tooMany', { max, value: p.n }]); p.n = max; }
    if (!(p.R >= 0)) p.R = 0;
    if (p.n <= this.gas.maxExact) {
      const limit = this.gas.radiusLimit(p.n);
      if (p.R > limit) {
        notes.push(['clamped', { max: fmt(limit, 6), n: p.n }]);
        p.R = limit;
      }
    }
    if (!isFinite(p.g)) p.g = DEFAULTS.g;
    if (!(p.t >= 0)) p.t = DEFAULTS.t;
    // Running or paused as asked at once, not when the worker answers: a press of Pause
    // meanwhile holds, and the buttons say what the new run will do.
    const wasPlaying = this.playing, asked = p.run !== 0;
    this.setPlaying(asked);
    this.gas.start(p, (a) => {
      if (!a.ok) {
        notes.push(['refused', { why: this.refusal(a, p, 'start') }]);
        if (!this.p) {
          // Nothing runs yet: the defaults, with what was refused said.
          this.apply(Object.assign({}, DEFAULTS, { run: p.run }), fromLink, notes.concat([['defaultsRun', {}]]));
          return;
        }
        // The last run goes on as it was, its settings back in the fields.
        if (this.playing === asked) this.setPlaying(wasPlaying);
        this.controls.show(this.p);
        this.say(notes);
        return;
      }
      if (isFinite(p.E) && !this.toEnergy(p, notes, () => this.apply(Object.assign({}, p, { E: undefined }), fromLink, notes))) return;
      this.p = p;
      this.controls.show(p);
      this.frames = this.ppsAt = 0;
      this.trail = [];
      this.state = this.gas.state();
      this.box.order = null;  // the order measured of the run before
      this.ranges = null;
      this.timeline.reset();
      this.labs.resetSeries();
      this.newEquilibrium();
      this.say(notes);
      if (!fromLink || window.location.hash) this.exporter.updateLink();
      this.draw(true);
      this.isReady();
    });
  }

  // A run just started at p, with an energy per disk p.E asked for: the gas as the start made
  // it (the exact gas as the program starts it) then every speed scaled so its energy is that.
  // True when there is nothing to scale; else the scaling is asked for and the start goes on
  // (again, p.E taken) once done; a refused or impossible energy is said and dropped.
  toEnergy(p, notes, again) {
    const s = this.gas.state(), c = this.gas.counters(), n = s.n;
    let kinetic = 0;
    for (let i = 0; i < n; ++i) kinetic += (s.vx[i] * s.vx[i] + s.vy[i] * s.vy[i]) / 2;
    const want = p.E * n - (c.energy - kinetic);
    if (Math.abs(p.E * n - c.energy) <= 1e-12 * Math.abs(c.energy)) return true;
    if (!(want > 0) || !(kinetic > 0)) {
      notes.push(['energyUnreachable', { E: fmt(p.E, 6) }]);
      delete p.E;
      return true;
    }
    const E = p.E;
    this.gas.scaleSpeeds(Math.sqrt(want / kinetic), (a) => {
      if (!a.ok) {
        notes.push(['refused', { why: this.refusal(a, Object.assign({}, p, { f: Math.sqrt(want / kinetic) }), 'scale') }]);
        again();
        return;
      }
      notes.push(['energyScaled', { E: fmt(E, 6) }]);
      this.scaledStart(p, notes);
    });
    return false;
  }

  // The rest of a start once its gas is scaled to the energy asked for.
  scaledStart(p, notes) {
    this.p = p;
    this.controls.show(p);
    this.frames = this.ppsAt = 0;
    this.trail = [];
    this.state = this.gas.state();
    this.ranges = null;
    this.timeline.reset();
    this.labs.resetSeries();
    this.newEquilibrium();
    this.setPlaying(p.run !== 0);
    this.say(notes);
    this.exporter.updateLink();
    this.draw(true);
    this.isReady();
  }

  // Why the gas refused (answer a of a request of kind start, gravity, frameTime or scale),
  // in words naming the value and its bound.
  refusal(a, p, kind) {
    const code = a.refusal;
    const limit = fmt(a.limit, 3);
    if (REFUSAL_TEXTS.has(code)) {
      const what = { start: code === 25 ? 't' : code === 21 ? 'R' : code === 20 ? 'n' : 'g', gravity: 'g', frameTime: 't', scale: 'f' }[kind];
      const value = { n: p.n, R: p.R, g: p.g, t: p.t, f: p.f }[what];
      return this.t('refusal' + code, { what, value, limit, n: p.n });
    }
    return this.t(Object.hasOwn(this.texts, 'startError' + code) ? 'startError' + code : 'startError0');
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
      this.apply(want, false, [['tryManyMissing', { eta: fmt(packingOf(n, R), 2) }]]);
      return;
    }
    if (want.eta !== undefined) want.R = radiusOf(want.n, want.eta);
    this.apply(want, false);
  }

  // A change between frames: kind 'gravity', 'frameTime' or 'scale' to the value x; done()
  // once taken. Refused, the run goes on as it was, and the page says why.
  change(kind, x, done) {
    const ask = { gravity: 'setGravity', frameTime: 'setFrameTime', scale: 'scaleSpeeds' }[kind];
    this.gas[ask](x, (a) => {
      if (!a.ok) {
        const p = Object.assign({}, this.p, { gravity: { g: x }, frameTime: { t: x }, scale: { f: x } }[kind]);
        this.controls.show(this.p);
        this.say([['changeRefused', { why: this.refusal(a, p, kind) }]]);
        return;
      }
      if (this.notes.length && this.notes[0][0] === 'changeRefused') this.say([]);
      done(a);
    });
  }

  // A lab run has started (answer a; p: the settings the view shows): as apply's start.
  startedLab(a, p) {
    if (!a.ok) {
      this.say([['refused', { why: this.refusal(a, p, 'start') }]]);
      return;
    }
    this.p = Object.assign({}, DEFAULTS, { colour: this.p ? this.p.colour : 1 }, p);
    this.controls.show(this.p);
    this.frames = this.ppsAt = 0;
    this.trail = [];
    this.state = this.gas.state();
    this.ranges = null;
    this.timeline.reset();
    this.labs.resetSeries();
    this.newEquilibrium();
    this.setPlaying(p.run !== 0);
    this.say([]);
    this.draw(true);
  }

  // A lab run's walls: wall (2 right, 4 the lid) moving inward at `speed` (0 stops it); all
  // four held at kT (0: insulated); the divider out, or back where no disk straddles it.
  wallSpeed(wall, speed) {
    this.gas.setWallSpeed(wall, speed, () => {});
  }
  wallTemperature(kT) {
    for (const w of [1, 2, 3, 4]) this.gas.setWallTemperature(w, kT, () => {});
  }
  toggleDivider() {
    const lab = this.gas.lab;
    if (!lab) return;
    this.gas.setDivider(!lab.divider, (a) => {
      if (a.change === 1) this.say([['noDivider', {}]]);
      else if (a.change === 2) this.say([['dividerStuck', {}]]);
      this.draw(true);
    });
  }

  // Time run backwards: every velocity turned round, in either engine.
  reverse() {
    this.gas.reverse(() => {
      this.state = this.gas.state();
      this.draw(true);
    });
  }

  // A guided experiment: its settings, its axes locked or not, and the box in sight.
  tryExperiment(p) {
    this.controls.setLock(!!p.lock);
    this.controls.setOrder(!!p.order);
    if (p.lab) {
      this.labs.run(p.lab);
    } else {
      this.tryThis(p);
    }
    const r = this.el('box').getBoundingClientRect();
    if (r.top < 0 || r.bottom > window.innerHeight) this.el('box').scrollIntoView({ block: 'center' });
  }

  scale(f) {
    this.change('scale', f, () => {
      this.state = this.gas.state();
      // The temperature the run now has, for its link and its restarts.
      this.p.E = this.gas.counters().energy / this.gas.n;
      this.el('E').value = String(Number(this.p.E.toPrecision(6)));
      this.newEquilibrium();
      this.draw(true);
    });
  }

  setGravity(g) {
    this.change('gravity', g, () => {
      this.p.g = g;
      if (isFinite(this.p.E)) this.p.E = this.gas.counters().energy / this.gas.n;
      this.newEquilibrium();
      this.draw(true);
    });
  }

  setFrameTime(t) {
    this.change('frameTime', t, () => {
      this.p.t = t;
      this.exporter.updateLink();
    });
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
    const was = this.playing;
    this.playing = on;
    if (!on) this.gas.stop();
    this.controls.showPlaying(on);
    // Paused with no frame to come: the readouts, kept to one a second, catch up with the
    // frame shown (a frame still coming draws them itself).
    if (was && !on && !this.inFlight && this.p) this.draw(true);
  }

  // Asks for frames; each is sampled as it comes, as gasbox-sim samples its frames.
  advance(frames) { this.ask(frames, false); }

  // A batch of the running view's (run: true), which a pause or a change stops, or frames
  // asked for (a step, a lab's experiment), which run whole.
  ask(frames, run) {
    this.inFlight += 1;
    this.gas[run ? 'run' : 'advance'](frames, (a) => {
      const from = performance.now();
      if (a.frame) this.frame(a);
      if (a.last) {
        this.inFlight -= 1;
        if (!this.playing) this.draw(true);
      }
      this.work += performance.now() - from;
    });
  }

  // One frame the worker ran.
  frame(a) {
    this.frames += 1;
    this.state = this.gas.state();
    this.acc.addFrame(this.state);
    if (this.p.trace && this.state.n) {
      this.trail.push(this.state.x[0], this.state.y[0]);
      if (this.trail.length > 2 * TRACE_POINTS) this.trail.splice(0, this.trail.length - 2 * TRACE_POINTS);
    }
    this.readout.afterFrame(a.frame.counters);
    this.timeline.afterFrame(this.frames);
    this.labs.afterFrame(a.frame, a.last);
    this.frameShown = null;
    this.fresh = true;
  }

  // Each picture: the newest frame drawn, and a batch of frames asked for while fewer than
  // two are on their way, so the worker, once frames take longer than a picture, starts the
  // next as soon as it answers the last, and never runs more than a batch ahead of the
  // pictures (at most a batch a picture: quick frames keep the pace of the pictures).
  loop(now) {
    if (this.playing && this.p && this.gas.running < 2) this.ask(this.p.steps, true);
    if (this.fresh) {
      const from = performance.now();
      this.fresh = false;
      this.draw(false, now);
      this.pictures.push({ at: now, work: this.work + performance.now() - from });
      this.work = 0;
      if (this.pictures.length > 600) this.pictures.splice(0, 300);
    }
    requestAnimationFrame(this.loop);
  }

  readouts() { return this.readout.measure(); }
  picture() { return this.exporter.picture(); }

  // ---- drawing ----
  draw(force, now = performance.now()) {
    if (!this.p) return;
    this.box.draw();
    const c = this.gas.counters();
    const cut = c.cutShort > 0 ? ` \u00b7 ${this.t('cutShort', { count: c.cutShort })}` : '';
    this.el('counters').textContent =
      `${this.t('collisions')} ${c.collisions} \u00b7 ${this.t('wallHits')} ${c.wallHits} \u00b7 ` +
      `${this.t('time')} ${fmt(c.time, 6)} \u00b7 ${this.t('frames')} ${this.frames}${cut}`;
    this.el('counters').title = c.cutShort > 0 ? this.t('cutShortTip') : '';
    // The charts at 15 pictures a second, at 5 for the largest gases, whose frame is work enough.
    if (force || now - this.lastCharts > (this.gas.n > 5000 ? 200 : 66)) {
      this.lastCharts = now;
      this.charts.draw();
    }
    if (force || now - this.lastReadouts >= 1000) {
      this.lastReadouts = now;
      this.readout.show();
      this.charts.tables();
      this.labs.live();
    }
    // Each second: the pictures of new frames in it, and the frames the gas ran. Nothing
    // said until a whole second is measured (the first after a load or a start: a start
    // sets the frames and the second back to 0).
    if (!this.ppsAt) {
      this.ppsAt = now;
      this.ppsFrames = this.frames;
      this.el('pps').textContent = '';
    } else if (now - this.ppsAt >= 1000) {
      const recent = this.pictures.filter((p) => p.at > now - 1000);
      const fps = (this.frames - this.ppsFrames) * 1000 / (now - this.ppsAt);
      if (this.playing) this.fps = fps;
      this.ppsAt = now;
      this.ppsFrames = this.frames;
      this.el('pps').textContent = this.playing ? this.t('pps', { pps: recent.length, fps: Math.round(fps) }) : '';
    }
  }

  // The note: texts by name with their values, kept so another language says them again.
  say(notes) {
    this.notes = notes;
    this.el('note').textContent = notes.map(([name, values]) => this.t(name, values)).join(' ');
  }

  // Another language, in place: the texts, the note and the readouts again; the run goes on.
  setLanguage(lang) {
    const q = new URLSearchParams(window.location.search);
    q.set('lang', lang);
    history.replaceState(null, '', window.location.pathname + '?' + q.toString() + window.location.hash);
    this.lang = pageLanguage();
    this.texts = TEXTS[this.lang];
    this.controls.translate();
    if (this.p) this.controls.show(this.p);
    this.controls.showPlaying(this.playing);
    this.say(this.notes);
    this.draw(true);
  }
}

// The view, once its first run has started (for whoever drives the page: its tests).
export let view = null;

if ('serviceWorker' in navigator && window.isSecureContext)
  navigator.serviceWorker.register('sw.js').catch(() => {});
createGasModule().then((laws) => {
  const v = new Classroom(laws, new Worker(new URL('./classroom-worker.js', import.meta.url), { type: 'module' }));
  v.ready.then(() => { view = v; });
});
