// The classroom view's gas, off the page's thread: this worker owns the module's gas and does
// what the page asks, in the order asked, and answers each frame with its disks as buffers
// handed over (not copied), so the page never waits on a frame.
//
// Asked: { id, op: 'start', n, R, g, t } | { id, op: 'advance', frames } |
//        { id, op: 'gravity', g } | { id, op: 'scale', f } | { id, op: 'frameTime', t }.
// Answered: { id, op, ok, refusal, limit, last, frame } for each frame of an advance (last on
// the final one) and once for every other request; frame: the gas as it is then.

import createGasModule from './gasbox-gas.js';

const loading = createGasModule();
let m = null;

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
  };
}

function answer(msg, ok, extra = {}) {
  const f = frame();
  postMessage(Object.assign({ id: msg.id, op: msg.op, ok, refusal: m._gb_refusal(),
    limit: m._gb_refusal_limit(), last: true, frame: f }, extra),
  [f.x.buffer, f.y.buffer, f.vx.buffer, f.vy.buffer]);
}

function handle(msg) {
  switch (msg.op) {
    case 'start':
      answer(msg, m._gb_start(msg.n, msg.R, msg.g, msg.t) > 0);
      return;
    case 'advance':
      for (let k = 0; k < msg.frames; ++k) {
        m._gb_advance(1);
        answer(msg, true, { last: k === msg.frames - 1 });
      }
      if (msg.frames < 1) answer(msg, true);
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
    default:
      postMessage({ id: msg.id, op: msg.op, ok: false, last: true, error: 'unknown request' });
  }
}

// Requests that come while the module loads wait for it, in their order.
const waiting = [];
onmessage = (e) => {
  if (m) { handle(e.data); return; }
  waiting.push(e.data);
};
loading.then((mod) => {
  m = mod;
  for (const msg of waiting.splice(0)) handle(msg);
});
