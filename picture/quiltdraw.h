// quiltdraw: the picture's drawing, a quilt plan as SVG text, from the plan, the quilter's fabrics
// and a block size. It reads and writes no files or streams: every outcome comes back as a value.
#ifndef QUILTDRAW_H
#define QUILTDRAW_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../engine/quilt.h"
#include "quiltcolour.h"

namespace quiltdraw {

// What is wrong, in one line that names the bad item; empty when all is well.
using Error = std::string;

// Rows of pattern numbers (1 and up), or no_block for a cell without a block, in the shape of its
// setting: all rows of one non-zero length, or on point (ONPOINT) an odd number of rows
// alternately as long as the first and one shorter, a long row first and last.
using Plan = std::vector<std::vector<int>>;
inline constexpr int no_block = 0;

// The settings (SQUARE, OFFSETROWS, OFFSETCOLUMNS, HEXAGONS, ONPOINT, engine/quilt.h) by the names
// that a plan's text and the page give them: "square", "offset-rows", "offset-columns",
// "hexagons", "on-point". layout_named leaves setting as it was for a name that is none of these;
// layout_name gives "" for a number that is no setting.
bool layout_named(const std::string &name, int *setting);
std::string layout_name(int setting);

struct Fabric {
    Rgb colour;         // with a photo, the photo's average colour
    std::string name;   // may be empty
    std::string photo;  // empty, or a square photo as a data URI, a JPEG or PNG in base64
};

using Fabrics = std::map<int, Fabric>;  // by pattern number

// A table drawn under the legend, such as the fabric to buy: its title, rows of cells (the first
// the headings) and lines of notes under them; none when it has no rows.
struct LegendTable {
    std::string title;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> notes;
};

struct Options {
    double block_mm = 0;   // the side of a block on paper (of a hexagon, one of its six sides); 0 fits
                           // the whole picture to a page
    int layout = SQUARE;  // the setting, which gives the blocks' shapes and who touches whom
    std::string note;     // a line under the legend, such as the plan's spread; empty for none
    LegendTable table;
};

struct Drawing {
    std::string svg;      // the picture; empty when error is set
    std::string warning;  // one line when given colours make touching blocks look alike
    Error error;
};

// Each reader leaves its output as it was when it returns an error.

// A plan as quilt prints it: a whole session, whose grid follows "HERE IS YOUR QUILT PATTERN" and
// its line of hyphens, or only the grid lines. Each cell is a pattern number or, where the cell
// holds no block, two blanks; a blank follows every cell, but the last of a row may lack it.
// A line "Layout: NAME" directly before the heading names the plan's setting; the grid is read in
// its shape. layout is, on the way in, the setting of a text that names none (SQUARE for a plan as
// quilt prints it), and on the way out the plan's. When asked, the quilter named layout, and a
// Layout line that names another is an error. A line "Spread: ..." after the grid, as quiltplan
// writes it, goes into note when one is given ("" for a text without it).
Error read_plan(const std::string &text, Plan &plan, int &layout, bool asked = false, std::string *note = nullptr);

// Reads the photo that a fabrics file names into a fabric: its photo and its colour.
using PhotoReader = std::function<Error(const std::string &path, Fabric &fabric)>;

// Whether a word of a fabrics file in place of a colour names a photo: it is no colour, and it
// ends in .png, .jpg or .jpeg (in any case) or holds a '/'.
bool photo_path(const std::string &word);

// Lines "NUMBER COLOUR NAME", the name optional ("1 navy Navy batik"); blank lines and lines that
// start with '#' are skipped. Adds to fabrics, replacing what they held for the same patterns.
// With photos, a photo's path may stand in place of the colour ("3 photos/moss.jpg Moss batik").
Error read_fabrics(const std::string &text, Fabrics &fabrics, const PhotoReader &photos = nullptr);

// "1=navy,2=#C04000,3=#fc0": sets those patterns' colours in place of any photos, and keeps any
// names they have.
Error read_colours(const std::string &list, Fabrics &fabrics);

// "30mm", "3cm" or "1.5in".
Error read_block_size(const std::string &text, Options &options);

// The picture: a shape per block as its setting sews it (a square, a square in offset rows or
// dropped columns, a hexagon with a point at the top, or a square on point with plain setting
// triangles at the edges) in its pattern's fill, titled with its row, column and pattern, the
// number inside; an empty shape for a cell without a block; and a legend. Given colours are kept;
// the other patterns get colours such that no two blocks that touch in the setting share one. A fabric's photo is embedded once and fills its
// pattern's blocks and its legend swatch, with the number on a label in the photo's colour. The
// options' note, UTF-8 text without control characters, is a line under the legend and its table.
Drawing draw(const Plan &plan, const Fabrics &fabrics, const Options &options);

// All of the above from text alone, for a caller such as a web page: the plan (its Layout line
// gives the setting, its Spread line the note), a fabrics file's contents (may be empty) and a block size (empty to fit a
// page).
Drawing draw_text(const std::string &plan, const std::string &fabrics, const std::string &size);

}  // namespace quiltdraw

#endif
