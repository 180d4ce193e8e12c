// The view's controls: the page's words in its language, the fields and buttons wired to the
// view, the fields showing a run's settings and read back for a restart, and the "Try this"
// list (in the page and in the bar's menu), the text size and the keys.

import { BOX, field, fmt, packingOf, radiusOf, setDecimalMark } from './classroom-numbers.js';
import { readLink } from './classroom-links.js';

const HEAT = 1.1;
const WALL_KEY_RATE = 20;  // L a second on the screen, a wall's pace while an arrow is held
const WALL_DRAG_RATE = 80;  // L a second on the screen, the most a dragged wall's pace
// The packing a handle squeezes the gas to at most: short of the engine's own stop (0.8).
const HANDLE_PACKING = 0.7;
const HANDLES = [['wall-right', 2], ['wall-top', 4]];  // the right wall and the lid
const TEXT_SIZES = [1, 1.15, 1.3, 1.5, 1.75];  // the text-size control's steps, times the page's own
const TEXT_KEY = 'gasbox-text-size';

export class Controls {
  constructor(view) {
    this.view = view;
  }

  translate() {
    const v = this.view;
    document.documentElement.lang = v.lang;
    setDecimalMark(v.t('decimalMark'));
    document.title = v.t('title');
    for (const e of document.querySelectorAll('[data-t]')) e.textContent = v.t(e.dataset.t);
    for (const e of document.querySelectorAll('[data-t-title]')) e.title = v.t(e.dataset.tTitle);
    for (const e of document.querySelectorAll('[data-t-label]')) e.setAttribute('aria-label', v.t(e.dataset.tLabel));
    for (const a of document.querySelectorAll('#lang a')) {
      const lang = a.getAttribute('hreflang');
      const q = new URLSearchParams(window.location.search);
      q.set('lang', lang);
      a.href = '?' + q.toString();
      a.setAttribute('aria-current', String(lang === v.lang));
    }
    const classic = v.el('classic');
    classic.href = 'classic.html' + window.location.search;
    const list = v.el('tries'), menu = v.el('try-menu-list');
    list.textContent = '';
    menu.textContent = '';
    v.texts.tries.forEach(([name, note, p], i) => {
      for (const [into, id] of [[list, 'try-' + (i + 1)], [menu, 'menu-try-' + (i + 1)]]) {
        const li = document.createElement('li');
        const b = document.createElement('button');
        b.type = 'button';
        b.textContent = name;
        b.id = id;
        b.addEventListener('click', () => { this.openMenu(false); v.tryExperiment(p); });
        if (into === menu) b.title = note;
        const para = document.createElement('p');
        para.textContent = note;
        li.append(b, para);
        into.appendChild(li);
      }
    });
  }

  openMenu(on) {
    const el = this.view.el;
    el('try-menu').hidden = !on;
    el('try-open').setAttribute('aria-expanded', String(on));
  }

  openKeys(on) {
    const el = this.view.el;
    el('keys-help').hidden = !on;
    el('keys-open').setAttribute('aria-expanded', String(on));
    if (on) el('keys-close').focus();
  }

  // ---- the walls' handles ----
  // The range a handle moves its wall in: from where the gas would be packed to
  // HANDLE_PACKING (or two of its largest disks across) out to the box's side.
  handleRange(lab, wall) {
    const [left, , bottom] = lab.position;
    const across = wall === 2 ? lab.height : lab.width;
    const covered = lab.kinds.reduce((s, k) => s + k.count * Math.PI * k.radius * k.radius, 0);
    const widest = Math.max(...lab.kinds.map((k) => k.radius));
    const least = Math.max(covered / (HANDLE_PACKING * across), 4 * widest, 8);
    return [(wall === 2 ? left : bottom) + least, BOX];
  }

  // The handles where the walls are now, over the box (hidden outside a lab run).
  placeHandles(lab) {
    const v = this.view, box = v.el('box');
    for (const [id, wall] of HANDLES) {
      const h = v.el(id);
      h.hidden = !lab;
      if (!lab) continue;
      const k = box.clientWidth / BOX;
      const [left, right, bottom, top] = lab.position;
      const x0 = box.offsetLeft + box.clientLeft, y0 = box.offsetTop + box.clientTop;
      const [x, y] = wall === 2 ? [right, (bottom + top) / 2] : [(left + right) / 2, top];
      h.style.left = `${x0 + x * k - h.offsetWidth / 2}px`;
      h.style.top = `${y0 + (BOX - y) * k - h.offsetHeight / 2}px`;
      const [lo, hi] = this.handleRange(lab, wall), at = lab.position[wall - 1];
      h.setAttribute('aria-valuemin', String(Number(lo.toPrecision(4))));
      h.setAttribute('aria-valuemax', String(hi));
      h.setAttribute('aria-valuenow', String(Number(at.toPrecision(4))));
      h.setAttribute('aria-valuetext', `${fmt(at, 4)} L`);
    }
  }

