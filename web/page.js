// page.js: the planner's page wired together: the form (patterns.js) planned in a worker
// (bridge.js), the plan as a wall of blocks with its picture, its text, its fabric to buy
// (cutting.js, with what frames the blocks from surround.js) and its rows to sew, the quilt kept in
// the address and the browser's memory (address.js) and saved as a file (filing.js).
import {Address} from './address.js';
import {Bridge} from './bridge.js';
import {Cutting} from './cutting.js';
import {Filing, offer as offerFile} from './filing.js';
import {keepOffline} from './offline.js';
import {Form} from './patterns.js';
import * as photos from './photos.js';
import {summarise, listed} from './printout.js';
import * as sew from './sew.js';
import {Surround, SurroundFields} from './surround.js';
import {View} from './wallview.js';

keepOffline();

// quilt.js, loaded before this script, defines quiltLibrary(): the library that the page uses and
// hands to its workers as source
var library = quiltLibrary();
var describe = library.describe;
// a first visit opens with a small example described, ready to plan
var START = {height: '6', width: '6', plan: '', patterns: describe.share(36, 5).map(function (n) {
    return {pieces: String(n), colour: '', name: ''};
})};
// the main thread's planner draws; shown is the plan on show: its number, the description and
// the patterns as asked, and the request the worker planned; stale whether the form's description
// has changed since, so that Plan would make another wall
var planner = null, ticker = null, shown = null, stale = false;

function $(id) {
    return document.getElementById(id);
}

var form = $('quilt-form');
var fields = new Form(form, library, {
    colour: function (n) { return planner && planner.colour(n); },
    patchName: function (layout, radius) { return planner ? planner.patchName(layout, radius) : ''; },
    layoutHint: layoutHint,
    changed: changed,
    photosChanged: photosChanged,
    show: function (n) { view.spotlight(n); }
});
var surround = new Surround();
var around = new SurroundFields($('surround'), surround, {
    changed: changed,
    fit: fitBed,
    beds: function (unit) { return planner ? planner.beds(unit) : []; }
});
var cutting = new Cutting(around);
// the main thread's engine, once started: the planner above, and the reader of the saved quilts
// and of the address
var started = library.planner.load();
var address = new Address(describe, started);
var filing = new Filing(library.file, started, $('open-error'));
var search = new Bridge('(' + quiltLibrary + ')().serve(self);', function (message) {
    return {status: 'failed', reason: 'The planner stopped: ' + message, engineMs: 0};
});

// The quilt in the page, as the address keeps it: a wall whose description has changed since
// keeps the one it was laid out for beside the form's.
function quilt() {
    return {description: fields.description(), cutting: cutting.settings(), surround: surround.settings(),
            wall: wall && wall.encode(), made: wall && stale ? shown.description : undefined};
}

function remember() {
    address.remember(quilt());
}

// Fills the form with a quilt as the address reads it.
function fill(kept) {
    fields.fill(kept.description);
    surround.fill(kept.surround || {});
    around.show();
    cutting.fill(kept.cutting || {});
}

// After each entry: the reason that the last Plan gave no plan was for the description as it was.
function changed() {
    $('verdict').textContent = '';
    $('what-would-plan').textContent = '';
    around.fabrics(fields.description().patterns.map(function (p) { return p.name; }));
    fields.tally();
    followForm();
    remember();
    fields.suggestAlike();
    cutting.update();
}

function check() {
    return fields.check(planner.limits);
}

// Fills Height and Width with the most whole blocks that fit the kth bed's quilt, sashing and
// borders counted in, and says the finished size.
function fitBed(k) {
    var c = cutting.settings(), fit;
    if (!planner)
        return;
    if (!c.size.trim()) {
        around.sayBed('', 'Give the finished block size first: the blocks that fit follow from it.');
        return;
    }
    fit = planner.fitBed(k, c.unit, {layout: $('layout').value, size: c.size.trim(), unit: c.unit,
                                     surround: surround.settings()});
    if (fit.error) {
        around.sayBed('', fit.field === 'bed' ? fit.error.charAt(0).toUpperCase() + fit.error.slice(1) + '.'
                      : 'The block size, sashing or borders are not right yet: see their fields.');
        changed();
        return;
    }
    $('height').value = fit.height;
    $('width').value = fit.width;
    around.sayBed(fit.height + ' x ' + fit.width + ' blocks. ' + fit.finished + '.', '');
    changed();
}

