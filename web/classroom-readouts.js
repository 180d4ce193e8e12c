// The readouts: kT, each wall's pressure with its error from blocks of frames, the ideal gas
// and the hard disks' law beside it, the energy's drift and the Kolmogorov distances of vx.

import { BOX, fmt, packingOf } from './classroom-numbers.js';
import { frameKT } from './classroom-histograms.js';

const BLOCK_FRAMES = 25;  // frames in one block of the pressure's error
const WALLS = ['wallLeft', 'wallRight', 'wallBottom', 'wallTop'];
const FLUID_LIMIT = 0.69;  // packing up to which the hard-disk fluid law holds
const ORDER_ALWAYS = 5000;  // disks up to which the order is measured unasked (a few ms a second)

export class Readouts {
  constructor(view) {
    this.view = view;
  }

  // The pressure measured from now on: counters c of the gas at a new equilibrium. Sums that
  // restart (each frame's impulses from the gas, added here over a block and over the whole
  // measurement), for a total since the start swallows a frame's few hits once it is large.
  reset(c) {
    this.blocks = [];
    this.lastTime = c.time;
    this.total = { time: 0, impulse: [0, 0, 0, 0] };
    this.block = { time: 0, impulse: [0, 0, 0, 0], frames: 0 };
  }

  // After each frame, with the gas's counters then (the walls' impulses of that frame): a
  // block of frames ends every BLOCK_FRAMES.
  afterFrame(c) {
    const dt = c.time - this.lastTime;
    this.lastTime = c.time;
    for (const sum of [this.total, this.block]) {
      sum.time += dt;
      for (let w = 0; w < 4; ++w) sum.impulse[w] += c.impulse[w];
    }
    this.block.frames += 1;
    if (this.block.frames >= BLOCK_FRAMES) {
      this.blocks.push({ time: this.block.time, impulse: this.block.impulse });
      this.block = { time: 0, impulse: [0, 0, 0, 0], frames: 0 };
    }
  }

  // The lengths a disk's centre can reach along x and along y: a lab run's walls may have
  // moved, so its last frame's box, else the square one.
  wallLengths() {
    const lab = this.view.gas.lab, r = 2 * Math.max(this.view.p.R, 0);
    return lab ? [lab.width - r, lab.height - r] : [BOX - r, BOX - r];
  }

  measure() {
    const v = this.view;
    const c = v.gas.counters();
    const n = v.gas.n, [Lx, Ly] = this.wallLengths();
    const L = [Ly, Ly, Lx, Lx];  // each wall's length: left, right, bottom, top
    const s = v.sampler();
    const kTnow = frameKT(v.state);
    const kT = v.acc.kT();
    const dt = this.total.time;
    const pressure = this.total.impulse.map((imp, w) => (dt > 0 ? imp / (dt * L[w]) : NaN));
    const error = [0, 1, 2, 3].map((w) => {
      const ps = this.blocks.filter((b) => b.time > 0).map((b) => b.impulse[w] / (b.time * L[w]));
      if (ps.length < 2) return NaN;
      const mean = ps.reduce((a, b) => a + b, 0) / ps.length;
      const sd = Math.sqrt(ps.reduce((a, b) => a + (b - mean) * (b - mean), 0) / (ps.length - 1));
      return sd / Math.sqrt(ps.length);
    });
    const eta = packingOf(n, Math.max(v.p.R, 0));
    const ideal = n * kT / (Lx * Ly);
    const ks = this.ks(s, c.finiteN);
    return {
      kTnow, kT, pressure, error, ideal, hardDisks: ideal * v.gas.henderson(eta), eta,
      energy: c.energy, drift: v.energy0 !== 0 ? (c.energy - v.energy0) / Math.abs(v.energy0) : c.energy - v.energy0,
      ksMaxwell: ks[0], ksFinite: ks[1], samples: s.samples, counters: c, measuredTime: dt,
    };
  }

  // Why the run follows no exact law of n disks (the module's own test, in words).
  noExactLaw() {
    const gas = this.view.gas;
    const c = gas.counters();
    if (gas.n < 2) return 'noLawOne';
    if (!(c.free > 0)) return 'noLawEnergy';
    return 'noLawCeiling';
  }

