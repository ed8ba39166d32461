// offline.js: keeps the page in the browser for use with no network. Served from a web address, the
// page registers its service worker (offlineworker.js), which keeps the page's files; a page opened
// from disk, or from an address that the browser does not trust, has none and needs none.
function keepOffline() {
    if (!/^https?:$/.test(location.protocol) || !('serviceWorker' in navigator))
        return;
    // after the page has loaded, so that keeping its files does not slow its first start
    window.addEventListener('load', function () {
        navigator.serviceWorker.register('offlineworker.js').catch(function (err) {
            console.warn('The page is not kept for use offline: ' + err.message);
        });
    });
}

export {keepOffline};
