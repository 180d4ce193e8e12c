// How the gas reaches equilibrium: every few frames the frame's kT, the pressure on the side
// walls over those frames and the Kolmogorov distance of the frame's vx to Maxwell, drawn
// against time with the laws' lines (the mean kT, the ideal gas and the hard-disk law, the
// distance a sample of N at equilibrium shows).

import { BOX, fmt, packingOf } from './classroom-numbers.js';
import { frameKT } from './classroom-histograms.js';
import { chartFont, ticks, label } from './classroom-charts.js';

const EVERY = 25;      // frames between two points
const POINTS = 2000;   // points kept; the older half goes past it
const FLUID_LIMIT = 0.69;  // packing up to which the hard-disk fluid law holds
const KS_DISKS = 5000;     // disks at most in a frame's distance: every k-th past it

export class Timeline {
  constructor(view) {
    this.view = view;
    this.reset();
  }

  reset() {
    this.points = [];
    this.mark = null;
    this.side = 0;
    this.from = NaN;  // the time the run's first point counts from
  }

  afterFrame(frame) {
    const v = this.view, gas = v.gas;
    const c = gas.counters();
    // Each answer's impulses are its own frame's: summed here over the block, restarted at
    // each point, so that no total since the start swallows them.
    this.side = (this.side || 0) + c.impulse[0] + c.impulse[1];
    if (frame % EVERY !== 0) return;
    const side = this.side;
    this.side = 0;
    if (this.mark) {
      const dt = c.time - this.mark.time, L = BOX - 2 * Math.max(v.p.R, 0);
      const pressure = dt > 0 ? side / (2 * dt * L) : NaN;
      const kT = frameKT(v.state);
      this.points.push({ time: c.time, kT, pressure, ks: this.ks(v.state, kT) });
      if (this.points.length > POINTS) this.points.splice(0, POINTS / 2);
    }
    if (!this.mark) this.from = c.time;
    this.mark = { time: c.time };
  }

  // The largest gap between the frame's vx (of KS_DISKS disks at most) and Maxwell's at the
  // frame's kT.
  ks(s, kT) {
    if (!(s.n > 0 && kT > 0)) return NaN;
    const stride = Math.ceil(s.n / KS_DISKS), n = Math.ceil(s.n / stride);
    const vx = new Float64Array(n);
    for (let i = 0; i < n; ++i) vx[i] = s.vx[i * stride];
    vx.sort();
    let worst = 0;
    for (let i = 0; i < n; ++i) {
      const f = this.view.gas.cdf(0, false, vx[i], kT);
      worst = Math.max(worst, Math.abs(f - i / n), Math.abs((i + 1) / n - f));
    }
    return worst;
  }

  // The three charts' lines: each a list of [time, value] and flat laws as [value].
  series() {
    const v = this.view, pts = this.points, n = v.gas.n;
    const at = (key) => pts.map((p) => [p.time, p[key]]);
    const kTs = pts.map((p) => p.kT).filter(isFinite);
    const mean = kTs.length ? kTs.reduce((a, b) => a + b, 0) / kTs.length : NaN;
    const L = BOX - 2 * Math.max(v.p.R, 0), eta = packingOf(n, Math.max(v.p.R, 0));
    const lastKT = pts.length ? pts[pts.length - 1].kT : NaN;
    const ideal = n * lastKT / (L * L);
    const p = [{ label: v.t('seriesP'), color: '#2f6fc0', points: at('pressure') },
      { label: v.t('seriesIdeal'), color: '#c0392b', flat: ideal, dash: [6, 4] }];
    if (eta < FLUID_LIMIT) p.push({ label: v.t('seriesHard'), color: '#1e7b34', flat: ideal * v.gas.henderson(eta) });
    return [
      { key: 'kT', title: v.t('chartKT'), unit: v.t('unitE'), lines: [
        { label: v.t('seriesKT'), color: '#2f6fc0', points: at('kT') },
        { label: v.t('seriesKTMean'), color: '#c0392b', flat: mean, dash: [6, 4] }] },
      { key: 'p', title: v.t('chartP'), unit: v.t('unitP'), lines: p },
      { key: 'ks', title: v.t('chartKS'), unit: '', lines: [
        { label: v.t('seriesKS'), color: '#2f6fc0', points: at('ks') },
        { label: v.t('seriesKSNoise'), color: '#1e7b34', flat: 0.87 / Math.sqrt(Math.max(1, Math.ceil(n / Math.ceil(n / KS_DISKS)))), dash: [6, 4] }] },
    ];
  }

  draw() {
    const v = this.view;
    for (const s of this.series()) {
      const canvas = v.el('chart-' + s.key);
      drawLines(canvas, s, v.t('axisTime'), this.from);
      const line = s.lines[0].points;
      canvas.setAttribute('aria-label', v.t('timeAlt', {
        what: s.title, count: line.length, from: line.length ? fmt(line[0][0]) : '\u2014',
        to: line.length ? fmt(line[line.length - 1][0]) : '\u2014',
        last: line.length ? fmt(line[line.length - 1][1]) + (s.unit ? ' ' + s.unit : '') : '\u2014',
      }));
    }
  }
}