  // A drag of a handle: where the pointer is, in the box's lengths along the wall's normal,
  // held to the handle's range.
  dragTo(e) {
    const v = this.view, d = this.drag, lab = v.gas.lab, box = v.el('box');
    if (!d || !lab) return;
    const r = box.getBoundingClientRect(), k = BOX / Math.max(1, box.clientWidth);
    const at = d.wall === 2 ? (e.clientX - r.left - box.clientLeft) * k : BOX - (e.clientY - r.top - box.clientTop) * k;
    const [lo, hi] = this.handleRange(lab, d.wall);
    d.target = Math.min(hi, Math.max(lo, at));
    this.steer(lab);
  }

  // The dragged wall's speed after the frames asked for (and at each move): one that takes
  // it to the pointer over the next frames asked for, no quicker than WALL_DRAG_RATE on the
  // screen, through the requests the arrow keys make; there, it stops.
  steer(lab) {
    const v = this.view, d = this.drag;
    if (!d || d.target === undefined || !lab) return;
    const span = Math.max(v.p.steps, 1) * Math.max(v.p.t, 1e-9);
    const most = WALL_DRAG_RATE / (Math.max(v.fps || 60 * v.p.steps, 10) * Math.max(v.p.t, 1e-9));
    const gap = lab.position[d.wall - 1] - d.target;  // inward is down the axis for both
    const speed = Math.abs(gap) < 1e-6 ? 0 : Math.max(-most, Math.min(most, gap / span));
    if (speed === d.speed) return;
    d.speed = speed;
    v.wallSpeed(d.wall, speed);
  }

  listenHandles() {
    const v = this.view;
    for (const [id, wall] of HANDLES) {
      const h = v.el(id);
      h.addEventListener('pointerdown', (e) => {
        if (!v.gas.lab || e.button > 0) return;
        e.preventDefault();
        h.setPointerCapture(e.pointerId);
        this.drag = { wall, pointer: e.pointerId, speed: 0 };
        this.dragTo(e);
      });
      h.addEventListener('pointermove', (e) => {
        if (this.drag && this.drag.pointer === e.pointerId) this.dragTo(e);
      });
      const end = (e) => {
        if (!this.drag || this.drag.pointer !== e.pointerId) return;
        this.drag = null;
        v.wallSpeed(wall, 0);
      };
      for (const kind of ['pointerup', 'pointercancel', 'lostpointercapture']) h.addEventListener(kind, end);
    }
    if (window.ResizeObserver) new ResizeObserver(() => this.placeHandles(v.gas.lab)).observe(v.el('box'));
  }

  setLock(on) {
    this.view.lock = on;
    this.view.el('lock').checked = on;
  }

  setOrder(on) {
    this.view.order = on;
    this.view.el('order').checked = on;
  }

  // The page's text size, one of TEXT_SIZES, kept for the next visit.
  textSize(step) {
    let at = TEXT_SIZES.indexOf(this.size || 1);
    if (step === 0) {
      let kept = null;
      try { kept = Number(window.localStorage.getItem(TEXT_KEY)); } catch (e) { kept = null; }
      at = Math.max(0, TEXT_SIZES.indexOf(kept));
    } else {
      at = Math.min(TEXT_SIZES.length - 1, Math.max(0, at + step));
      try { window.localStorage.setItem(TEXT_KEY, String(TEXT_SIZES[at])); } catch (e) { /* not kept */ }
    }
    this.size = TEXT_SIZES[at];
    document.documentElement.style.setProperty('--zoom', String(this.size));
    document.documentElement.classList.toggle('large-text', at > 0);
    const el = this.view.el;
    el('text-smaller').disabled = at === 0;
    el('text-larger').disabled = at === TEXT_SIZES.length - 1;
    if (step !== 0) this.view.draw(true);
  }

