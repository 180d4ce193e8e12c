// The guided experiments of the gas laws: each a short script over a lab run of the many-disk
// gas (classroom-worker.js's 'lab' requests), run frame by frame as the page plays, ending in
// its law as a number on the page. The numbers are measured over windows of frames from the
// walls' momentum and the kinds' energies the worker reports with each frame.

import { fmt } from './classroom-numbers.js';
import { chartFont, ticks } from './classroom-charts.js';
import { Sampler } from './classroom-histograms.js';

// The box's sides, the walls numbered as the engine numbers them.
const LEFT = 1, RIGHT = 2, BOTTOM = 3, TOP = 4;
const WALLS = [LEFT, RIGHT, BOTTOM, TOP];

// Over frames f0..f1 (the frames' lab numbers): the mean pressure on the four walls (their
// momentum over the perimeter and the time), the area, each kind's mean kT and the gas's.
export function windowOf(frames) {
  const a = frames[0], b = frames[frames.length - 1];
  const span = b.counters.time - a.counters.time;
  const w = b.lab.width, h = b.lab.height;
  let impulse = 0;
  for (let i = 0; i < 4; ++i) impulse += b.lab.impulse[i] - a.lab.impulse[i];
  const later = frames.slice(1);
  const mean = (f) => later.reduce((s, x) => s + f(x), 0) / later.length;
  const kinds = a.lab.kinds.map((_, k) => mean((x) => x.lab.kinds[k].kT));
  const n = b.n;
  return {
    P: impulse / (2 * (w + h) * span), A: w * h, width: w, height: h,
    kT: mean((x) => x.lab.kinetic / n), kinds, span,
  };
}

// The spread of values: (largest - smallest) / their mean.
export function spread(values) {
  const mean = values.reduce((s, x) => s + x, 0) / values.length;
  return (Math.max(...values) - Math.min(...values)) / mean;
}

// A frame's numbers without its disks, to keep many.
function slim(f) {
  return { n: f.n, counters: f.counters, lab: Object.assign({}, f.lab, { kindOf: null }) };
}

// The per-frame series gasbox-sim's --series writes, of any run: a plain run has one kind, its
// box's sides and no work or heat, and no H (left empty).
const SERIES_MOST = 100000;  // rows kept, the newest

export function seriesHeader(kinds) {
  const k = (name) => Array.from({ length: kinds }, (_, i) => `${name}_${i}`);
  return ['frame', 'time', 'energy', 'work', 'heat', 'width', 'height', 'kT', ...k('kT'),
    'p_left', 'p_right', 'p_bottom', 'p_top', 'H', 'H_eq', ...k('left')].join(',');
}

function seriesRow(frame, f, span, box) {
  const g = (x) => (isFinite(x) ? String(x) : '');
  if (f.lab) {
    const l = f.lab;
    return [frame, f.counters.time, f.counters.energy, l.work, l.heat, l.width, l.height, l.kinetic / f.n,
      ...l.kinds.map((k) => k.kT), ...l.pressure, l.H, l.Heq, ...l.kinds.map((k) => k.left)].map(g).join(',');
  }
  let kinetic = 0, left = 0;
  for (let i = 0; i < f.n; ++i) {
    kinetic += (f.vx[i] * f.vx[i] + f.vy[i] * f.vy[i]) / 2;
    if (f.x[i] < box / 2) left += 1;
  }
  const p = f.counters.impulse.map((imp) => (span > 0 ? imp / (box * span) : NaN));
  return [frame, f.counters.time, f.counters.energy, 0, 0, box, box, kinetic / f.n, kinetic / f.n,
    ...p, NaN, NaN, left / f.n].map(g).join(',');
}

export class Labs {
  constructor(view) {
    this.view = view;
    this.resetSeries();
    this.waits = [];
    this.name = null;
    this.running = false;
    this.result = null;  // the last experiment's numbers, by name, once done
    this.token = 0;
  }

  // Another run began: the experiment under way stops (its waits are dropped).
  cancel() {
    this.token += 1;
    this.waits = [];
    this.running = false;
  }