// --- the worker ---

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
    if (on)
        ticker = setInterval(function () {
            $('elapsed').textContent = seconds(search.took());
        }, 100);
}

function seconds(ms, places) {
    return (ms / 1000).toFixed(places || 1) + ' s';
}

// Asks the worker for a plan of description; then(result) takes its answer.
function ask(description, then) {
    search.ask({description: description}, then);
    working(true);
}

function plan() {
    var checked = check(), d = fields.description();
    if (!checked || $('plan').disabled)
        return;
    ask(checked, function (result) { finished(result, d, checked); });
    $('working').textContent = 'Working on the plan…';
    $('verdict').textContent = '';
    $('what-would-plan').textContent = '';
}

function cancel() {
    var took = search.took();
    search.cancel();
    working(false);
    $('working').textContent = 'Cancelled after ' + seconds(took) + '.';
}

// The answer to a plan of description d, asked as request. An answer without a plan leaves the
// wall on show as it was, its reason beside it; a plan takes the wall's place, which Undo brings
// back.
function finished(result, d, request) {
    var took = search.took();
    working(false);
    $('result').dataset.engineMs = result.engineMs.toFixed(3);
    if (result.status === 'bad')
        fields.mark(result.errors);
    if (result.status !== 'arranged') {
        $('working').textContent = wall ? 'No new plan: the wall is as it was.' : 'No plan.';
        $('verdict').textContent = result.reason;
        $('what-would-plan').textContent = result.hint || '';
    } else {
        $('seed').value = result.seed;
        replaced = wall && {wall: wall, shown: shown};
        undone = null;
        shown = {seed: result.seed, description: Object.assign({}, d, {plan: String(result.seed)}),
                 patterns: d.patterns, request: request};
        startWall(result.grid, []);
        $('working').textContent = 'Planned in ' + seconds(took, 2) + '.';
    }
    inView();
}

// Brings the answer into view where it lies beyond the screen, as on a phone, where the
// result follows the form, or reaches past its foot, as a tall wall beside the form does before
// the page has scrolled past its heading.
function inView() {
    var box = $('result').getBoundingClientRect();
    if (box.top < 0 || box.top > window.innerHeight / 2 || box.bottom > window.innerHeight)
        window.scrollBy(0, box.top);
}

// --- the plan ---

// The fabrics to give the picture: those patterns of the plan whose colour the quilter chose or
// that have a name, and with photos (the picture drawn for the page) those with a photo; the
// picture colours the rest itself. The colours that it chooses are those of the picture without
// photos, so that a photo changes its own pattern's look alone: with a photo, the others take
// their colours from that picture's legend.
function fabrics(photos) {
    var given = [], all = fields.rows(), blocks = function (p) { return describe.whole(p.pieces, Infinity).value > 0; };
    var photographed = photos && shown.patterns.some(function (p, i) { return blocks(p) && all[i] && all[i].photo; });
    shown.patterns.forEach(function (p, i) {
        var input = all[i] && all[i].querySelector('.colour'), photo = photos && all[i] && all[i].photo;
        if (!blocks(p))
            return;
        if (photo)
            given.push({pattern: i + 1, colour: photo.colour, name: p.name, photo: photo.photo});
        else if (p.colour || p.name)
            given.push({pattern: i + 1, colour: p.colour || (input ? input.value : fields.defaultColour(i + 1)),
                        name: p.name});
        else if (photographed && legend[i + 1])
            given.push({pattern: i + 1, colour: legend[i + 1], name: ''});
    });
    return given;
}

// The colours of the patterns of a picture, by pattern number, from its fills: '' where its
// blocks show a photo.
function coloursOf(fills) {
    var colours = {};
    Object.keys(fills).forEach(function (p) {
        colours[p] = fills[p].photo ? '' : fills[p].colour;
    });
    return colours;
}

// What the blocks of layout touch, in the engine's words; '' for a layout that is none, or before
// the engine has started.
function layoutHint(layout) {
    var known = planner && planner.layouts.find(function (l) { return l.name === layout; });
    return known ? known.hint : '';
}

// What the Layout choice calls layout, in lower case: "offset rows".
function layoutWords(layout) {
    var option = $('layout').querySelector('option[value="' + layout + '"]');
    return option ? option.textContent.toLowerCase() : layout;
}

