// colour.js: colours as the picture compares them: sRGB to CIELAB (D65) and back, the CIEDE2000
// distance (the same numbers as the picture's own), the average colour of a photo's pixels taken
// in CIELAB, and which patterns' fabrics look alike.

// Two fabrics closer than this in CIEDE2000 look alike, as the picture's palette has it.
var APART = 20;
var WHITE = [0.95047, 1, 1.08883];

// Each 8-bit channel's linear light, looked up rather than computed for every pixel.
var LINEAR = [];
for (var i = 0; i < 256; i++) {
    var v = i / 255;
    LINEAR.push(v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4));
}

function lab(r, g, b) {
    var R = LINEAR[r], G = LINEAR[g], B = LINEAR[b];
    var xyz = [(0.4124564 * R + 0.3575761 * G + 0.1804375 * B) / WHITE[0],
               0.2126729 * R + 0.7151522 * G + 0.0721750 * B,
               (0.0193339 * R + 0.1191920 * G + 0.9503041 * B) / WHITE[2]].map(function (t) {
        return t > 216 / 24389 ? Math.cbrt(t) : (24389 / 27 * t + 16) / 116;
    });
    return {l: 116 * xyz[1] - 16, a: 500 * (xyz[0] - xyz[1]), b: 200 * (xyz[1] - xyz[2])};
}

// The sRGB channel, 0 to 255, of a linear light, clipped to the gamut.
function channel(linear) {
    var v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * Math.pow(linear, 1 / 2.4) - 0.055;
    return Math.round(Math.min(1, Math.max(0, v)) * 255);
}

function rgbOf(c) {
    var fy = (c.l + 16) / 116, f = [fy + c.a / 500, fy, fy - c.b / 200];
    var t = f.map(function (x, k) {
        return WHITE[k] * (x > 6 / 29 ? x * x * x : (116 * x - 16) * 27 / 24389);
    });
    return [channel(3.2404542 * t[0] - 1.5371385 * t[1] - 0.4985314 * t[2]),
            channel(-0.9692660 * t[0] + 1.8760108 * t[1] + 0.0415560 * t[2]),
            channel(0.0556434 * t[0] - 0.2040259 * t[1] + 1.0572252 * t[2])];
}

function hex(rgb) {
    return '#' + rgb.map(function (v) { return (v < 16 ? '0' : '') + v.toString(16); }).join('');
}

// '#rrggbb' (any case) as [r, g, b], or null for anything else.
function parse(text) {
    var m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(String(text));
    return m ? [parseInt(m[1], 16), parseInt(m[2], 16), parseInt(m[3], 16)] : null;
}

function toLab(text) {
    var rgb = parse(text);
    return lab(rgb[0], rgb[1], rgb[2]);
}

function fromLab(c) {
    return hex(rgbOf(c));
}

function radians(degrees) {
    return degrees * Math.PI / 180;
}

// The hue angle in degrees, 0 to 360; 0 for a grey, as CIEDE2000 asks.
function hue(a, b) {
    if (a === 0 && b === 0)
        return 0;
    var h = Math.atan2(b, a) * 180 / Math.PI;
    return h < 0 ? h + 360 : h;
}

function pow7(x) {
    return x * x * x * x * x * x * x;
}

// CIEDE2000 as Sharma, Wu and Dalal set it out, with kL = kC = kH = 1.
function ciede2000(x, y) {
    var cMean = (Math.hypot(x.a, x.b) + Math.hypot(y.a, y.b)) / 2;
    var g = 0.5 * (1 - Math.sqrt(pow7(cMean) / (pow7(cMean) + pow7(25))));
    var a1 = x.a * (1 + g), a2 = y.a * (1 + g);
    var c1 = Math.hypot(a1, x.b), c2 = Math.hypot(a2, y.b);
    var h1 = hue(a1, x.b), h2 = hue(a2, y.b);
    var dh = 0;
    if (c1 * c2 !== 0) {
        dh = h2 - h1;
        dh += dh > 180 ? -360 : dh < -180 ? 360 : 0;
    }
    var bigH = 2 * Math.sqrt(c1 * c2) * Math.sin(radians(dh / 2));
    var lMean = (x.l + y.l) / 2, cMean2 = (c1 + c2) / 2, hMean = h1 + h2;
    if (c1 * c2 !== 0)
        hMean = Math.abs(h1 - h2) <= 180 ? hMean / 2 : hMean < 360 ? (hMean + 360) / 2 : (hMean - 360) / 2;
    var t = 1 - 0.17 * Math.cos(radians(hMean - 30)) + 0.24 * Math.cos(radians(2 * hMean)) +
        0.32 * Math.cos(radians(3 * hMean + 6)) - 0.20 * Math.cos(radians(4 * hMean - 63));
    var rotation = 30 * Math.exp(-Math.pow((hMean - 275) / 25, 2));
    var rc = 2 * Math.sqrt(pow7(cMean2) / (pow7(cMean2) + pow7(25)));
    var l50 = (lMean - 50) * (lMean - 50);
    var sl = 1 + 0.015 * l50 / Math.sqrt(20 + l50), sc = 1 + 0.045 * cMean2, sh = 1 + 0.015 * cMean2 * t;
    var rt = -Math.sin(radians(2 * rotation)) * rc;
    var dl = (y.l - x.l) / sl, dc = (c2 - c1) / sc, dhh = bigH / sh;
    return Math.sqrt(dl * dl + dc * dc + dhh * dhh + rt * dc * dhh);
}

// The CIEDE2000 distance between two colours '#rrggbb'.
function distance(x, y) {
    return ciede2000(toLab(x), toLab(y));
}

// The average colour '#rrggbb' of RGBA pixels (a canvas's ImageData.data), taken in CIELAB and
// weighted by each pixel's opacity; '' when no pixel shows at all.
function average(pixels) {
    var sum = {l: 0, a: 0, b: 0}, weight = 0, k;
    for (k = 0; k + 3 < pixels.length; k += 4) {
        var alpha = pixels[k + 3];
        if (alpha === 0)
            continue;
        var c = lab(pixels[k], pixels[k + 1], pixels[k + 2]);
        sum.l += alpha * c.l;
        sum.a += alpha * c.a;
        sum.b += alpha * c.b;
        weight += alpha;
    }
    return weight ? fromLab({l: sum.l / weight, a: sum.a / weight, b: sum.b / weight}) : '';
}

// The pairs [m, n] of pattern numbers (from 1, m < n) whose colours are closer than APART, from
// a list of each pattern's colour '#rrggbb', or '' for a pattern without one to compare.
function alike(colours) {
    var pairs = [], m, n;
    var labs = colours.map(function (c) { return parse(c) ? toLab(c) : null; });
    for (m = 0; m < labs.length; m++)
        for (n = m + 1; n < labs.length; n++)
            if (labs[m] && labs[n] && ciede2000(labs[m], labs[n]) < APART)
                pairs.push([m + 1, n + 1]);
    return pairs;
}

export {APART, toLab, fromLab, distance, average, alike};
