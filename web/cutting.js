// cutting.js: the fabric to buy for the plan on show: the finished block size, its unit and the
// fabric's usable width from their fields, what frames the blocks (surround.js), the sums from the
// engine (planner.fabricToBuy, the same as quiltsvg -b), and the table "Fabric to buy" with the
// finished quilt's size and its notes, or what keeps it from being made.

var WIDTHS = {in: '40', cm: '100'};
var MESSAGES = {
    size: 'Give the finished block size as a number, such as 12 1/2, 12.5 or 15 cm.',
    width: 'Give the usable width as a number, such as 42, or leave it empty for the usual one.',
    sashing: 'Give the sashing\'s width as a number, such as 1 or 1 1/2, or leave it empty for none.',
    border: 'Give the border\'s width as a number, such as 3 or 2 1/2.'
};

function $(id) {
    return document.getElementById(id);
}

// The fields and the table's section, with around, the fields of what frames the blocks
// (surround.js's SurroundFields).
function Cutting(around) {
    this.size = $('block-size');
    this.unit = $('unit');
    this.width = $('fabric-width');
    this.section = $('fabric');
    this.around = around;
    // the quilt whose fabric the table shows: {planner, blocks, layout, height, width, names}
    this.quilt = null;
    // the block size and surround of the table on show, which frame its picture; the fields marked
    this.framed = null;
    this.marked = [];
    this.unit.addEventListener('change', this.unitChanged.bind(this));
}

// The fields as the address keeps them: {size, unit, width}, as typed.
Cutting.prototype.settings = function () {
    return {size: this.size.value, unit: this.unit.value, width: this.width.value};
};

Cutting.prototype.fill = function (s) {
    this.size.value = s.size || '';
    this.unit.value = s.unit === 'cm' ? 'cm' : 'in';
    this.width.value = s.width || '';
    this.unitChanged();
};

Cutting.prototype.unitChanged = function () {
    this.width.placeholder = WIDTHS[this.unit.value];
    $('fabric-width-unit').textContent = this.unit.value;
    this.around.units(this.unit.value);
};

// The message at a field, or none.
function note(input, message) {
    if (message)
        input.setAttribute('aria-invalid', 'true');
    else
        input.removeAttribute('aria-invalid');
    $(input.id + '-error').textContent = message;
}

// The finished block size and what frames the blocks for the picture of the plan on show, as the
// planner's picture takes them, while its fabric to buy can be worked out; else null.
Cutting.prototype.frame = function () {
    return this.framed;
};

// The field that an error of the engine names.
Cutting.prototype.fieldOf = function (table) {
    return table.field === 'width' ? this.width : table.field === 'size' ? this.size
        : this.around.fieldOf(table.field, table.index) || this.size;
};

// Shows the fabric to buy for quilt {planner, grid, layout, height, width, names}: the wall's
// grid (its blocks counted here), its setting and size, and the patterns' names.
Cutting.prototype.show = function (quilt) {
    var blocks = [];
    quilt.grid.forEach(function (row) {
        row.forEach(function (p) {
            if (p <= 0)
                return;
            while (blocks.length < p)
                blocks.push(0);
            blocks[p - 1]++;
        });
    });
    this.quilt = {planner: quilt.planner, blocks: blocks, layout: quilt.layout, height: quilt.height,
                  width: quilt.width, names: quilt.names};
    this.update();
};

Cutting.prototype.clear = function () {
    this.quilt = null;
    this.update();
};

// Makes the table afresh from the fields, for the quilt on show.
Cutting.prototype.update = function () {
    var s = this.settings(), q = this.quilt, size = s.size.trim(), width = s.width.trim(), table, field;
    var body = this.section.querySelector('.fabric-table'), said = this.section.querySelector('.fabric-note');
    var around = this.around.surround.settings();
    this.marked.forEach(function (input) { note(input, ''); });
    this.marked = [];
    body.textContent = '';
    said.textContent = '';
    this.framed = null;
    if (!q)
        return;
    if (!size) {
        said.textContent = 'Give the finished block size (under Cutting) to see the fabric to buy.';
        return;
    }
    table = q.planner.fabricToBuy({blocks: q.blocks, layout: q.layout, height: q.height, width: q.width,
                                   size: size, unit: s.unit, usable: width, surround: around});
    if (table.error) {
        field = this.fieldOf(table);
        note(field, /^bad /.test(table.error) ? MESSAGES[table.field] || MESSAGES.size
             : table.error.charAt(0).toUpperCase() + table.error.slice(1) + '.');
        this.marked.push(field);
        said.textContent = 'The fabric to buy cannot be worked out: see the Cutting fields.';
        return;
    }
    this.framed = {size: size, unit: s.unit, surround: around};
    if (table.finished) {
        var finished = document.createElement('p');
        finished.className = 'fabric-finished';
        finished.textContent = unbroken(table.finished);
        body.appendChild(finished);
    }
    body.appendChild(tableOf(table, q.names));
    table.notes.forEach(function (line) {
        var p = document.createElement('p');
        p.className = 'hint';
        p.textContent = line;
        body.appendChild(p);
    });
};

// text with no line break between a number and its fraction or unit ("5 ½ in")
function unbroken(text) {
    return text.replace(/([\d½¼¾⅛⅜⅝⅞]) (?=[½¼¾⅛⅜⅝⅞]|in\b|cm\b|yd\b)/g, '$1\u00a0');
}

// The table's element: a row per pattern (with its fabric's name) and the setting triangles.
function tableOf(table, names) {
    var t = document.createElement('table'), head = t.createTHead().insertRow(), rows = t.createTBody();
    table.headings.forEach(function (h) {
        var th = document.createElement('th');
        th.scope = 'col';
        th.textContent = h;
        head.appendChild(th);
    });
    table.rows.forEach(function (row) {
        var tr = rows.insertRow(), name = row.pattern > 0 ? String(names[row.pattern - 1] || '').trim() : '';
        row.cells.forEach(function (text, i) {
            var cell = document.createElement(i ? 'td' : 'th');
            if (!i)
                cell.scope = 'row';
            // a phone shows each row as a card, each figure under its heading
            cell.dataset.heading = table.headings[i];
            cell.textContent = i || !name ? unbroken(text) : text + ', ' + name;
            tr.appendChild(cell);
        });
    });
    return t;
}

export {Cutting};
