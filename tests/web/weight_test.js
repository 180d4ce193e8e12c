// The pages' weight as a browser fetches them compressed: every file gzipped; the classic
// screen (its HTML, scripts and WebAssembly) at most 300 kB, and the classroom view's own files
// at most 200 kB on top. And the service worker's list against what the pages load.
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

// What a page loads: its scripts, styles, manifest and icons, the modules they import (and
// the workers they start), and the WebAssembly beside each program's script.
function loads(page, seen = new Set()) {
  if (seen.has(page)) return seen;
  seen.add(page);
  const text = fs.readFileSync(path.join(SITE, page), 'utf8');
  const refs = page.endsWith('.html')
    ? [...text.matchAll(/<(?:script|link)\b[^>]*?\b(?:src|href)="([^"#?:]+)"/g)].map((m) => m[1])
    : page.endsWith('.js')
      ? [...text.matchAll(/^\s*import\b[^'"]*['"]\.\/([^'"]+)['"]/gm),
        ...text.matchAll(/\bnew URL\(['"]\.\/([^'"]+)['"], import\.meta\.url\)/g)].map((m) => m[1])
      : page.endsWith('.webmanifest') ? JSON.parse(text).icons.map((i) => i.src) : [];
  if (/^gasbox(-gas)?\.js$/.test(page)) refs.push(page.replace(/\.js$/, '.wasm'));
  for (const ref of refs) loads(ref, seen);
  return seen;
}

test('the service worker keeps every file each page loads, and each file it keeps is there', () => {
  const sw = fs.readFileSync(path.join(SITE, 'sw.js'), 'utf8');
  const kept = new Set(JSON.parse(/const FILES = (\[[^\]]*\])/.exec(sw)[1].replace(/'/g, '"').replace(/,\s*\]/, ']')));
  for (const page of ['index.html', 'classic.html']) {
    const loaded = loads(page);
    assert.ok(loaded.size > 5, `${page} loads ${[...loaded].join(' ')}`);
    for (const file of loaded) {
      assert.ok(kept.has(file), `${page} loads ${file}, which sw.js does not keep`);
      assert.ok(fs.existsSync(path.join(SITE, file)), `${page} loads ${file}, which the site lacks`);
    }
  }
  for (const file of kept)
    assert.ok(file === './' || fs.existsSync(path.join(SITE, file)), `sw.js keeps ${file}, which the site lacks`);
});