  // The keys of the view: none is taken from a field, a list or a button Space would press.
  keys(e) {
    const v = this.view;
    if (e.ctrlKey || e.metaKey || e.altKey || e.defaultPrevented) return;
    const t = e.target;
    const tag = t && t.tagName;
    if (tag === 'INPUT' || tag === 'SELECT' || tag === 'TEXTAREA' || (t && t.isContentEditable)) return;
    const key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
    if (key === 'Escape') { this.openKeys(false); this.openMenu(false); return; }
    if (key === ' ' && (tag === 'BUTTON' || tag === 'A' || tag === 'SUMMARY')) return;
    // A lab run's walls from the arrows: held down, the wall moves; let go, it stops.
    const WALL_KEYS = { ArrowLeft: [2, 1], ArrowRight: [2, -1], ArrowDown: [4, 1], ArrowUp: [4, -1] };
    if (WALL_KEYS[key] && v.gas.lab) {
      e.preventDefault();
      const [wall, sign] = WALL_KEYS[key];
      // About WALL_KEY_RATE L a second on the screen, at the frames a second the gas runs now.
      // (Not measured yet: the most a picture loop asks for, so the wall is never quicker.)
      if (!e.repeat) v.wallSpeed(wall, sign * WALL_KEY_RATE / (Math.max(v.fps || 60 * v.p.steps, 10) * Math.max(v.p.t, 1e-9)));
      return;
    }
    const act = {
      ' ': () => v.setPlaying(!v.playing),
      s: () => { v.setPlaying(false); v.advance(1); v.draw(true); },
      h: () => v.scale(HEAT),
      c: () => v.scale(1 / HEAT),
      r: () => v.restartFromInputs(),
      '?': () => this.openKeys(v.el('keys-help').hidden),
    }[key];
    if (!act) return;
    e.preventDefault();
    act();
  }

  listen() {
    const v = this.view, el = v.el;
    el('n').addEventListener('change', () => {
      const n = Number(el('n').value), was = v.p.n;
      // Kept packing: R follows n. Else R stays and the packing follows.
      if (el('keep-eta').checked && n >= 1 && isFinite(v.p.R)) el('R').value = field(radiusOf(n, packingOf(was, v.p.R)), 6);
      else el('eta').value = field(packingOf(n, Number(el('R').value)), 4);
      // The frame time in proportion to 1/n: about the same events, so work, a picture.
      if (el('follow-t').checked && n >= 1 && was >= 1) el('t').value = String(Number((v.p.t * was / n).toPrecision(4)));
      v.restartFromInputs();
    });
    el('E').addEventListener('change', () => v.restartFromInputs());
    el('R').addEventListener('change', () => v.restartFromInputs());
    el('eta').addEventListener('change', () => {
      const n = Number(el('n').value), eta = Number(el('eta').value);
      if (n >= 1 && eta >= 0 && eta < 1) el('R').value = field(radiusOf(n, eta), 6);
      v.restartFromInputs();
    });
    el('g').addEventListener('change', () => {
      const g = Number(el('g').value);
      if (el('g').value.trim() === '' || !isFinite(g)) { el('g').value = v.p.g; return; }
      v.setGravity(g);
    });
    el('t').addEventListener('change', () => {
      const t = Number(el('t').value);
      if (el('t').value.trim() === '' || !(t >= 0)) { el('t').value = v.p.t; return; }
      v.setFrameTime(t);
    });
    el('steps').addEventListener('change', () => {
      v.p.steps = Number(el('steps').value) || 1;
      v.exporter.updateLink();
    });
    el('play').addEventListener('click', () => v.setPlaying(!v.playing));
    el('step').addEventListener('click', () => { v.setPlaying(false); v.advance(1); });
    el('restart').addEventListener('click', () => v.restartFromInputs());
    el('heat').addEventListener('click', () => v.scale(HEAT));
    el('cool').addEventListener('click', () => v.scale(1 / HEAT));
    el('reverse').addEventListener('click', () => v.reverse());
    el('reset').addEventListener('click', () => { v.resetHistograms(); v.draw(true); });
    el('lock').addEventListener('change', () => { v.lock = el('lock').checked; v.newEquilibrium(); v.draw(true); });
    el('order').addEventListener('change', () => { v.order = el('order').checked; v.draw(true); });
    el('grid').addEventListener('change', () => { v.grid = el('grid').checked; v.draw(true); });
    v.grid = el('grid').checked;
    el('try-open').addEventListener('click', () => this.openMenu(el('try-menu').hidden));
    el('keys-open').addEventListener('click', () => this.openKeys(el('keys-help').hidden));
    el('keys-close').addEventListener('click', () => { this.openKeys(false); el('keys-open').focus(); });
    el('text-smaller').addEventListener('click', () => this.textSize(-1));
    el('text-larger').addEventListener('click', () => this.textSize(1));
    this.textSize(0);
    this.listenHandles();
    document.addEventListener('keydown', (e) => this.keys(e));
    document.addEventListener('keyup', (e) => {
      const wall = { ArrowLeft: 2, ArrowRight: 2, ArrowDown: 4, ArrowUp: 4 }[e.key];
      const tag = e.target && e.target.tagName;
      if (wall && v.gas.lab && tag !== 'INPUT' && tag !== 'SELECT' && tag !== 'TEXTAREA') v.wallSpeed(wall, 0);
    });
    for (const [id, wall] of [['piston', 2], ['lid', 4]]) {
      el(id).addEventListener('change', () => {
        const s = Number(el(id).value);
        if (el(id).value.trim() !== '' && isFinite(s)) v.wallSpeed(wall, s);
      });
    }
    el('wall-kT').addEventListener('change', () => {
      const kT = Number(el('wall-kT').value);
      if (el('wall-kT').value.trim() !== '' && kT >= 0) v.wallTemperature(kT);
    });
    el('divider').addEventListener('click', () => v.toggleDivider());
    for (const [tab, panel, other, otherPanel] of [['tab-dist', 'dist', 'tab-time', 'time'], ['tab-time', 'time', 'tab-dist', 'dist']]) {
      el(tab).addEventListener('click', () => {
        el(tab).setAttribute('aria-selected', 'true');
        el(other).setAttribute('aria-selected', 'false');
        el(panel).hidden = false;
        el(otherPanel).hidden = true;
        v.draw(true);
      });
    }
    for (const id of ['colour', 'trace', 'acc']) {
      el(id).addEventListener('change', () => {
        v.p[id] = el(id).checked ? 1 : 0;
        if (id === 'trace') v.trail = [];
        v.exporter.updateLink();
        v.draw(true);
      });
    }
    const ex = v.exporter;
    el('csv-hist').addEventListener('click', () => ex.download('gasbox-histograms.csv', new Blob([ex.histogramCsv()], { type: 'text/csv' })));
    el('csv-read').addEventListener('click', () => ex.download('gasbox-readouts.csv', new Blob([ex.readoutCsv()], { type: 'text/csv' })));
    el('csv-series').addEventListener('click', () => ex.download('gasbox-series.csv', new Blob([ex.seriesCsv()], { type: 'text/csv' })));
    el('png').addEventListener('click', () => ex.picture().toBlob((b) => ex.download('gasbox-classroom.png', b), 'image/png'));
    el('share').addEventListener('click', () => ex.share());
    window.addEventListener('hashchange', () => {
      if (window.location.hash !== v.ownHash) v.apply(readLink(window.location.hash), true);
    });
    // Another language in place: the run goes on (the links still lead there from elsewhere).
    for (const a of document.querySelectorAll('#lang a')) {
      a.addEventListener('click', (e) => {
        if (e.ctrlKey || e.metaKey || e.shiftKey || e.button !== 0) return;
        e.preventDefault();
        v.setLanguage(a.getAttribute('hreflang'));
      });
    }
    for (const d of document.querySelectorAll('#charts details'))
      d.addEventListener('toggle', () => v.charts.tables());
  }

