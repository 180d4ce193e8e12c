// The page's keys as the program's key codes, the same way the window host maps them: cursor,
// editing and function keys as scan codes, Enter/Tab/Backspace/Esc as their characters, and
// printable keys as typed characters (the program converts those to code page 866 itself).

const scan = (code) => code << 8;

// What the page hands the program's host: a key code as it is, a typed character's code
// point with TYPED set, or PAUSE (the old keyboard's Pause has no code: it halts the
// machine until the next key).
const TYPED = 0x1000000;
const PAUSE = 0x2000000;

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
  if (key === 'Pause') return ctrl ? null : { pause: true };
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

// A key as the host takes it from the page.
function hostValue(key) {
  if (key.pause) return PAUSE;
  return key.code !== undefined ? key.code : TYPED | key.text;
}

const text = (c) => ({ text: c.codePointAt(0) });

// The on-screen keys, in the keypad's order (six to a row). End asks first: it ends the
// program. The digits, '.', '-', 'E' and Space type their characters, as real keys do.
const TOUCH_KEYS = [
  { name: 'Esc', key: { code: 27 } },
  { name: 'Tab', key: { code: 9 } },
  { name: 'Ins', key: { code: EXTENDED.Insert } },
  { name: 'Del', key: { code: EXTENDED.Delete } },
  { name: 'Backspace', label: '\u232b', key: { code: 8 } },
  { name: 'Pause', key: { pause: true } },
  { name: '7', key: text('7') }, { name: '8', key: text('8') }, { name: '9', key: text('9') },
  { name: 'Home', key: { code: EXTENDED.Home } },
  { name: 'Up', label: '\u2191', key: { code: EXTENDED.ArrowUp } },
  { name: 'End', key: { code: EXTENDED.End }, confirm: true },
  { name: '4', key: text('4') }, { name: '5', key: text('5') }, { name: '6', key: text('6') },
  { name: 'Left', label: '\u2190', key: { code: EXTENDED.ArrowLeft } },
  { name: 'Down', label: '\u2193', key: { code: EXTENDED.ArrowDown } },
  { name: 'Right', label: '\u2192', key: { code: EXTENDED.ArrowRight } },
  { name: '1', key: text('1') }, { name: '2', key: text('2') }, { name: '3', key: text('3') },
  { name: '.', key: text('.') }, { name: '-', key: text('-') }, { name: 'E', key: text('E') },
  { name: '0', key: text('0') },
  { name: 'Space', label: '\u2423', key: text(' '), span: 2 },
  { name: 'Enter', label: 'Enter \u21b5', key: { code: 13 }, span: 3 },
];

export { keyFromEvent, browserMustNotAct, hostValue, TOUCH_KEYS, TYPED, PAUSE };
