// The view's three charts: what each shows (its bins and its laws, as the CSV writes them),
// drawn as histograms on a canvas (bars of the measured density, each law drawn once as a
// line, axes with ticks, numbers and units, and a legend, sized to the canvas's box on the
// page), and each open chart's bins as a table.

import { fmt } from './classroom-numbers.js';
import { BINS } from './classroom-histograms.js';

// Tick values at 1, 2 or 5 times a power of ten, about `count` of them across lo..hi.
function ticks(lo, hi, count) {
  if (!(hi > lo)) return [lo];
  const raw = (hi - lo) / Math.max(1, count);
  const p = Math.pow(10, Math.floor(Math.log10(raw)));
  const steps = [0.5, 1, 2, 5, 10].map((k) => k * p);
  // The first nice step no finer than asked, or a finer one when it would leave under three.
  let k = steps.findIndex((s) => s >= raw);
  if (k < 0) k = steps.length - 1;
  let out = [];
  for (; k >= 0; --k) {
    const step = steps[k];
    out = [];
    for (let v = Math.ceil(lo / step) * step; v <= hi + step * 1e-9; v += step)
      out.push(Math.abs(v) < step * 1e-9 ? 0 : Number(v.toPrecision(12)));
    if (out.length >= 3) break;
  }
  return out;
}

// The charts' text grows with the page's (its text-size control).
export function chartFont() {
  const root = parseFloat(getComputedStyle(document.documentElement).fontSize) || 14;
  const touch = window.matchMedia('(pointer: coarse), (max-width: 599px)').matches;
  return Math.max(touch ? 14 : 12, Math.round(12 * root / 14));
}

// A lab run's kinds: their bars in the box's colours, their laws in darker ones.
const KIND_COLOURS = ['#2f6fc0', '#c7362b'];
const KIND_LINES = ['#163d73', '#7d1a12'];

function label(v) {
  return fmt(v, 6);
}

