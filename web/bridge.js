// bridge.js: a worker that the page asks one thing at a time: the planner's search, or the
// picture's colours. The worker is made from a script's source through a Blob URL, since a page
// opened from disk may load no worker script from a file; an answer to a question asked before
// the latest is dropped, and a worker that dies or is cancelled is replaced by a new one.

// A worker running source; stopped(message) makes the answer that stands for one from a
// worker that died with message (out of memory, say).
function Bridge(source, stopped) {
    this.url = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
    this.stopped = stopped;
    // the number of the latest question, the function that takes its answer, and when it was asked
    this.job = 0;
    this.then = null;
    this.started = 0;
    this.start();
}

Bridge.prototype.start = function () {
    var self = this;
    this.worker = new Worker(this.url);
    this.worker.onmessage = function (event) {
        if (event.data.id === self.job)
            self.then(event.data);
    };
    this.worker.onerror = function (event) {
        event.preventDefault();
        self.worker.terminate();
        self.start();
        if (self.then)
            self.then(self.stopped(event.message));
    };
};

// Posts message (with the question's id added); then(answer) takes the worker's answer.
Bridge.prototype.ask = function (message, then) {
    this.job++;
    this.then = then;
    this.started = performance.now();
    this.worker.postMessage(Object.assign({id: this.job}, message));
};

// Stops the question under way: its answer never comes.
Bridge.prototype.cancel = function () {
    this.worker.terminate();
    this.start();
    this.job++;
};

// The milliseconds since the latest question.
Bridge.prototype.took = function () {
    return performance.now() - this.started;
};

export {Bridge};