  // Kolmogorov distances of vx to Maxwell (at the samples' kT) and to the exact law, at the
  // fine bins' edges.
  ks(s, finiteN) {
    const gas = this.view.gas;
    const h = s.vx;
    if (!h.samples) return [NaN, NaN];
    const kT = s.kT();
    const out = [];
    for (const finite of [false, true]) {
      if (finite && !finiteN) { out.push(NaN); continue; }
      let below = 0;
      let worst = Math.abs(gas.cdf(0, finite, h.lo, kT));
      const size = h.fine.length;
      for (let j = 0; j < size; ++j) {
        below += h.fine[j];
        const edge = h.lo + (h.hi - h.lo) * (j + 1) / size;
        const gap = Math.abs(below / h.samples - gas.cdf(0, finite, edge, kT));
        if (gap > worst) worst = gap;
      }
      out.push(worst);
    }
    return out;
  }

  show() {
    const v = this.view, el = v.el;
    const r = this.measure();
    v.lastReadout = r;
    const pm = (x, e) => (isFinite(e) ? `${fmt(x)} \u00b1 ${fmt(e, 2)}` : fmt(x));
    const E = ' ' + v.t('unitE'), P = ' ' + v.t('unitP');
    el('r-kT').textContent = fmt(r.kT) + E;
    // No time gone by (t = 0, or just started): nothing measured, which a number would hide.
    el('r-pressure').textContent = r.measuredTime > 0
      ? WALLS.map((w, i) => `${v.t(w)} ${pm(r.pressure[i], r.error[i])}`).join('; ') + P
      : v.t('notMeasured');
    el('r-ideal').textContent = fmt(r.ideal) + P;
    el('r-henderson').textContent = r.eta < FLUID_LIMIT ? `${fmt(r.hardDisks)}${P} (\u03b7 = ${fmt(r.eta, 3)})`
      : `\u2014 (${v.t('fluidLawOff', { eta: fmt(r.eta, 3) })})`;
    showInstruments(v, r);
    el('r-energy').textContent = `${fmt(r.energy, 8)} (${fmt(r.drift, 2)})`;
    el('r-ks-maxwell').textContent = fmt(r.ksMaxwell, 3);
    el('r-ks-finite').textContent = isFinite(r.ksFinite) ? fmt(r.ksFinite, 3) : `\u2014 (${v.t(this.noExactLaw())})`;
  }
}

// The thermometer (kT) and the pressure gauge (the side walls' mean, the ideal gas marked) on
// scales of 1, 2 or 5 times a power of ten, and the disks' order when it is measured.
function showInstruments(v, r) {
  const el = v.el;
  const side = (r.pressure[0] + r.pressure[1]) / 2;
  const gauge = (id, value, mark, unit) => {
    const full = niceAbove(Math.max(value, mark || 0) * 1.25);
    const bar = el(id);
    bar.querySelector('.fill').style.width = `${isFinite(value) ? Math.min(100, 100 * value / full) : 0}%`;
    const m = bar.querySelector('.mark');
    m.hidden = !isFinite(mark);
    m.style.left = `${Math.min(100, 100 * mark / full)}%`;
    el(id + '-value').textContent = `${fmt(value, 3)} ${unit} (0\u2013${fmt(full)})`;
  };
  gauge('g-kT', r.kT, NaN, v.t('unitE'));
  gauge('g-p', side, r.ideal, v.t('unitP'));
  el('g-p').title = v.t('gaugeIdeal');
  const o = v.order || v.gas.n <= ORDER_ALWAYS ? v.box.orderNow() : null;
  el('r-psi6').textContent = o ? fmt(o.global, 3) : `\u2014 (${v.t('psi6Off')})`;
}

function niceAbove(x) {
  if (!(x > 0) || !isFinite(x)) return 1;
  const p = Math.pow(10, Math.floor(Math.log10(x)));
  return [1, 2, 5, 10].map((k) => k * p).find((s) => s >= x);
}
