// The page's keys as the program's key codes, the same way the window host maps them: cursor,
// editing and function keys as scan codes, Enter/Tab/Backspace/Esc as their characters, and
// printable keys as typed characters (the program converts those to code page 866 itself).
(function (root) {
  'use strict';

  const scan = (code) => code << 8;

  const EXTENDED = {
    Home: scan(0x47),
    ArrowUp: scan(0x48),
    ArrowLeft: scan(0x4b),
    ArrowRight: scan(0x4d),
    End: scan(0x4f),
    ArrowDown: scan(0x50),
    Insert: scan(0x52),
    Delete: scan(0x53),
  };

  // What a keydown means to the program: {code} for a key code, {text} for a typed character
  // (its code point), or null when the program gets nothing from it.
  function keyFromEvent(e) {
    const key = e.key || '';
    const altGraph = typeof e.getModifierState === 'function' && e.getModifierState('AltGraph');
    const alt = !!e.altKey && !altGraph;
    const ctrl = !!e.ctrlKey && !altGraph;
    const shift = !!e.shiftKey;
    const f = /^F([0-9]{1,2})$/.exec(key);
    if (f) {
      const i = Number(f[1]) - 1;
      if (i < 0 || i > 9 || ctrl || shift) return null;
      return { code: alt ? scan(0x68 + i) : scan(0x3b + i) };
    }
    if (key === 'Escape') return { code: 27 };
    // With Alt or Ctrl the old keyboard gave these keys other codes, which the program has no
    // use for; Alt and Ctrl with a letter type nothing either.
    if (alt || ctrl || e.metaKey) return null;
    switch (key) {
      case 'Backspace': return { code: 8 };
      case 'Tab': return shift ? null : { code: 9 };
      case 'Enter': return { code: 13 };
      default: break;
    }
    if (Object.prototype.hasOwnProperty.call(EXTENDED, key)) return { code: EXTENDED[key] };
    // A printable key names the one character it types.
    const chars = Array.from(key);
    if (chars.length === 1) return { text: chars[0].codePointAt(0) };
    return null;
  }

  // Keys whose browser meaning must not happen while the program has the keyboard: help,
  // reload, focus moves, the menu bar, scrolling, going back.
  function browserMustNotAct(e) {
    const key = e.key || '';
    if (/^F([0-9]|1[0-2])$/.test(key) && key !== 'F11' && key !== 'F12') return true;
    if (key === 'Tab' || key === 'Alt' || key === 'AltGraph') return true;
    if (e.altKey && !e.ctrlKey) return true;  // Alt+letter opens the browser's menus
    return keyFromEvent(e) !== null;
  }

  const api = { keyFromEvent, browserMustNotAct };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.gasboxKeys = api;
})(typeof self !== 'undefined' ? self : this);
