// Keeps the page usable without the network once it has been here: every file the page
// needs is kept at the first visit. The network still comes first, past the browser's own
// cache of files, so a new build is seen at once; the kept copy answers only when the network
// does not. A file is kept once, under its path: the page's query only carries settings.
'use strict';

const CACHE = 'gasbox-4';
// The classic screen's files, then the classroom view's (the modules each page imports).
const FILES = [
  'classic.html', 'gasbox-page.js', 'keys.js', 'texts.js', 'links.js', 'lang.js', 'gasbox.js',
  'gasbox.wasm', 'manifest.webmanifest', 'gasbox-64.png', 'gasbox-128.png', 'gasbox-256.png',
  'demos/maxwell.dem', 'demos/barometric.dem', 'demos/click.dem',
  './', 'index.html', 'classroom.js', 'classroom-numbers.js', 'classroom-gas.js',
  'classroom-histograms.js', 'classroom-charts.js', 'classroom-readouts.js', 'classroom-box.js',
  'classroom-controls.js', 'classroom-links.js', 'classroom-texts.js', 'classroom-worker.js',
  'classroom-order.js', 'classroom-timeline.js', 'classroom-labs.js', 'classroom.css',
  'gasbox-gas.js', 'gasbox-gas.wasm',
];

// Every fetch of the worker asks the server: a copy the browser keeps may be of an older build.
const FRESH = { cache: 'no-cache' };

// Where a response is kept: its address without the query and the fragment.
function keptAt(url) {
  const u = new URL(url);
  u.search = '';
  u.hash = '';
  return u.href;
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((c) => c.addAll(FILES.map((f) => new Request(f, FRESH))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const key = keptAt(request.url);
  event.respondWith(fetch(request, FRESH).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((c) => c.put(key, copy));
    }
    return response;
  }).catch(() => caches.open(CACHE).then(async (c) => {
    const kept = await c.match(key);
    if (kept) return kept;
    if (request.mode === 'navigate') return c.match('./');
    return Response.error();
  })));
});
