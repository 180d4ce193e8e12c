// The page's key mapping: the same codes as the window host gives for the same keys.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { keyFromEvent, browserMustNotAct } = require('../../web/keys.js');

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
