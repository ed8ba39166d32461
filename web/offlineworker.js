// offlineworker.js: the page's service worker. It keeps the page's files in a cache of their own
// version and answers the page's requests from it, so that the page opens, plans and saves with no
// network. The build puts FILES (the page's files, from its folder) and VERSION (a hash of them)
// before this text, so that any change to a file makes a new worker, which keeps the files afresh
// and drops the caches of older versions.
(function () {
    'use strict';
    var PREFIX = 'quilt-planner-', CACHE = PREFIX + VERSION;

    self.addEventListener('install', function (event) {
        // past any copy in the browser's HTTP cache, which may be older than the version
        var requests = FILES.map(function (file) { return new Request(file, {cache: 'reload'}); });
        event.waitUntil(caches.open(CACHE).then(function (cache) {
            return cache.addAll(requests);
        }).then(function () {
            return self.skipWaiting();
        }));
    });

    self.addEventListener('activate', function (event) {
        event.waitUntil(caches.keys().then(function (names) {
            return Promise.all(names.filter(function (name) {
                return name.indexOf(PREFIX) === 0 && name !== CACHE;
            }).map(function (name) {
                return caches.delete(name);
            }));
        }).then(function () {
            return self.clients.claim();
        }));
    });

    // A file of the page from the cache; the page itself for its folder's address (a fragment never
    // reaches here, and a query is ignored); anything else from the network.
    self.addEventListener('fetch', function (event) {
        var request = event.request;
        if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin)
            return;
        event.respondWith(caches.open(CACHE).then(function (cache) {
            return cache.match(request, {ignoreSearch: true}).then(function (kept) {
                return kept || (request.mode === 'navigate' && request.url.split('?')[0] === self.registration.scope ?
                    cache.match('index.html') : null);
            });
        }).then(function (kept) {
            return kept || fetch(request);
        }));
    });
})();
