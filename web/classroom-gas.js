// The gas in its WebAssembly module (gasbox-gas.js): a start, frames, the disks' arrays and
// counters read out, and the laws the module computes (gasbox-sim's own).

export class Gas {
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
  setGravity(g) { this.m._gb_set_gravity(g); }
  setFrameTime(t) { this.m._gb_set_frame_time(t); }
  scaleSpeeds(f) { this.m._gb_scale_speeds(f); }
  cdf(q, finite, x, kT) { return this.m._gb_cdf(q, finite ? 1 : 0, x, kT); }
  // The hard-disk compressibility P A / (N kT) at packing eta (Henderson's).
  henderson(eta) { return this.m._gb_henderson(eta); }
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
