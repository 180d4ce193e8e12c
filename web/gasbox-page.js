// The page's side of the browser host: the canvas fitted to the window, the keyboard queue
// (real keys and the on-screen ones), the speaker, recordings in links, and the program's
// runs (a restart is a fresh instance of the program; the old one is left waiting for a turn
// that never comes).

import * as keys from './keys.js';
import * as links from './links.js';
import { TEXTS } from './texts.js';
import { pageLanguage, say } from './lang.js';

const ALT_F5 = 0x6c00;
const CLICK_VOLUME = 0.08;
const PLAYBACK_PATH = '/playback.dem';
const RECORDING_PATH = '/UNKNOWN.DEM';
const ASIDE_WIDTH = 340;  // the intro beside the canvas, when that costs the picture nothing
const END_CONFIRM_MS = 4000;
const DEMOS = [
  { file: 'maxwell.dem', name: 'demoMaxwell' },
  { file: 'barometric.dem', name: 'demoBarometric' },
  { file: 'click.dem', name: 'demoClick' },
];


// A part of the query as it was meant, or undefined when its escapes are broken (?%).
function unescaped(text) {
  try {
    return decodeURIComponent(text);
  } catch (e) {
    return undefined;
  }
}

// The query string: a bare word is the display-mode word of the command line (?egalo);
// "record" starts with a recording; adapter=, scale=, lang= and keys=on|off. A part that
// cannot be read is left out, and kept in unread for the page to say so.
function pageSettings(search) {
  const out = { args: [], env: {}, record: false, scale: 0, keys: null, unread: [] };
  for (const part of search.replace(/^\?/, '').split('&')) {
    if (!part) continue;
    const eq = part.indexOf('=');
    const name = unescaped(eq < 0 ? part : part.slice(0, eq));
    const value = eq < 0 ? null : unescaped(part.slice(eq + 1));
    if (name === undefined || value === undefined) {
      out.unread.push(part);
    } else if (value === null) {
      if (name === 'record') out.record = true;
      else if (out.args.length === 0) out.args.push(name);
    } else if (name === 'adapter') {
      out.env.GASBOX_ADAPTER = value;
    } else if (name === 'scale' && /^[1-9][0-9]?$/.test(value)) {
      out.scale = Number(value);
    } else if (name === 'keys' && (value === 'on' || value === 'off')) {
      out.keys = value === 'on';
    }
  }
  out.lang = pageLanguage(search);
  out.env.GASBOX_LANG = out.lang;
  return out;
}

// The collision click: a square wave switched by the program. Browsers let sound start
// only after the user did something, so the first key press starts it.
class Speaker {
  constructor() {
    this.context = null;
  }
  unlock() {
    if (!this.context) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      this.context = new Context();
      this.gain = this.context.createGain();
      this.gain.gain.value = 0;
      this.gain.connect(this.context.destination);
      this.oscillator = this.context.createOscillator();
      this.oscillator.type = 'square';
      this.oscillator.frequency.value = 860;
      this.oscillator.connect(this.gain);
      this.oscillator.start();
    }
    if (this.context.state === 'suspended') this.context.resume();
  }
  tone(hz) {
    if (!this.context) return;
    const now = this.context.currentTime;
    if (hz > 0) {
      this.oscillator.frequency.setValueAtTime(hz, now);
      this.gain.gain.setValueAtTime(CLICK_VOLUME, now);
    } else {
      this.gain.gain.setValueAtTime(0, now);
    }
  }
}

// The scale of a picture in a room of device pixels: the largest whole factor when that is
// 2 or more (every screen pixel a sharp block of equal size), else the largest that fits.
function fitScale(across, down, width, tall) {
  const s = Math.min(across / width, down / tall);
  if (!(s > 0)) return 0;
  return s >= 2 ? Math.floor(s) : s;
}