  // The P-A chart's points: the walls' mean pressure over blocks of ten frames at one area
  // (a block where the area changed is left out while the walls move, kept as they stop).
  pressureArea(f) {
    const l = f.lab, b = this.block || (this.block = { frames: 0 });
    const A = l.width * l.height;
    if (b.frames === 0 || b.A !== A) Object.assign(b, { frames: 0, A, impulse: l.impulse.reduce((s, x) => s + x, 0), time: f.counters.time, n: f.n });
    b.frames += 1;
    if (b.frames < 10) return;
    const span = f.counters.time - b.time;
    const impulse = l.impulse.reduce((s, x) => s + x, 0) - b.impulse;
    if (span > 0) this.points.push({ A, P: impulse / (2 * (l.width + l.height) * span), kT: l.kinetic / f.n });
    if (this.points.length > 2000) this.points.shift();
    b.frames = 0;
  }

  // P against A, with N kT / A at the gas's kT now: drawn where the area has changed. The
  // title in rows of its own above the plot (wrapped to the width), the pressure's name
  // under it above its axis, the area's under the ticks: no two texts share a place.
  drawPressureArea() {
    const v = this.view, canvas = v.el('lab-pa');
    const areas = new Set(this.points.map((p) => p.A));
    canvas.hidden = areas.size < 2;
    if (canvas.hidden) return;
    const ratio = window.devicePixelRatio || 1;
    const W = Math.max(1, canvas.clientWidth), font = chartFont();
    const ctx = canvas.getContext('2d');
    ctx.font = `${font}px sans-serif`;
    const last = this.points[this.points.length - 1], n = v.gas.n;
    const title = wrap(ctx, v.t('paTitle', { kT: num(last.kT, 3) }), W - 8);
    const row = font + 4;
    const As = this.points.map((p) => p.A), Ps = this.points.map((p) => p.P);
    const a1 = Math.max(...As) * 1.05, p1 = Math.max(...Ps) * 1.15;
    const top = 4 + (title.length + 1) * row + font / 2 + 4;
    const H = Math.round(Math.max(W * 0.5, top + 6 * row));
    canvas.width = Math.round(W * ratio);
    canvas.height = Math.round(H * ratio);
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.font = `${font}px sans-serif`;
    ctx.fillStyle = '#fff';
    ctx.fillRect(0, 0, W, H);
    const bottom = H - (2 * row + 6);
    const pTicks = ticks(0, p1, Math.max(2, Math.floor((bottom - top) / 40)));
    const left = 8 + Math.max(...pTicks.map((p) => ctx.measureText(num(p, 3)).width));
    const right = W - 6 - ctx.measureText(num(a1, 3)).width / 2;
    const X = (a) => left + a / a1 * (right - left), Y = (p) => bottom - p / p1 * (bottom - top);
    const aTicks = ticks(0, a1, Math.max(2, Math.floor((right - left) / 80)));
    ctx.strokeStyle = '#333';
    ctx.lineWidth = 1;
    ctx.beginPath();
    ctx.moveTo(left + 0.5, top); ctx.lineTo(left + 0.5, bottom + 0.5); ctx.lineTo(right, bottom + 0.5);
    for (const p of pTicks) { const y = Math.round(Y(p)) + 0.5; ctx.moveTo(left - 4, y); ctx.lineTo(left, y); }
    for (const a of aTicks) { const x = Math.round(X(a)) + 0.5; ctx.moveTo(x, bottom); ctx.lineTo(x, bottom + 4); }
    ctx.stroke();
    ctx.strokeStyle = '#c7362b';
    ctx.lineWidth = 2;
    ctx.beginPath();
    let pen = false;
    for (let i = 0; i <= 120; ++i) {
      const a = a1 * (0.05 + 0.95 * i / 120), p = n * last.kT / a;
      if (p > p1) { pen = false; continue; }
      if (pen) ctx.lineTo(X(a), Y(p)); else ctx.moveTo(X(a), Y(p));
      pen = true;
    }
    ctx.stroke();
    ctx.fillStyle = '#2f6fc0';
    for (const p of this.points) ctx.fillRect(X(p.A) - 1.5, Y(p.P) - 1.5, 3, 3);
    ctx.fillStyle = '#141414';
    const boxes = [];
    const text = (t, x, y, align, base) => {
      ctx.textAlign = align;
      ctx.textBaseline = base;
      ctx.fillText(t, x, y);
      const w = ctx.measureText(t).width, x0 = align === 'left' ? x : align === 'right' ? x - w : x - w / 2;
      const y0 = base === 'top' ? y : base === 'bottom' ? y - font : y - font / 2;
      boxes.push({ text: t, x: x0, y: y0, w, h: font });
    };
    title.forEach((line, i) => text(line, 4, 4 + i * row, 'left', 'top'));
    text(`P (${v.t('unitP')})`, 4, 4 + title.length * row, 'left', 'top');
    for (const p of pTicks) text(num(p, 3), left - 6, Y(p), 'right', 'middle');
    for (const a of aTicks) text(num(a, 3), X(a), bottom + 5, 'center', 'top');
    text(`A (L\u00b2)`, (left + right) / 2, bottom + 5 + row, 'center', 'top');
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    // Where each text went, in CSS pixels, and the plot (for the page's tests).
    this.paLayout = { width: W, height: H, texts: boxes, plot: { x: left, y: top, w: right - left, h: bottom - top } };
    canvas.setAttribute('aria-label', v.t('paAlt', { count: this.points.length, areas: areas.size,
      lo: num(Math.min(...As), 4), hi: num(Math.max(...As), 4) }));
  }

