// quiltdraw: the picture's drawing, a quilt plan as SVG text, from the plan, the quilter's fabrics
// and a block size. It reads and writes no files or streams: every outcome comes back as a value.
// The plan's text and the fabrics are read by quiltplantext and quiltfabrics, the fills chosen by
// quiltfills, the shapes placed by quiltframe, the words under them measured by quiltlegend and
// the whole written by quiltwriter; this ties them together.
#ifndef QUILTDRAW_H
#define QUILTDRAW_H

#include <map>
#include <string>

#include "../engine/engine.h"
#include "quiltcolour.h"
#include "quiltfabrics.h"
#include "quiltfills.h"
#include "quiltlegend.h"
#include "quiltplantext.h"
#include "quiltwhole.h"
#include "quiltwords.h"

namespace quiltdraw {

struct Options {
    double block_mm = 0;   // the side of a block on paper (of a hexagon, one of its six sides); 0 fits
                           // the whole picture to a page
    int layout = SQUARE;  // the setting, which gives the blocks' shapes and who touches whom
    std::string note;     // a line under the legend, such as the plan's spread; empty for none
    LegendTable table;
    // the finished size of a block, which sizes the quilt and what frames its blocks: the sashing,
    // the cornerstones and the borders; amount 0 for none, and then no surround
    quiltcut::Length finished{0, quiltcut::Unit::inch};
    quiltcut::Surround surround;
};

struct Drawing {
    std::string svg;      // the picture; empty when error is set
    std::string warning;  // one line when given colours make touching blocks look alike
    Error error;
    std::map<int, Fill> fills;  // each pattern's fill, as the picture shows it, by pattern number
};

// "30mm", "3cm" or "1.5in"; options are left as they were on an error.
Error read_block_size(const std::string &text, Options &options);

// The picture: a shape per block as its setting sews it (a square, a square in offset rows or
// dropped columns, a hexagon with a point at the top, or a square on point with plain setting
// triangles at the edges) in its pattern's fill, titled with its row, column and pattern, the
// number inside; an empty shape for a cell without a block; and a legend. Given colours are kept;
// the other patterns get colours such that no two blocks that touch in the setting share one. A
// fabric's photo is embedded once and fills its pattern's blocks and its legend swatch, with the
// number on a label in the photo's colour. With the finished block size, the legend gives the
// finished quilt's size, and the sashing, cornerstones and borders frame the blocks, each in the
// fill of the pattern whose fabric bears its fabric's name, or in the colour its name is, or in
// a plain colour, and each with its line in the legend. The options' note, UTF-8 text without
// control characters, is a line under the legend and its table.
Drawing draw(const Plan &plan, const Fabrics &fabrics, const Options &options);

// All of the above from text alone, for a caller such as a web page: the plan (its Layout line
// gives the setting, its Spread line the note), a fabrics file's contents (may be empty) and a
// block size (empty to fit a page).
Drawing draw_text(const std::string &plan, const std::string &fabrics, const std::string &size);

}  // namespace quiltdraw

#endif
