// Keeps the site's files, so that the page works without a network once it
// has been visited. A new build renames the cache (its files are listed
// with their version when the site is put together), and the old one goes.
'use strict';

var CACHE = 'numconsole-@NUMCONSOLE_VERSION@-@NUMCONSOLE_SITE_STAMP@';
var FILES = [@NUMCONSOLE_SITE_FILES@];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES);
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name !== CACHE;
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    return self.clients.claim();
  }));
});

// The site's own files from the cache (index.html whatever its program
// parameter), anything else from the network.
self.addEventListener('fetch', function (event) {
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(event.request, {ignoreSearch: true});
  }).then(function (kept) {
    return kept || fetch(event.request);
  }));
});
