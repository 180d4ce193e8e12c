// The box's size, the packing of n disks, and numbers as the view prints them.

export const BOX = 256;

export function fmt(v, digits = 4) {
  if (v === null || v === undefined || !isFinite(v)) return '\u2014';
  const a = Math.abs(v);
  if (a !== 0 && (a >= 1e6 || a < 1e-3)) return v.toExponential(digits - 1);
  return String(Number(v.toPrecision(digits)));
}

export function packingOf(n, R) {
  return n * Math.PI * R * R / (BOX * BOX);
}
export function radiusOf(n, eta) {
  return BOX * Math.sqrt(eta / (n * Math.PI));
}
