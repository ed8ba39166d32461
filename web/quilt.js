// quilt.js: the library without the page, as quilt.js's one function quiltLibrary() gives it: a
// description as the page holds it, the engine's JS interface, the worker's side, the design wall,
// colours and the saved quilt's file. The build bundles it with the engine into that function, so
// that the page can hand the whole of it to its workers as source, and node can run it as it is.
import * as describe from './describe.js';
import * as planner from './interface.js';
import {serve} from './worker.js';
import * as wall from './wall.js';
import * as colour from './colour.js';
import * as file from './quiltfile.js';

export {describe, planner, serve, wall, colour, file};
