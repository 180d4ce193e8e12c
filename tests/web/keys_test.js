// The page's key mapping: the same codes as the window host gives for the same keys.
'use strict';
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
// The page's module (an ES module, as the page loads it).
let keyFromEvent, browserMustNotAct, hostValue, TOUCH_KEYS, TYPED, PAUSE;
before(async () => ({ keyFromEvent, browserMustNotAct, hostValue, TOUCH_KEYS, TYPED, PAUSE } = await import('../../web/keys.js')));

// The program's own key codes, read from its header: KEY_NAME = a number, or scanKey(code)
// for a scan code in the high byte: the machine's one table of key codes.
function programKeys() {
  const header = path.resolve(__dirname, '..', '..', 'platform', 'machine', 'key_codes.h');
  const out = {};
  const text = fs.readFileSync(header, 'utf8');
  for (const m of text.matchAll(/\b(KEY_\w+)\s*=\s*(?:scanKey\((0x[0-9A-Fa-f]+)\)|(0x[0-9A-Fa-f]+|\d+))/g))
    out[m[1]] = m[2] !== undefined ? Number(m[2]) << 8 : Number(m[3]);
  return out;
}

function press(key, mods = {}) {
  return {
    key,
    altKey: !!mods.alt, ctrlKey: !!mods.ctrl, shiftKey: !!mods.shift, metaKey: !!mods.meta,
    getModifierState: (m) => m === 'AltGraph' && !!mods.altGraph,
  };
}

test('keys with codes of their own', () => {
  const cases = [
    ['F1', {}, 0x3b00], ['F5', {}, 0x3f00], ['F10', {}, 0x4400],
    ['F5', { alt: true }, 0x6c00], ['F8', { alt: true }, 0x6f00], ['F10', { alt: true }, 0x7100],
    ['Escape', {}, 27], ['Escape', { alt: true }, 27],
    ['Backspace', {}, 8], ['Tab', {}, 9], ['Enter', {}, 13],
    ['Home', {}, 0x4700], ['ArrowUp', {}, 0x4800], ['ArrowLeft', {}, 0x4b00],
    ['ArrowRight', {}, 0x4d00], ['End', {}, 0x4f00], ['ArrowDown', {}, 0x5000],
    ['Insert', {}, 0x5200], ['Delete', {}, 0x5300],
  ];
  for (const [key, mods, code] of cases)
    assert.deepEqual(keyFromEvent(press(key, mods)), { code }, `${key} ${JSON.stringify(mods)}`);
});

test('typed characters go to the program as their code points', () => {
  const cases = [
    ['a', {}, 0x61], ['Z', { shift: true }, 0x5a], [' ', {}, 0x20], ['5', {}, 0x35],
    ['ж', {}, 0x436], ['Ё', { shift: true }, 0x401], ['@', { altGraph: true, ctrl: true, alt: true }, 0x40],
  ];
  for (const [key, mods, text] of cases)
    assert.deepEqual(keyFromEvent(press(key, mods)), { text }, `${key} ${JSON.stringify(mods)}`);
});

test('keys the program gets nothing from', () => {
  const cases = [
    ['F11', {}], ['F12', {}], ['F5', { ctrl: true }], ['F5', { shift: true }],
    ['Tab', { shift: true }], ['Tab', { alt: true }], ['a', { alt: true }], ['a', { ctrl: true }],
    ['a', { meta: true }], ['ArrowUp', { ctrl: true }], ['Home', { alt: true }],
    ['Alt', { alt: true }], ['Shift', { shift: true }], ['Dead', {}], ['Unidentified', {}],
  ];
  for (const [key, mods] of cases)
    assert.equal(keyFromEvent(press(key, mods)), null, `${key} ${JSON.stringify(mods)}`);
});