// The emulated screen on the canvas, one canvas pixel per screen pixel, shown as large as
// its room allows. The room is what the page's layout leaves; the canvas never sizes it.
class Screen {
  constructor(canvas, room, fixedScale) {
    this.canvas = canvas;
    this.room = room;
    this.context = canvas.getContext('2d', { alpha: false });
    this.fixedScale = fixedScale;
    this.pixelAspect = 1;
    this.scale = 1;
    this.image = null;
  }
  open(width, height, pixelAspect) {
    this.canvas.width = width;
    this.canvas.height = height;
    this.pixelAspect = pixelAspect > 0 ? pixelAspect : 1;
    this.image = this.context.createImageData(width, height);
    this.fit();
  }
  // The picture's size on a 4:3 screen, in canvas pixels.
  picture() {
    return { width: this.canvas.width, tall: this.canvas.height / this.pixelAspect };
  }
  fit() {
    const ratio = window.devicePixelRatio || 1;
    const { width, tall } = this.picture();
    const room = this.room.getBoundingClientRect();
    const scale = this.fixedScale ||
      fitScale(room.width * ratio, room.height * ratio, width, tall) || 1;
    this.scale = scale;
    const cssWidth = (width * scale) / ratio;
    this.canvas.style.width = cssWidth + 'px';
    this.canvas.style.height = (tall * scale) / ratio + 'px';
    this.canvas.style.left = Math.max(0, Math.floor((room.width - cssWidth) / 2)) + 'px';
  }
  draw(rgba, width, height) {
    if (!this.image || width !== this.canvas.width || height !== this.canvas.height)
      this.open(width, height, this.pixelAspect);
    this.image.data.set(rgba);
    this.context.putImageData(this.image, 0, 0);
  }
}

class Page {
  constructor(elements) {
    this.elements = elements;
    this.settings = pageSettings(window.location.search);
    this.texts = TEXTS[this.settings.lang];
    this.screen = new Screen(elements.canvas, elements.room, this.settings.scale);
    this.speaker = new Speaker();
    this.keys = [];
    this.run = null;
    this.runs = 0;
    this.frames = [];  // per presented frame: rAF time, the program's frame count, work time
    this.demos = {};   // file -> bytes of the recordings offered in the intro
    this.state = '';
    this.endArmedUntil = 0;
    const coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    const fine = window.matchMedia && window.matchMedia('(any-pointer: fine)').matches;
    this.touchKeys = this.settings.keys !== null ? this.settings.keys : coarse && !fine;
    this.translate();
    this.buildKeypad();
    this.listen();
    this.layout();
  }

  // What the page could not read of its address, said above whatever else it says first.
  startNotice(text, kind) {
    const parts = this.settings.unread
      .map((p) => (p.length > 40 ? p.slice(0, 40) + '\u2026' : p)).join(', ');
    const unread = parts ? this.t('badQuery', { parts }) : null;
    if (unread && text) this.notice(unread + ' ' + text, 'error');
    else this.notice(unread || text, unread ? 'error' : kind);
  }

  // ---- texts ------------------------------------------------------------------------
  t(name, values) {
    return say(this.texts, name, values);
  }

  translate() {
    const e = this.elements;
    document.documentElement.lang = this.settings.lang;
    document.title = this.t('title');
    e.restart.textContent = this.t('restart');
    e.record.textContent = this.t('record');
    e.record.title = this.t('recordTip');
    e.download.textContent = this.t('download');
    e.share.textContent = this.t('share');
    e.play.textContent = this.t('play');
    e.keysButton.textContent = this.t('keys');
    e.keysButton.title = this.t('keysTip');
    e.fullscreen.textContent = this.t('fullscreen');
    e.lang.title = this.t('language');
    for (const a of e.lang.querySelectorAll('a')) {
      const lang = a.getAttribute('hreflang');
      const query = new URLSearchParams(window.location.search);
      query.set('lang', lang);
      a.href = '?' + query.toString() + window.location.hash;
      a.setAttribute('aria-current', String(lang === this.settings.lang));
    }
    // The way to the classroom view, in this language and with this query.
    e.classroom.textContent = this.t('classroomView');
    e.classroom.href = './' + window.location.search;
    e.about.innerHTML = this.texts.about;
    this.offerDemos();
  }

