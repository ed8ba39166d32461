// library.js: the page's quilt.js loaded into node as it is, so that node runs the page's own wasm.
'use strict';
const fs = require('fs');
const path = require('path');

const PAGE = path.join(__dirname, '..', '..', 'build', 'web');

// The library of quilt.js in folder: {describe, planner, serve}.
function library(folder = PAGE) {
    const file = path.join(folder, 'quilt.js');
    const source = fs.readFileSync(file, 'utf8');
    // the engine's loader looks for node's require and __dirname, which a module has as locals
    return new Function('require', '__dirname', '__filename', source + '\nreturn quiltLibrary();')(
        require, folder, file);
}

module.exports = {library, PAGE};
