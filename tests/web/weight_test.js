// The pages' weight as a browser fetches them compressed: every file gzipped; the classic
// screen (its HTML, scripts and WebAssembly) at most 300 kB, and the classroom view's own files
// at most 200 kB on top.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const SITE = path.resolve(process.env.GASBOX_SITE || 'build/web/site');
const CLASSIC_LIMIT = 300 * 1000;
const CLASSROOM_LIMIT = 200 * 1000;
const CLASSROOM = /^(index\.html|classroom[^/]*\.(js|css)|gasbox-gas\.(js|wasm))$/;

function files(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? files(path.join(dir, e.name)) : [path.join(dir, e.name)]);
}

test('the classic screen weighs at most 300 kB gzipped, the classroom view 200 kB more', () => {
  let classic = 0, classroom = 0, all = 0;
  const rows = [];
  for (const file of files(SITE).sort()) {
    const name = path.relative(SITE, file);
    const raw = fs.statSync(file).size;
    const gz = zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
    const part = CLASSROOM.test(name) ? 'classroom' : /\.(html|js|wasm)$/.test(file) ? 'classic' : '';
    rows.push(`${String(gz).padStart(8)} ${String(raw).padStart(8)}  ${name}${part ? '  (' + part + ')' : '  (not counted)'}`);
    if (part === 'classroom') classroom += gz;
    if (part === 'classic') classic += gz;
    all += gz;
  }
  console.log(`gzipped      raw  file\n${rows.join('\n')}\nclassic screen: ${classic} bytes gzipped; ` +
    `classroom view: ${classroom}; every file: ${all}`);
  assert.ok(classroom > 0, 'the classroom view is there');
  assert.ok(classic <= CLASSIC_LIMIT, `the classic screen is ${classic} bytes gzipped`);
  assert.ok(classroom <= CLASSROOM_LIMIT, `the classroom view adds ${classroom} bytes gzipped`);
});