test('the browser keeps its hands off F1, F5, Tab and Alt, but not off F11, F12 or Ctrl+R', () => {
  const kept = [['F1', {}], ['F5', {}], ['F5', { ctrl: true }], ['Tab', {}], ['Tab', { shift: true }],
    ['Alt', { alt: true }], ['f', { alt: true }], ['F8', { alt: true }], [' ', {}], ['ArrowDown', {}]];
  for (const [key, mods] of kept) assert.ok(browserMustNotAct(press(key, mods)), key);
  const left = [['F11', {}], ['F12', {}], ['r', { ctrl: true }], ['c', { ctrl: true }]];
  for (const [key, mods] of left) assert.ok(!browserMustNotAct(press(key, mods)), key);
});

test('the on-screen keys give the program\'s own codes, and type what real keys type', () => {
  const program = programKeys();
  const named = {
    Esc: 'KEY_ESC', Tab: 'KEY_TAB', Ins: 'KEY_INS', Del: 'KEY_DEL', Backspace: 'KEY_BACKSPACE',
    Home: 'KEY_HOME', Up: 'KEY_UP', End: 'KEY_END', Left: 'KEY_LEFT', Down: 'KEY_DOWN',
    Right: 'KEY_RIGHT', Enter: 'KEY_ENTER', Space: 'KEY_SPACE',
  };
  const typed = '0123456789.-E';
  const seen = new Set();
  for (const k of TOUCH_KEYS) {
    seen.add(k.name);
    if (k.name === 'Pause') {
      assert.equal(hostValue(k.key), PAUSE);
    } else if (k.name === 'Space' || typed.includes(k.name)) {
      const ch = k.name === 'Space' ? ' ' : k.name;
      assert.deepEqual(k.key, keyFromEvent(press(ch)), k.name);
      assert.equal(hostValue(k.key), TYPED | ch.charCodeAt(0), k.name);
      if (k.name === 'Space') assert.equal(ch.charCodeAt(0), program.KEY_SPACE);
    } else {
      assert.ok(named[k.name], `${k.name} is a key the program knows`);
      assert.equal(hostValue(k.key), program[named[k.name]], k.name);
    }
  }
  for (const name of [...Object.keys(named), 'Pause', ...typed]) assert.ok(seen.has(name), `${name} on screen`);
  assert.equal(TOUCH_KEYS.filter((k) => k.confirm).map((k) => k.name).join(), 'End', 'only End asks first');
  // Six to a row, no row left ragged.
  assert.equal(TOUCH_KEYS.reduce((n, k) => n + (k.span || 1), 0) % 6, 0);
});

test('the real keys with codes give the program\'s own codes', () => {
  const program = programKeys();
  const cases = [
    ['Escape', {}, 'KEY_ESC'], ['Tab', {}, 'KEY_TAB'], ['Enter', {}, 'KEY_ENTER'],
    ['Backspace', {}, 'KEY_BACKSPACE'], ['F1', {}, 'KEY_F1'], ['F10', {}, 'KEY_F10'],
    ['Home', {}, 'KEY_HOME'], ['ArrowUp', {}, 'KEY_UP'], ['ArrowLeft', {}, 'KEY_LEFT'],
    ['ArrowRight', {}, 'KEY_RIGHT'], ['End', {}, 'KEY_END'], ['ArrowDown', {}, 'KEY_DOWN'],
    ['Insert', {}, 'KEY_INS'], ['Delete', {}, 'KEY_DEL'], ['F5', { alt: true }, 'KEY_ALT_F5'],
    ['F8', { alt: true }, 'KEY_ALT_F8'], ['F10', { alt: true }, 'KEY_ALT_F10'],
  ];
  for (const [key, mods, name] of cases) {
    assert.ok(program[name] !== undefined, `${name} in the program's header`);
    assert.equal(hostValue(keyFromEvent(press(key, mods))), program[name], name);
  }
  assert.deepEqual(keyFromEvent(press('Pause')), { pause: true });
  assert.equal(keyFromEvent(press('Pause', { ctrl: true })), null, 'Ctrl+Pause is Break');
});
