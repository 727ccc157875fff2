// Keeps the game's files, so the game starts and plays with no network. One build is one
// cache: the files have their content hash in their names, a new build is a new list and a
// new cache, and the old one goes when the new worker takes over.
"use strict";
const CACHE = "zorveks-sphere-@ZS_BUILD@";
const FILES = ["./", "zs-config.json", "zorveks-sphere.js", "zorveks-sphere.wasm", "zorveks-sphere.data",
  "manifest.webmanifest"];
// A page or the configuration waits this long for the network before the kept copy answers.
const NETWORK_WAIT_MS = 4000;

self.addEventListener("install", (event) => {
  // The browser's own cache answers for the hashed files, so this costs no second download.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("zorveks-sphere-") && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The network's answer, or the kept copy when the network fails or is too slow; what the
// network sends is kept for next time only when `keep` says so.
function networkFirst(request, fallbackKey, keep) {
  return caches.open(CACHE).then((cache) => new Promise((resolve, reject) => {
    let settled = false;
    const fallback = () => cache.match(fallbackKey, { ignoreSearch: true }).then((kept) => {
      if (settled) return;
      if (kept) { settled = true; resolve(kept); }
    });
    const timer = setTimeout(fallback, NETWORK_WAIT_MS);
    fetch(request).then((answer) => {
      clearTimeout(timer);
      if (keep && answer.ok) cache.put(fallbackKey, answer.clone());
      if (!settled) { settled = true; resolve(answer); }
    }, (failure) => {
      clearTimeout(timer);
      cache.match(fallbackKey, { ignoreSearch: true }).then((kept) => {
        if (settled) return;
        settled = true;
        if (kept) resolve(kept); else reject(failure);
      });
    });
  }));
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const path = url.pathname.slice(scope.pathname.length);
  // The leaderboard's answers are live; the game copes with their absence itself.
  if (path.startsWith("v1/")) return;
  if (request.mode === "navigate" || path === "" || path === "index.html") {
    // The page of the build this worker keeps: a newer one online, this one offline.
    event.respondWith(networkFirst(request, "./", false));
    return;
  }
  if (path === "zs-config.json") {
    event.respondWith(networkFirst(request, "zs-config.json", true));
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request).then((kept) => kept || fetch(request))));
});
