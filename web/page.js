// page.js: the planner's page: the description form with its rules and its fabrics' photos, the
// plan as a wall of blocks with its picture, its text and its rows to sew, the address, the
// browser's memory of the last description and wall, and the quilt saved as a file. The search
// runs in a worker, made from quilt.js's own source through a Blob URL, since a page opened from
// disk may load no worker script from a file.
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
    // the rules of the last check, as the planner took them: families and good panels
    var rules = {families: [], panels: []};

    function $(id) {
        return document.getElementById(id);
    }

    var form = $('quilt-form'), list = $('patterns'), panelList = $('panels');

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
        li.querySelector('.family').value = p.family || '';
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
            photosChanged();
            (next ? next.querySelector('.remove') : $('add')).focus();
        });
        photoRow(li);
        list.appendChild(li);
        return li;
    }

    // --- the panels of cells without a block ---

    var SIDES = ['top', 'left', 'bottom', 'right'];

    function panelRows() {
        return Array.prototype.slice.call(panelList.children);
    }

    function renumberPanels() {
        panelRows().forEach(function (li, i) {
            li.querySelector('.number').textContent = 'Panel ' + (i + 1);
            li.querySelectorAll('.n').forEach(function (s) { s.textContent = i + 1; });
        });
    }

    function addPanel(x) {
        var li = $('panel-row').content.firstElementChild.cloneNode(true);
        SIDES.forEach(function (side) { li.querySelector('.' + side).value = x[side] || ''; });
        li.querySelector('.remove').addEventListener('click', function () {
            var next = li.nextElementSibling || li.previousElementSibling;
            li.remove();
            renumberPanels();
            changed();
            (next ? next.querySelector('.remove') : $('add-panel')).focus();
        });
        panelList.appendChild(li);
        renumberPanels();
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
                    name: li.querySelector('.name').value,
                    family: li.querySelector('.family').value
                };
            }),
            distance: $('distance').value,
            panels: panelRows().map(function (li) {
                var x = {};
                SIDES.forEach(function (side) { x[side] = li.querySelector('.' + side).value; });
                return x;
            }),
            plan: $('seed').value
        };
    }

    function fill(d) {
        $('height').value = d.height;
        $('width').value = d.width;
        var kept = photosOfRows();
        list.textContent = '';
        d.patterns.forEach(addPattern);
        givePhotos(kept);
        $('distance').value = d.distance === undefined ? '1' : d.distance;
        panelList.textContent = '';
        (d.panels || []).forEach(addPanel);
        $('seed').value = d.plan;
        renumber();
        tally();
        suggestAlike();
    }

    // The address fragment of the quilt in the page.
    function fragmentOf() {
        return describe.toFragment(description()) + wallFragment();
    }

    function remember() {
        var fragment = fragmentOf();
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

    // The cells that hold a block around the panels that are good so far, and whether any panel
    // is bad: {blocks, bad}, or undefined while the size is no whole number.
    function measure(d) {
        var h = describe.whole(d.height, Infinity), w = describe.whole(d.width, Infinity), panels;
        if (h.error !== undefined || w.error !== undefined)
            return undefined;
        panels = describe.checkPanels(d.panels, h.value, w.value);
        return {blocks: describe.blocksOf(h.value, w.value, panels.panels), bad: panels.errors.length > 0};
    }

    // The running sum, from the entries that are whole numbers so far.
    function tally() {
        var d = description(), total = 0, size = measure(d);
        d.patterns.forEach(function (p) {
            total += describe.whole(p.pieces, Infinity).value || 0;
        });
        $('sum').textContent = size ? describe.tally(total, size.blocks) : total + ' pieces so far';
    }

    function changed() {
        tally();
        remember();
        suggestAlike();
    }

    function shareEvenly() {
        var d = description(), size = measure(d);
        if (!size || size.bad) {
            check();
            return;
        }
        describe.share(size.blocks, d.patterns.length).forEach(function (n, i) {
            rows()[i].querySelector('.pieces').value = n;
        });
        changed();
    }

    // --- bad entries ---

    // The field of an error of the form's checks or the planner's: a pattern's pieces or family (the
    // first member of a bad family), a panel's side (the first panel holding a bad cell of the
    // fixed ones), or a field of its own; null where the form no longer has it.
    function fieldOf(error) {
        var li;
        if (error.field === 'pieces' || error.field === 'families') {
            li = rows()[error.field === 'pieces' ? error.index : (rules.families[error.index] || [1])[0] - 1];
            return li ? li.querySelector(error.field === 'pieces' ? '.pieces' : '.family') : null;
        }
        if (error.field === 'panel' || error.field === 'fixed') {
            li = panelRows()[error.field === 'panel' ? error.index : Math.max(0, rules.panels.findIndex(function (x) {
                return x.top <= error.row + 1 && error.row + 1 <= x.bottom &&
                    x.left <= error.column + 1 && error.column + 1 <= x.right;
            }))];
            return li ? li.querySelector('.' + (error.side || 'top')) : null;
        }
        return $(error.field);
    }

    function messageOf(input) {
        return input.id ? $(input.id + '-error') : (input.closest('.part') || input.closest('li')).querySelector('.error');
    }

    function clearMarks() {
        form.querySelectorAll('[aria-invalid]').forEach(function (input) {
            input.removeAttribute('aria-invalid');
            messageOf(input).textContent = '';
        });
    }

    // Marks each error at its field, and focuses the first.
    function mark(errors) {
        var fields = errors.map(fieldOf);
        errors.forEach(function (e, i) {
            var input = fields[i], note = input && messageOf(input);
            if (!input)
                return;
            input.setAttribute('aria-invalid', 'true');
            if (!input.id)
                note.id = [e.field, 'error', e.index, e.side].filter(function (part) {
                    return part !== undefined;
                }).join('-');
            input.setAttribute('aria-describedby', note.id);
            note.textContent = e.message;
        });
        fields = fields.filter(Boolean);
        if (fields.length)
            fields[0].focus();
    }

    // A description d from the form as the worker is asked to plan it: {request}, or {errors}. The
    // rules go to the planner as it takes them: the families by their shared names, and the panels
    // as cells without a block.
    function requestOf(d) {
        var checked, panels;
        checked = describe.check({
            height: d.height, width: d.width, seed: d.plan, distance: d.distance,
            pieces: d.patterns.map(function (p) { return p.pieces; })
        }, planner.limits);
        panels = describe.checkPanels(d.panels, describe.whole(d.height, Infinity).value,
                                      describe.whole(d.width, Infinity).value, planner.limits.answer);
        rules = {families: describe.familiesOf(d.patterns.map(function (p) { return p.family; })),
                 panels: panels.panels};
        if (checked.errors || panels.errors.length)
            return {errors: (checked.errors || []).concat(panels.errors)};
        return {request: {height: checked.height, width: checked.width, pieces: checked.pieces, seed: checked.seed,
                          distance: checked.distance, families: rules.families,
                          fixed: describe.fixedOf(checked.height, checked.width, rules.panels)}};
    }

    // Marks every bad entry at its field; the description to plan when there is none.
    function check() {
        var asked = requestOf(description());
        clearMarks();
        if (asked.errors) {
            mark(asked.errors);
            return null;
        }
        return asked.request;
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
        requested = checked;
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
        if (result.status === 'bad')
            mark(result.errors);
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

    // The fabrics to give the picture: those patterns of the plan with a photo, whose colour the
    // quilter chose or that have a name; the picture colours the rest itself.
    function fabrics() {
        var given = [], all = rows();
        shown.patterns.forEach(function (p, i) {
            var input = all[i] && all[i].querySelector('.colour'), photo = all[i] && all[i].photo;
            if (!(describe.whole(p.pieces, Infinity).value > 0))
                return;
            if (photo)
                given.push({pattern: i + 1, colour: photo.colour, name: p.name, photo: photo.photo});
            else if (p.colour || p.name)
                given.push({pattern: i + 1, colour: p.colour || (input ? input.value : defaultColour(i + 1)),
                            name: p.name});
        });
        return given;
    }

    // The colours of the patterns in the legend of a picture's SVG text, by pattern number: the
    // fill of the last square before each "Pattern N", '' where that square shows a photo.
    function legendOf(svg) {
        var colours = {}, last = '', m, found = /<rect [^>]*fill="(#[0-9A-Fa-f]{6}|url\([^)"]*\))"|>Pattern (\d+)[,:]/g;
        while ((m = found.exec(svg)))
            if (m[1])
                last = m[1].charAt(0) === '#' ? m[1].toLowerCase() : '';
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

    // --- rows to sew ---

    // Lists grid, the plan on show as it stands, row by row with the fabrics' names; the ticks
    // belong to the plan's number and size.
    function showRows(grid) {
        QuiltSew.show($('sew'), grid, shown.patterns.map(function (p) { return p.name; }),
                      'plan ' + shown.seed + ', ' + grid.length + ' x ' + (grid.length ? grid[0].length : 0));
    }

    // --- the wall ---

    // wall: the plan on hand as the quilter moves it; legend: its picture's colours by pattern,
    // and fills each pattern's fill on the wall as far as asked
    var wall = null, legend = {}, fills = {};
    var view = new QuiltWallView($('wall'), fillOf, wallMoved);

    // A block's fill: its pattern's photo, else the colour chosen for its pattern when planned,
    // else its picture's, else until the picture is drawn the palette's or grey.
    function fillOf(p) {
        if (!fills[p]) {
            var asked = shown.patterns[p - 1], li = list.children[p - 1], photo = li && li.photo;
            fills[p] = photo ? {colour: photo.colour, image: photo.photo}
                : {colour: (asked && asked.colour) || legend[p] || planner.colour(p) || '#cccccc', image: ''};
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
                showRows(wall.grid());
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
        var asked = requestOf(d);
        if (!q.get('g') || asked.errors)
            return false;
        var kept = library.wall.decode({g: q.get('g'), k: q.get('k')}, asked.request);
        if (!kept)
            return false;
        shown = {seed: asked.request.seed, patterns: d.patterns, request: asked.request};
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

    // --- photos ---

    // Each row holds its photo {photo, colour} (li.photo), so photos follow their patterns when
    // others are removed; the store keeps them by pattern number, written again on every change.

    function photosOfRows() {
        return rows().map(function (li) { return li.photo || null; });
    }

    function setPhoto(li, photo) {
        li.photo = photo;
        QuiltPhotos.show(li, photo);
    }

    // Gives the rows photos in pattern order; the rows past the list keep none.
    function givePhotos(photos) {
        rows().forEach(function (li, i) { setPhoto(li, photos[i] || null); });
    }

    function photosChanged() {
        QuiltPhotos.save(photosOfRows()).catch(function () {
            // a browser without IndexedDB shows the photos for this visit only
        });
        suggestAlike();
        if (wall)
            draw();
    }

    function photoRow(li) {
        QuiltPhotos.listen(li, function (file) {
            QuiltPhotos.take(file, library.colour.average).then(function (photo) {
                QuiltPhotos.warn(li, '');
                setPhoto(li, photo);
                photosChanged();
            }, function (err) {
                QuiltPhotos.warn(li, err.message);
            });
        }, function () {
            QuiltPhotos.warn(li, '');
            setPhoto(li, null);
            photosChanged();
        });
    }

    // Each pattern's fabric colour to compare: its photo's average, or the colour the quilter chose.
    function fabricColours() {
        return rows().map(function (li) {
            var colour = li.querySelector('.colour');
            return li.photo ? li.photo.colour : colour.dataset.chosen ? colour.value : '';
        });
    }

    function familyOf(n) {
        return rows()[n - 1].querySelector('.family');
    }

    // Offers to make a family of each two patterns that look alike and are not one family yet.
    function suggestAlike() {
        var pairs = library.colour.alike(fabricColours()).filter(function (pair) {
            var a = familyOf(pair[0]).value.trim();
            return a === '' || a !== familyOf(pair[1]).value.trim();
        });
        QuiltPhotos.suggest($('alike'), pairs, makeFamily);
    }

    // Puts patterns m and n into one family: the family of either, or a new one.
    function makeFamily(m, n) {
        var a = familyOf(m), b = familyOf(n), name = a.value.trim() || b.value.trim(), k = 1;
        var taken = rows().map(function (li) { return li.querySelector('.family').value.trim(); });
        while (!name) {
            if (taken.indexOf('Family ' + k) < 0)
                name = 'Family ' + k;
            k++;
        }
        a.focus();
        [a, b].forEach(function (input) {
            input.value = name;
            input.dispatchEvent(new Event('input', {bubbles: true}));
        });
    }

    function saveQuilt() {
        var a = document.createElement('a'), seed = $('seed').value.trim();
        var text = library.file.write({fragment: fragmentOf(), photos: photosOfRows()});
        a.href = URL.createObjectURL(new Blob([text], {type: 'application/json'}));
        a.download = 'quilt' + (/^\d+$/.test(seed) ? '-' + seed : '') + '.quilt';
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(function () { URL.revokeObjectURL(a.href); }, 0);
    }

    // Reads a saved quilt into the page, or says at Open quilt why it will not and changes nothing.
    function openQuilt(file) {
        var quilt;
        $('open-error').textContent = '';
        // a file past the largest is read only so far as to know it is too large
        file.slice(0, library.file.LARGEST + 1).text().then(function (text) {
            quilt = library.file.read(text);
            if (quilt.error)
                throw new Error(quilt.error);
            return Promise.all(quilt.photos.map(function (p) { return !p || QuiltPhotos.decodes(p.photo); }));
        }).then(function (decoded) {
            var bad = decoded.indexOf(false);
            if (bad >= 0)
                throw new Error('This saved quilt is damaged: the photo of pattern ' + (bad + 1) + ' cannot be read.');
            var d = describe.fromFragment(quilt.fragment);
            // the quilt opened takes the place of the plan on show: its own wall, or its plan
            $('plan-view').hidden = true;
            shown = wall = null;
            fill(d);
            givePhotos(quilt.photos);
            photosChanged();
            if (!(planner && restoreWall(quilt.fragment)) && d.plan !== '' && !$('plan').disabled)
                plan();
            remember();
        }).catch(function (err) {
            $('open-error').textContent = err.message;
        });
    }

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
    $('add-panel').addEventListener('click', function () {
        addPanel({}).querySelector('.top').focus();
        changed();
    });
    $('print-rows').addEventListener('click', QuiltSew.print);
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
    $('save').addEventListener('click', saveQuilt);
    $('open').addEventListener('change', function () {
        var file = $('open').files[0];
        $('open').value = '';
        if (file)
            openQuilt(file);
    });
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
    QuiltPhotos.load().catch(function () {
        // a browser without IndexedDB: the rows start without photos
        return [];
    }).then(function (photos) {
        rows().forEach(function (li, i) {
            if (!li.photo && photos[i] && library.file.picture(photos[i].photo))
                setPhoto(li, photos[i]);
        });
        suggestAlike();
        if (wall)
            draw();
    });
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
