// Histograms on a canvas: bars of the measured density, each law drawn once as a line, axes
// with ticks, numbers and units, and a legend. Sized to the canvas's box on the page.
(function (root) {
  'use strict';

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

  function label(v) {
    const a = Math.abs(v);
    if (a !== 0 && (a >= 1e5 || a < 1e-3)) return v.toExponential(0);
    return String(Number(v.toPrecision(6)));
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
      const font = 12;
      ctx.font = `${font}px sans-serif`;
      const bins = data.counts.length;
      const width = (data.hi - data.lo) / bins;
      const density = Array.from(data.counts, (c) => (data.samples ? c / (data.samples * width) : 0));
      let top = Math.max(0, ...density);
      for (const c of data.curves) for (const p of c.points) if (p[1] > top && isFinite(p[1])) top = p[1];
      if (!(top > 0)) top = 1;
      top *= 1.08;
      // The legend in rows above the plot, where it can hide no bar.
      const entries = [{ label: data.measuredLabel, color: this.style.bar, box: true }].concat(data.curves);
      const place = [];
      let lx = 8, row = 0;
      for (const e of entries) {
        const w = ctx.measureText(e.label).width + 34;
        if (lx > 8 && lx + w > W - 4) { lx = 8; row += 1; }
        place.push([lx, row]);
        lx += w + 6;
      }
      const legendH = (row + 1) * (font + 5) + 2;
      const yTicks = ticks(0, top, Math.max(2, Math.floor((H - legendH) / 45)));
      const yText = Math.max(...yTicks.map((v) => ctx.measureText(label(v)).width));
      const left = yText + 8 + font + 6, right = 10, topPad = legendH + 6, bottom = 2 * font + 14;
      const pw = Math.max(10, W - left - right), ph = Math.max(10, H - topPad - bottom);
      const X = (x) => left + (x - data.lo) / (data.hi - data.lo) * pw;
      const Y = (y) => topPad + ph - y / top * ph;

      ctx.strokeStyle = this.style.grid;
      ctx.lineWidth = 1;
      ctx.beginPath();
      for (const v of yTicks) { ctx.moveTo(left, Math.round(Y(v)) + 0.5); ctx.lineTo(left + pw, Math.round(Y(v)) + 0.5); }
      ctx.stroke();

      ctx.fillStyle = this.style.bar;
      for (let j = 0; j < bins; ++j) {
        const x0 = X(data.lo + j * width), x1 = X(data.lo + (j + 1) * width);
        const y = Y(density[j]);
        ctx.fillRect(x0, y, Math.max(1, x1 - x0 - 1), topPad + ph - y);
      }

      for (const c of data.curves) {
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
      const xTicks = ticks(data.lo, data.hi, Math.max(2, Math.floor(pw / 70)));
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
          ctx.fillRect(x, y - 5, 22, 10);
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
      return { density, top, left, pw, ph };
    }
  }

  const api = { HistogramChart, ticks, label };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.gasboxCharts = api;
})(typeof self !== 'undefined' ? self : this);