class HistogramChart {
  constructor(canvas) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d');
    this.style = {
      bar: '#5b8fd6', axis: '#333', text: '#222', grid: '#e4e4e4', back: '#fff',
    };
  }

  // The canvas's pixels follow its CSS size and the screen's pixel ratio.
  fit() {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(this.canvas.clientWidth * ratio));
    const h = Math.max(1, Math.round(this.canvas.clientHeight * ratio));
    if (this.canvas.width !== w || this.canvas.height !== h) {
      this.canvas.width = w;
      this.canvas.height = h;
    }
    return ratio;
  }

  // data: {lo, hi, counts, samples, xLabel, yLabel, curves: [{label, color, dash, points}]}
  // where points are [x, density] pairs; the bars are count / (samples x bin width).
  draw(data) {
    const ratio = this.fit();
    const ctx = this.ctx;
    const W = this.canvas.width / ratio, H = this.canvas.height / ratio;
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.fillStyle = this.style.back;
    ctx.fillRect(0, 0, W, H);
    const font = chartFont();
    ctx.font = `${font}px sans-serif`;
    // Bars: the chart's one histogram, or each kind's in its colour over the range of all.
    const kinds = data.kinds || null;
    const sets = kinds || [{ lo: data.lo, hi: data.hi, counts: data.counts, samples: data.samples, color: this.style.bar }];
    const lo = Math.min(...sets.map((k) => k.lo)), hi = Math.max(...sets.map((k) => k.hi));
    const curves = kinds ? kinds.map((k) => k.curve) : data.curves;
    for (const k of sets) {
      const width = (k.hi - k.lo) / k.counts.length;
      k.density = Array.from(k.counts, (c) => (k.samples ? c / (k.samples * width) : 0));
    }
    const density = sets[0].density;
    let top = Math.max(0, ...sets.flatMap((k) => k.density));
    for (const c of curves) for (const p of c.points) if (p[1] > top && isFinite(p[1])) top = p[1];
    if (!(top > 0)) top = 1;
    top *= 1.08;
    // Locked axes: the top only grows, so a bell that widens is seen to sink.
    if (data.topAtLeast > top) top = data.topAtLeast;
    // The legend in rows above the plot, where it can hide no bar.
    // A kind's bars and its law together, each kind a row of its own.
    const entries = kinds ? kinds.flatMap((k) => [{ label: k.label, color: k.color, box: true, newRow: true }, k.curve])
      : [{ label: data.measuredLabel, color: this.style.bar, box: true }].concat(data.curves);
    const place = [];
    let lx = 8, row = 0;
    for (const e of entries) {
      const w = ctx.measureText(e.label).width + 34;
      if (lx > 8 && (lx + w > W - 4 || e.newRow)) { lx = 8; row += 1; }
      place.push([lx, row]);
      lx += w + 6;
    }
    const legendH = (row + 1) * (font + 5) + 2;
    const yTicks = ticks(0, top, Math.max(2, Math.floor((H - legendH) / 45)));
    const yText = Math.max(...yTicks.map((v) => ctx.measureText(label(v)).width));
    const left = yText + 8 + font + 6, right = 10, topPad = legendH + 6, bottom = 2 * font + 14;
    const pw = Math.max(10, W - left - right), ph = Math.max(10, H - topPad - bottom);
    const X = (x) => left + (x - lo) / (hi - lo) * pw;
    const Y = (y) => topPad + ph - y / top * ph;

    ctx.strokeStyle = this.style.grid;
    ctx.lineWidth = 1;
    ctx.beginPath();
    for (const v of yTicks) { ctx.moveTo(left, Math.round(Y(v)) + 0.5); ctx.lineTo(left + pw, Math.round(Y(v)) + 0.5); }
    ctx.stroke();

    // Kinds' bars see-through, so where they overlap both show.
    ctx.globalAlpha = kinds ? 0.45 : 1;
    for (const k of sets) {
      const bins = k.counts.length, width = (k.hi - k.lo) / bins;
      ctx.fillStyle = k.color;
      for (let j = 0; j < bins; ++j) {
        const x0 = X(k.lo + j * width), x1 = X(k.lo + (j + 1) * width);
        const y = Y(k.density[j]);
        ctx.fillRect(x0, y, Math.max(1, x1 - x0 - 1), topPad + ph - y);
      }
    }
    ctx.globalAlpha = 1;

    for (const c of curves) {
      ctx.strokeStyle = c.color;
      ctx.lineWidth = 2;
      ctx.setLineDash(c.dash || []);
      ctx.beginPath();
      let pen = false;
      for (const [x, y] of c.points) {
        if (!isFinite(y)) { pen = false; continue; }
        const py = Y(Math.min(y, top));
        if (pen) ctx.lineTo(X(x), py); else ctx.moveTo(X(x), py);
        pen = true;
      }
      ctx.stroke();
      ctx.setLineDash([]);
    }

    ctx.strokeStyle = this.style.axis;
    ctx.fillStyle = this.style.text;
    ctx.lineWidth = 1;
    ctx.beginPath();
    ctx.moveTo(left + 0.5, topPad);
    ctx.lineTo(left + 0.5, topPad + ph + 0.5);
    ctx.lineTo(left + pw, topPad + ph + 0.5);
    const xTicks = ticks(lo, hi, Math.max(2, Math.floor(pw / 70)));
    for (const v of xTicks) { const x = Math.round(X(v)) + 0.5; ctx.moveTo(x, topPad + ph); ctx.lineTo(x, topPad + ph + 5); }
    for (const v of yTicks) { const y = Math.round(Y(v)) + 0.5; ctx.moveTo(left - 5, y); ctx.lineTo(left, y); }
    ctx.stroke();
    ctx.textBaseline = 'top';
    ctx.textAlign = 'center';
    for (const v of xTicks) ctx.fillText(label(v), X(v), topPad + ph + 6);
    ctx.fillText(data.xLabel, left + pw / 2, topPad + ph + 8 + font);
    ctx.textAlign = 'right';
    ctx.textBaseline = 'middle';
    for (const v of yTicks) ctx.fillText(label(v), left - 7, Y(v));
    ctx.save();
    ctx.translate(font / 2 + 2, topPad + ph / 2);
    ctx.rotate(-Math.PI / 2);
    ctx.textAlign = 'center';
    // A short name where the long one would run past the plot.
    const yLabel = ctx.measureText(data.yLabel).width <= ph || !data.yLabelShort ? data.yLabel : data.yLabelShort;
    ctx.fillText(yLabel, 0, 0);
    ctx.restore();

    ctx.textAlign = 'left';
    entries.forEach((e, i) => {
      const [x, r] = place[i];
      const y = 2 + r * (font + 5) + font / 2 + 1;
      if (e.box) {
        ctx.fillStyle = e.color;
        ctx.globalAlpha = kinds ? 0.45 : 1;
        ctx.fillRect(x, y - 5, 22, 10);
        ctx.globalAlpha = 1;
      } else {
        ctx.strokeStyle = e.color;
        ctx.lineWidth = 2;
        ctx.setLineDash(e.dash || []);
        ctx.beginPath();
        ctx.moveTo(x, y);
        ctx.lineTo(x + 22, y);
        ctx.stroke();
        ctx.setLineDash([]);
      }
      ctx.fillStyle = this.style.text;
      ctx.fillText(e.label, x + 28, y);
    });
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    return { density, top, left, pw, ph, lo, hi, kinds: kinds ? kinds.map((k) => k.density) : null };
  }
}

