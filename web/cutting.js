// cutting.js: the fabric to buy for the plan on show: the finished block size, its unit and the
// fabric's usable width from their fields, the sums from the engine (planner.fabricToBuy, the
// same as quiltsvg -b), and the table "Fabric to buy" with its notes, or what keeps it from being made.

var WIDTHS = {in: '40', cm: '100'};
var MESSAGES = {
    size: 'Give the finished block size as a number, such as 5 or 4.5.',
    width: 'Give the usable width as a number, such as 42, or leave it empty for the usual one.'
};

function $(id) {
    return document.getElementById(id);
}

// The fields and the table's section.
function Cutting() {
    this.size = $('block-size');
    this.unit = $('unit');
    this.width = $('fabric-width');
    this.section = $('fabric');
    // the quilt whose fabric the table shows: {planner, blocks, layout, height, width, names}
    this.quilt = null;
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
};

// The message at a field, or none.
function note(input, message) {
    if (message)
        input.setAttribute('aria-invalid', 'true');
    else
        input.removeAttribute('aria-invalid');
    $(input.id + '-error').textContent = message;
}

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
    var s = this.settings(), q = this.quilt, size = s.size.trim(), width = s.width.trim(), table;
    var body = this.section.querySelector('.fabric-table'), said = this.section.querySelector('.fabric-note');
    note(this.size, '');
    note(this.width, '');
    body.textContent = '';
    said.textContent = '';
    if (!q)
        return;
    if (!size) {
        said.textContent = 'Give the finished block size (under Cutting) to see the fabric to buy.';
        return;
    }
    table = q.planner.fabricToBuy({blocks: q.blocks, layout: q.layout, height: q.height, width: q.width,
                                   size: size + s.unit, usable: width ? width + s.unit : ''});
    if (table.error) {
        note(table.field === 'width' ? this.width : this.size,
             /^bad /.test(table.error) ? MESSAGES[table.field]
             : table.error.charAt(0).toUpperCase() + table.error.slice(1) + '.');
        said.textContent = 'The fabric to buy cannot be worked out: see the Cutting fields.';
        return;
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
