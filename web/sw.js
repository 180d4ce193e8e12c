// Keeps the page usable without the network once it has been here: every file the page
// needs is kept at the first visit. The network still comes first, so a new build is seen
// at once; the kept copy answers only when the network does not.
'use strict';

const CACHE = 'gasbox-2';
const FILES = [
  './', 'index.html', 'gasbox-page.js', 'keys.js', 'texts.js', 'links.js', 'gasbox.js',
  'gasbox.wasm', 'manifest.webmanifest', 'gasbox-64.png', 'gasbox-128.png', 'gasbox-256.png',
  'classic.html', 'classroom.js', 'classroom-charts.js', 'classroom-texts.js', 'classroom.css',
  'gasbox-gas.js', 'gasbox-gas.wasm', 'demos/maxwell.dem', 'demos/barometric.dem', 'demos/click.dem',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((c) => c.put(request, copy));
    }
    return response;
  }).catch(() => caches.open(CACHE).then(async (c) => {
    // The page's address carries its settings in the query: any of them is the same page.
    const kept = await c.match(request, { ignoreSearch: true });
    if (kept) return kept;
    if (request.mode === 'navigate') return c.match('./');
    return Response.error();
  })));
});
