// address.js: the quilt in the page's address fragment and in the browser's memory: the one writer
// of the fragment (the description as describe.js writes it, then the wall's blocks and locks)
// and its one reader, for the address, the memory of the last visit and a saved quilt alike.
var QuiltAddress = (function () {
    'use strict';

    var STORE = 'quilt-description';

    // The address of the page, with describe, the library's descriptions.
    function Address(describe) {
        this.describe = describe;
    }

    // The fragment of description d with the wall's code {g, k} (or none): g its blocks and k its locks.
    Address.prototype.write = function (d, code) {
        return this.describe.toFragment(d) + (code ? '&g=' + code.g + (code.k ? '&k=' + code.k : '') : '');
    };

    // What fragment holds: {description (or null), wall: {g, k} (or null)}.
    Address.prototype.read = function (fragment) {
        var q = new URLSearchParams(String(fragment).replace(/^#/, ''));
        return {description: this.describe.fromFragment(fragment),
                wall: q.get('g') ? {g: q.get('g'), k: q.get('k')} : null};
    };

    // Puts description d and its wall's code into the address and the browser's memory.
    Address.prototype.remember = function (d, code) {
        var fragment = this.write(d, code);
        history.replaceState(null, '', fragment);
        try {
            localStorage.setItem(STORE, fragment);
        } catch (err) {
            // a browser that keeps nothing for pages from disk still plans; only the memory is lost
        }
    };

    // The quilt in the address, else the one the browser kept, as read: null where neither holds
    // a description; opened says whether it came from the address.
    Address.prototype.start = function () {
        var opened = this.read(location.hash), kept;
        if (opened.description) {
            opened.opened = true;
            return opened;
        }
        try {
            kept = this.read(localStorage.getItem(STORE) || '');
        } catch (err) {
            return null;
        }
        return kept.description ? kept : null;
    };

    return {Address: Address};
})();