// quiltsvg's picture of the wall's grid with the plan's fabrics, and its spread under the
// legend when the plan asks for one: {svg, warning, error}.
function picture(grid) {
    try {
        return grid.length && grid[0].length ? planner.picture(grid, fabrics(true), {layout: wall.layout,
                                                                                  note: spreadLine(),
                                                                                  frame: cutting.frame()})
            : {svg: '', warning: '', error: ''};
    } catch (err) {
        return {svg: '', warning: '', error: 'The picture could not be drawn: ' + err.message + '.'};
    }
}

// Shows the plan on hand: its number, and the wall, whose picture's colours follow.
function draw() {
    var h = wall.height, w = wall.width;
    $('plan-number').textContent = (shown.seed === undefined ? '' : 'Plan number ' + shown.seed + ': ') +
        h + ' x ' + w + ' blocks' + (wall.layout === 'square' ? '' : ', ' + layoutWords(wall.layout));
    $('plan-text').rows = Math.min(wall.rowCount + (wall.layout === 'square' ? 3 : 4), 30);
    $('picture-note').textContent = '';
    $('download').disabled = $('print').disabled = true;
    legend = {};
    fills = {};
    figure = '';
    colour(wall.grid());
    $('plan-view').hidden = false;
    view.show(wall);
    wallMoved();
    cutting.show({planner: planner, grid: wall.grid(), layout: shown.request.layout, height: shown.request.height,
                  width: shown.request.width, names: shown.patterns.map(function (p) { return p.name; })});
}

// The picture's colours and its notes, once drawn.
function coloured(drawn) {
    legend = drawn.colours;
    fills = {};
    $('picture-note').textContent = drawn.error || (drawn.warning && 'Warning: ' + drawn.warning + '.');
    $('download').disabled = $('print').disabled = !!drawn.error;
    fields.pickColours(legend);
    view.paintAll();
}

function download() {
    offerFile(new Blob([picture(wall.grid()).svg], {type: 'image/svg+xml'}),
                      'quilt-plan-' + shown.seed + '.svg');
}

// --- rows to sew ---

// Lists grid, the plan on show as it stands, row by row as its layout is sewn, with the
// fabrics' names; the ticks belong to the plan's number, size and layout.
function showRows(grid) {
    sew.show($('sew'), grid, shown.patterns.map(function (p) { return p.name; }),
                  'plan ' + shown.seed + ', ' + grid.length + ' x ' + (grid.length ? grid[0].length : 0) +
                  (wall.layout === 'square' ? '' : ' ' + wall.layout),
             planner.layouts.find(function (l) { return l.name === wall.layout; }));
}

// --- the wall ---

// wall: the plan on hand as the quilter moves it; legend: its picture's colours by pattern,
// and fills each pattern's fill on the wall as far as asked
var wall = null, legend = {}, fills = {};
var view = new View($('wall'), fillOf, wallMoved, zoomed);

// A block's fill: its pattern's photo, else the colour chosen for its pattern when planned,
// else its picture's, else until the picture is drawn the palette's or grey.
function fillOf(p) {
    if (!fills[p]) {
        var asked = shown.patterns[p - 1], li = fields.list.children[p - 1], photo = li && li.photo;
        fills[p] = photo ? {colour: photo.colour, image: photo.photo}
            : {colour: (asked && asked.colour) || legend[p] || planner.colour(p) || '#cccccc', image: ''};
    }
    return fills[p];
}

// The picture's colours are drawn in a worker of their own: the picture of a large plan takes
// most of a second, and the wall shows meanwhile. It posts back {id, colours, warning, error}.
function serveColours(scope, library, coloursOf) {
    var ready = library.planner.load();
    scope.onmessage = function (event) {
        ready.then(function (planner) {
            var drawing, fills = {};
            try {
                drawing = planner.picture(event.data.grid, event.data.fabrics, {layout: event.data.layout});
                if (drawing.svg)
                    fills = planner.pictureFills();
            } catch (err) {
                drawing = {svg: '', warning: '', error: 'The picture could not be drawn: ' + err.message + '.'};
            }
            scope.postMessage({id: event.data.id, colours: coloursOf(fills), warning: drawing.warning,
                               error: drawing.error});
        });
    };
}

