// The classroom view: the gas from its own WebAssembly module, drawn at any number of disks,
// with labelled controls, histograms against their laws, live readouts, export and links.
(function () {
  'use strict';

  const { TEXTS, chooseLanguage, say } = window.gasboxClassroomTexts;
  const { HistogramChart } = window.gasboxCharts;

  const BOX = 256;
  const BINS = 40;          // bins a chart shows and the CSV writes
  const FINE = 128;         // fine bins in one shown bin, for the Kolmogorov distances
  const BLOCK_FRAMES = 25;  // frames in one block of the pressure's error
  const TRACE_POINTS = 4000;
  const HEAT = 1.1;
  const DEFAULTS = { n: 25, R: 5, g: 1, t: 1.5, steps: 1, colour: 1, trace: 0, acc: 1 };
  const WALLS = ['wallLeft', 'wallRight', 'wallBottom', 'wallTop'];

  // ---- numbers ----------------------------------------------------------------------
  function fmt(v, digits = 4) {
    if (v === null || v === undefined || !isFinite(v)) return '\u2014';
    const a = Math.abs(v);
    if (a !== 0 && (a >= 1e6 || a < 1e-3)) return v.toExponential(digits - 1);
    return String(Number(v.toPrecision(digits)));
  }

  function packingOf(n, R) {
    return n * Math.PI * R * R / (BOX * BOX);
  }
  function radiusOf(n, eta) {
    return BOX * Math.sqrt(eta / (n * Math.PI));
  }
  // The hard-disk compressibility P A / (N kT) at packing eta.
  function henderson(eta) {
    return (1 + eta * eta / 8) / ((1 - eta) * (1 - eta));
  }

  // The settings a link carries: #n=25&R=5&g=1&t=1.5&steps=1&colour=1&trace=0&acc=1&run=1;
  // eta= stands for R. Anything unreadable keeps its default.
  function readLink(hash) {
    const out = Object.assign({}, DEFAULTS);
    const q = new URLSearchParams(String(hash || '').replace(/^#/, ''));
    const num = (k) => (q.has(k) && q.get(k).trim() !== '' && isFinite(Number(q.get(k))) ? Number(q.get(k)) : null);
    for (const k of ['n', 'R', 'g', 't', 'steps', 'colour', 'trace', 'acc', 'run']) {
      const v = num(k);
      if (v !== null) out[k] = v;
    }
    if (!q.has('R') && num('eta') !== null) out.R = radiusOf(out.n, num('eta'));
    out.n = Math.round(out.n);
    out.steps = Math.min(100, Math.max(1, Math.round(out.steps)));
    return out;
  }

  function writeLink(p) {
    const q = new URLSearchParams();
    for (const k of ['n', 'R', 'g', 't', 'steps', 'colour', 'trace', 'acc']) q.set(k, String(p[k]));
    return '#' + q.toString();
  }

  // ---- histograms -------------------------------------------------------------------
  // BINS shown bins of FINE fine bins each over lo..hi. A value outside a growing range
  // doubles it (about its centre, or from lo for a one-sided one) by merging neighbouring
  // fine bins, so every count stays exact; a fixed range puts round-off in its edge bins.
  class Histogram {
    constructor(lo, hi, mode) {
      this.lo = lo;
      this.hi = hi > lo ? hi : lo + 1;
      this.mode = mode;  // 'centre', 'low' or 'fixed'
      this.fine = new Float64Array(BINS * FINE);
      this.samples = 0;
    }
    widen() {
      const size = this.fine.length, old = this.fine, fine = new Float64Array(size);
      const offset = this.mode === 'centre' ? size / 4 : 0;
      for (let i = 0; i < size; ++i) fine[offset + (i >> 1)] += old[i];
      this.fine = fine;
      const w = this.hi - this.lo;
      if (this.mode === 'centre') { this.lo -= w / 2; this.hi += w / 2; } else this.hi += w;
    }
    add(v) {
      if (!isFinite(v)) return;
      for (let k = 0; k < 64 && this.mode !== 'fixed' && (v < this.lo || v >= this.hi); ++k) this.widen();
      const size = this.fine.length;
      let j = Math.floor((v - this.lo) / (this.hi - this.lo) * size);
      if (!(j >= 0)) j = 0;
      if (j >= size) j = size - 1;
      this.fine[j] += 1;
      this.samples += 1;
    }
    counts() {
      const out = new Float64Array(BINS);
      for (let i = 0; i < this.fine.length; ++i) out[(i / FINE) | 0] += this.fine[i];
      return out;
    }
    edge(j) {  // edge j of BINS shown bins
      return j === BINS ? this.hi : this.lo + (this.hi - this.lo) * j / BINS;
    }
  }

  // One disk's vx, speed and height over frames (or one frame), and its mean kinetic energy.
  class Sampler {
    constructor(ranges) {
      this.vx = new Histogram(-ranges.v, ranges.v, 'centre');
      this.speed = new Histogram(0, ranges.v, 'low');
      this.height = new Histogram(ranges.yLo, ranges.yHi, 'fixed');
      this.sumE = 0;
      this.samples = 0;
    }
    addFrame(s) {
      for (let i = 0; i < s.n; ++i) {
        const v2 = s.vx[i] * s.vx[i] + s.vy[i] * s.vy[i];
        this.vx.add(s.vx[i]);
        this.speed.add(Math.sqrt(v2));
        this.height.add(s.y[i]);
        this.sumE += v2 / 2;
      }
      this.samples += s.n;
    }
    kT() {
      return this.samples ? this.sumE / this.samples : NaN;
    }
  }

  // ---- the gas module ---------------------------------------------------------------
  class Gas {
    constructor(mod) {
      this.m = mod;
      this.n = 0;
    }
    start(p) {
      this.n = this.m._gb_start(p.n, p.R, p.g, p.t);
      this.R = p.R;
      this.g = p.g;
      this.t = p.t;
      return this.n;
    }
    view(fn) {
      return new Float64Array(this.m.HEAPF64.buffer, fn(), this.n);
    }
    // Copies of the disks as of the last frame.
    state() {
      return {
        n: this.n, x: this.view(this.m._gb_x).slice(), y: this.view(this.m._gb_y).slice(),
        vx: this.view(this.m._gb_vx).slice(), vy: this.view(this.m._gb_vy).slice(),
      };
    }
    advance(frames) { this.m._gb_advance(frames); }
    cdf(q, finite, x, kT) { return this.m._gb_cdf(q, finite ? 1 : 0, x, kT); }
    get maxExact() { return this.m._gb_max_exact(); }
    get maxDisks() { return this.m._gb_max_disks(); }
    get many() { return this.m._gb_many() === 1; }
    get startError() { return this.m._gb_start_error(); }
    radiusLimit(n) { return this.m._gb_radius_limit(n); }
    counters() {
      const m = this.m;
      return {
        time: m._gb_time(), events: m._gb_events(), collisions: m._gb_collisions(),
        wallHits: m._gb_wall_hits(), impulse: [0, 1, 2, 3].map((w) => m._gb_wall_impulse(w)),
        energy: m._gb_energy(), free: m._gb_free_energy(), finiteN: m._gb_has_finite_n() === 1,
      };
    }
  }

  // ---- the view ---------------------------------------------------------------------
  class Classroom {
    constructor(mod) {
      this.gas = new Gas(mod);
      this.lang = chooseLanguage(window.location.search, navigator.languages || [navigator.language]);
      this.texts = TEXTS[this.lang];
      this.el = (id) => document.getElementById(id);
      this.charts = {
        vx: new HistogramChart(this.el('chart-vx')),
        speed: new HistogramChart(this.el('chart-speed')),
        height: new HistogramChart(this.el('chart-height')),
      };
      this.frames = 0;
      this.pictures = [];  // per drawn picture: its time and the work it took, for the benchmark
      this.lastCharts = 0;
      this.lastReadouts = 0;
      this.translate();
      this.listen();
      this.apply(readLink(window.location.hash), true);
      this.loop = this.loop.bind(this);
      requestAnimationFrame(this.loop);
    }

    t(name, values) { return say(this.texts, name, values); }

    translate() {
      document.documentElement.lang = this.lang;
      document.title = this.t('title');
      for (const e of document.querySelectorAll('[data-t]')) e.textContent = this.t(e.dataset.t);
      for (const e of document.querySelectorAll('[data-t-title]')) e.title = this.t(e.dataset.tTitle);
      for (const a of document.querySelectorAll('#lang a')) {
        const lang = a.getAttribute('hreflang');
        const q = new URLSearchParams(window.location.search);
        q.set('lang', lang);
        a.href = '?' + q.toString();
        a.setAttribute('aria-current', String(lang === this.lang));
      }
      const classic = this.el('classic');
      classic.href = 'classic.html' + window.location.search;
      const list = this.el('tries');
      list.textContent = '';
      this.texts.tries.forEach(([name, note, p], i) => {
        const li = document.createElement('li');
        const b = document.createElement('button');
        b.type = 'button';
        b.textContent = name;
        b.id = 'try-' + (i + 1);
        b.addEventListener('click', () => this.tryThis(p));
        const para = document.createElement('p');
        para.textContent = note;
        li.append(b, para);
        list.appendChild(li);
      });
    }

    listen() {
      const el = this.el;
      el('n').addEventListener('change', () => {
        el('eta').value = fmt(packingOf(Number(el('n').value), Number(el('R').value)), 4);
        this.restartFromInputs();
      });
      el('R').addEventListener('change', () => this.restartFromInputs());
      el('eta').addEventListener('change', () => {
        const n = Number(el('n').value), eta = Number(el('eta').value);
        if (n >= 1 && eta >= 0 && eta < 1) el('R').value = fmt(radiusOf(n, eta), 6);
        this.restartFromInputs();
      });
      el('g').addEventListener('change', () => {
        const g = Number(el('g').value);
        if (el('g').value.trim() === '' || !isFinite(g)) { el('g').value = this.p.g; return; }
        this.p.g = g;
        this.gas.m._gb_set_gravity(g);
        this.newEquilibrium();
      });
      el('t').addEventListener('change', () => {
        const t = Number(el('t').value);
        if (el('t').value.trim() === '' || !(t >= 0)) { el('t').value = this.p.t; return; }
        this.p.t = t;
        this.gas.m._gb_set_frame_time(t);
        this.updateLink();
      });
      el('steps').addEventListener('change', () => {
        this.p.steps = Number(el('steps').value) || 1;
        this.updateLink();
      });
      el('play').addEventListener('click', () => this.setPlaying(!this.playing));
      el('step').addEventListener('click', () => { this.setPlaying(false); this.advance(1); this.draw(true); });
      el('restart').addEventListener('click', () => this.restartFromInputs());
      el('heat').addEventListener('click', () => this.scale(HEAT));
      el('cool').addEventListener('click', () => this.scale(1 / HEAT));
      el('reset').addEventListener('click', () => { this.resetHistograms(); this.draw(true); });
      for (const id of ['colour', 'trace', 'acc']) {
        el(id).addEventListener('change', () => {
          this.p[id] = el(id).checked ? 1 : 0;
          if (id === 'trace') this.trail = [];
          this.updateLink();
          this.draw(true);
        });
      }
      el('csv-hist').addEventListener('click', () => this.download('gasbox-histograms.csv', new Blob([this.histogramCsv()], { type: 'text/csv' })));
      el('csv-read').addEventListener('click', () => this.download('gasbox-readouts.csv', new Blob([this.readoutCsv()], { type: 'text/csv' })));
      el('png').addEventListener('click', () => this.picture().toBlob((b) => this.download('gasbox-classroom.png', b), 'image/png'));
      el('share').addEventListener('click', () => this.share());
      window.addEventListener('hashchange', () => {
        if (window.location.hash !== this.ownHash) this.apply(readLink(window.location.hash), true);
      });
      for (const d of document.querySelectorAll('#charts details'))
        d.addEventListener('toggle', () => this.tables());
    }

    // ---- runs ----
    // Starts from p, keeping what a start refuses out: n beyond the engines, R beyond the
    // starting grid's limit (set to the limit, and said).
    apply(p, fromLink) {
      const el = this.el;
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
      el('n').value = p.n;
      el('R').value = fmt(p.R, 6);
      el('eta').value = fmt(packingOf(p.n, p.R), 4);
      el('g').value = p.g;
      el('t').value = p.t;
      if (![...el('steps').options].some((o) => o.value === String(p.steps)))
        el('steps').add(new Option(String(p.steps)));
      el('steps').value = String(p.steps);
      el('colour').checked = !!p.colour;
      el('trace').checked = !!p.trace;
      el('acc').checked = !!p.acc;
      el('engine').textContent = this.t(this.gas.many ? 'engineMany' : 'engineExact');
      el('n').max = String(this.gas.maxDisks);
      this.frames = 0;
      this.trail = [];
      this.state = this.gas.state();
      this.newEquilibrium();
      this.setPlaying(p.run !== 0);
      this.say(note);
      if (!fromLink || window.location.hash) this.updateLink();
      this.draw(true);
    }

    restartFromInputs() {
      const el = this.el;
      // A field left empty or holding no number keeps the value the run has.
      const read = (id, now) => {
        const text = el(id).value.trim(), v = Number(text);
        return text !== '' && isFinite(v) ? v : now;
      };
      const p = Object.assign({}, this.p, {
        n: Math.round(read('n', this.p.n)), R: read('R', this.p.R),
        g: read('g', this.p.g), t: read('t', this.p.t), run: this.playing ? 1 : 0,
      });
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

    scale(f) {
      this.gas.m._gb_scale_speeds(f);
      this.state = this.gas.state();
      this.newEquilibrium();
      this.draw(true);
    }

    // After a start, a change of gravity or of temperature: a new equilibrium to measure.
    newEquilibrium() {
      this.energy0 = this.gas.counters().energy;
      this.resetHistograms();
      this.updateLink();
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
      this.ranges = { v, yLo, yHi };
      this.acc = new Sampler(this.ranges);
      this.blocks = [];
      this.mark = { time: c.time, impulse: c.impulse.slice(), frames: 0 };
      this.block = { time: c.time, impulse: c.impulse.slice(), frames: 0 };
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
      const out = new Sampler({ v: v * 1.05, yLo: this.ranges.yLo, yHi: this.ranges.yHi });
      out.addFrame(s);
      return out;
    }

    setPlaying(on) {
      this.playing = on;
      const b = this.el('play');
      b.textContent = this.t(on ? 'pause' : 'play');
      b.setAttribute('aria-pressed', String(on));
      this.el('state').textContent = this.t(on ? 'running' : 'paused');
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
        const c = this.gas.counters();
        this.block.frames += 1;
        if (this.block.frames >= BLOCK_FRAMES) {
          this.blocks.push({ time: c.time - this.block.time, impulse: c.impulse.map((v, w) => v - this.block.impulse[w]) });
          this.block = { time: c.time, impulse: c.impulse.slice(), frames: 0 };
        }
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

    // ---- measurements ----
    sampler() { return this.p.acc ? this.acc : this.current; }

    // The mean kinetic energy per disk in the current frame.
    frameKT() {
      const s = this.state;
      let e = 0;
      for (let i = 0; i < s.n; ++i) e += s.vx[i] * s.vx[i] + s.vy[i] * s.vy[i];
      return s.n ? e / (2 * s.n) : NaN;
    }

    wallLength() { return BOX - 2 * Math.max(this.p.R, 0); }

    readouts() {
      const c = this.gas.counters();
      const n = this.gas.n, L = this.wallLength();
      const s = this.sampler();
      const kTnow = this.frameKT();
      const kT = this.acc.kT();
      const dt = c.time - this.mark.time;
      const pressure = c.impulse.map((v, w) => (dt > 0 ? (v - this.mark.impulse[w]) / (dt * L) : NaN));
      const error = [0, 1, 2, 3].map((w) => {
        const k = this.blocks.length;
        if (k < 2) return NaN;
        const ps = this.blocks.map((b) => (b.time > 0 ? b.impulse[w] / (b.time * L) : 0));
        const mean = ps.reduce((a, b) => a + b, 0) / k;
        const sd = Math.sqrt(ps.reduce((a, b) => a + (b - mean) * (b - mean), 0) / (k - 1));
        return sd / Math.sqrt(k);
      });
      const eta = packingOf(n, Math.max(this.p.R, 0));
      const ideal = n * kT / (L * L);
      const ks = this.ks(s, c.finiteN);
      return {
        kTnow, kT, pressure, error, ideal, hardDisks: ideal * henderson(eta), eta,
        energy: c.energy, drift: this.energy0 !== 0 ? (c.energy - this.energy0) / Math.abs(this.energy0) : c.energy - this.energy0,
        ksMaxwell: ks[0], ksFinite: ks[1], samples: s.samples, counters: c,
      };
    }

    // Why the run follows no exact law of n disks (the module's own test, in words).
    noExactLaw() {
      const c = this.gas.counters();
      if (this.gas.n < 2) return 'noLawOne';
      if (!(c.free > 0)) return 'noLawEnergy';
      return 'noLawCeiling';
    }

    // Kolmogorov distances of vx to Maxwell (at the samples' kT) and to the exact law, at the
    // fine bins' edges.
    ks(s, finiteN) {
      const h = s.vx;
      if (!h.samples) return [NaN, NaN];
      const kT = s.kT();
      const out = [];
      for (const finite of [false, true]) {
        if (finite && !finiteN) { out.push(NaN); continue; }
        let below = 0;
        let worst = Math.abs(this.gas.cdf(0, finite, h.lo, kT));
        const size = h.fine.length;
        for (let j = 0; j < size; ++j) {
          below += h.fine[j];
          const edge = h.lo + (h.hi - h.lo) * (j + 1) / size;
          const gap = Math.abs(below / h.samples - this.gas.cdf(0, finite, edge, kT));
          if (gap > worst) worst = gap;
        }
        out.push(worst);
      }
      return out;
    }

    // What each chart shows: its bins and its laws, as the CSV writes them.
    chartData() {
      const s = this.sampler();
      const kT = s.kT();
      const finiteN = this.gas.counters().finiteN;
      const n = this.gas.n;
      const make = (key, h, q, title, axis, unit, lawName) => {
        const curve = (finite) => {
          const pts = [];
          const steps = 240, w = (h.hi - h.lo) / steps;
          for (let i = 0; i <= steps; ++i) {
            const x = h.lo + i * w, a = Math.max(h.lo, x - w / 2), b = Math.min(h.hi, x + w / 2);
            pts.push([x, (this.gas.cdf(q, finite, b, kT) - this.gas.cdf(q, finite, a, kT)) / (b - a)]);
          }
          return pts;
        };
        const curves = [];
        const uniform = q === 3 && this.p.g === 0;
        curves.push({ label: uniform ? this.t('uniform') : this.t(lawName, { kT: fmt(kT, 3) }), color: '#c0392b', points: curve(false) });
        if (finiteN && !uniform) curves.push({ label: this.t('finiteN', { n }), color: '#1e7b34', dash: [6, 4], points: curve(true) });
        return {
          key, q, h, lo: h.lo, hi: h.hi, counts: h.counts(), samples: h.samples,
          title: this.t(title), xLabel: `${axis} (${this.t(unit)})`,
          yLabel: this.t('density'), yLabelShort: this.t('densityShort'), measuredLabel: this.t('measured'), curves, kT, finiteN,
        };
      };
      return [
        make('vx', s.vx, 0, 'chartVx', 'vx', 'unitV', 'maxwell'),
        make('speed', s.speed, 2, 'chartSpeed', '|v|', 'unitV', 'rayleigh'),
        make('height', s.height, 3, 'chartHeight', 'y', 'unitY', 'barometric'),
      ];
    }

    // ---- drawing ----
    draw(force, now = performance.now()) {
      this.drawBox();
      const c = this.gas.counters();
      this.el('counters').textContent =
        `${this.t('collisions')} ${c.collisions} \u00b7 ${this.t('wallHits')} ${c.wallHits} \u00b7 ` +
        `${this.t('time')} ${fmt(c.time, 6)} \u00b7 ${this.t('frames')} ${this.frames}`;
      // The charts at 15 pictures a second, at 5 for the largest gases, whose frame is work enough.
      if (force || now - this.lastCharts > (this.gas.n > 5000 ? 200 : 66)) {
        this.lastCharts = now;
        this.shown = this.chartData();
        for (const d of this.shown) {
          this.charts[d.key].draw(d);
          const peak = d.counts.indexOf(Math.max(...d.counts));
          this.el('chart-' + d.key).setAttribute('aria-label', this.t('chartAlt', {
            what: d.title, samples: d.samples, bins: BINS, lo: fmt(d.lo), hi: fmt(d.hi),
            peak: fmt((d.h.edge(peak) + d.h.edge(peak + 1)) / 2),
          }));
        }
      }
      if (force || now - this.lastReadouts >= 1000) {
        this.lastReadouts = now;
        this.showReadouts();
        this.tables();
      }
    }

    drawBox() {
      const canvas = this.el('box');
      const ratio = window.devicePixelRatio || 1;
      const size = Math.max(1, Math.round(canvas.clientWidth * ratio));
      if (canvas.width !== size || canvas.height !== size) canvas.width = canvas.height = size;
      const ctx = canvas.getContext('2d');
      const k = size / BOX;
      const s = this.state;
      const r = Math.max(this.p.R * k, 0.8 * ratio);
      const X = (x) => x * k, Y = (y) => size - y * k;
      const palette = ['#2c3e94', '#2f6fc0', '#2a9fb8', '#3bb07a', '#9cbf2f', '#e0b22a', '#e07b22', '#c7362b'];
      const group = new Uint8Array(s.n).fill(1);
      if (this.p.colour) {
        // The speed's 2D Maxwell quantile, so each colour holds an eighth of the disks.
        const kT = this.frameKT(), last = palette.length - 1;
        for (let i = 0; i < s.n; ++i) {
          const v2 = s.vx[i] * s.vx[i] + s.vy[i] * s.vy[i];
          const u = kT > 0 ? 1 - Math.exp(-v2 / (2 * kT)) : 0;
          group[i] = Math.min(last, Math.floor(u * palette.length));
        }
      }
      if (r <= 4 * ratio) {
        this.stampDisks(ctx, size, group, palette, r);
      } else {
        ctx.fillStyle = '#fff';
        ctx.fillRect(0, 0, size, size);
        palette.forEach((colour, g) => {
          ctx.fillStyle = colour;
          ctx.beginPath();
          for (let i = 0; i < s.n; ++i) {
            if (group[i] !== g) continue;
            ctx.moveTo(X(s.x[i]) + r, Y(s.y[i]));
            ctx.arc(X(s.x[i]), Y(s.y[i]), r, 0, 2 * Math.PI);
          }
          ctx.fill();
        });
      }
      if (this.p.trace && this.trail.length > 2) {
        ctx.strokeStyle = '#e67e22';
        ctx.lineWidth = Math.max(1, ratio);
        ctx.beginPath();
        ctx.moveTo(X(this.trail[0]), Y(this.trail[1]));
        for (let i = 2; i < this.trail.length; i += 2) ctx.lineTo(X(this.trail[i]), Y(this.trail[i + 1]));
        ctx.stroke();
      }
      if (this.p.trace && s.n) {
        ctx.strokeStyle = '#000';
        ctx.lineWidth = 2 * ratio;
        ctx.beginPath();
        ctx.arc(X(s.x[0]), Y(s.y[0]), r + ratio, 0, 2 * Math.PI);
        ctx.stroke();
      }
      canvas.setAttribute('aria-label', this.t('boxAlt', { n: s.n, R: fmt(this.p.R) }));
    }

    // Disks of a few pixels, many of them: stamped into the picture's pixels, which a path of
    // thousands of arcs takes many times longer to fill.
    stampDisks(ctx, size, group, palette, r) {
      if (!this.image || this.image.width !== size) this.image = ctx.createImageData(size, size);
      const image = this.image;
      const pixels = new Uint32Array(image.data.buffer);
      pixels.fill(0xffffffff);
      const colours = palette.map((c) => {
        const v = parseInt(c.slice(1), 16);
        return (0xff << 24 | (v & 0xff) << 16 | (v >> 8 & 0xff) << 8 | v >> 16) >>> 0;
      });
      // One mask of pixel offsets for every disk, centred on the pixel the centre falls in.
      const reach = Math.ceil(r);
      const offsets = [];
      for (let dy = -reach; dy <= reach; ++dy)
        for (let dx = -reach; dx <= reach; ++dx) if (dx * dx + dy * dy <= r * r) offsets.push(dx, dy);
      if (!offsets.length) offsets.push(0, 0);
      const s = this.state, k = size / BOX, n = s.n, count = offsets.length;
      for (let i = 0; i < n; ++i) {
        const colour = colours[group[i]];
        const cx = Math.floor(s.x[i] * k), cy = Math.floor(size - s.y[i] * k);
        const inside = cx >= reach && cy >= reach && cx < size - reach && cy < size - reach;
        for (let o = 0; o < count; o += 2) {
          const x = cx + offsets[o], y = cy + offsets[o + 1];
          if (inside || (x >= 0 && y >= 0 && x < size && y < size)) pixels[y * size + x] = colour;
        }
      }
      ctx.putImageData(image, 0, 0);
    }

    showReadouts() {
      const r = this.readouts();
      this.lastReadout = r;
      const pm = (v, e) => (isFinite(e) ? `${fmt(v)} \u00b1 ${fmt(e, 2)}` : fmt(v));
      this.el('r-kT').textContent = fmt(r.kT);
      this.el('r-pressure').textContent = WALLS.map((w, i) => `${this.t(w)} ${pm(r.pressure[i], r.error[i])}`).join('; ');
      this.el('r-ideal').textContent = fmt(r.ideal);
      this.el('r-henderson').textContent = `${fmt(r.hardDisks)} (\u03b7 = ${fmt(r.eta, 3)})`;
      this.el('r-energy').textContent = `${fmt(r.energy, 8)} (${fmt(r.drift, 2)})`;
      this.el('r-ks-maxwell').textContent = fmt(r.ksMaxwell, 3);
      this.el('r-ks-finite').textContent = isFinite(r.ksFinite) ? fmt(r.ksFinite, 3) : `\u2014 (${this.t(this.noExactLaw())})`;
    }

    // Each open chart's bins as a table.
    tables() {
      if (!this.shown) return;
      for (const d of this.shown) {
        const details = this.el('table-' + d.key).closest('details');
        if (!details.open) continue;
        const rows = this.rows(d);
        const head = `<tr><th scope="col">${this.t('binFrom')}</th><th scope="col">${this.t('binTo')}</th>` +
          `<th scope="col">${this.t('binCount')}</th><th scope="col">${this.t('binDensity')}</th>` +
          `<th scope="col">${this.t('binModel')}</th></tr>`;
        this.el('table-' + d.key).innerHTML = `<caption>${d.title}</caption>${head}` + rows.map((row) =>
          `<tr><td>${fmt(row.lo, 5)}</td><td>${fmt(row.hi, 5)}</td><td>${row.count}</td><td>${fmt(row.density, 4)}</td><td>${fmt(row.maxwell, 4)}</td></tr>`).join('');
      }
    }

    // The rows of gasbox-sim's histogram CSV for one chart.
    rows(d) {
      const out = [];
      for (let j = 0; j < BINS; ++j) {
        const lo = d.h.edge(j), hi = d.h.edge(j + 1), w = hi - lo;
        const avg = (finite) => (this.gas.cdf(d.q, finite, hi, d.kT) - this.gas.cdf(d.q, finite, lo, d.kT)) / w;
        out.push({
          quantity: d.key, lo, hi, count: d.counts[j],
          density: d.samples ? d.counts[j] / (d.samples * w) : NaN,
          maxwell: avg(false), finite: d.finiteN ? avg(true) : null,
        });
      }
      return out;
    }

    histogramCsv() {
      const g = (v) => (isFinite(v) ? String(Number(v.toPrecision(10))) : 'nan');
      const lines = ['quantity,lo,hi,count,density,maxwell,finite_n'];
      for (const d of this.chartData())
        for (const r of this.rows(d))
          lines.push([r.quantity, g(r.lo), g(r.hi), r.count, g(r.density), g(r.maxwell), r.finite === null ? '' : g(r.finite)].join(','));
      return lines.join('\n') + '\n';
    }

    readoutCsv() {
      const r = this.readouts();
      const g = (v) => (isFinite(v) ? String(v) : '');
      const lines = ['name,value,error'];
      const row = (name, v, e) => lines.push(`${name},${g(v)},${e === undefined ? '' : g(e)}`);
      row('n', this.gas.n); row('radius', this.p.R); row('gravity', this.p.g); row('frame_time', this.p.t);
      row('packing', r.eta); row('frames', this.frames); row('time', r.counters.time);
      row('collisions', r.counters.collisions); row('wall_hits', r.counters.wallHits);
      row('samples', r.samples); row('kT', r.kT);
      ['left', 'right', 'bottom', 'top'].forEach((w, i) => row('pressure_' + w, r.pressure[i], r.error[i]));
      row('pressure_ideal', r.ideal); row('pressure_hard_disks', r.hardDisks);
      row('energy', r.energy); row('energy_drift', r.drift);
      row('ks_vx_maxwell', r.ksMaxwell); row('ks_vx_finite_n', r.ksFinite);
      return lines.join('\n') + '\n';
    }

    // The box and the three charts side by side in one picture.
    picture() {
      const box = this.el('box');
      const side = box.height;
      const out = document.createElement('canvas');
      const chartW = Math.round(side * 1.3), chartH = Math.round(side / 3);
      out.width = side + chartW;
      out.height = side;
      const ctx = out.getContext('2d');
      ctx.fillStyle = '#fff';
      ctx.fillRect(0, 0, out.width, out.height);
      ctx.drawImage(box, 0, 0);
      ['vx', 'speed', 'height'].forEach((k, i) => ctx.drawImage(this.el('chart-' + k), side, i * chartH, chartW, chartH));
      return out;
    }

    download(name, blob) {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    }

    updateLink() {
      this.ownHash = writeLink(this.p);
      history.replaceState(null, '', window.location.pathname + window.location.search + this.ownHash);
      // Another language keeps the settings.
      for (const a of document.querySelectorAll('#lang a')) a.href = a.href.replace(/#.*$/, '') + this.ownHash;
    }

    share() {
      this.updateLink();
      const link = window.location.href;
      const out = this.el('share-out');
      out.hidden = false;
      this.el('share-link').value = link;
      if (navigator.clipboard && window.isSecureContext)
        navigator.clipboard.writeText(link).then(() => this.say(this.t('copied')), () => {});
    }

    say(text) {
      this.el('note').textContent = text;
    }
  }

  window.gasboxClassroomParts = { readLink, writeLink, Histogram, packingOf, radiusOf, henderson, BINS };
  window.gasboxClassroom = { view: null };
  if ('serviceWorker' in navigator && window.isSecureContext)
    navigator.serviceWorker.register('sw.js').catch(() => {});
  window.createGasModule().then((mod) => {
    window.gasboxClassroom.view = new Classroom(mod);
  });
})();