  // A new run: its series from its first frame.
  resetSeries() {
    this.points = [];
    this.block = null;
    const f = this.view.gas && this.view.gas.last;
    this.series = { rows: [], kinds: f && f.lab ? f.lab.kinds.length : 1, time: f ? f.counters.time : 0, frame: 0 };
  }

  seriesCsv() {
    return seriesHeader(this.series.kinds) + '\n' + this.series.rows.map((r) => r + '\n').join('');
  }

  // Each kind's histograms in a run of two kinds or more, of its velocities as they are:
  // accumulated beside the view's own histograms (begun anew with them), or the frame shown.
  kindSamplers() {
    const v = this.view, f = v.gas.last;
    if (!twoKinds(f) || !v.ranges) return null;
    if (v.p.acc) {
      if (!this.kindAcc || this.kindAcc.of !== v.acc) this.kindAcc = { of: v.acc, kinds: this.newKinds(f, false) };
      return this.kindAcc.kinds;
    }
    if (!this.kindNow || this.kindNow.frame !== f) this.kindNow = { frame: f, kinds: this.newKinds(f, true) };
    return this.kindNow.kinds;
  }

  // Samplers of f's kinds over the view's ranges at each kind's mass; with `filled`, of f
  // alone over a range that fits it.
  newKinds(f, filled) {
    const r = this.view.ranges, l = f.lab;
    return l.kinds.map((k, i) => {
      let most = r.v / Math.sqrt(k.mass);
      if (filled && !r.locked) {
        most = 1e-9;
        for (let j = 0; j < f.n; ++j) if (l.kindOf[j] === i) most = Math.max(most, Math.hypot(f.vx[j], f.vy[j]));
        most *= 1.05;
      }
      const s = new Sampler({ v: most, yLo: r.yLo, yHi: r.yHi });
      if (filled) s.addKind(f, l.kindOf, i);
      return s;
    });
  }

  // Frames as they come (from the view's frame(); `last`: the last of the frames asked for).
  afterFrame(f, last = true) {
    if (f.lab) this.pressureArea(f);
    const v = this.view;
    // The handles and a dragged wall's speed once a request's frames are in: the picture
    // shows its last frame, and a speed asked for now comes before the next request.
    if (f.lab && last) {
      v.controls.placeHandles(f.lab);
      v.controls.steer(f.lab);
    }
    if (twoKinds(f) && v.ranges) {
      if (!this.kindAcc || this.kindAcc.of !== v.acc) this.kindAcc = { of: v.acc, kinds: this.newKinds(f, false) };
      this.kindAcc.kinds.forEach((s, i) => s.addKind(f, f.lab.kindOf, i));
    }
    const sr = this.series;
    sr.frame += 1;
    sr.rows.push(seriesRow(sr.frame, f, f.counters.time - sr.time, 256));
    sr.time = f.counters.time;
    if (sr.rows.length > SERIES_MOST) sr.rows.splice(0, sr.rows.length - SERIES_MOST);
    const keep = [];
    for (const w of this.waits) {
      if (w.collect) w.collect.push(slim(f));
      const done = w.pred ? w.pred(f) : --w.left <= 0;
      if (done) w.resolve(w.collect || f); else keep.push(w);
    }
    this.waits = keep;
  }

