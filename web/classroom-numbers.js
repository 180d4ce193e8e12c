// The box's size, the packing of n disks, and numbers as the view prints them.

export const BOX = 256;

// Scale prefixes past the plain decimals' reach, largest first.
const PREFIXES = [[1e12, 'T'], [1e9, 'G'], [1e6, 'M'], [1e-6, '\u00b5'], [1e-9, 'n'], [1e-12, 'p'], [1e-15, 'f'], [1e-18, 'a']];

// The decimal mark of the page's language (a comma in Russian): numbers a reader reads take
// it, numbers for a program (CSV, links, fields) keep the point.
let decimalMark = '.';
export function setDecimalMark(mark) {
  decimalMark = mark === ',' ? ',' : '.';
}

// A number as a class reads it: `digits` significant digits, in plain decimals from 0.0001
// to under a million, with a scale prefix beyond (12.3 M, 56 µ, 4.5 f), never an exponent.
export function fmt(v, digits = 4) {
  if (v === null || v === undefined || !isFinite(v)) return '\u2014';
  const a = Number(Math.abs(v).toPrecision(digits));
  if (a === 0) return '0';
  if (a >= 1e-4 && a < 1e6) return marked(plain(v, digits));
  for (const [scale, name] of PREFIXES) {
    if (a >= scale) return marked(plain(v / scale, digits)) + '\u2009' + name;
  }
  return '0';
}

function marked(s) {
  return decimalMark === '.' ? s : s.replace('.', decimalMark);
}

// A text's values as the reader reads them: its plain numbers (a typed R, an integer count)
// with the language's decimal mark, in plain decimals; anything else as it is.
export function readable(values) {
  if (!values || decimalMark === '.') return values;
  const out = {};
  for (const [k, x] of Object.entries(values)) out[k] = typeof x === 'number' ? marked(String(x)) : x;
  return out;
}

// digits significant digits as plain decimals, trailing zeros dropped.
function plain(v, digits) {
  const a = Math.abs(v);
  const exponent = Math.floor(Math.log10(Number(a.toPrecision(digits))));
  const decimals = Math.max(0, Math.min(20, digits - 1 - exponent));
  let s = Number(v.toPrecision(digits)).toFixed(decimals);
  if (s.includes('.')) s = s.replace(/0+$/, '').replace(/\.$/, '');
  return s === '-0' ? '0' : s;
}

// A number for an input field: one the field reads back (exponents allowed).
export function field(v, digits = 6) {
  return String(Number(v.toPrecision(digits)));
}

export function packingOf(n, R) {
  return n * Math.PI * R * R / (BOX * BOX);
}
export function radiusOf(n, eta) {
  return BOX * Math.sqrt(eta / (n * Math.PI));
}
