// What the charts count: one disk's vx, speed and height over frames (or one frame).

export const BINS = 40;   // bins a chart shows and the CSV writes
export const FINE = 128;  // fine bins in one shown bin, for the Kolmogorov distances

// BINS shown bins of FINE fine bins each over lo..hi. A value outside a growing range
// doubles it (about its centre, or from lo for a one-sided one) by merging neighbouring
// fine bins, so every count stays exact; a fixed range puts round-off in its edge bins.
export class Histogram {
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
export class Sampler {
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
  // The disks of one kind alone (kindOf: each disk's kind), their velocities as they are.
  addKind(s, kindOf, kind) {
    for (let i = 0; i < s.n; ++i) {
      if (kindOf[i] !== kind) continue;
      const v2 = s.vx[i] * s.vx[i] + s.vy[i] * s.vy[i];
      this.vx.add(s.vx[i]);
      this.speed.add(Math.sqrt(v2));
      this.height.add(s.y[i]);
      this.sumE += v2 / 2;
      this.samples += 1;
    }
  }
  kT() {
    return this.samples ? this.sumE / this.samples : NaN;
  }
}

// The mean kinetic energy per disk of one frame's disks.
export function frameKT(s) {
  let e = 0;
  for (let i = 0; i < s.n; ++i) e += s.vx[i] * s.vx[i] + s.vy[i] * s.vy[i];
  return s.n ? e / (2 * s.n) : NaN;
}
