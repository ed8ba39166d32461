// quiltwriter: part of the picture, the SVG writer: a picture laid out, written as SVG text, each
// block a shape in its pattern's fill with its cue, title and number, and the words under them.
#ifndef QUILTWRITER_H
#define QUILTWRITER_H

#include <string>
#include <vector>

#include "quiltfabrics.h"
#include "quiltfills.h"
#include "quiltframe.h"
#include "quiltlegend.h"
#include "quiltplantext.h"
#include "quiltsurround.h"

namespace quiltdraw {

// A picture laid out: what it shows, and where, in the picture's units.
struct Sheet {
    const Plan &plan;
    const Fabrics &fabrics;
    const Touches &touches;
    const std::vector<Fill> &fills;  // by pattern index
    const Frame &frame;
    const Legend &legend;
    const TableLayout &table;
    const Surround &surround;
    std::string size, heading, note;      // the quilt's size in words, the legend's heading, the note
    int width, height;
    double mm;                            // millimetres a unit on paper
    int legend_top, table_top, note_top;  // where the legend's heading, the table and the note start
};

std::string svg_of(const Sheet &sheet);

}  // namespace quiltdraw

#endif