export { HistogramChart, ticks, label };

export class Charts {
  constructor(view) {
    this.view = view;
    this.canvases = {
      vx: new HistogramChart(view.el('chart-vx')),
      speed: new HistogramChart(view.el('chart-speed')),
      height: new HistogramChart(view.el('chart-height')),
    };
    this.previous = null;  // per chart, the law's curve before the last Heat, Cool or g
    this.tops = {};        // per chart, the locked top of its density axis
  }

  // At a new equilibrium: with locked axes the charts keep their tops and the curves they
  // showed, drawn faintly; otherwise both go.
  keep(locked) {
    const v = this.view;
    if (!locked) {
      this.previous = null;
      this.tops = {};
      return;
    }
    // The laws as they are now, before the new equilibrium's histograms; a press with no
    // frame since the last has no law of its own, and the one before stays.
    const previous = this.previous || {};
    for (const d of this.data()) {
      if (d.curves[0].points.some((p) => isFinite(p[1]))) previous[d.key] = d.curves[0].points;
    }
    for (const d of v.shown || []) this.tops[d.key] = Math.max(this.tops[d.key] || 0, d.top || 0);
    this.previous = previous;
  }

  // What each chart shows: its bins and its laws, as the CSV writes them.
  data() {
    const v = this.view, gas = v.gas;
    const s = v.sampler();
    const kT = s.kT();
    const finiteN = gas.counters().finiteN;
    const n = gas.n;
    const make = (key, h, q, title, axis, unit, lawName) => {
      const curve = (finite) => {
        const pts = [];
        const steps = 240, w = (h.hi - h.lo) / steps;
        for (let i = 0; i <= steps; ++i) {
          const x = h.lo + i * w, a = Math.max(h.lo, x - w / 2), b = Math.min(h.hi, x + w / 2);
          pts.push([x, (gas.cdf(q, finite, b, kT) - gas.cdf(q, finite, a, kT)) / (b - a)]);
        }
        return pts;
      };
      const curves = [];
      const uniform = q === 3 && v.p.g === 0;
      curves.push({ label: uniform ? v.t('uniform') : v.t(lawName, { kT: fmt(kT, 3) }), color: '#c0392b', points: curve(false) });
      if (finiteN && !uniform) curves.push({ label: v.t('finiteN', { n }), color: '#1e7b34', dash: [6, 4], points: curve(true) });
      if (this.previous && this.previous[key] && !uniform)
        curves.push({ label: v.t('before'), color: '#d98f86', dash: [3, 3], points: this.previous[key], faint: true });
      return {
        key, q, h, lo: h.lo, hi: h.hi, counts: h.counts(), samples: h.samples,
        title: v.t(title), xLabel: `${axis} (${v.t(unit)})`,
        yLabel: v.t('density'), yLabelShort: v.t('densityShort'), measuredLabel: v.t('measured'), curves, kT, finiteN,
        topAtLeast: v.lock ? this.tops[key] || 0 : 0,
      };
    };
    const out = [
      make('vx', s.vx, 0, 'chartVx', 'vx', 'unitV', 'maxwell'),
      make('speed', s.speed, 2, 'chartSpeed', '|v|', 'unitV', 'rayleigh'),
      make('height', s.height, 3, 'chartHeight', 'y', 'unitY', 'barometric'),
    ];
    // Two kinds: each kind's velocities as they are, with its Maxwell law at its mass and the
    // gas's kT (so the bells of kinds at one temperature each fit their curve). The bins and
    // the laws above stay what the tables and the CSV give.
    const kinds = v.labs.kindSamplers();
    if (kinds) {
      const mass = gas.lab.kinds.map((k) => k.mass);
      // Each kind's own bins, for the tables and the CSV (as gasbox-sim writes a mixture's).
      for (const d of out) d.kindBins = kinds.map((ks, i) => ({ kind: i, h: ks[d.key], mass: mass[i] }));
      for (const d of out.slice(0, 2)) {
        d.kinds = kinds.map((ks, i) => {
          const h = d.key === 'vx' ? ks.vx : ks.speed, root = Math.sqrt(mass[i]);
          const pts = [], steps = 240, w = (h.hi - h.lo) / steps;
          for (let j = 0; j <= steps; ++j) {
            const x = h.lo + j * w, a = Math.max(h.lo, x - w / 2), b = Math.min(h.hi, x + w / 2);
            pts.push([x, (gas.cdf(d.q, false, b * root, kT) - gas.cdf(d.q, false, a * root, kT)) / (b - a)]);
          }
          return {
            lo: h.lo, hi: h.hi, counts: h.counts(), samples: h.samples, color: KIND_COLOURS[i % 2],
            mass: mass[i], kT: mass[i] * ks.kT(),
            label: v.t('kindMeasured', { k: i + 1, m: fmt(mass[i], 3), kT: fmt(mass[i] * ks.kT(), 3) }),
            curve: { label: v.t(d.key === 'vx' ? 'kindMaxwell' : 'kindRayleigh', { m: fmt(mass[i], 3), kT: fmt(kT, 3) }),
              color: KIND_LINES[i % 2], points: pts },
          };
        });
      }
    }
    return out;
  }