var colourer = new Bridge('(' + serveColours + ')(self, (' + quiltLibrary + ')(), ' + coloursOf + ');',
    function (message) {
        // a worker that dies leaves the wall in the palette's colours and the picture unmade
        return {colours: legend, warning: '', error: 'The picture could not be drawn: ' + message + '.'};
    });

function colour(grid) {
    colourer.ask({grid: grid, fabrics: fabrics(false), layout: wall.layout}, function (drawn) {
        if (wall)
            coloured(drawn);
    });
}

// The rules that the wall follows as they change, and the spread that its figure measures.
function rulesOf(request) {
    return {distance: request.distance, families: request.families, twins: request.twins, layout: request.layout,
            spread: request.spread};
}

// Puts grid (rows of pattern numbers) on the wall, with the cells of locked locked.
function startWall(grid, locked) {
    wall = new library.wall.Wall(planner, grid, rulesOf(shown.request), locked);
    $('wall-note').textContent = '';
    $('wall-changed').textContent = '';
    stale = false;
    draw();
}

// The wall that the last plan took the place of, and the plan's wall that Undo then took back,
// each as {wall, shown}: Undo goes back past a plan once the wall's own moves are undone, and Redo
// forward again once the wall's own are redone.
var replaced = null, undone = null;

function undo() {
    if (wall.past.length || !replaced)
        return wallMove(wall.undo());
    undone = {wall: wall, shown: shown};
    showAgain(replaced);
    replaced = null;
}

function redo() {
    if (wall.future.length || !undone)
        return wallMove(wall.redo());
    replaced = {wall: wall, shown: shown};
    showAgain(undone);
    undone = null;
}

// Shows again a wall {wall, shown} that was on show before, as it was left.
function showAgain(kept) {
    wall = kept.wall;
    shown = kept.shown;
    $('seed').value = shown.seed;
    $('wall-note').textContent = '';
    $('wall-changed').textContent = '';
    stale = false;
    draw();
    followForm();
    $('working').textContent = 'Back to plan ' + shown.seed + '.';
    remember();
}

// The request without its rules, spread and plan number: what the wall's blocks were laid out for.
function shapeOf(request) {
    return JSON.stringify(Object.assign({}, request, {seed: undefined, distance: undefined, families: undefined,
                                                      twins: undefined, spread: undefined}));
}

// Follows the form with the wall on show: new rules (the blocks between twins, families) are
// counted at once with the blocks where they are, a new spread measured, and Plan the rest
// plans under them; a change that the wall cannot show (the size, the pieces, a panel) leaves
// it as it is, with a line beside it that says so. Rules that are no good yet change nothing.
function followForm() {
    if (!wall || !planner)
        return;
    var asked = fields.requestOf(fields.description(), planner.limits), request = asked.request;
    var rulesOnly = asked.errors && asked.errors.every(function (e) {
        return e.field === 'distance' || e.field === 'families' || e.field === 'twins' || e.field === 'spread';
    });
    if (rulesOnly)
        return;
    stale = !request || shapeOf(request) !== shapeOf(shown.request);
    if (stale) {
        $('wall-changed').textContent = 'The description has changed since this wall was made: Plan makes a new one.';
        return;
    }
    $('wall-changed').textContent = '';
    if (JSON.stringify(rulesOf(request)) !== JSON.stringify(rulesOf(shown.request))) {
        shown.request = Object.assign({}, shown.request, rulesOf(request));
        wallMove(wall.follow(rulesOf(request)));
    }
}

// The line on the spread of the wall as it stands, in the engine's words, when the plan asks
// for a spread; '' when it does not.
function spreadLine() {
    var radius = shown.request.spread, measured;
    if (!radius)
        return '';
    measured = planner.spread(wall.grid(), {layout: wall.layout, families: shown.request.families, radius: radius});
    return measured.error ? '' : planner.spreadLine(wall.layout, radius, measured.worst);
}

// The status line: what breaks the rules, and the spread as last measured.
function showStatus() {
    $('wall-status').textContent = wall.status() + (figure ? '. ' + figure : '');
}

