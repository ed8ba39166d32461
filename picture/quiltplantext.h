// quiltplantext: part of the picture, the plan as text: the grid that quilt prints, in the shape
// of its layout, and the layouts by the names that a plan's text gives them.
#ifndef QUILTPLANTEXT_H
#define QUILTPLANTEXT_H

#include <string>
#include <vector>

#include "quiltwords.h"

namespace quiltdraw {

// Rows of pattern numbers (1 and up), or no_block for a cell without a block, in the shape of its
// setting: all rows of one non-zero length, or on point (ONPOINT) an odd number of rows
// alternately as long as the first and one shorter, a long row first and last.
using Plan = std::vector<std::vector<int>>;
inline constexpr int no_block = 0;

// The most cells of a plan's text, which quiltsvg draws: such as 316 x 316 blocks, a picture of
// some 75 MB.
inline constexpr long long largest_drawn = 100000;

// The settings (SQUARE, OFFSETROWS, OFFSETCOLUMNS, HEXAGONS, ONPOINT, engine/engine.h) by the names
// that a plan's text and the page give them: "square", "offset-rows", "offset-columns",
// "hexagons", "on-point". layout_named leaves setting as it was for a name that is none of these;
// layout_name gives "" for a number that is no setting.
bool layout_named(const std::string &name, int *setting);
std::string layout_name(int setting);

// A plan as quilt prints it: a whole session, whose grid follows "HERE IS YOUR QUILT PATTERN" and
// its line of hyphens, or only the grid lines. Each cell is a pattern number or, where the cell
// holds no block, two blanks; a blank follows every cell, but the last of a row may lack it.
// A line "Layout: NAME" directly before the heading names the plan's setting; the grid is read in
// its shape. layout is, on the way in, the setting of a text that names none (SQUARE for a plan as
// quilt prints it), and on the way out the plan's. When asked, the quilter named layout, and a
// Layout line that names another is an error. A line "Spread: ..." after the grid, as quiltplan
// writes it, goes into note when one is given ("" for a text without it). A plan of more than
// largest_drawn cells is refused as soon as its rows say so. On an error, plan, layout and note
// are left as they were.
Error read_plan(const std::string &text, Plan &plan, int &layout, bool asked = false, std::string *note = nullptr);

}  // namespace quiltdraw

#endif
