// images.js: test pictures made here rather than kept as files: a PNG written with node's zlib.
'use strict';
const zlib = require('zlib');

const CRC = Array.from({length: 256}, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++)
        c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});

function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes)
        c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
    const head = Buffer.alloc(4), tail = Buffer.alloc(4), body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    head.writeUInt32BE(data.length);
    tail.writeUInt32BE(crc32(body));
    return Buffer.concat([head, body, tail]);
}

// A width x height RGB PNG whose pixel at (x, y) is colour(x, y), [r, g, b].
function png(width, height, colour) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header.set([8, 2, 0, 0, 0], 8);  // 8 bits a channel, RGB, no interlace
    const rows = [];
    for (let y = 0; y < height; y++) {
        rows.push(0);  // no filter
        for (let x = 0; x < width; x++)
            rows.push(...colour(x, y));
    }
    return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
        chunk('IDAT', zlib.deflateSync(Buffer.from(rows))), chunk('IEND', Buffer.alloc(0))]);
}

function dataURI(bytes, type = 'image/png') {
    return `data:${type};base64,${bytes.toString('base64')}`;
}

module.exports = {png, dataURI};
