// The page's side of the browser host: the canvas, the keyboard queue, the speaker, and the
// program's runs (a restart is a fresh instance of the program; the old one is left waiting
// for a display frame that never comes).
(function () {
  'use strict';

  const TYPED = 0x1000000;  // a typed character's code point travels with this bit
  const ALT_F5 = 0x6c00;
  const CLICK_VOLUME = 0.08;
  const PLAYBACK_PATH = '/playback.dem';
  const RECORDING_PATH = '/UNKNOWN.DEM';

  // The query string: a bare word is the display-mode word of the command line (?egalo);
  // "record" starts with a recording; adapter=, scale= as the settings of the same names.
  function pageSettings(search) {
    const out = { args: [], env: {}, record: false, scale: 0 };
    for (const part of search.replace(/^\?/, '').split('&')) {
      if (!part) continue;
      const eq = part.indexOf('=');
      const name = decodeURIComponent(eq < 0 ? part : part.slice(0, eq));
      const value = eq < 0 ? null : decodeURIComponent(part.slice(eq + 1));
      if (value === null) {
        if (name === 'record') out.record = true;
        else if (out.args.length === 0) out.args.push(name);
      } else if (name === 'adapter') {
        out.env.GASBOX_ADAPTER = value;
      } else if (name === 'scale' && /^[1-9][0-9]?$/.test(value)) {
        out.scale = Number(value);
      }
    }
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

  // The emulated screen on the canvas, one canvas pixel per screen pixel, shown larger by a
  // whole number of device pixels so that every screen pixel stays a sharp block.
  class Screen {
    constructor(canvas, fixedScale) {
      this.canvas = canvas;
      this.context = canvas.getContext('2d', { alpha: false });
      this.fixedScale = fixedScale;
      this.pixelAspect = 1;
      this.scale = 1;
      this.image = null;
      window.addEventListener('resize', () => this.fit());
      this.fit();
    }
    open(width, height, pixelAspect) {
      this.canvas.width = width;
      this.canvas.height = height;
      this.pixelAspect = pixelAspect > 0 ? pixelAspect : 1;
      this.image = this.context.createImageData(width, height);
      this.fit();
    }
    fit() {
      const ratio = window.devicePixelRatio || 1;
      const width = this.canvas.width;
      const tall = this.canvas.height / this.pixelAspect;  // the picture's height on a 4:3 screen
      let scale = this.fixedScale;
      if (!scale) {
        const room = this.canvas.parentElement.getBoundingClientRect();
        const across = Math.max(1, room.width) * ratio;
        const down = Math.max(1, window.innerHeight - room.top - 8) * ratio;
        scale = Math.max(1, Math.floor(Math.min(across / width, down / tall)));
      }
      this.scale = scale;
      this.canvas.style.width = (width * scale) / ratio + 'px';
      this.canvas.style.height = Math.round(tall * scale) / ratio + 'px';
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
      this.screen = new Screen(elements.canvas, this.settings.scale);
      this.speaker = new Speaker();
      this.keys = [];
      this.run = null;
      this.runs = 0;
      this.frames = [];  // per presented frame: rAF time, the program's frame count, work time
      this.listen();
    }

    // Starts the program afresh. With record, Alt-F5 is the first key the program reads, at
    // its very first key test: the recording then holds the whole run and a replay from the
    // start reaches the same screens. With playback, the recording is the keyboard.
    start(options = {}) {
      if (this.run) this.speaker.tone(0);
      const run = { id: ++this.runs, module: null, ended: null, resumedAt: 0 };
      this.run = run;
      this.keys = options.record ? [ALT_F5] : [];
      this.frames = [];
      this.elements.log.textContent = '';
      const page = this;
      const live = () => page.run === run;
      const side = {
        openDisplay(width, height, pixelAspect) {
          if (live()) page.screen.open(width, height, pixelAspect);
        },
        closeDisplay() {},
        draw(rgba, width, height, frames) {
          if (!live()) return;
          page.screen.draw(rgba, width, height);
          const now = performance.now();
          page.frames.push({ at: run.frameTime, frames, work: run.resumedAt ? now - run.resumedAt : 0 });
          if (page.frames.length > 20000) page.frames.splice(0, 10000);
        },
        nextKey() {
          return live() && page.keys.length ? page.keys.shift() : -1;
        },
        tone(hz) {
          if (live()) page.speaker.tone(hz);
        },
        ended(code) {
          if (!live()) return;
          run.ended = code;
          page.speaker.tone(0);
          page.say('The program ended (exit code ' + code + '). Restart runs it again.');
        },
        // An old run waits here for ever: it is never given another turn.
        nextDisplayFrame() {
          if (!live()) return new Promise(() => {});
          return new Promise((resolve) =>
            requestAnimationFrame((time) => {
              run.frameTime = time;
              run.resumedAt = performance.now();
              resolve();
            }));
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
      };
      run.module = module;
      window.createGasbox(module).catch((error) => {
        if (live()) page.log(String(error));
      });
      this.say(options.playback ? 'Playing the recording.'
        : options.record ? 'Recording from the start: Alt-F8 ends it, then download UNKNOWN.DEM.'
          : 'Running. Tab edits the table, Alt-F5 starts a recording, Alt-F8 ends it.');
      this.elements.canvas.focus();
    }

    listen() {
      const { canvas, download, replay, restart, record } = this.elements;
      canvas.addEventListener('keydown', (e) => {
        this.speaker.unlock();
        const key = window.gasboxKeys.keyFromEvent(e);
        if (key) this.keys.push(key.code !== undefined ? key.code : TYPED | key.text);
        if (window.gasboxKeys.browserMustNotAct(e)) e.preventDefault();
      });
      canvas.addEventListener('keyup', (e) => {
        if (window.gasboxKeys.browserMustNotAct(e)) e.preventDefault();
      });
      canvas.addEventListener('pointerdown', () => canvas.focus());
      download.addEventListener('click', () => this.download());
      restart.addEventListener('click', () => this.start());
      record.addEventListener('click', () => this.start({ record: true }));
      replay.addEventListener('change', () => {
        const file = replay.files && replay.files[0];
        if (!file) return;
        file.arrayBuffer().then((data) => {
          replay.value = '';
          this.start({ playback: new Uint8Array(data) });
        });
      });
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
        this.say('No recording in this run yet: Alt-F5 starts one, Alt-F8 ends it.');
        this.elements.canvas.focus();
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
      this.elements.canvas.focus();
    }

    say(text) {
      this.elements.status.textContent = text;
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

  window.addEventListener('load', () => {
    const byId = (id) => document.getElementById(id);
    const page = new Page({
      canvas: byId('screen'),
      status: byId('status'),
      log: byId('log'),
      download: byId('download'),
      replay: byId('replay'),
      restart: byId('restart'),
      record: byId('record'),
    });
    window.gasboxPage = page;
    page.start({ record: page.settings.record });
  });
})();
