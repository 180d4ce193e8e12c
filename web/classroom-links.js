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
    const lines = [this.header() + 'quantity,lo,hi,count,density,maxwell,finite_n'];
    for (const d of v.charts.data())
      for (const r of v.charts.rows(d))
        lines.push([r.quantity, g(r.lo), g(r.hi), r.count, g(r.density), g(r.maxwell), r.finite === null ? '' : g(r.finite)].join(','));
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

  // The box and the three charts side by side in one picture.
  picture() {
    const el = this.view.el;
    const box = el('box');
    const side = box.height;
    const out = document.createElement('canvas');
    const chartW = Math.round(side * 1.3), chartH = Math.round(side / 3);
    out.width = side + chartW;
    out.height = side;
    const ctx = out.getContext('2d');
    ctx.fillStyle = '#fff';
    ctx.fillRect(0, 0, out.width, out.height);
    ctx.drawImage(box, 0, 0);
    ['vx', 'speed', 'height'].forEach((k, i) => ctx.drawImage(el('chart-' + k), side, i * chartH, chartW, chartH));
    return out;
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