// After each change of the wall: the count, the spread (but on a wall of more than MEASURED
// cells) and the buttons at once, then the text, the address and storage, and the spread of a
// wall larger than that (on a large wall a moment after the frame that shows the move, once for
// the moves made meanwhile). 5000 cells hold a 50 x 50 wall on point, measured in a few
// milliseconds; 40000 on point take a tenth of a second.
var keeping = false, KEEP = 250, MEASURED = 5000, figure = '';
function wallMoved() {
    if (wall.cells.length <= MEASURED)
        figure = spreadLine();
    showStatus();
    offer('lock', wall.picked >= 0);
    $('lock').setAttribute('aria-pressed', String(wall.picked >= 0 && wall.isLocked(wall.picked)));
    offer('undo', wall.past.length > 0 || replaced !== null);
    offer('redo', wall.future.length > 0 || undone !== null);
    if (keeping)
        return;
    keeping = true;
    view.soon(function () {
        keeping = false;
        if (!wall)
            return;
        if (wall.cells.length > MEASURED) {
            figure = spreadLine();
            showStatus();
        }
        $('plan-text').value = describe.planText(wall.grid(), wall.layout);
        showRows(wall.grid());
        remember();
    }, KEEP);
}

// Shows the wall kept in an address as the engine read it (none where it holds none): the wall
// {grid, locked} of the description in the form, filled from the same address, if that is good;
// or of the description that it was laid out for (made, with its request laid), which the
// form's has changed from since. True if shown.
function restoreWall(kept) {
    var d = kept.made || fields.description();
    var request = kept.laid || fields.requestOf(d, planner.limits).request;
    if (!kept.wall || !request)
        return false;
    replaced = undone = null;
    shown = {seed: request.seed === null ? undefined : request.seed, description: d, patterns: d.patterns,
             request: request};
    startWall(kept.wall.grid, kept.wall.locked);
    followForm();
    $('working').textContent = 'The wall as it was left.';
    return true;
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
    var took = search.took();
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

// The zoom's buttons, after each change of the wall's zoom.
function zoomed() {
    offer('zoom-in', view.canZoom(1));
    offer('zoom-out', view.canZoom(-1));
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
$('zoom-in').addEventListener('click', function () { view.zoomBy(1); });
$('zoom-out').addEventListener('click', function () { view.zoomBy(-1); });
window.addEventListener('resize', function () { view.fit(); });
$('undo').addEventListener('click', undo);
$('redo').addEventListener('click', redo);
// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z anywhere but in a field, which keeps its own undo
document.addEventListener('keydown', function (event) {
    var key = event.key.toLowerCase();
    if (!wall || $('plan-view').hidden || !(event.ctrlKey || event.metaKey) || event.altKey ||
        event.target.matches('input, textarea') || (key !== 'z' && key !== 'y'))
        return;
    event.preventDefault();
    if (key === 'y' || event.shiftKey)
        redo();
    else
        undo();
});

// --- photos ---

// The store keeps the rows' photos by pattern number, written again on every change.
function photosChanged() {
    photos.save(fields.photos()).catch(function () {
        // a browser without IndexedDB shows the photos for this visit only
    });
    fields.suggestAlike();
    if (wall)
        draw();
}

// --- the quilt as a file ---

function saveQuilt() {
    filing.save({fragment: address.write(quilt()), photos: fields.photos()}, $('seed').value);
}

// Reads a saved quilt into the page; one that will not open changes nothing.
function openQuilt(file) {
    filing.open(file).then(function (quilt) {
        return quilt && address.read(quilt.fragment).then(function (kept) {
            return {kept: kept, photos: quilt.photos};
        });
    }).then(function (opened) {
        if (!opened)
            return;
        var kept = opened.kept;
        // the quilt opened takes the place of the plan on show: its own wall, or its plan
        $('plan-view').hidden = true;
        shown = wall = null;
        cutting.clear();
        fill(kept);
        fields.givePhotos(opened.photos);
        photosChanged();
        if (!restoreWall(kept) && kept.description.plan !== '' && !$('plan').disabled)
            plan();
        remember();
    });
}

// --- wiring ---

form.addEventListener('submit', function (event) {
    event.preventDefault();
    plan();
});
form.addEventListener('input', changed);
// a new colour or name redraws the plan on show, once chosen
fields.list.addEventListener('change', function (event) {
    var li = event.target.closest('li'), i = fields.rows().indexOf(li);
    if (!shown || !event.target.matches('.colour, .name') || i >= shown.patterns.length)
        return;
    shown.patterns[i] = {pieces: shown.patterns[i].pieces, colour: fields.description().patterns[i].colour,
                         name: li.querySelector('.name').value};
    draw();
});
$('add-panel').addEventListener('click', function () {
    fields.addPanel({}).querySelector('.top').focus();
    changed();
});
$('print-rows').addEventListener('click', sew.print);
$('add').addEventListener('click', function () {
    fields.addPattern({pieces: '0'}).querySelector('.pieces').focus();
    fields.renumber();
    changed();
});
$('share').addEventListener('click', function () { fields.shareEvenly(planner.limits); });
$('another').addEventListener('click', function () {
    $('seed').value = '';
    plan();
});
$('cancel').addEventListener('click', cancel);
$('download').addEventListener('click', download);
$('print').addEventListener('click', function () { window.print(); });
$('save').addEventListener('click', saveQuilt);
$('open-quilt').addEventListener('click', function () { $('open').click(); });
$('open').addEventListener('change', function () {
    var file = $('open').files[0];
    $('open').value = '';
    if (file)
        openQuilt(file);
});
// The text of the option of the choice id whose value is value.
function optionText(id, value) {
    var option = $(id).querySelector('option[value="' + value + '"]');
    return option ? option.textContent : String(value);
}

// The printout's head for the plan on show: its number, the quilt's size, its setting and its
// rules as it was laid out for them, the families by the name that their first pattern gives them.
function printHead() {
    var d = shown.description, r = shown.request, cut = cutting.settings(), size = cut.size.trim();
    var families = (r.families || []).map(function (members) {
        var first = d.patterns[members[0] - 1], name = first ? String(first.family || '').trim() : '';
        return (name ? name + ': ' : '') + 'patterns ' + listed(members);
    });
    var panels = (d.panels || []).map(function (p) {
        return 'rows ' + p.top + ' to ' + p.bottom + ', columns ' + p.left + ' to ' + p.right;
    });
    return {title: shown.seed === undefined ? 'The plan' : 'Plan number ' + shown.seed, facts: [
        ['Quilt size', wall.height + ' x ' + wall.width + ' blocks' + (size ? ', each ' + size + ' ' + cut.unit + ' finished' : '')],
        ['Setting', optionText('layout', wall.layout)],
        ['Blocks between twins', String(r.distance || 1)],
        ['Families', families.length ? families.join('; ') : 'none'],
        ['Cells without a block', panels.length ? panels.join('; ') : 'none'],
        ['Spread evenly', optionText('spread', r.spread || 0)]
    ]};
}

// the picture of the wall as it stands, and the printout's head, go into the page for paper alone
function paper(on) {
    $('picture').innerHTML = on && wall ? picture(wall.grid()).svg.replace(/^<\?xml[^>]*>\s*/, '') : '';
    if (on && wall)
        summarise($('summary'), printHead());
    else
        $('summary').textContent = '';
}
window.addEventListener('beforeprint', function () { paper(true); });
window.addEventListener('afterprint', function () { paper(false); });
window.matchMedia('print').addEventListener('change', function (event) { paper(event.matches); });
window.addEventListener('hashchange', function () {
    address.read(location.hash).then(function (kept) {
        if (!kept.description)
            return;
        fill(kept);
        if (!restoreWall(kept))
            followForm();
    });
});

// Gives the rows the photos that the browser kept for them: a promise, kept once they have them.
function keptPhotos() {
    return photos.load().catch(function () {
        // a browser without IndexedDB: the rows start without photos
        return [];
    }).then(function (kept) {
        fields.rows().forEach(function (li, i) {
            if (!li.photo && kept[i] && library.file.picture(kept[i].photo))
                fields.setPhoto(li, kept[i]);
        });
        fields.suggestAlike();
        if (wall)
            draw();
    });
}

// The form fills once the engine has read the address, or the browser's memory of the last visit.
$('plan').disabled = $('another').disabled = true;
started.then(function (p) {
    planner = p;
    return address.start();
}).then(function (opened) {
    fill(opened || {description: START});
    return keptPhotos().then(function () { return opened; });
}).then(function (opened) {
    around.units(cutting.settings().unit);
    fields.renumber();
    fields.hintLayout();
    working(false);
    if (!(opened && restoreWall(opened)) && opened && opened.opened && opened.description.plan !== '')
        plan();
});