  // Draws each chart anew; the view keeps what they show.
  draw() {
    const v = this.view;
    v.shown = this.data();
    if (!v.el('time').hidden) v.timeline.draw();
    if (v.el('dist').hidden) return;
    for (const d of v.shown) {
      d.top = this.canvases[d.key].draw(d).top;
      const peak = d.counts.indexOf(Math.max(...d.counts));
      v.el('chart-' + d.key).setAttribute('aria-label', v.t('chartAlt', {
        what: d.title, samples: d.samples, bins: BINS, lo: fmt(d.lo), hi: fmt(d.hi),
        peak: fmt((d.h.edge(peak) + d.h.edge(peak + 1)) / 2),
      }));
    }
  }

  // Each open chart's bins as a table.
  tables() {
    const v = this.view;
    if (!v.shown) return;
    for (const d of v.shown) {
      const details = v.el('table-' + d.key).closest('details');
      if (!details.open) continue;
      const rows = this.rows(d);
      const kinds = !!d.kindBins;
      const head = '<tr>' + (kinds ? `<th scope="col">${v.t('binKind')}</th>` : '') +
        `<th scope="col">${v.t('binFrom')}</th><th scope="col">${v.t('binTo')}</th>` +
        `<th scope="col">${v.t('binCount')}</th><th scope="col">${v.t('binDensity')}</th>` +
        `<th scope="col">${v.t('binModel')}</th></tr>`;
      v.el('table-' + d.key).innerHTML = `<caption>${d.title}</caption>${head}` + rows.map((row) =>
        '<tr>' + (kinds ? `<td>${row.kind + 1}</td>` : '') +
        `<td>${fmt(row.lo, 5)}</td><td>${fmt(row.hi, 5)}</td><td>${row.count}</td><td>${fmt(row.density, 4)}</td><td>${fmt(row.maxwell, 4)}</td></tr>`).join('');
    }
  }

  // The rows of gasbox-sim's histogram CSV for one chart: with two kinds, each kind's bins of
  // its velocities as they are against the law at its mass (the kind in each row).
  rows(d) {
    const gas = this.view.gas;
    const out = [];
    if (d.kindBins) {
      for (const { kind, h, mass } of d.kindBins) {
        // A kind of mass m follows the unit mass's law at kT / m: in the velocities scaled
        // by sqrt(m), and in the height at that temperature.
        const root = Math.sqrt(mass), height = d.key === 'height';
        const law = (x) => (height ? gas.cdf(d.q, false, x, d.kT / mass) : gas.cdf(d.q, false, x * root, d.kT));
        const counts = h.counts();
        for (let j = 0; j < BINS; ++j) {
          const lo = h.edge(j), hi = h.edge(j + 1), w = hi - lo;
          out.push({
            kind, quantity: d.key, lo, hi, count: counts[j],
            density: h.samples ? counts[j] / (h.samples * w) : NaN,
            maxwell: (law(hi) - law(lo)) / w, finite: null,
          });
        }
      }
      return out;
    }
    for (let j = 0; j < BINS; ++j) {
      const lo = d.h.edge(j), hi = d.h.edge(j + 1), w = hi - lo;
      const avg = (finite) => (gas.cdf(d.q, finite, hi, d.kT) - gas.cdf(d.q, finite, lo, d.kT)) / w;
      out.push({
        quantity: d.key, lo, hi, count: d.counts[j],
        density: d.samples ? d.counts[j] / (d.samples * w) : NaN,
        maxwell: avg(false), finite: d.finiteN ? avg(true) : null,
      });
    }
    return out;
  }
}