// Lines against time on a canvas sized by the page, with axes, ticks and a legend.
function drawLines(canvas, s, xName, from) {
  const ratio = window.devicePixelRatio || 1;
  const w = Math.max(1, Math.round(canvas.clientWidth * ratio)), h = Math.max(1, Math.round(canvas.clientHeight * ratio));
  if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
  const ctx = canvas.getContext('2d');
  const W = w / ratio, H = h / ratio, font = chartFont();
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.fillStyle = '#fff';
  ctx.fillRect(0, 0, W, H);
  ctx.font = `${font}px sans-serif`;
  const all = s.lines.flatMap((l) => (l.points ? l.points : [])).filter((p) => isFinite(p[1]));
  let t0 = all.length ? Math.min(...all.map((p) => p[0])) : 0, t1 = all.length ? Math.max(...all.map((p) => p[0])) : 1;
  if (from < t0) t0 = from;
  if (!(t1 > t0)) t1 = t0 + 1;
  let top = 0;
  for (const l of s.lines) {
    if (l.points) for (const p of l.points) if (isFinite(p[1])) top = Math.max(top, p[1]);
    if (isFinite(l.flat)) top = Math.max(top, l.flat);
  }
  if (!(top > 0)) top = 1;
  top *= 1.1;
  // The legend in rows above the plot.
  const place = [];
  let lx = 8, row = 0;
  for (const l of s.lines) {
    const lw = ctx.measureText(l.label).width + 34;
    if (lx > 8 && lx + lw > W - 4) { lx = 8; row += 1; }
    place.push([lx, row]);
    lx += lw + 6;
  }
  const legendH = (row + 1) * (font + 5) + 2;
  const yTicks = ticks(0, top, Math.max(2, Math.floor((H - legendH) / 45)));
  const left = Math.max(...yTicks.map((t) => ctx.measureText(label(t)).width)) + 12 + (s.unit ? font + 4 : 0);
  const topPad = legendH + 6, bottom = 2 * font + 14, pw = Math.max(10, W - left - 10), ph = Math.max(10, H - topPad - bottom);
  const X = (t) => left + (t - t0) / (t1 - t0) * pw, Y = (y) => topPad + ph - Math.min(y, top) / top * ph;
  ctx.strokeStyle = '#e4e4e4';
  ctx.lineWidth = 1;
  ctx.beginPath();
  for (const t of yTicks) { ctx.moveTo(left, Math.round(Y(t)) + 0.5); ctx.lineTo(left + pw, Math.round(Y(t)) + 0.5); }
  ctx.stroke();
  for (const l of s.lines) {
    ctx.strokeStyle = l.color;
    ctx.lineWidth = 2;
    ctx.setLineDash(l.dash || []);
    ctx.beginPath();
    if (l.points) {
      let pen = false;
      for (const [t, y] of l.points) {
        if (!isFinite(y)) { pen = false; continue; }
        if (pen) ctx.lineTo(X(t), Y(y)); else ctx.moveTo(X(t), Y(y));
        pen = true;
      }
    } else if (isFinite(l.flat)) {
      ctx.moveTo(left, Y(l.flat));
      ctx.lineTo(left + pw, Y(l.flat));
    }
    ctx.stroke();
    ctx.setLineDash([]);
  }
  ctx.strokeStyle = '#333';
  ctx.fillStyle = '#222';
  ctx.lineWidth = 1;
  ctx.beginPath();
  ctx.moveTo(left + 0.5, topPad);
  ctx.lineTo(left + 0.5, topPad + ph + 0.5);
  ctx.lineTo(left + pw, topPad + ph + 0.5);
  const xTicks = ticks(t0, t1, Math.max(2, Math.floor(pw / 80)));
  for (const t of xTicks) { const x = Math.round(X(t)) + 0.5; ctx.moveTo(x, topPad + ph); ctx.lineTo(x, topPad + ph + 5); }
  for (const t of yTicks) { const y = Math.round(Y(t)) + 0.5; ctx.moveTo(left - 5, y); ctx.lineTo(left, y); }
  ctx.stroke();
  ctx.textBaseline = 'top';
  ctx.textAlign = 'center';
  for (const t of xTicks) ctx.fillText(label(t), X(t), topPad + ph + 6);
  ctx.fillText(xName, left + pw / 2, topPad + ph + 8 + font);
  ctx.textAlign = 'right';
  ctx.textBaseline = 'middle';
  for (const t of yTicks) ctx.fillText(label(t), left - 7, Y(t));
  if (s.unit) {
    ctx.save();
    ctx.translate(font / 2 + 2, topPad + ph / 2);
    ctx.rotate(-Math.PI / 2);
    ctx.textAlign = 'center';
    ctx.fillText(s.unit, 0, 0);
    ctx.restore();
  }
  ctx.textAlign = 'left';
  s.lines.forEach((l, i) => {
    const [x, r] = place[i];
    const y = 2 + r * (font + 5) + font / 2 + 1;
    ctx.strokeStyle = l.color;
    ctx.lineWidth = 2;
    ctx.setLineDash(l.dash || []);
    ctx.beginPath();
    ctx.moveTo(x, y);
    ctx.lineTo(x + 22, y);
    ctx.stroke();
    ctx.setLineDash([]);
    ctx.fillStyle = '#222';
    ctx.fillText(l.label, x + 28, y);
  });
  ctx.setTransform(1, 0, 0, 1, 0, 0);
}
