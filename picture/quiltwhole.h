// quiltwhole: the whole quilt around its blocks, for the fabric to buy: the sashing between the
// blocks of the square grid with its cornerstones, up to three borders, the binding, the backing and
// the batting, the finished quilt's size, and the most blocks that fit a bed's quilt. Reads and
// writes no files.
#ifndef QUILTWHOLE_H
#define QUILTWHOLE_H

#include <string>
#include <vector>

#include "quiltcut.h"

namespace quiltcut {

inline constexpr int most_borders = 3;

struct Border {
    Length width;
    std::string fabric;  // its name, or none
};

// What frames the blocks: finished widths in any unit, amount 0 for no sashing.
struct Surround {
    Length sashing{0, Unit::inch};
    std::string sashing_fabric;
    bool cornerstones = false;
    std::string cornerstone_fabric;
    std::vector<Border> borders;  // inner first
};

// A width of the surround as quilters write it (read_length), in the block's unit when it gives
// none; what names it in the error.
Error read_width(const std::string &text, const std::string &what, Unit block_unit, Length &width);

// What keeps a surround from framing blocks set as layout, or nothing: sashing and cornerstones
// belong to the square grid, borders to it and to squares on point, and at most three. Where
// given, part is set to what is wrong: "sashing", "cornerstones" or "border" (with the border's
// index from 0 in border).
Error surround_problem(const Surround &surround, int layout, std::string *part = nullptr, int *border = nullptr);

// The finished quilt's width and height, in the block's unit, where its edges are straight (the
// square grid and on point); none elsewhere.
struct Size {
    double width = 0, height = 0;
};
bool finished_size(const Quilt &quilt, const Surround &surround, Size &size);

// The fabric to buy for the blocks (fabric_to_buy), and where the quilt's edges are straight, a row
// each for the sashing, the cornerstones, every border, the binding, the backing and the batting,
// with the finished size; or an error that names what cannot be cut, and where given, the part
// of the surround that it lies in as surround_problem sets it ("" for the blocks).
Error whole_quilt_to_buy(const Quilt &quilt, const Surround &surround, Table &table, std::string *part = nullptr,
                         int *border = nullptr);

// "Finished quilt: 65 x 65 in", its width by its height; "" for a table without the quilt's size.
std::string finished_text(const Table &table);
std::string finished_text(const Size &size, Unit unit);

// The quilts sized for a bed, in inches and in whole centimetres.
struct Bed {
    const char *name;  // "Crib", ...
    int width_in, height_in, width_cm, height_cm;
};
const std::vector<Bed> &beds();
// "Crib, 36 x 52 in", or in centimetres.
std::string bed_text(const Bed &bed, Unit unit);

// The most whole blocks across and down whose quilt, sashing and borders counted in, fits within a
// size (on point, the long rows); or an error on a block that fits no such quilt or a setting
// whose edges are not straight. quilt.block gives the block; the result goes into quilt's height
// and width.
Error blocks_to_fit(const Size &size, Unit unit, const Surround &surround, Quilt &quilt);

}  // namespace quiltcut

#endif