  // The intro's demo links: each carries its recording in the link itself, so a teacher
  // can hand it on as it is.
  offerDemos() {
    const list = this.elements.about.querySelector('#demos');
    if (!list) return;
    for (const demo of DEMOS) {
      const item = document.createElement('li');
      const link = document.createElement('a');
      link.textContent = this.t(demo.name);
      link.dataset.demo = demo.file;
      item.appendChild(link);
      item.appendChild(document.createTextNode(' \u2014 ' + this.t(demo.name + 'Note')));
      list.appendChild(item);
      fetch('demos/' + demo.file)
        .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(r.status))))
        .then((data) => {
          const bytes = new Uint8Array(data);
          this.demos[demo.file] = bytes;
          link.href = window.location.pathname + window.location.search + links.demoHash(bytes);
          this.showState(true);
        })
        .catch(() => item.remove());
    }
  }

  demoName(bytes) {
    for (const demo of DEMOS) {
      const known = this.demos[demo.file];
      if (known && known.length === bytes.length && known.every((b, i) => b === bytes[i]))
        return this.t(demo.name);
    }
    return null;
  }

  // ---- layout -----------------------------------------------------------------------
  // Where the keypad and the intro go, then the canvas into what is left. In portrait the
  // keypad lies under the picture, within a thumb's reach; in landscape beside it.
  layout() {
    const body = document.body;
    const { bar, notice, log } = this.elements;
    const landscape = window.innerWidth > window.innerHeight;
    body.classList.toggle('keys-below', this.touchKeys && !landscape);
    body.classList.toggle('keys-side', this.touchKeys && landscape);
    this.elements.keysButton.setAttribute('aria-pressed', String(this.touchKeys));
    let aside = false;
    if (!this.touchKeys) {
      const ratio = window.devicePixelRatio || 1;
      const { width, tall } = this.screen.picture();
      const above = [bar, notice, log]
        .reduce((h, el) => h + el.getBoundingClientRect().height, 0);
      const down = (window.innerHeight - above) * ratio;
      const whole = fitScale(window.innerWidth * ratio, down, width, tall);
      const beside = fitScale((window.innerWidth - ASIDE_WIDTH) * ratio, down, width, tall);
      aside = beside >= whole;
    }
    body.classList.toggle('about-side', aside);
    const home = aside ? this.elements.aboutSide : document.body;
    if (this.elements.about.parentElement !== home) home.appendChild(this.elements.about);
    this.screen.fit();
  }

  buildKeypad() {
    const pad = this.elements.keypad;
    for (const k of keys.TOUCH_KEYS) {
      const b = document.createElement('button');
      b.type = 'button';
      b.tabIndex = -1;
      b.textContent = k.label || k.name;
      b.dataset.key = k.name;
      b.setAttribute('aria-label', k.name);
      if (k.span) b.style.gridColumn = 'span ' + k.span;
      if (k.confirm) b.title = this.t('endTip');
      // Focus stays on the canvas, where the real keys go.
      b.addEventListener('mousedown', (e) => e.preventDefault());
      b.addEventListener('click', () => this.touchKey(k, b));
      pad.appendChild(b);
    }
  }

  touchKey(k, button) {
    this.speaker.unlock();
    if (k.confirm) {
      const now = performance.now();
      if (now > this.endArmedUntil) {
        this.endArmedUntil = now + END_CONFIRM_MS;
        button.classList.add('armed');
        button.textContent = this.t('endAsk');
        // The timer of an earlier asking must not end this one early.
        clearTimeout(this.endTimer);
        this.endTimer = setTimeout(() => this.disarmEnd(button), END_CONFIRM_MS);
        return;
      }
      this.disarmEnd(button);
    }
    this.keys.push(keys.hostValue(k.key));
  }

  disarmEnd(button) {
    clearTimeout(this.endTimer);
    this.endArmedUntil = 0;
    button.classList.remove('armed');
    button.textContent = 'End';
  }

  // ---- runs -------------------------------------------------------------------------
  // Starts the program afresh. With record, Alt-F5 is the first key the program reads, at
  // its very first key test: the recording then holds the whole run and a replay from the
  // start reaches the same screens. With playback, the recording is the keyboard.
  start(options = {}) {
    if (this.run) this.speaker.tone(0);
    const run = {
      id: ++this.runs, module: null, ended: null, paused: false, resumedAt: 0, drawn: false,
      replaying: !!options.playback, playback: options.playback || null,
      fromStart: !!options.record, waiting: false,
    };
    this.run = run;
    this.keys = options.record ? [ALT_F5] : [];
    this.frames = [];
    this.elements.log.textContent = '';
    const page = this;
    const live = () => page.run === run;
    // The program gives the browser its turn by waiting for one of these; while it waits it
    // is not running. An old run waits for ever: it is never given another turn.
    const turns = new MessageChannel();
    const wait = (start) => {
      if (!live()) return new Promise(() => {});
      run.waiting = true;
      return new Promise((resolve) => start(() => {
        run.waiting = false;
        resolve();
      }));
    };
    const side = {
      openDisplay(width, height, pixelAspect) {
        if (live()) page.screen.open(width, height, pixelAspect);
      },
      closeDisplay() {},
      draw(rgba, width, height, frames, replaying) {
        if (!live()) return;
        page.screen.draw(rgba, width, height);
        const now = performance.now();
        const work = run.resumedAt ? now - run.resumedAt : 0;
        page.frames.push({ at: run.frameTime, frames, work });
        if (page.frames.length > 20000) page.frames.splice(0, 10000);
        run.replaying = !!replaying;
        run.drawn = true;
        page.showState();
      },
      nextKey() {
        return live() && page.keys.length ? page.keys.shift() : -1;
      },
      tone(hz) {
        if (live()) page.speaker.tone(hz);
      },
      paused(on) {
        if (!live()) return;
        run.paused = on;
        page.showState();
      },
      ended(code) {
        if (!live() || run.ended !== null) return;
        run.ended = code;
        page.speaker.tone(0);
        page.showState();
      },
      nextDisplayFrame() {
        return wait((resume) => requestAnimationFrame((time) => {
          run.frameTime = time;
          run.resumedAt = performance.now();
          resume();
        }));
      },
      // A turn in the middle of a long frame: the browser handles what came meanwhile (keys,
      // clicks, painting) and the frame goes on at once, without waiting for the display.
      turn() {
        return wait((resume) => {
          turns.port1.onmessage = resume;
          turns.port2.postMessage(0);
        });
      },
      sleep(ms) {
        return wait((resume) => setTimeout(resume, ms));
      },
    };
    const env = Object.assign({}, this.settings.env);
    const files = {};
    if (options.playback) {
      files[PLAYBACK_PATH] = options.playback;
      env.GASBOX_PLAYBACK = PLAYBACK_PATH;
    }
    const module = {
      gasboxPage: side,
      gasboxEnv: env,
      gasboxFiles: files,
      arguments: this.settings.args.slice(),
      print: (text) => page.log(text),
      printErr: (text) => page.log(text),
      // Every end of the program passes here, also one before its display opened (a bad
      // setting, --help) that no host saw. The runtime also comes here when the program first
      // waits for a turn; that is no end.
      quit: (code, thrown) => {
        if (!run.waiting) side.ended(code);
        throw thrown;
      },
    };
    run.module = module;
    window.createGasbox(module).catch((error) => {
      if (live()) page.log(String(error));
    });
    this.showState(true);
    this.elements.canvas.focus({ preventScroll: true });
  }

  // The program from a link's recording, or plainly with the reason the link was refused.
  startFromHash() {
    const demo = links.demoFromHash(window.location.hash);
    if (!demo) {
      this.startNotice(null);
      this.start({ record: this.settings.record });
      return;
    }
    if (demo.error) {
      this.startNotice(this.t('badLink', { why: this.t(demo.error, demo.values) }), 'error');
      this.start({ record: this.settings.record });
      return;
    }
    this.startNotice(null);
    this.start({ playback: demo.bytes });
  }

  // Whether the program has its recording file open: it is from Alt-F5 to Alt-F8.
  recordingNow() {
    const module = this.run && this.run.module;
    const streams = module && module.FS && module.FS.streams;
    return !!streams && streams.some((s) => s && s.path === RECORDING_PATH);
  }

  // The status line: ended, loading, paused, replaying, recording or running, in that order.
  showState(force) {
    const run = this.run;
    let state, text;
    if (run && run.ended !== null) {
      state = 'ended';
      text = this.t('ended', { code: run.ended });
    } else if (!run || !run.drawn) {
      state = 'loading';
    } else if (run.paused) {
      state = 'paused';
    } else if (run.replaying) {
      state = 'replaying';
      const demo = run.playback && this.demoName(run.playback);
      if (demo) text = this.t('replayingDemo', { name: demo });
    } else if (this.recordingNow()) {
      state = 'recording';
    } else {
      state = 'running';
    }
    if (state === this.state && !force) return;
    this.state = state;
    this.elements.status.textContent = text || this.t(state);
    this.elements.status.dataset.state = state;
  }

  listen() {
    const e = this.elements;
    e.canvas.addEventListener('keydown', (ev) => {
      this.speaker.unlock();
      const key = keys.keyFromEvent(ev);
      if (key) this.keys.push(keys.hostValue(key));
      if (keys.browserMustNotAct(ev)) ev.preventDefault();
    });
    e.canvas.addEventListener('keyup', (ev) => {
      if (keys.browserMustNotAct(ev)) ev.preventDefault();
    });
    e.canvas.addEventListener('pointerdown', () => e.canvas.focus({ preventScroll: true }));
    e.download.addEventListener('click', () => this.download());
    e.share.addEventListener('click', () => this.share());
    e.restart.addEventListener('click', () => {
      this.clearHash();
      this.start();
    });
    e.record.addEventListener('click', () => {
      this.clearHash();
      this.start({ record: true });
    });
    e.replay.addEventListener('change', () => {
      const file = e.replay.files && e.replay.files[0];
      if (!file) return;
      file.arrayBuffer().then((data) => {
        e.replay.value = '';
        this.start({ playback: new Uint8Array(data) });
      });
    });
    e.keysButton.addEventListener('click', () => {
      this.touchKeys = !this.touchKeys;
      this.layout();
      e.canvas.focus({ preventScroll: true });
    });
    e.fullscreen.addEventListener('click', () => this.toggleFullscreen());
    e.about.addEventListener('click', (ev) => {
      const link = ev.target.closest && ev.target.closest('a[data-demo]');
      if (!link || !link.getAttribute('href')) return;
      ev.preventDefault();
      const hash = link.getAttribute('href').replace(/^[^#]*/, '');
      // The same link again replays it again.
      if (window.location.hash === hash) this.startFromHash();
      else window.location.hash = hash;
      window.scrollTo(0, 0);
    });
    window.addEventListener('hashchange', () => this.startFromHash());
    const relayout = () => this.layout();
    window.addEventListener('resize', relayout);
    window.addEventListener('orientationchange', relayout);
    document.addEventListener('fullscreenchange', relayout);
    if (window.ResizeObserver) new ResizeObserver(() => this.screen.fit()).observe(e.room);
  }

  toggleFullscreen() {
    const stage = this.elements.stage;
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
    this.elements.canvas.focus({ preventScroll: true });
  }

  clearHash() {
    if (window.location.hash)
      history.replaceState(null, '', window.location.pathname + window.location.search);
    this.notice(null);
  }

  recording() {
    const module = this.run && this.run.module;
    if (!module || !module.FS) return null;
    try {
      return module.FS.readFile(RECORDING_PATH);
    } catch (e) {
      return null;
    }
  }

  download() {
    const data = this.recording();
    if (!data) {
      this.notice(this.t('noRecording'), 'info');
      this.elements.canvas.focus({ preventScroll: true });
      return;
    }
    const url = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = 'UNKNOWN.DEM';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    this.elements.canvas.focus({ preventScroll: true });
  }

  // The recording as a link that replays it from the start (without ?record, which would
  // put a new recording in front of it).
  share() {
    const data = this.recording();
    if (!data || data.length === 0) {
      this.notice(this.t('noRecording'), 'info');
      return;
    }
    // A link the page would refuse to play is no link to hand on; the file keeps it whole.
    const refused = links.refusal(data.length);
    if (refused) {
      const box = this.notice(
        this.t('shareRefused', { why: this.t(refused.error, refused.values) }), 'info');
      const offer = box.appendChild(document.createElement('button'));
      offer.type = 'button';
      offer.id = 'share-download';
      offer.textContent = this.t('download');
      offer.addEventListener('click', () => this.download());
      this.layout();
      return;
    }
    const query = new URLSearchParams(window.location.search);
    query.delete('record');
    const search = query.toString();
    const url = window.location.origin + window.location.pathname + (search ? '?' + search : '') +
      links.demoHash(data);
    // A recording begun by Alt-F5 during a run replays from the program's start all the
    // same, and so may reach other screens than the ones it was made on.
    const text = this.t('shareReady') + (this.run.fromStart ? '' : ' ' + this.t('shareNotFromStart'));
    const box = this.notice(text, 'info');
    const field = document.createElement('input');
    field.readOnly = true;
    field.value = url;
    field.id = 'share-link';
    box.appendChild(field);
    field.select();
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(url).then(() => {
        box.querySelector('span').textContent = text + ' ' + this.t('shareCopied');
      }, () => {});
    }
    this.layout();
  }

  // A message above the canvas (null takes it away). Returns its element.
  notice(text, kind) {
    const n = this.elements.notice;
    n.textContent = '';
    n.hidden = text === null;
    if (text !== null) {
      n.className = kind || '';
      n.dataset.kind = kind || '';
      const close = n.appendChild(document.createElement('button'));
      close.type = 'button';
      close.className = 'close';
      close.textContent = '\u00d7';
      close.title = this.t('close');
      close.addEventListener('click', () => {
        this.notice(null);
        this.elements.canvas.focus({ preventScroll: true });
      });
      n.appendChild(document.createElement('span')).textContent = text;
    }
    this.layout();
    return n;
  }

  log(text) {
    this.elements.log.textContent += text + '\n';
  }
}

