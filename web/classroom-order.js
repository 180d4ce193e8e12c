// The disks' hexagonal order: each disk's bond order psi6 over its six nearest neighbours,
// (1/6) sum exp(6i theta), and the box's |<psi6>|, the mean of those over every disk. A grid of
// cells finds the neighbours, so a frame of many disks costs a few passes over them; the view
// asks for it only while it is shown.

import { BOX } from './classroom-numbers.js';

const NEIGHBOURS = 6;

// s: a frame's disks {n, x, y}. Returns {global, local} with local[i] = |psi6| of disk i.
export function bondOrder(s) {
  const n = s.n;
  const local = new Float32Array(n);
  if (n <= NEIGHBOURS) return { global: NaN, local };
  // About three disks a cell: the 3 x 3 cells around a disk hold its six nearest, mostly.
  const side = Math.max(1, Math.min(1024, Math.floor(Math.sqrt(n / 3))));
  const cell = BOX / side;
  const head = new Int32Array(side * side).fill(-1), next = new Int32Array(n);
  const cellOf = (v) => Math.min(side - 1, Math.max(0, Math.floor(v / cell)));
  for (let i = 0; i < n; ++i) {
    const c = cellOf(s.y[i]) * side + cellOf(s.x[i]);
    next[i] = head[c];
    head[c] = i;
  }
  const best = new Float64Array(NEIGHBOURS), who = new Int32Array(NEIGHBOURS);
  let sumRe = 0, sumIm = 0;
  for (let i = 0; i < n; ++i) {
    const xi = s.x[i], yi = s.y[i], cx = cellOf(xi), cy = cellOf(yi);
    let found = 0;
    // Rings of cells outwards until the sixth nearest is nearer than any cell not searched.
    for (let r = 1; r <= side; ++r) {
      found = 0;
      for (let k = 0; k < NEIGHBOURS; ++k) best[k] = Infinity;
      for (let gy = Math.max(0, cy - r); gy <= Math.min(side - 1, cy + r); ++gy) {
        for (let gx = Math.max(0, cx - r); gx <= Math.min(side - 1, cx + r); ++gx) {
          for (let j = head[gy * side + gx]; j >= 0; j = next[j]) {
            if (j === i) continue;
            const dx = s.x[j] - xi, dy = s.y[j] - yi, d = dx * dx + dy * dy;
            if (d >= best[NEIGHBOURS - 1]) continue;
            let k = NEIGHBOURS - 1;
            for (; k > 0 && best[k - 1] > d; --k) { best[k] = best[k - 1]; who[k] = who[k - 1]; }
            best[k] = d;
            who[k] = j;
            if (found < NEIGHBOURS) found += 1;
          }
        }
      }
      if (found === NEIGHBOURS && best[NEIGHBOURS - 1] <= (r * cell) * (r * cell)) break;
      if (r >= side) break;
    }
    let re = 0, im = 0;
    for (let k = 0; k < found; ++k) {
      const a = 6 * Math.atan2(s.y[who[k]] - yi, s.x[who[k]] - xi);
      re += Math.cos(a);
      im += Math.sin(a);
    }
    if (found) { re /= found; im /= found; }
    local[i] = Math.hypot(re, im);
    sumRe += re;
    sumIm += im;
  }
  return { global: Math.hypot(sumRe, sumIm) / n, local };
}