  // The next k frames (k frames' records collected, with the one before them when `from`).
  frames(k, collect = false) {
    const from = collect ? [slim(this.view.gas.last)] : null;
    return new Promise((resolve) => this.waits.push({ left: k, resolve, collect: from }));
  }
  until(pred) { return new Promise((resolve) => this.waits.push({ pred, resolve })); }
  // A request to the gas, as a promise of its answer.
  ask(name, ...args) {
    return new Promise((resolve) => this.view.gas[name](...args, resolve));
  }

  stage(name, values = {}) {
    this.stageText = [name, values];
    this.show();
  }

  show() {
    const v = this.view, el = v.el;
    const part = el('lab');
    part.hidden = !this.name;
    if (!this.name) return;
    el('lab-name').textContent = v.t('lab_' + this.name);
    el('lab-stage').textContent = this.stageText ? v.t(this.stageText[0], this.stageText[1]) : '';
    el('lab-result').textContent = this.resultText ? v.t(this.resultText[0], this.resultText[1]) : '';
  }

  // The lab run's numbers now, in a line: gasbox-sim's series of the frame.
  live() {
    const v = this.view, f = v.gas.last;
    const el = v.el('lab-live');
    v.controls.placeHandles(f && f.lab);
    if (!f || !f.lab) { el.textContent = ''; return; }
    const l = f.lab;
    const P = l.pressure.filter((x) => isFinite(x));
    const kinds = l.kinds.map((k, i) => v.t('labKind', { k: i + 1, count: k.count, m: num(k.mass, 3),
      R: num(k.radius, 3), kT: num(k.kT, 4), left: num(k.left, 3) })).join('; ') + '.';
    el.textContent = v.t('labLive', { w: num(l.width, 4), h: num(l.height, 4), work: num(l.work, 4),
      heat: num(l.heat, 4), H: num(l.H - l.Heq, 3),
      P: P.length ? num(P.reduce((a, b) => a + b, 0) / P.length, 4) : '\u2014' }) + ' ' + kinds +
      (l.kinds.length > 1 ? ' ' + v.t('labScaled') : '');
    this.drawPressureArea();
  }

  // Starts experiment `name`; resolves with its numbers once done (never, when stopped).
  async run(name) {
    const v = this.view;
    this.cancel();
    const token = this.token;
    this.name = name;
    this.running = true;
    this.result = null;
    this.resultText = null;
    const script = SCRIPTS[name];
    const out = await script(this, () => token !== this.token);
    if (token !== this.token) return null;
    this.running = false;
    this.result = out;
    this.resultText = [out.text, out.values];
    this.stage('labDone');
    v.draw(true);
    return out;
  }

  // A lab run from l (the worker's 'lab' request), shown as the view shows a run.
  async start(l, shown) {
    const v = this.view;
    const token = this.token;
    const a = await this.ask('startLab', Object.assign({ n2: 0, m2: 1, r2: 1, g: 0, t: 1, kT: 10,
      start: 0, placement: 0, hole: -1, hot: 1 }, l));
    if (token !== this.token) return a;
    v.startedLab(a, Object.assign({ n: l.n1 + (l.n2 || 0), R: l.r1, g: l.g || 0, t: l.t || 1 }, shown));
    return a;
  }

  async measure(frames, stopped) {
    const got = await this.frames(frames, true);
    if (stopped()) return null;
    return windowOf(got);
  }
}

const num = (x, d = 4) => fmt(x, d);

// A lab frame of two kinds or more, each disk's kind with it.
function twoKinds(f) {
  return !!(f && f.lab && f.lab.kinds.length > 1 && f.lab.kindOf && f.lab.kindOf.length === f.n);
}

// Words in lines no wider than `width` on ctx's font.
function wrap(ctx, words, width) {
  const lines = [];
  let line = '';
  for (const w of words.split(' ')) {
    const next = line ? line + ' ' + w : w;
    if (line && ctx.measureText(next).width > width) { lines.push(line); line = w; } else line = next;
  }
  if (line) lines.push(line);
  return lines;
}

