// The classroom view's gas, off the page's thread: this worker owns the module's gas and does
// what the page asks, in the order asked, and answers each frame with its disks as buffers
// handed over (not copied), so the page never waits on a frame.
//
// Asked: { id, op: 'start', n, R, g, t } | { id, op: 'advance', frames, run } |
//        { id, op: 'gravity', g } | { id, op: 'scale', f } | { id, op: 'frameTime', t } |
//        the experiments: { id, op: 'lab', n1, m1, r1, n2, m2, r2, g, t, kT, start, placement,
//        hole, hot } | { id, op: 'wallSpeed', wall, speed } | { id, op: 'wallTemp', wall, kT } |
//        { id, op: 'divider', on } | { id, op: 'reverse' } | { op: 'stop' } (no answer: the
//        advances marked run, the running view's batches, sent before it run no more frames).
// Answered: { id, op, ok, refusal, limit, last, frame, took } for each frame of an advance
// (last on the final one; took: the worker's milliseconds on it) and once for every other
// request; frame: the gas as it is then. A batch stopped before its end is answered once
// more, { id, op, ok, last, stopped }, without a frame.

import createGasModule from './gasbox-gas.js';

const loading = createGasModule();
let m = null;
let labHole = 0;  // the lab run's hole in its divider

function copy(fn, n) {
  return new Float64Array(m.HEAPF64.buffer, fn(), n).slice();
}

// The gas now: its disks, its counters and what the laws need of it.
function frame() {
  const n = m._gb_count();
  return {
    n, many: m._gb_many() === 1,
    x: copy(m._gb_x, n), y: copy(m._gb_y, n), vx: copy(m._gb_vx, n), vy: copy(m._gb_vy, n),
    counters: {
      time: m._gb_time(), events: m._gb_events(), collisions: m._gb_collisions(),
      wallHits: m._gb_wall_hits(), impulse: [0, 1, 2, 3].map((w) => m._gb_frame_impulse(w)),
      energy: m._gb_energy(), free: m._gb_free_energy(), finiteN: m._gb_has_finite_n() === 1,
      cutShort: m._gb_frames_cut_short(),
    },
    laws: { alpha: m._gb_alpha(), lower: m._gb_lower(), upper: m._gb_upper(), g: m._gb_gravity() },
    lab: m._gb_lab() === 1 ? labFrame(n) : null,
  };
}

// A lab run's numbers now: gasbox-sim's series columns, the walls and each disk's kind.
function labFrame(n) {
  const kinds = [];
  for (let k = 0; k < m._gb_lab_kinds(); ++k) {
    kinds.push({ count: m._gb_lab_kind_count(k), mass: m._gb_lab_kind_mass(k),
      radius: m._gb_lab_kind_radius(k), kT: m._gb_lab_kT(k), left: m._gb_lab_left(k) });
  }
  const walls = [1, 2, 3, 4];
  return {
    work: m._gb_lab_work(), heat: m._gb_lab_heat(), width: m._gb_lab_width(),
    height: m._gb_lab_height(), kinetic: m._gb_lab_kinetic(), kinds,
    kindOf: new Uint8Array(m.HEAPU8.buffer, m._gb_lab_kind_of(), n).slice(),
    pressure: walls.map((w) => m._gb_lab_pressure(w)),
    impulse: walls.map((w) => m._gb_lab_impulse(w)),
    position: walls.map((w) => m._gb_wall_position(w)),
    speed: walls.map((w) => m._gb_wall_speed(w)),
    stopped: walls.map((w) => m._gb_wall_stopped(w) === 1),
    wallKT: walls.map((w) => m._gb_wall_temperature(w)),
    divider: m._gb_divider_present() === 1, hole: labHole,
    H: m._gb_lab_H(), Heq: m._gb_lab_H_eq(),
  };
}

// The answer to msg with the gas now; a frame's answer (extra.took, the advance's time)
// says how long its packing took, from `from` to its sending.
function answer(msg, ok, extra = {}, from = 0) {
  const f = frame();
  const a = Object.assign({ id: msg.id, op: msg.op, ok, refusal: m._gb_refusal(),
    limit: m._gb_refusal_limit(), last: true, frame: f }, extra);
  if (a.took) a.took.pack = performance.now() - from;
  postMessage(a, [f.x.buffer, f.y.buffer, f.vx.buffer, f.vy.buffer]);
}

function handle(msg) {
  switch (msg.op) {
    case 'start':
      answer(msg, m._gb_start(msg.n, msg.R, msg.g, msg.t) > 0);
      return;
    case 'gravity':
      answer(msg, m._gb_set_gravity(msg.g) === 1);
      return;
    case 'scale':
      answer(msg, m._gb_scale_speeds(msg.f) === 1);
      return;
    case 'frameTime':
      answer(msg, m._gb_set_frame_time(msg.t) === 1);
      return;
    case 'lab':
      labHole = Math.max(0, msg.hole);
      answer(msg, m._gb_lab_start(msg.n1, msg.m1, msg.r1, msg.n2, msg.m2, msg.r2, msg.g, msg.t,
        msg.kT, msg.start, msg.placement, msg.hole, msg.hot) > 0);
      return;
    case 'wallSpeed':
      answer(msg, m._gb_set_wall_speed(msg.wall, msg.speed) === 1);
      return;
    case 'wallTemp':
      answer(msg, m._gb_set_wall_temperature(msg.wall, msg.kT) === 1);
      return;
    case 'divider': {
      const change = m._gb_set_divider(msg.on ? 1 : 0);
      answer(msg, change === 0, { change });
      return;
    }
    case 'reverse':
      answer(msg, m._gb_reverse() === 1);
      return;
    default:
      postMessage({ id: msg.id, op: msg.op, ok: false, last: true, error: 'unknown request' });
  }
}

// One step of the oldest request: a frame of an advance (the request stays first until its
// last frame), or the whole of any other. A batch of the running view's that a stop reached
// is answered, in its turn, without its frames.
function step(msg) {
  if (msg.op !== 'advance') {
    handle(msg);
    return true;
  }
  if (msg.stopped) {
    postMessage({ id: msg.id, op: msg.op, ok: true, last: true, stopped: true });
    return true;
  }
  if (msg.frames < 1) {
    answer(msg, true);
    return true;
  }
  const from = performance.now();
  m._gb_lab_advance();  // the plain advance outside a lab run
  const ran = performance.now();
  msg.done = (msg.done || 0) + 1;
  const last = msg.done >= msg.frames;
  answer(msg, true, { last, took: { run: ran - from, pack: 0 } }, ran);
  return last;
}

// Requests in their order, one frame a task: a stop sent while a frame runs is read before
// the next one, and keeps the running view's batches still queued (and the rest of the one
// running) from running.
const queue = [];
const tick = new MessageChannel();
let ticking = false;
function schedule() {
  if (ticking || !m || !queue.length) return;
  ticking = true;
  tick.port2.postMessage(0);
}
tick.port1.onmessage = () => {
  ticking = false;
  if (step(queue[0])) queue.shift();
  schedule();
};
onmessage = (e) => {
  const msg = e.data;
  if (msg.op === 'stop') {
    for (const q of queue) if (q.op === 'advance' && q.run) q.stopped = true;
    return;
  }
  queue.push(msg);
  schedule();
};
loading.then((mod) => {
  m = mod;
  schedule();
});
