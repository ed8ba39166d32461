// page.js: the planner's page: the description form with its rules, the plan with its picture,
// its text and its rows to sew, the address and the browser's memory of the last description.
// The search runs in a worker, made from quilt.js's own source through a Blob URL, since a page
// opened from disk may load no worker script from a file.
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
    // the main thread's planner draws; asked holds the patterns of the plan under way
    var planner = null, worker = null, job = 0, started = 0, ticker = null, asked = null, shown = null;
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
        return describe.toFragment(description());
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

    // Marks every bad entry at its field; the description to plan when there is none. The rules
    // go to the planner as it takes them: the families by their shared names, and the panels as
    // cells without a block.
    function check() {
        var d = description(), checked, panels;
        clearMarks();
        checked = describe.check({
            height: d.height, width: d.width, seed: d.plan, distance: d.distance,
            pieces: d.patterns.map(function (p) { return p.pieces; })
        }, planner.limits);
        panels = describe.checkPanels(d.panels, describe.whole(d.height, Infinity).value,
                                      describe.whole(d.width, Infinity).value, planner.limits.answer);
        rules = {families: describe.familiesOf(d.patterns.map(function (p) { return p.family; })),
                 panels: panels.panels};
        if (checked.errors || panels.errors.length) {
            mark((checked.errors || []).concat(panels.errors));
            return null;
        }
        return {height: checked.height, width: checked.width, pieces: checked.pieces, seed: checked.seed,
                distance: checked.distance, families: rules.families,
                fixed: describe.fixedOf(checked.height, checked.width, rules.panels)};
    }

    // --- the worker ---

    function startWorker() {
        worker = new Worker(workerURL);
        worker.onmessage = function (event) {
            if (event.data.id === job)
                finished(event.data);
        };
        // a worker that dies (out of memory, say) ends the plan with its message, and is replaced
        worker.onerror = function (event) {
            event.preventDefault();
            worker.terminate();
            startWorker();
            finished({status: 'failed', reason: 'The planner stopped: ' + event.message, engineMs: 0});
        };
    }

    // Switches the buttons between planning and waiting, keeping the keyboard's place on a button
    // that the switch disables.
    function working(on) {
        var stranded = document.activeElement && document.activeElement.matches('#plan, #another, #cancel');
        $('plan').disabled = on;
        $('another').disabled = on;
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

    function plan() {
        var checked = check(), d = description();
        if (!checked || $('plan').disabled)
            return;
        job++;
        asked = d.patterns;
        working(true);
        $('working').textContent = 'Working on the plan…';
        $('verdict').textContent = '';
        worker.postMessage({id: job, description: checked});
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
            shown = null;
            return;
        }
        $('seed').value = result.seed;
        remember();
        shown = {grid: result.grid, seed: result.seed, patterns: asked};
        draw();
        $('plan-view').hidden = false;
        $('working').textContent = 'Planned in ' + seconds(took, 2) + '.';
    }

    // --- the plan ---

    // The fabrics to give the picture: those patterns of the plan with a photo, whose colour the
    // quilter chose or that have a name; the picture colours the rest itself.
    function fabrics() {
        var given = [];
        shown.patterns.forEach(function (p, i) {
            var input = rows()[i] && rows()[i].querySelector('.colour'), photo = rows()[i] && rows()[i].photo;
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

    // Sets the colour pickers that the quilter left alone to the colours of the picture's legend.
    function pickColours(svg) {
        svg.querySelectorAll('text').forEach(function (text) {
            var m = /^Pattern (\d+)[,:]/.exec(text.textContent), rect = text.previousElementSibling;
            while (rect && rect.tagName !== 'rect')
                rect = rect.previousElementSibling;
            var li = m && rows()[Number(m[1]) - 1], colour = li && li.querySelector('.colour');
            if (colour && rect && !colour.dataset.chosen)
                colour.value = rect.getAttribute('fill').toLowerCase();
        });
    }

    function draw() {
        var h = shown.grid.length, w = h ? shown.grid[0].length : 0, drawing;
        $('plan-number').textContent = 'Plan number ' + shown.seed + ': ' + h + ' x ' + w + ' blocks';
        $('plan-text').value = describe.planText(shown.grid);
        $('plan-text').rows = Math.min(h + 3, 30);
        try {
            drawing = h * w ? planner.picture(shown.grid, fabrics()) : {svg: '', warning: '', error: ''};
        } catch (err) {
            drawing = {svg: '', warning: '', error: 'The picture could not be drawn: ' + err.message + '.'};
        }
        shown.svg = drawing.svg;
        $('picture').innerHTML = drawing.svg.replace(/^<\?xml[^>]*>\s*/, '');
        $('picture-note').textContent = drawing.error || (drawing.warning && 'Warning: ' + drawing.warning + '.');
        $('download').disabled = !drawing.svg;
        $('print').disabled = !drawing.svg;
        if (drawing.svg)
            pickColours($('picture').querySelector('svg'));
        showRows(shown.grid);
    }

    // --- rows to sew ---

    // Lists grid, the plan on show as it stands, row by row with the fabrics' names; the ticks
    // belong to the plan's number and size.
    function showRows(grid) {
        QuiltSew.show($('sew'), grid, shown.patterns.map(function (p) { return p.name; }),
                      'plan ' + shown.seed + ', ' + grid.length + ' x ' + (grid.length ? grid[0].length : 0));
    }

    function download() {
        var a = document.createElement('a');
        a.href = URL.createObjectURL(new Blob([shown.svg], {type: 'image/svg+xml'}));
        a.download = 'quilt-plan-' + shown.seed + '.svg';
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(function () { URL.revokeObjectURL(a.href); }, 0);
    }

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
        if (shown)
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

    // The fill of a pattern's blocks on the wall: {colour: '#rrggbb', image: its photo or ''}.
    function fillOf(pattern) {
        var li = rows()[pattern - 1], photo = li && li.photo;
        if (photo)
            return {colour: photo.colour, image: photo.photo};
        return {colour: li ? li.querySelector('.colour').value : defaultColour(pattern), image: ''};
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
            fill(d);
            givePhotos(quilt.photos);
            remember();
            photosChanged();
            if (d.plan !== '' && !$('plan').disabled)
                plan();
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
    window.addEventListener('hashchange', function () {
        var d = describe.fromFragment(location.hash);
        if (d)
            fill(d);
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
    });
    $('plan').disabled = $('another').disabled = true;
    startWorker();
    library.planner.load().then(function (p) {
        planner = p;
        renumber();
        working(false);
        if (opened && opened.plan !== '')
            plan();
    });
})();