  // The fields as the run p has them.
  show(p) {
    const v = this.view, el = v.el;
    el('n').value = p.n;
    el('R').value = field(p.R, 6);
    el('eta').value = field(packingOf(p.n, p.R), 4);
    el('g').value = p.g;
    el('t').value = p.t;
    el('E').value = isFinite(p.E) ? String(Number(p.E.toPrecision(6))) : '';
    if (![...el('steps').options].some((o) => o.value === String(p.steps)))
      el('steps').add(new Option(String(p.steps)));
    el('steps').value = String(p.steps);
    el('colour').checked = !!p.colour;
    el('trace').checked = !!p.trace;
    el('acc').checked = !!p.acc;
    el('engine').textContent = v.t(v.gas.lab ? 'engineLab' : v.gas.many ? 'engineMany' : 'engineExact');
    el('n').max = String(v.gas.maxDisks);
  }

  // The run's settings with the fields' numbers: a field left empty or holding no number
  // keeps the value the run has.
  read(now) {
    const el = this.view.el;
    const read = (id, was) => {
      const text = el(id).value.trim(), x = Number(text);
      return text !== '' && isFinite(x) ? x : was;
    };
    // The energy per disk: empty, the program's own start.
    const text = el('E').value.trim(), E = Number(text);
    return { n: Math.round(read('n', now.n)), R: read('R', now.R), g: read('g', now.g), t: read('t', now.t),
      E: text !== '' && E > 0 && isFinite(E) ? E : undefined };
  }

  showPlaying(on) {
    const v = this.view;
    const b = v.el('play');
    b.textContent = v.t(on ? 'pause' : 'play');
    b.setAttribute('aria-pressed', String(on));
    v.el('state').textContent = v.t(on ? 'running' : 'paused');
  }
}
