// The gas as the page sees it: its worker (classroom-worker.js) owns it and answers every
// request with the gas as it then is; here are the requests, the last answer's disks and
// counters, and the laws, read from the page's own copy of the module (gasbox-gas.js: the
// laws gasbox-sim reports with) at the numbers the worker reported.

export class Gas {
  // laws: the page's module, for the laws and the limits; worker: the gas's worker.
  constructor(laws, worker) {
    this.m = laws;
    this.worker = worker;
    this.n = 0;
    this.last = null;  // the frame of the last answer
    this.nextId = 1;
    this.answers = new Map();
    this.answeredUpTo = 0;  // the last request answered whole (answers come in order)
    this.waiting = [];
    this.runs = new Set();  // the running view's batches asked for and not yet answered whole
    worker.onmessage = (e) => this.receive(e.data);
  }

  // Sends a request; onAnswer(answer) for each answer to it (one per frame of an advance).
  // Any but a batch of the running view's comes before the batches still to run, which it
  // stops: a change applies after the frame running now, not after a queued batch.
  request(msg, onAnswer) {
    msg.id = this.nextId++;
    if (msg.run) this.runs.add(msg.id);
    else this.stop();
    this.answers.set(msg.id, onAnswer);
    this.worker.postMessage(msg);
  }

  receive(a) {
    const onAnswer = this.answers.get(a.id);
    if (a.last) {
      this.runs.delete(a.id);
      this.answers.delete(a.id);
      this.answeredUpTo = a.id;
    }
    if (a.frame) {
      this.last = a.frame;
      this.n = a.frame.n;
    }
    if (onAnswer) onAnswer(a);
    if (a.last) {
      const due = this.waiting.filter((w) => w.upTo <= this.answeredUpTo);
      this.waiting = this.waiting.filter((w) => w.upTo > this.answeredUpTo);
      for (const w of due) w.done();
    }
  }

  // Resolves once every request sent so far is answered (not those sent after: a running
  // view keeps asking for frames).
  settled() {
    const upTo = this.nextId - 1;
    if (this.answeredUpTo >= upTo) return Promise.resolve();
    return new Promise((done) => this.waiting.push({ upTo, done }));
  }

  start(p, onAnswer) { this.request({ op: 'start', n: p.n, R: p.R, g: p.g, t: p.t }, onAnswer); }
  advance(frames, onFrame) { this.request({ op: 'advance', frames }, onFrame); }
  // A batch of the running view's: stopped by stop() or any other request before it ends.
  run(frames, onFrame) { this.request({ op: 'advance', frames, run: true }, onFrame); }
  get running() { return this.runs.size; }
  // The running view's batches sent so far run no more frames (each is still answered once,
  // stopped, in its turn); the frame running now ends as it is.
  stop() { if (this.runs.size) this.worker.postMessage({ op: 'stop' }); }
  setGravity(g, onAnswer) { this.request({ op: 'gravity', g }, onAnswer); }
  setFrameTime(t, onAnswer) { this.request({ op: 'frameTime', t }, onAnswer); }
  scaleSpeeds(f, onAnswer) { this.request({ op: 'scale', f }, onAnswer); }
  // The experiments (a lab run of the many-disk gas; time backwards in either engine).
  startLab(l, onAnswer) { this.request(Object.assign({ op: 'lab' }, l), onAnswer); }
  setWallSpeed(wall, speed, onAnswer) { this.request({ op: 'wallSpeed', wall, speed }, onAnswer); }
  setWallTemperature(wall, kT, onAnswer) { this.request({ op: 'wallTemp', wall, kT }, onAnswer); }
  setDivider(on, onAnswer) { this.request({ op: 'divider', on }, onAnswer); }
  reverse(onAnswer) { this.request({ op: 'reverse' }, onAnswer); }
  // The last frame's lab numbers, or null outside a lab run.
  get lab() { return this.last ? this.last.lab : null; }

  // The disks as of the last answer.
  // Kinds of other masses have their velocities times sqrt(m): one Maxwell law for all (as
  // gasbox-sim's series measures them).
  state() {
    const f = this.last;
    const kinds = f.lab ? f.lab.kinds : [];
    if (!kinds.some((k) => k.mass !== 1)) return { n: f.n, x: f.x, y: f.y, vx: f.vx, vy: f.vy };
    const scale = kinds.map((k) => Math.sqrt(k.mass));
    const vx = new Float64Array(f.n), vy = new Float64Array(f.n);
    for (let i = 0; i < f.n; ++i) {
      const s = scale[f.lab.kindOf[i]];
      vx[i] = f.vx[i] * s;
      vy[i] = f.vy[i] * s;
    }
    return { n: f.n, x: f.x, y: f.y, vx, vy };
  }

  // The laws at the gas's last reported numbers (the exact law of n disks where finite).
  cdf(q, finite, x, kT) {
    const f = this.last;
    if (!f || (finite && !f.counters.finiteN)) return NaN;
    return this.m._gb_law_cdf(q, finite ? 1 : 0, x, kT, f.counters.free, f.laws.alpha,
      f.laws.lower, f.laws.upper, f.laws.g);
  }
  // The hard-disk compressibility P A / (N kT) at packing eta (Henderson's).
  henderson(eta) { return this.m._gb_henderson(eta); }
  // The hard disks' excess entropy per disk at packing eta (the adiabat's correction).
  excessEntropy(eta) { return this.m._gb_hard_disk_excess_entropy(eta); }
  get maxExact() { return this.m._gb_max_exact(); }
  get maxDisks() { return this.m._gb_max_disks(); }
  get many() { return !!(this.last && this.last.many); }
  radiusLimit(n) { return this.m._gb_radius_limit(n); }
  // As of the last answer: the walls' impulses are those of its frame alone.
  counters() { return this.last.counters; }
}
