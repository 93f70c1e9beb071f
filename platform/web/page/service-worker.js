// The site offline: on install every file of the site is kept in a cache
// named for the site's version (web/site.cmake fills both in from the
// files' bytes); the page's requests are answered from it, and the network
// only for what it lacks. A new version replaces the old cache whole, so a
// visitor never plays a program with data of another build.
"use strict";

const version = "@SITE_VERSION@";
const files = [@SITE_FILES@];
const cacheName = "brondavo-" + version;

self.addEventListener("install", event => {
  event.waitUntil(caches.open(cacheName).then(cache => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(n => n.startsWith("brondavo-") && n !== cacheName)
      .map(n => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET" && request.method !== "HEAD") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page's address may carry options (?pace=free): the page is the same file.
  const navigation = request.mode === "navigate";
  event.respondWith(caches.open(cacheName).then(cache =>
    cache.match(navigation ? "index.html" : request, { ignoreSearch: navigation })
      .then(kept => kept || fetch(request))));
});
