// surround.js: what frames the blocks, for the fabric to buy and the picture: the sashing, the
// cornerstones and up to three borders, and the quilt's size from a bed. Surround holds the
// entries as typed, apart from the page; SurroundFields draws them as fields in their box, and
// turns what the quilter does there into Surround's moves and the page's hooks.

var MOST_BORDERS = 3;

function text(v) {
    return v === undefined || v === null ? '' : String(v);
}

// The entries: the sashing's width and fabric, whether there are cornerstones and their fabric,
// and the borders, inner first, each {width, fabric}.
function Surround(s) {
    this.fill(s || {});
}

Surround.prototype.fill = function (s) {
    this.sashingWidth = text(s.sashingWidth);
    this.sashingFabric = text(s.sashingFabric);
    this.cornerstones = s.cornerstones === true;
    this.cornerstoneFabric = text(s.cornerstoneFabric);
    this.borders = (Array.isArray(s.borders) ? s.borders : []).slice(0, MOST_BORDERS).map(function (b) {
        return {width: text(b && b.width), fabric: text(b && b.fabric)};
    });
};

// The entries as the address and the engine take them.
Surround.prototype.settings = function () {
    return {sashingWidth: this.sashingWidth, sashingFabric: this.sashingFabric, cornerstones: this.cornerstones,
            cornerstoneFabric: this.cornerstoneFabric,
            borders: this.borders.map(function (b) { return {width: b.width, fabric: b.fabric}; })};
};

Surround.prototype.canAddBorder = function () {
    return this.borders.length < MOST_BORDERS;
};

Surround.prototype.addBorder = function () {
    if (this.canAddBorder())
        this.borders.push({width: '', fabric: ''});
};

Surround.prototype.removeBorder = function (k) {
    this.borders.splice(k, 1);
};

// --- the fields ---

function element(tag, attributes, children) {
    var e = document.createElement(tag);
    Object.keys(attributes || {}).forEach(function (key) {
        if (key === 'text')
            e.textContent = attributes[key];
        else
            e.setAttribute(key, attributes[key]);
    });
    (children || []).forEach(function (child) { e.appendChild(child); });
    return e;
}

// A line of the form: a labelled text field, with its unit for a length, its hint and message.
function textField(id, label, options) {
    var described = id + '-error' + (options.hint ? ' ' + id + '-hint' : '');
    var input = element('input', {id: id, autocomplete: 'off', 'aria-describedby': described});
    var parts = [element('label', {for: id, text: label}), input];
    if (options.fabric)
        input.setAttribute('list', 'surround-fabrics');
    if (options.length)
        parts.push(element('span', {class: 'surround-unit'}));
    if (options.hint)
        parts.push(element('span', {class: 'hint', id: id + '-hint', text: options.hint}));
    parts.push(element('span', {class: 'error', id: id + '-error'}));
    return element('p', {class: 'field'}, parts);
}

// The fields of surround in box, with hooks: changed() after a border is added or removed,
// fit(k) when the quilter chooses the kth bed's size, and beds(unit) the beds' sizes in a unit.
function SurroundFields(box, surround, hooks) {
    this.box = box;
    this.surround = surround;
    this.hooks = hooks;
    this.unit = 'in';
    this.beds = [];
    this.build();
}

SurroundFields.prototype.build = function () {
    var self = this, s = this.surround;
    var cornerstones = element('input', {type: 'checkbox', id: 'cornerstones',
                                         'aria-describedby': 'cornerstones-error'});
    this.bed = element('select', {id: 'bed', 'aria-describedby': 'bed-said bed-error bed-hint'});
    this.bedSaid = element('span', {id: 'bed-said', 'aria-live': 'polite'});
    this.list = element('ol', {id: 'borders', class: 'borders', 'aria-label': 'Borders'});
    this.add = element('button', {type: 'button', id: 'add-border', text: 'Add border'});
    this.box.textContent = '';
    [
        element('p', {class: 'field'}, [element('label', {for: 'bed', text: 'Quilt size'}), this.bed,
            element('span', {class: 'hint', id: 'bed-hint',
                             text: 'Fills Height and Width with the most whole blocks of the finished size that ' +
                                   'fit, sashing and borders counted in.'}),
            this.bedSaid, element('span', {class: 'error', id: 'bed-error'})]),
        textField('sashing-width', 'Sashing width', {length: true,
            hint: 'Strips between the blocks of the square setting; leave it empty for none.'}),
        textField('sashing-fabric', 'Sashing fabric', {fabric: true}),
        element('p', {class: 'field'}, [cornerstones, element('label', {for: 'cornerstones', text: 'Cornerstones'}),
            element('span', {class: 'error', id: 'cornerstones-error'})]),
        textField('cornerstone-fabric', 'Cornerstone fabric', {fabric: true}),
        this.list,
        element('p', {class: 'tools'}, [this.add]),
        element('datalist', {id: 'surround-fabrics'})
    ].forEach(function (part) { self.box.appendChild(part); });
    this.box.addEventListener('input', this.typed.bind(this));
    this.add.addEventListener('click', function () {
        s.addBorder();
        self.showBorders();
        self.box.querySelector('#border-' + s.borders.length + '-width').focus();
        self.hooks.changed();
    });
    this.list.addEventListener('click', function (event) {
        var button = event.target.closest('.remove');
        if (!button)
            return;
        s.removeBorder(Number(button.dataset.k));
        self.showBorders();
        (s.borders.length ? self.list.querySelector('.remove') : self.add).focus();
        self.hooks.changed();
    });
    this.bed.addEventListener('change', function () {
        if (self.bed.value !== '')
            self.hooks.fit(Number(self.bed.value));
    });
    this.show();
};

