// quiltsurround: part of the picture, what frames the blocks: the sashing between the blocks of the
// square grid with its cornerstones, and the borders, inner first, each in its fabric: the fill of
// the pattern whose fabric bears its name, the colour that its name is, or a plain colour of its own.
#ifndef QUILTSURROUND_H
#define QUILTSURROUND_H

#include <string>
#include <vector>

#include "quiltcolour.h"
#include "quiltfabrics.h"
#include "quiltfills.h"
#include "quiltwhole.h"

namespace quiltdraw {

// A rectangle of the surround, in the picture's units from the blocks' top left.
struct Band {
    double x, y, width, height;
    Rgb colour;
    std::string title;  // "Border 1, Navy batik"; the legend names the parts
};

// A part of the surround as the legend lists it: its colour and its line.
struct Part {
    Rgb colour;
    std::string label;  // "Sashing, Cream: 1 in"
};

// The surround drawn around the blocks, which a cell of the picture's side is of a finished block.
struct Surround {
    double gap = 0;             // the sashing's width, in the picture's units
    std::vector<double> rings;  // each border's width, inner first
    std::vector<Band> bands;    // from the inside out: the sashing, the cornerstones, the borders
    std::vector<Part> parts;
    std::string finished;  // "Finished quilt: 65 x 65 in", or ""

    double inset() const;  // the borders' width, on one side
};

// The surround of quilt's blocks (block its finished size), of width x height in the picture's
// units without it, where cell is a block's side, rows and columns those of a square grid (0 on
// point, where there is no sashing); the parts' fabrics found among the patterns' by name.
Surround surround_of(const quiltcut::Quilt &quilt, const quiltcut::Surround &given, int cell, int rows, int columns,
                     double width, double height, const Touches &touches, const std::vector<Fill> &fills,
                     const Fabrics &fabrics);

}  // namespace quiltdraw

#endif
