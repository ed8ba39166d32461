// worker.js: the engine's side of the page. It plans each description that the page posts, in
// turn, and posts back the result with the engine's time; the page ends a search by terminating it.
import {load} from './interface.js';

function serve(scope) {
    var ready = load();
    scope.onmessage = function (event) {
        var job = event.data;
        ready.then(function (planner) {
            var start = performance.now(), result;
            try {
                result = planner.plan(job.description);
            } catch (err) {
                result = {status: 'failed', reason: 'The engine stopped: ' + err + '.'};
            }
            result.id = job.id;
            result.engineMs = performance.now() - start;
            scope.postMessage(result);
        });
    };
}

export {serve};