// Takes an entry typed into Surround.
SurroundFields.prototype.typed = function (event) {
    var t = event.target, s = this.surround, border = /^border-(\d+)-(width|fabric)$/.exec(t.id);
    if (t.id === 'sashing-width')
        s.sashingWidth = t.value;
    else if (t.id === 'sashing-fabric')
        s.sashingFabric = t.value;
    else if (t.id === 'cornerstones')
        s.cornerstones = t.checked;
    else if (t.id === 'cornerstone-fabric')
        s.cornerstoneFabric = t.value;
    else if (border)
        s.borders[Number(border[1]) - 1][border[2]] = t.value;
};

// Shows Surround's entries afresh, as after it was filled.
SurroundFields.prototype.show = function () {
    var s = this.surround;
    this.box.querySelector('#sashing-width').value = s.sashingWidth;
    this.box.querySelector('#sashing-fabric').value = s.sashingFabric;
    this.box.querySelector('#cornerstones').checked = s.cornerstones;
    this.box.querySelector('#cornerstone-fabric').value = s.cornerstoneFabric;
    this.showBorders();
};

SurroundFields.prototype.showBorders = function () {
    var self = this;
    this.list.textContent = '';
    this.surround.borders.forEach(function (b, k) {
        var n = k + 1, width = textField('border-' + n + '-width', 'Border ' + n + ' width', {length: true});
        var fabric = textField('border-' + n + '-fabric', 'Border ' + n + ' fabric', {fabric: true});
        var remove = element('button', {type: 'button', class: 'remove', 'data-k': String(k),
                                        text: 'Remove border ' + n});
        width.querySelector('input').value = b.width;
        fabric.querySelector('input').value = b.fabric;
        self.list.appendChild(element('li', {}, [width, fabric, remove]));
    });
    this.add.disabled = !this.surround.canAddBorder();
    this.units(this.unit);
};

// The unit of the lengths, shown beside each width and in the beds' sizes.
SurroundFields.prototype.units = function (unit) {
    this.unit = unit;
    this.box.querySelectorAll('.surround-unit').forEach(function (span) { span.textContent = unit; });
    this.bedNames(this.hooks.beds(unit));
};

// The beds' quilts to choose from, in the lengths' unit ('Crib, 36 x 52 in', ...).
SurroundFields.prototype.bedNames = function (names) {
    var self = this, chosen = this.bed.value;
    this.bed.textContent = '';
    this.bed.appendChild(element('option', {value: '', text: 'Choose a bed’s size'}));
    names.forEach(function (name, k) { self.bed.appendChild(element('option', {value: String(k), text: name})); });
    this.bed.value = chosen;
};

// What came of the size chosen: a line on it, or a message at the choice.
SurroundFields.prototype.sayBed = function (said, error) {
    this.bedSaid.textContent = said;
    this.box.querySelector('#bed-error').textContent = error;
    if (error)
        this.bed.setAttribute('aria-invalid', 'true');
    else
        this.bed.removeAttribute('aria-invalid');
};

// The patterns' fabrics, offered in the fabric fields.
SurroundFields.prototype.fabrics = function (names) {
    var list = this.box.querySelector('#surround-fabrics'), seen = {};
    list.textContent = '';
    names.forEach(function (name) {
        var n = text(name).trim();
        if (n && !seen[n.toLowerCase()]) {
            seen[n.toLowerCase()] = true;
            list.appendChild(element('option', {value: n}));
        }
    });
};

// The field of the page's fabric to buy that an error of the engine names ('sashing',
// 'cornerstones' or 'border' with its index from 0), or null.
SurroundFields.prototype.fieldOf = function (field, index) {
    var id = field === 'sashing' ? 'sashing-width' : field === 'cornerstones' ? 'cornerstones'
        : field === 'border' ? 'border-' + (index + 1) + '-width' : '';
    return id ? this.box.querySelector('#' + id) : null;
};

export {Surround, SurroundFields, MOST_BORDERS};
