// The view's settings in its address (#n=25&R=5&...), a link to them, and what leaves the
// page: the histograms and the readouts as CSV, the box and the charts as one picture.

import { radiusOf } from './classroom-numbers.js';

export const DEFAULTS = { n: 25, R: 5, g: 1, t: 1.5, steps: 1, colour: 1, trace: 0, acc: 1 };

// The settings a link carries: #n=25&R=5&g=1&t=1.5&steps=1&colour=1&trace=0&acc=1&run=1;
// eta= stands for R. Numbers are decimal as people write them (12, -0.5, 1e-3: no 0x10, no
// Infinity); anything else keeps its default and is listed in `unread` as [key, text].
export function readLink(hash) {
  const out = Object.assign({}, DEFAULTS);
  out.unread = [];
  const q = new URLSearchParams(String(hash || '').replace(/^#/, ''));
  const num = (k) => {
    if (!q.has(k)) return null;
    const text = q.get(k).trim();
    if (DECIMAL.test(text) && isFinite(Number(text))) return Number(text);
    if (text !== '') out.unread.push([k, text]);
    return null;
  };
  for (const k of ['n', 'R', 'g', 't', 'steps', 'colour', 'trace', 'acc', 'run']) {
    const v = num(k);
    if (v !== null) out[k] = v;
  }
  // The energy per disk (kinetic and potential), where the run was heated or cooled.
  const E = num('E');
  if (E !== null) out.E = E;
  if (!q.has('R')) {
    const eta = num('eta');
    if (eta !== null) out.R = radiusOf(out.n, eta);
  }
  out.n = Math.round(out.n);
  out.steps = Math.min(100, Math.max(1, Math.round(out.steps)));
  return out;
}

const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

export function writeLink(p) {
  const q = new URLSearchParams();
  for (const k of ['n', 'R', 'g', 't', 'steps', 'colour', 'trace', 'acc']) q.set(k, String(p[k]));
  if (isFinite(p.E)) q.set('E', String(Number(p.E.toPrecision(10))));
  return '#' + q.toString();
}

export class Export {
  constructor(view) {
    this.view = view;
  }

  // The lines before a CSV's columns: what ran, with which settings, in which units.
  header() {
    const v = this.view, p = v.p, f = v.gas.last;
    const lines = ['# gasbox classroom view, ' + (f && f.lab ? 'the many-disk engine, an experiment' + (v.labs.name ? ` (${v.labs.name})` : '') : f && f.many ? 'the many-disk engine' : 'the exact engine')];
    lines.push(`# settings: n=${v.gas.n} R=${p.R} g=${p.g} t=${p.t}` + (isFinite(p.E) ? ` E=${p.E}` : '') + ` frames=${v.frames}`);
    if (f && f.lab)
      lines.push('# kinds: ' + f.lab.kinds.map((k, i) => `${i}: ${k.count} disks, m=${k.mass}, R=${k.radius}`).join('; ') +
        `; walls' kT (left right bottom top, 0 elastic): ${f.lab.wallKT.join(' ')}; divider ${f.lab.divider ? 'in' : 'out'}`);
    lines.push('# units: lengths L, times T, masses m (the first kind\'s mass 1); velocities L/T, energies m L^2/T^2, pressures m/T^2 (force per length), areas L^2');
    lines.push('# link: ' + window.location.href);
    return lines.join('\n') + '\n';
  }

  // Every frame since the run's start, as gasbox-sim --series writes them.
  seriesCsv() {
    return this.header() + this.view.labs.seriesCsv();
  }

  histogramCsv() {
    const v = this.view;
    const g = (v) => (isFinite(v) ? String(Number(v.toPrecision(10))) : 'nan');
    const charts = v.charts.data();
    // A mixture's bins kind by kind, a column of the kind first (as gasbox-sim writes them).
    const kinds = charts.some((d) => d.kindBins);
    const lines = [this.header() + (kinds ? 'kind,' : '') + 'quantity,lo,hi,count,density,maxwell,finite_n'];
    for (const d of charts)
      for (const r of v.charts.rows(d))
        lines.push([...(kinds ? [r.kind] : []), r.quantity, g(r.lo), g(r.hi), r.count, g(r.density), g(r.maxwell), r.finite === null ? '' : g(r.finite)].join(','));
    return lines.join('\n') + '\n';
  }

  readoutCsv() {
    const v = this.view;
    const r = v.readouts();
    const g = (v) => (isFinite(v) ? String(v) : '');
    const lines = [this.header() + 'name,value,error'];
    const row = (name, v, e) => lines.push(`${name},${g(v)},${e === undefined ? '' : g(e)}`);
    row('n', v.gas.n); row('radius', v.p.R); row('gravity', v.p.g); row('frame_time', v.p.t);
    row('packing', r.eta); row('frames', v.frames); row('time', r.counters.time);
    row('collisions', r.counters.collisions); row('wall_hits', r.counters.wallHits);
    row('samples', r.samples); row('kT', r.kT);
    ['left', 'right', 'bottom', 'top'].forEach((w, i) => row('pressure_' + w, r.pressure[i], r.error[i]));
    row('pressure_ideal', r.ideal); row('pressure_hard_disks', r.hardDisks);
    row('energy', r.energy); row('energy_drift', r.drift);
    row('ks_vx_maxwell', r.ksMaxwell); row('ks_vx_finite_n', r.ksFinite);
    return lines.join('\n') + '\n';
  }

  // The box and the shown panel's three charts beside it, each chart at its own shape under
  // its title, and the run's settings stamped along the bottom. The picture's `layout` says
  // where each part went (its place, and the source's own size).
  picture() {
    const v = this.view, el = v.el;
    const box = el('box');
    const side = box.height;
    const ratio = side / Math.max(1, box.clientWidth || side);
    const font = Math.max(12, Math.round(14 * ratio));
    const panel = el('time').hidden ? 'dist' : 'time';
    const charts = [...el(panel).querySelectorAll('figure')].map((f) => ({
      title: f.querySelector('figcaption').textContent, canvas: f.querySelector('canvas'),
    }));
    const chartW = Math.round(side * 0.9);
    const title = Math.round(font * 1.6);
    const parts = charts.map((c) => ({ c, h: Math.round(chartW * c.canvas.height / Math.max(1, c.canvas.width)) }));
    const right = parts.reduce((s, p) => s + title + p.h, 0);
    const out = document.createElement('canvas');
    out.width = side + chartW + font;
    // The settings' lines, wrapped at the picture's width.
    const measure = out.getContext('2d');
    measure.font = `${font}px sans-serif`;
    const stamp = [];
    for (const line of this.stampLines()) {
      let now = '';
      for (const word of line.split(' ')) {
        const next = now ? now + ' ' + word : word;
        if (now && measure.measureText(next).width > out.width - font) { stamp.push(now); now = word; } else now = next;
      }
      stamp.push(now);
    }
    const stampH = Math.round(font * 1.5) * stamp.length + font;
    out.height = Math.max(side, right) + stampH;
    const ctx = out.getContext('2d');
    ctx.fillStyle = '#fff';
    ctx.fillRect(0, 0, out.width, out.height);
    ctx.drawImage(box, 0, 0);
    const layout = [{ name: 'box', x: 0, y: 0, w: side, h: side, sw: box.width, sh: box.height }];
    ctx.fillStyle = '#141414';
    ctx.textBaseline = 'middle';
    ctx.font = `bold ${font}px sans-serif`;
    let y = 0;
    const x = side + font;
    for (const p of parts) {
      ctx.fillText(p.c.title, x, y + title / 2);
      y += title;
      ctx.drawImage(p.c.canvas, x, y, chartW, p.h);
      layout.push({ name: p.c.title, x, y, w: chartW, h: p.h, sw: p.c.canvas.width, sh: p.c.canvas.height });
      y += p.h;
    }
    ctx.font = `${font}px sans-serif`;
    let sy = Math.max(side, right) + font;
    for (const line of stamp) {
      ctx.fillText(line, font / 2, sy);
      sy += Math.round(font * 1.5);
    }
    out.layout = layout;
    out.stamp = stamp;
    return out;
  }

  // The settings as lines of text for the picture.
  stampLines() {
    const v = this.view, p = v.p, f = v.gas.last;
    const c = v.gas.counters();
    // In the page's language, its numbers as the page shows them.
    const lines = [v.t('stampRun', { n: v.gas.n, R: p.R, g: p.g, t: p.t, frames: v.frames,
      time: Number(c.time.toPrecision(6)) }).replace('{E}', isFinite(p.E) ? v.t('stampEnergy', { E: Number(p.E.toPrecision(6)) }) : '')];
    if (f && f.lab) {
      lines.push(f.lab.kinds.map((k, i) => v.t('stampKind', { k: i + 1, count: k.count, m: k.mass, r: k.radius })).join('; ') +
        ' \u00b7 ' + v.t('stampBox', { w: Number(f.lab.width.toPrecision(5)), h: Number(f.lab.height.toPrecision(5)) }));
      const text = v.el('lab-result').textContent;
      if (text) lines.push(text);
    }
    return lines;
  }

  download(name, blob) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  updateLink() {
    const v = this.view;
    v.ownHash = writeLink(v.p);
    history.replaceState(null, '', window.location.pathname + window.location.search + v.ownHash);
    // Another language keeps the settings.
    for (const a of document.querySelectorAll('#lang a')) a.href = a.href.replace(/#.*$/, '') + v.ownHash;
  }

  share() {
    const v = this.view;
    this.updateLink();
    const link = window.location.href;
    const out = v.el('share-out');
    out.hidden = false;
    v.el('share-link').value = link;
    if (navigator.clipboard && window.isSecureContext)
      navigator.clipboard.writeText(link).then(() => v.say([['copied', {}]]), () => {});
  }
}
