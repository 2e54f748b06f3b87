// The page's service worker, where the page is served with its manifest (scripts/web): it keeps
// the page's own files, and nothing else, so that the page opens without a network. The cache's
// name changes with the files (make_site.mjs fills it in), so a new build replaces the old cache.
'use strict';

var CACHE = '@CACHE_NAME@';
var FILES = ['./', 'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) { return name.startsWith('sintoverda-') && name !== CACHE; })
      .map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// The page's own files come from the cache (the page itself whatever its query, such as NO87);
// every other request goes to the network untouched.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  var scope = new URL('./', self.location.href);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  var name = url.pathname.slice(scope.pathname.length);
  var key = name === '' || name === 'index.html' ? './' : name;
  if (FILES.indexOf(key) < 0) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(new URL(key, scope).href).then(function (kept) { return kept || fetch(request); });
  }));
});
