"use strict";
// The page's service worker: it keeps the site's files of one build in a cache named after
// their contents (tools/sitegen writes the name and the list in), so that the page starts and
// starts again without the network. The network comes first while there is one, so a newer
// build on the server is what the player gets; the cache answers when the network does not,
// with the files of one build together. A new build's worker fills its own cache, takes over
// and deletes the caches of the builds before it.
const cacheName = "@CACHE_NAME@";
const cachePrefix = "vordelimus-";
const siteFiles = @SITE_FILES@;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    // Past the browser's own cache: the files as the server has them now, with this worker.
    await cache.addAll(siteFiles.map((file) => new Request(file, { cache: "reload" })));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(cachePrefix) && name !== cacheName) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The site's own files by their addresses; the page under any query (?seed=N) is the page.
const siteUrls = new Set(siteFiles.map((file) => new URL(file, self.registration.scope).href));

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  url.search = "";
  url.hash = "";
  if (!siteUrls.has(url.href)) return;
  event.respondWith((async () => {
    try {
      return await fetch(request);
    } catch (offline) {
      const cached = await caches.match(url.href, { cacheName });
      if (cached) return cached;
      throw offline;
    }
  })());
});
