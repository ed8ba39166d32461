// page.js: the planner's page: the description form, the plan as a wall of blocks with its
// picture and text, the address and the browser's memory of the last description and wall. The
// search runs in a worker, made from quilt.js's own source through a Blob URL, since a page opened
// from disk may load no worker script from a file.
(function () {
    'use strict';

    var library = quiltLibrary();
    var describe = library.describe;
    var STORE = 'quilt-description';
    var START = {height: '8', width: '10', plan: '', patterns: describe.share(80, 10).map(function (n) {
        return {pieces: String(n), colour: '', name: ''};
    })};
    var workerURL = URL.createObjectURL(new Blob(['(' + quiltLibrary + ')().serve(self);'],
                                                 {type: 'text/javascript'}));
    // the main thread's planner draws; asked holds the patterns of the plan under way and requested
    // what the worker was asked, and answer takes the worker's result
    var planner = null, worker = null, job = 0, started = 0, ticker = null, asked = null, shown = null;
    var requested = null, answer = null;

    function $(id) {
        return document.getElementById(id);
    }

    var form = $('quilt-form'), list = $('patterns');

    // --- the pattern rows ---

    function rows() {
        return Array.prototype.slice.call(list.children);
    }

    // The colour that the picture gives pattern n unless the quilter chose another.
    function defaultColour(n) {
        return (planner && planner.colour(n)) || '#000000';
    }

    function renumber() {
        rows().forEach(function (li, i) {
            li.querySelector('.number').textContent = 'Pattern ' + (i + 1);
            li.querySelectorAll('.n').forEach(function (s) { s.textContent = i + 1; });
            var colour = li.querySelector('.colour');
            if (!colour.dataset.chosen)
                colour.value = defaultColour(i + 1);
        });
    }

    function addPattern(p) {
        var li = $('pattern-row').content.firstElementChild.cloneNode(true);
        var colour = li.querySelector('.colour');
        li.querySelector('.pieces').value = p.pieces;
        li.querySelector('.name').value = p.name || '';
        if (p.colour) {
            colour.value = p.colour;
            colour.dataset.chosen = 'yes';
        }
        colour.addEventListener('input', function () { colour.dataset.chosen = 'yes'; });
        li.querySelector('.remove').addEventListener('click', function () {
            var next = li.nextElementSibling || li.previousElementSibling;
            li.remove();
            renumber();
            changed();
            (next ? next.querySelector('.remove') : $('add')).focus();
        });
        list.appendChild(li);
        return li;
    }

    // --- the description in the form, the address and the browser ---

    function description() {
        return {
            height: $('height').value,
            width: $('width').value,
            patterns: rows().map(function (li) {
                var colour = li.querySelector('.colour');
                return {
                    pieces: li.querySelector('.pieces').value,
                    colour: colour.dataset.chosen ? colour.value : '',
                    name: li.querySelector('.name').value
                };
            }),
            plan: $('seed').value
        };
    }

    function fill(d) {
        $('height').value = d.height;
        $('width').value = d.width;
        list.textContent = '';
        d.patterns.forEach(addPattern);
        $('seed').value = d.plan;
        renumber();
        tally();
    }

    function remember() {
        var d = description(), fragment = describe.toFragment(d) + wallFragment();
        history.replaceState(null, '', fragment);
        try {
            localStorage.setItem(STORE, fragment);
        } catch (err) {
            // a browser that keeps nothing for pages from disk still plans; only the memory is lost
        }
    }

    function stored() {
        try {
            return describe.fromFragment(localStorage.getItem(STORE) || '');
        } catch (err) {
            return null;
        }
    }

    // The running sum, from the entries that are whole numbers so far.
    function tally() {
        var d = description(), total = 0;
        var h = describe.whole(d.height, Infinity), w = describe.whole(d.width, Infinity);
        d.patterns.forEach(function (p) {
            total += describe.whole(p.pieces, Infinity).value || 0;
        });
        $('sum').textContent = h.error === undefined && w.error === undefined
            ? describe.tally(total, h.value * w.value) : total + ' pieces so far';
    }

    function changed() {
        tally();
        remember();
    }

    function shareEvenly() {
        var d = description(), h = describe.whole(d.height, Infinity), w = describe.whole(d.width, Infinity);
        if (h.error !== undefined || w.error !== undefined) {
            check();
            return;
        }
        describe.share(h.value * w.value, d.patterns.length).forEach(function (n, i) {
            rows()[i].querySelector('.pieces').value = n;
        });
        changed();
    }

    // --- bad entries ---

    function fieldOf(error) {
        if (error.field === 'pieces')
            return rows()[error.index].querySelector('.pieces');
        return $(error.field);
    }

    function messageOf(input) {
        return input.id ? $(input.id + '-error') : input.closest('li').querySelector('.error');
    }

    function clearMarks() {
        form.querySelectorAll('[aria-invalid]').forEach(function (input) {
            input.removeAttribute('aria-invalid');
            messageOf(input).textContent = '';
        });
    }

    // The entries of a description d from the form, as describe.check takes them.
    function entries(d) {
        return {height: d.height, width: d.width, seed: d.plan, pieces: d.patterns.map(function (p) { return p.pieces; })};
    }

    // Marks every bad entry at its field; true when there is none.
    function check() {
        var d = description(), checked;
        clearMarks();
        checked = describe.check(entries(d), planner.limits);
        if (!checked.errors)
            return checked;
        checked.errors.forEach(function (e) {
            var input = fieldOf(e), note = messageOf(input);
            input.setAttribute('aria-invalid', 'true');
            if (input.classList.contains('pieces'))
                note.id = 'pieces-error-' + e.index;
            input.setAttribute('aria-describedby', note.id);
            note.textContent = e.message;
        });
        fieldOf(checked.errors[0]).focus();
        return null;
    }

    // --- the worker ---

    function startWorker() {
        worker = new Worker(workerURL);
        worker.onmessage = function (event) {
            if (event.data.id === job)
                answer(event.data);
        };
        // a worker that dies (out of memory, say) ends the plan with its message, and is replaced
        worker.onerror = function (event) {
            event.preventDefault();
            worker.terminate();
            startWorker();
            answer({status: 'failed', reason: 'The planner stopped: ' + event.message, engineMs: 0});
        };
    }

    // Switches the buttons between planning and waiting, keeping the keyboard's place on a button
    // that the switch disables.
    function working(on) {
        var stranded = document.activeElement && document.activeElement.matches('#plan, #another, #cancel');
        $('plan').disabled = on;
        $('another').disabled = on;
        $('rest').disabled = on;
        $('cancel').disabled = !on;
        form.classList.toggle('busy', on);
        if (stranded)
            $(on ? 'cancel' : 'plan').focus();
        clearInterval(ticker);
        $('elapsed').textContent = '';
        if (on) {
            started = performance.now();
            ticker = setInterval(function () {
                $('elapsed').textContent = seconds(performance.now() - started);
            }, 100);
        }
    }

    function seconds(ms, places) {
        return (ms / 1000).toFixed(places || 1) + ' s';
    }

    // What the worker is asked to plan for a checked description.
    function request(checked) {
        return {height: checked.height, width: checked.width, pieces: checked.pieces, seed: checked.seed};
    }

    // Asks the worker for a plan of description; then(result) takes its answer.
    function ask(description, then) {
        job++;
        answer = then;
        working(true);
        worker.postMessage({id: job, description: description});
    }

    function plan() {
        var checked = check(), d = description();
        if (!checked || $('plan').disabled)
            return;
        asked = d.patterns;
        requested = request(checked);
        ask(requested, finished);
        $('working').textContent = 'Working on the plan…';
        $('verdict').textContent = '';
    }

    function cancel() {
        worker.terminate();
        startWorker();
        job++;
        var took = performance.now() - started;
        working(false);
        $('working').textContent = 'Cancelled after ' + seconds(took) + '.';
    }

    function finished(result) {
        var took = performance.now() - started;
        working(false);
        $('result').dataset.engineMs = result.engineMs.toFixed(3);
        if (result.status !== 'arranged') {
            $('working').textContent = 'No plan.';
            $('verdict').textContent = result.reason;
            $('plan-view').hidden = true;
            shown = wall = null;
            return;
        }
        $('seed').value = result.seed;
        shown = {seed: result.seed, patterns: asked, request: requested};
        startWall(result.grid, []);
        $('working').textContent = 'Planned in ' + seconds(took, 2) + '.';
    }

    // --- the plan ---

    // The fabrics to give the picture: those patterns of the plan whose colour the quilter chose or
    // that have a name; the picture colours the rest itself.
    function fabrics() {
        var given = [], all = rows();
        shown.patterns.forEach(function (p, i) {
            var input = all[i] && all[i].querySelector('.colour');
            if (describe.whole(p.pieces, Infinity).value > 0 && (p.colour || p.name))
                given.push({pattern: i + 1, colour: p.colour || (input ? input.value : defaultColour(i + 1)),
                            name: p.name});
        });
        return given;
    }

    // The colours of the patterns in the legend of a picture's SVG text, by pattern number: the
    // fill of the last square before each "Pattern N".
    function legendOf(svg) {
        var colours = {}, last = '', m, found = /<rect [^>]*fill="(#[0-9A-Fa-f]{6})"|>Pattern (\d+)[,:]/g;
        while ((m = found.exec(svg)))
            if (m[1])
                last = m[1].toLowerCase();
            else
                colours[m[2]] = last;
        return colours;
    }

    // Sets the colour pickers that the quilter left alone to the colours of the picture's legend.
    function pickColours(colours) {
        rows().forEach(function (li, i) {
            var colour = li.querySelector('.colour');
            if (colours[i + 1] && !colour.dataset.chosen)
                colour.value = colours[i + 1];
        });
    }

    // quiltsvg's picture of grid with the plan's fabrics: {svg, warning, error}.
    function picture(grid) {
        try {
            return grid.length && grid[0].length ? planner.picture(grid, fabrics()) : {svg: '', warning: '', error: ''};
        } catch (err) {
            return {svg: '', warning: '', error: 'The picture could not be drawn: ' + err.message + '.'};
        }
    }

    // Shows the plan on hand: its number, and the wall, whose picture's colours follow.
    function draw() {
        var h = wall.height, w = wall.width;
        $('plan-number').textContent = (shown.seed === undefined ? '' : 'Plan number ' + shown.seed + ': ') +
            h + ' x ' + w + ' blocks';
        $('plan-text').rows = Math.min(h + 3, 30);
        $('picture-note').textContent = '';
        $('download').disabled = $('print').disabled = true;
        legend = {};
        fills = {};
        colour(wall.grid());
        $('plan-view').hidden = false;
        view.show(wall);
        wallMoved();
    }

    // The picture's colours and its notes, once drawn.
    function coloured(drawn) {
        legend = drawn.colours;
        fills = {};
        $('picture-note').textContent = drawn.error || (drawn.warning && 'Warning: ' + drawn.warning + '.');
        $('download').disabled = $('print').disabled = !!drawn.error;
        pickColours(legend);
        view.paintAll();
    }

    function download() {
        var a = document.createElement('a');
        a.href = URL.createObjectURL(new Blob([picture(wall.grid()).svg], {type: 'image/svg+xml'}));
        a.download = 'quilt-plan-' + shown.seed + '.svg';
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(function () { URL.revokeObjectURL(a.href); }, 0);
    }

    // --- the wall ---

    // wall: the plan on hand as the quilter moves it; legend: its picture's colours by pattern,
    // and fills each pattern's fill on the wall as far as asked
    var wall = null, legend = {}, fills = {};
    var view = new QuiltWallView($('wall'), fillOf, wallMoved);

    // A block's fill: the colour chosen for its pattern when planned, else its picture's, else
    // until the picture is drawn the palette's or grey.
    function fillOf(p) {
        if (!fills[p]) {
            var asked = shown.patterns[p - 1];
            fills[p] = {colour: (asked && asked.colour) || legend[p] || planner.colour(p) || '#cccccc', image: ''};
        }
        return fills[p];
    }

    // The picture's colours are drawn in a worker of their own: the picture of a large plan takes
    // most of a second, and the wall shows meanwhile. It posts back {id, colours, warning, error}.
    function serveColours(scope, library, legendOf) {
        var ready = library.planner.load();
        scope.onmessage = function (event) {
            ready.then(function (planner) {
                var drawing;
                try {
                    drawing = planner.picture(event.data.grid, event.data.fabrics);
                } catch (err) {
                    drawing = {svg: '', warning: '', error: 'The picture could not be drawn: ' + err.message + '.'};
                }
                scope.postMessage({id: event.data.id, colours: legendOf(drawing.svg), warning: drawing.warning,
                                   error: drawing.error});
            });
        };
    }

    var colourerURL = URL.createObjectURL(new Blob(['(' + serveColours + ')(self, (' + quiltLibrary + ')(), ' +
        legendOf + ');'], {type: 'text/javascript'}));
    var colourer = null, colouring = 0;

    function startColourer() {
        colourer = new Worker(colourerURL);
        colourer.onmessage = function (event) {
            if (event.data.id === colouring && wall)
                coloured(event.data);
        };
        // a worker that dies (out of memory, say) leaves the wall in the palette's colours and the
        // picture unmade, and is replaced
        colourer.onerror = function (event) {
            event.preventDefault();
            colourer.terminate();
            startColourer();
            if (wall)
                coloured({colours: legend, warning: '', error: 'The picture could not be drawn: ' + event.message + '.'});
        };
    }
    startColourer();

    function colour(grid) {
        colouring++;
        colourer.postMessage({id: colouring, grid: grid, fabrics: fabrics()});
    }

    function rulesOf(request) {
        return {distance: request.distance, families: request.families};
    }

    // Puts grid (rows of pattern numbers) on the wall, with the cells of locked locked.
    function startWall(grid, locked) {
        wall = new library.wall.Wall(grid, rulesOf(shown.request), locked);
        $('wall-note').textContent = '';
        draw();
    }

    // After each change of the wall: the count and the buttons at once, then the text, the
    // address and storage (on a large wall a moment after the frame that shows the move, once for
    // the moves made meanwhile).
    var keeping = false, KEEP = 250;
    function wallMoved() {
        $('wall-status').textContent = wall.status();
        offer('lock', wall.picked >= 0);
        $('lock').setAttribute('aria-pressed', String(wall.picked >= 0 && wall.isLocked(wall.picked)));
        offer('undo', wall.past.length > 0);
        offer('redo', wall.future.length > 0);
        if (keeping)
            return;
        keeping = true;
        view.soon(function () {
            keeping = false;
            if (wall) {
                $('plan-text').value = describe.planText(wall.grid());
                remember();
            }
        }, KEEP);
    }

    // The wall in the address: g its blocks and k its locks, after the description.
    function wallFragment() {
        if (!wall)
            return '';
        var code = wall.encode();
        return '&g=' + code.g + (code.k ? '&k=' + code.k : '');
    }

    // Shows the wall kept in fragment, if it fits the description in the form: true if shown.
    function restoreWall(fragment) {
        var q = new URLSearchParams(String(fragment).replace(/^#/, '')), d = description();
        var checked = describe.check(entries(d), planner.limits);
        if (!q.get('g') || checked.errors)
            return false;
        var asked = request(checked), kept = library.wall.decode({g: q.get('g'), k: q.get('k')}, asked);
        if (!kept)
            return false;
        shown = {seed: checked.seed, patterns: d.patterns, request: asked};
        startWall(kept.grid, kept.locked);
        $('working').textContent = 'The wall as it was left.';
        return true;
    }

    function storedFragment() {
        try {
            return localStorage.getItem(STORE) || '';
        } catch (err) {
            return '';
        }
    }

    function wallMove(changed) {
        view.update(changed);
        wallMoved();
    }

    // Plans the unlocked blocks anew around the locked ones, with the same pieces and rules.
    function planRest() {
        if ($('plan').disabled)
            return;
        var asked = Object.assign({}, shown.request, {fixed: wall.fixed(), seed: undefined});
        $('wall-note').textContent = '';
        ask(asked, rested);
        $('working').textContent = 'Planning the rest…';
    }

    function rested(result) {
        var took = performance.now() - started;
        working(false);
        if (result.status !== 'arranged') {
            $('working').textContent = 'The rest could not be planned.';
            $('wall-note').textContent = result.reason;
            return;
        }
        try {
            wallMove(wall.plan(result.grid));
        } catch (err) {
            // the locks changed while the rest was planned
            $('working').textContent = 'The rest could not be planned.';
            $('wall-note').textContent = 'The locks changed meanwhile: please plan the rest again.';
            return;
        }
        $('working').textContent = 'Planned the rest in ' + seconds(took, 2) + '.';
    }

    // The buttons that follow each move say when they do nothing through aria-disabled: a change
    // of disabled makes the browser restyle the whole page, which a large form makes slow.
    function offer(id, on) {
        $(id).setAttribute('aria-disabled', String(!on));
    }

    $('lock').addEventListener('click', function () {
        if (wall.picked >= 0)
            wallMove(wall.lock(wall.picked));
    });
    $('rest').addEventListener('click', planRest);
    window.addEventListener('resize', function () { view.fit(); });
    $('undo').addEventListener('click', function () { wallMove(wall.undo()); });
    $('redo').addEventListener('click', function () { wallMove(wall.redo()); });
    // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z anywhere but in a field, which keeps its own undo
    document.addEventListener('keydown', function (event) {
        var key = event.key.toLowerCase();
        if (!wall || $('plan-view').hidden || !(event.ctrlKey || event.metaKey) || event.altKey ||
            event.target.matches('input, textarea') || (key !== 'z' && key !== 'y'))
            return;
        event.preventDefault();
        wallMove(key === 'y' || event.shiftKey ? wall.redo() : wall.undo());
    });

    // --- wiring ---

    form.addEventListener('submit', function (event) {
        event.preventDefault();
        plan();
    });
    form.addEventListener('input', changed);
    // a new colour or name redraws the plan on show, once chosen
    list.addEventListener('change', function (event) {
        var li = event.target.closest('li'), i = rows().indexOf(li);
        if (!shown || !event.target.matches('.colour, .name') || i >= shown.patterns.length)
            return;
        shown.patterns[i] = {pieces: shown.patterns[i].pieces, colour: description().patterns[i].colour,
                             name: li.querySelector('.name').value};
        draw();
    });
    $('add').addEventListener('click', function () {
        addPattern({pieces: '0'}).querySelector('.pieces').focus();
        renumber();
        changed();
    });
    $('share').addEventListener('click', shareEvenly);
    $('another').addEventListener('click', function () {
        $('seed').value = '';
        plan();
    });
    $('cancel').addEventListener('click', cancel);
    $('download').addEventListener('click', download);
    $('print').addEventListener('click', function () { window.print(); });
    // the picture of the wall as it stands goes into the page for paper alone
    function paper(on) {
        $('picture').innerHTML = on && wall ? picture(wall.grid()).svg.replace(/^<\?xml[^>]*>\s*/, '') : '';
    }
    window.addEventListener('beforeprint', function () { paper(true); });
    window.addEventListener('afterprint', function () { paper(false); });
    window.matchMedia('print').addEventListener('change', function (event) { paper(event.matches); });
    window.addEventListener('hashchange', function () {
        var d = describe.fromFragment(location.hash);
        if (d)
            fill(d);
        if (d && planner)
            restoreWall(location.hash);
    });

    var opened = describe.fromFragment(location.hash);
    fill(opened || stored() || START);
    $('plan').disabled = $('another').disabled = true;
    startWorker();
    library.planner.load().then(function (p) {
        planner = p;
        renumber();
        working(false);
        if (!restoreWall(opened ? location.hash : storedFragment()) && opened && opened.plan !== '')
            plan();
    });
})();