// The program's end (End, a fatal error) leaves the run by exit(), which the runtime throws
// through the page's callbacks; the page has already been told (ended).
const programExit = (e) => e && e.name === 'ExitStatus';
window.addEventListener('error', (e) => {
  if (programExit(e.error)) e.preventDefault();
});
window.addEventListener('unhandledrejection', (e) => {
  if (programExit(e.reason)) e.preventDefault();
});

// Kept for use without the network once the page has been here.
if ('serviceWorker' in navigator && window.isSecureContext)
  navigator.serviceWorker.register('sw.js').catch(() => {});

// The page's one object, for whoever drives the page (its tests).
export let page = null;

window.addEventListener('load', () => {
  const byId = (id) => document.getElementById(id);
  page = new Page({
    canvas: byId('screen'),
    room: byId('room'),
    stage: byId('stage'),
    bar: byId('bar'),
    status: byId('status'),
    notice: byId('notice'),
    log: byId('log'),
    download: byId('download'),
    share: byId('share'),
    replay: byId('replay'),
    play: byId('play'),
    restart: byId('restart'),
    record: byId('record'),
    keysButton: byId('keys'),
    keypad: byId('keypad'),
    fullscreen: byId('fullscreen'),
    lang: byId('lang'),
    classroom: byId('classroom'),
    about: byId('about'),
    aboutSide: byId('about-side'),
  });
  page.startFromHash();
});
