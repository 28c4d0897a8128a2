// Keeps every file of the game for playing offline. The cache is named after
// this build's files, so a new build is fetched whole into a cache of its own
// when its worker installs, and the old one is dropped once it takes over.
// The player's settings and skins live in IndexedDB and stay as they are.
"use strict";
const Build = "@TIVOLUX_WEB_BUILD@";
const CacheName = "tivolux-" + Build;
const Files = [@TIVOLUX_WEB_FILES@];

self.addEventListener("install", (event) => {
  // Past the browser's own cache, so the files are this build's.
  const requests = Files.map((file) => new Request(file, { cache: "reload" }));
  event.waitUntil(
    caches.open(CacheName).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names
            .filter((name) => name.startsWith("tivolux-") && name !== CacheName)
            .map((name) => caches.delete(name)),
        ),
      )
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(
    caches
      .open(CacheName)
      .then((cache) => cache.match(event.request, { ignoreSearch: true }))
      .then((kept) => kept || fetch(event.request)),
  );
});