// The Kolmogorov distance of a frame's speeds to the two-dimensional Maxwell law at its kT
// (each kind's speeds scaled to unit mass).
export function speedKS(f) {
  const n = f.n, mass = f.lab.kinds.map((k) => k.mass);
  const u = new Float64Array(n);
  let kinetic = 0;
  for (let i = 0; i < n; ++i) {
    const m = mass[f.lab.kindOf[i]];
    u[i] = m * (f.vx[i] * f.vx[i] + f.vy[i] * f.vy[i]);
    kinetic += u[i] / 2;
  }
  const kT = kinetic / n;
  u.sort();
  let worst = 0;
  for (let i = 0; i < n; ++i) {
    const law = 1 - Math.exp(-u[i] / (2 * kT));
    worst = Math.max(worst, Math.abs(law - i / n), Math.abs(law - (i + 1) / n));
  }
  return worst;
}

// The experiments. Each returns { text, values, ... }: the result's words and its numbers.
const SCRIPTS = {
  // A dilute gas between walls at one temperature, squeezed by a slow piston to three areas:
  // P A stays the same.
  async boyle(lab, stopped) {
    const kT = 10;
    await lab.start({ n1: 4000, m1: 1, r1: 0.1, t: 1, kT }, { steps: 5 });
    for (const w of WALLS) await lab.ask('setWallTemperature', w, kT);
    const stages = [];
    for (const width of [256, 192, 128]) {
      if (width < 256) {
        lab.stage('labPiston', { width });
        await lab.ask('setWallSpeed', RIGHT, 0.5);
        await lab.until((f) => f.lab.position[1] - f.lab.position[0] <= width);
        await lab.ask('setWallSpeed', RIGHT, 0);
      }
      // The pressure of 200 frames scatters by about 1 %: 600 frames for each area.
      lab.stage('labSettle');
      await lab.frames(100);
      if (stopped()) return null;
      lab.stage('labMeasure', { width: num(lab.view.gas.lab.width, 3) });
      const m = await lab.measure(600, stopped);
      if (!m) return null;
      stages.push(m);
    }
    const PA = stages.map((s) => s.P * s.A);
    return {
      text: 'labBoyleResult', stages, PA, spread: spread(PA), NkT: 4000 * kT,
      values: {
        list: stages.map((s, i) => `A = ${num(s.A, 4)}: P\u00b7A = ${num(PA[i], 4)}`).join('; '),
        spread: num(100 * spread(PA), 2), NkT: num(4000 * kT, 4),
      },
    };
  },

  // Two kinds, one four times the other's mass, from one speed for all: the heavy start
  // with four times the energy; collisions share it out equally.
  async equipartition(lab, stopped) {
    await lab.start({ n1: 500, m1: 1, r1: 1.5, n2: 500, m2: 4, r2: 1.5, t: 1, kT: 10, start: 1 }, { steps: 5 });
    const first = lab.view.gas.lab.kinds.map((k) => k.kT);
    lab.stage('labSettle');
    await lab.frames(150);
    if (stopped()) return null;
    lab.stage('labMeasure', { width: 256 });
    const m = await lab.measure(300, stopped);
    if (!m) return null;
    const [light, heavy] = m.kinds;
    return {
      text: 'labEquipartitionResult', first, kinds: m.kinds, ratio: heavy / light,
      values: { first: num(first[1] / first[0], 3), light: num(light, 4), heavy: num(heavy, 4),
        ratio: num(heavy / light, 3) },
    };
  },

  // The same gas at one area, its walls at three temperatures in turn: P / T stays the same.
  async gayLussac(lab, stopped) {
    const n = 4000;
    await lab.start({ n1: n, m1: 1, r1: 0.1, t: 2, kT: 5 }, { steps: 5 });
    const stages = [];
    for (const kT of [5, 10, 20]) {
      for (const w of WALLS) await lab.ask('setWallTemperature', w, kT);
      lab.stage('labWallsAt', { kT });
      await lab.frames(150);
      if (stopped()) return null;
      lab.stage('labMeasure', { width: 256 });
      const m = await lab.measure(150, stopped);
      if (!m) return null;
      stages.push(Object.assign({ wallKT: kT }, m));
    }
    const ratio = stages.map((s) => s.P / s.wallKT);
    return {
      text: 'labGayLussacResult', stages, ratio, spread: spread(ratio), ideal: n / (256 * 256),
      values: {
        list: stages.map((s, i) => `T = ${s.wallKT}: P/T = ${num(ratio[i], 4)}`).join('; '),
        spread: num(100 * spread(ratio), 2), ideal: num(n / (256 * 256), 4),
      },
    };
  },

  // Insulated walls, the right one pushed in to half the width: slowly, kT A stays on the
  // hard disks' adiabat; fast (a piston quicker than the disks), the gas heats more.
  async adiabatic(lab, stopped) {
    const n = 2000, R = 0.3;
    const law = lab.view.gas;
    const squeeze = async (speed) => {
      await lab.start({ n1: n, m1: 1, r1: R, t: 2, kT: 10 }, { steps: 5 });
      lab.stage('labMeasure', { width: 256 });
      const a = await lab.measure(25, stopped);
      if (!a) return null;
      lab.stage('labPiston', { width: 128 });
      await lab.ask('setWallSpeed', RIGHT, speed);
      await lab.until((f) => f.lab.position[1] - f.lab.position[0] <= 128);
      await lab.ask('setWallSpeed', RIGHT, 0);
      lab.stage('labSettle');
      await lab.frames(50);
      if (stopped()) return null;
      lab.stage('labMeasure', { width: num(lab.view.gas.lab.width, 3) });
      const b = await lab.measure(25, stopped);
      if (!b) return null;
      const eta = (m) => n * Math.PI * R * R / m.A;
      const ratio = (b.kT * b.A) / (a.kT * a.A);
      const adiabat = Math.exp(law.excessEntropy(eta(b)) - law.excessEntropy(eta(a)));
      return { ratio, adiabat, before: a, after: b };
    };
    const slow = await squeeze(0.25);
    if (!slow || stopped()) return null;
    const fast = await squeeze(8);
    if (!fast || stopped()) return null;
    return {
      text: 'labAdiabaticResult', slow: slow.ratio, fast: fast.ratio, adiabat: slow.adiabat,
      values: { slow: num(slow.ratio, 3), fast: num(fast.ratio, 3), law: num(slow.adiabat, 3),
        kTslow: num(slow.after.kT, 3), kTfast: num(fast.after.kT, 3) },
    };
  },

  // Both kinds in the left half behind a divider with a small hole, thin enough that a disk
  // crosses it without meeting another (effusion): the light ones leak out faster, by
  // sqrt(m_heavy / m_light) (Graham). A kind's rate k from its share f on the left: the
  // imbalance 2f - 1 falls as exp(-2 k t), whatever has flowed back.
  async effusion(lab, stopped) {
    const n = 2000, heavy = 4;
    await lab.start({ n1: n, m1: 1, r1: 0.1, n2: n, m2: heavy, r2: 0.1, t: 2, kT: 10, start: 3, hole: 6 }, { steps: 10 });
    // Walls at the gas's temperature: each disk leaves them in a new direction, so the thin
    // gas stays at equilibrium while it leaks.
    for (const w of WALLS) await lab.ask('setWallTemperature', w, 10);
    const first = lab.view.gas.last;
    lab.stage('labLeak');
    const got = await lab.frames(800, true);
    if (stopped()) return null;
    const last = got[got.length - 1];
    const time = last.counters.time - first.counters.time;
    const out = [0, 1].map((k) => Math.round(n * (first.lab.kinds[k].left - last.lab.kinds[k].left)));
    const rate = [0, 1].map((k) => -Math.log(2 * last.lab.kinds[k].left - 1) / (2 * time));
    const ratio = rate[0] / rate[1];
    return {
      text: 'labEffusionResult', out, rate, ratio, law: Math.sqrt(heavy),
      values: { light: out[0], heavy: out[1], ratio: num(ratio, 3), law: num(Math.sqrt(heavy), 3),
        time: num(time, 3) },
    };
  },

  // A gas in the left half, the divider taken out: it fills the box, and its kT stays (no
  // work done, no heat given).
  async expansion(lab, stopped) {
    await lab.start({ n1: 2000, m1: 1, r1: 1, t: 2, kT: 10, start: 3, hole: 0 }, { steps: 5 });
    lab.stage('labMeasure', { width: 128 });
    const a = await lab.measure(20, stopped);
    if (!a) return null;
    const change = await lab.ask('setDivider', false);
    lab.stage(change.ok ? 'labDividerOut' : 'labDividerStuck');
    await lab.frames(300);
    if (stopped()) return null;
    lab.stage('labMeasure', { width: 256 });
    const got = await lab.frames(50, true);
    if (stopped()) return null;
    const b = windowOf(got);
    const left = got.slice(1).reduce((s, f) => s + f.lab.kinds[0].left, 0) / (got.length - 1);
    return {
      text: 'labExpansionResult', before: a.kT, after: b.kT, left,
      values: { before: num(a.kT, 4), after: num(b.kT, 4), left: num(left, 3) },
    };
  },

  // Two kinds of one mass, one a half each behind a divider; the divider out, they mix until
  // each kind's share on the left is a half.
  async mixing(lab, stopped) {
    await lab.start({ n1: 1000, m1: 1, r1: 0.5, n2: 1000, m2: 1, r2: 0.5, t: 2, kT: 10, placement: 1, hole: 0 }, { steps: 5 });
    const first = lab.view.gas.lab.kinds.map((k) => k.left);
    const change = await lab.ask('setDivider', false);
    lab.stage(change.ok ? 'labDividerOut' : 'labDividerStuck');
    await lab.frames(400);
    if (stopped()) return null;
    lab.stage('labMeasure', { width: 256 });
    const got = await lab.frames(50, true);
    if (stopped()) return null;
    const left = [0, 1].map((k) => got.slice(1).reduce((s, f) => s + f.lab.kinds[k].left, 0) / (got.length - 1));
    return {
      text: 'labMixingResult', first, left,
      values: { a0: num(first[0], 3), b0: num(first[1], 3), a: num(left[0], 3), b: num(left[1], 3) },
    };
  },

  // Every disk at one speed: H falls to its Maxwell value and the speeds' distance to the
  // two-dimensional Maxwell law falls.
  async approach(lab, stopped) {
    await lab.start({ n1: 2000, m1: 1, r1: 1.5, t: 1, kT: 10, start: 1 }, { steps: 2 });
    const a = lab.view.gas.last;
    const ks0 = speedKS(a);
    lab.stage('labSettle');
    const got = await lab.frames(200, true);
    if (stopped()) return null;
    const b = lab.view.gas.last;
    const ks1 = speedKS(b);
    return {
      text: 'labApproachResult', H0: a.lab.H - a.lab.Heq, H1: b.lab.H - b.lab.Heq, ks0, ks1,
      values: { H0: num(a.lab.H - a.lab.Heq, 3), H1: num(b.lab.H - b.lab.Heq, 2), ks0: num(ks0, 3), ks1: num(ks1, 2) },
    };
  },

  // Forward, every velocity turned round, as many frames again: the gas comes back to where
  // it started from a short run, and not from a long one.
  async backwards(lab, stopped) {
    const v = lab.view;
    v.setPlaying(false);
    await lab.start({ n1: 1000, m1: 1, r1: 2, t: 0.5, kT: 10 }, { steps: 1, run: 0 });
    const away = async (frames) => {
      const s = v.gas.state();
      const x0 = Array.from(s.x), y0 = Array.from(s.y);
      lab.stage('labForward', { frames });
      v.advance(frames);
      await v.settled();
      lab.stage('labBack', { frames });
      await lab.ask('reverse');
      v.advance(frames);
      await v.settled();
      const e = v.gas.state();
      let worst = 0;
      for (let i = 0; i < e.n; ++i) worst = Math.max(worst, Math.hypot(e.x[i] - x0[i], e.y[i] - y0[i]));
      // Forward again, as time ran at the start.
      await lab.ask('reverse');
      return worst;
    };
    const short = await away(10);
    if (stopped()) return null;
    const long = await away(400);
    if (stopped()) return null;
    return {
      text: 'labBackwardsResult', short, long,
      values: { short: num(short, 2), long: num(long, 3), R: 2 },
    };
  },
};

export const LAB_NAMES = Object.keys(SCRIPTS);
