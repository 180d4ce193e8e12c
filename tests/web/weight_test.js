// The page's weight as a browser fetches it compressed: every file gzipped, and the page
// itself (the HTML, its scripts and the WebAssembly) at most 300 kB.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const SITE = path.resolve(process.env.GASBOX_SITE || 'build/web/site');
const LIMIT = 300 * 1000;

function files(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? files(path.join(dir, e.name)) : [path.join(dir, e.name)]);
}

test('the page weighs at most 300 kB gzipped', () => {
  let page = 0, all = 0;
  const rows = [];
  for (const file of files(SITE).sort()) {
    const raw = fs.statSync(file).size;
    const gz = zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
    const part = /\.(html|js|wasm)$/.test(file);
    rows.push(`${String(gz).padStart(8)} ${String(raw).padStart(8)}  ${path.relative(SITE, file)}${part ? '' : '  (not counted)'}`);
    if (part) page += gz;
    all += gz;
  }
  console.log(`gzipped      raw  file\n${rows.join('\n')}\npage (html, scripts, wasm): ${page} bytes gzipped; every file: ${all}`);
  assert.ok(page <= LIMIT, `the page is ${page} bytes gzipped`);
});
