// quiltcut: the fabric to buy and cut for a plan: each pattern's squares (or hexagons) at their
// cut size, the strips across the fabric they come from, the yardage, and the fat quarters that
// would do instead, with the setting triangles of a quilt on point. Reads and writes no files.
#ifndef QUILTCUT_H
#define QUILTCUT_H

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quiltcut {

// What is wrong, in one line that names the bad item; empty when all is well.
using Error = std::string;

enum class Unit { inch, cm };

struct Length {
    double amount = 0;
    Unit unit = Unit::inch;
};

// A length as quilters write it: "12", "12.5" or "12,5", "12 1/2", "12½" or "12 ½", and then its
// unit, "in" or "cm", after a blank or none ("5in", "15 cm"); without a unit, in unit where one is
// given. what names the length in the error.
Error read_length(const std::string &text, const std::string &what, Length &length,
                  std::optional<Unit> unit = std::nullopt);

// The usable width of fabric when none is given: 40 in, or 100 cm.
Length default_width(Unit unit);

// A quilt to cut: its blocks per pattern, its setting (engine/engine.h: SQUARE ... ONPOINT) and
// size in blocks (on point, the long rows: height rows of width blocks), the finished side of a
// block (for hexagons, of the hexagon), and the fabric's usable width.
struct Quilt {
    std::map<int, int> blocks;  // by pattern number
    int layout = 0;
    int height = 0, width = 0;
    Length block;
    Length usable;
};

// Sets quilt's blocks, setting and size from a plan's grid: rows of pattern numbers from 1, any
// other number being a cell without a block; on point, long and short rows by turns.
void count_blocks(const std::vector<std::vector<int>> &grid, int layout, Quilt &quilt);

// One size of piece and the strips it is cut from. Lengths are in the table's unit.
struct Cut {
    int pieces = 0;          // squares or hexagons to cut
    double side = 0;         // a square's side, or a hexagon's height across the flats (the strip's)
    double along = 0;        // what a piece takes along the strip: side, or a hexagon's point to point
    int per_strip = 0, strips = 0;
    int per_fat_quarter = 0;  // 0: the piece is larger than a fat quarter
    int fat_quarters = 0;
};

// A row of the table: a pattern's blocks, or (pattern 0) the setting triangles of a quilt on point.
struct Row {
    int pattern = 0;
    int pieces = 0;           // blocks, or triangles
    std::vector<Cut> cuts;    // the squares or hexagons; on point, the side and then the corner triangles
    double height = 0;        // the strips' total height
    int buy = 0;              // eighths of a yard, or centimetres (a multiple of 10)
    int fat_quarters = 0;     // 0 when a piece is larger than a fat quarter
    int sides = 0, corners = 0;  // of the setting triangles
    std::vector<std::string> words;  // a row of the whole quilt around the blocks (quiltwhole): its cells
};

struct Table {
    Unit unit = Unit::inch;
    double block = 0;  // the finished side, in unit
    int layout = 0;
    std::vector<Row> rows;
    double quilt_width = 0, quilt_height = 0;  // the finished quilt's, where quiltwhole has sized it
    std::vector<std::string> quilt_notes;      // quiltwhole's, among the notes
};

// The sums for quilt, or an error that names what keeps a piece from being cut from the width.
Error fabric_to_buy(const Quilt &quilt, Table &table);

// count pieces of side by along (in unit) cut across strips of usable width, with the fat
// quarters that would do instead; and the fabric to buy for strips of a total height, in eighths
// of a yard or centimetres (a multiple of 10).
Cut cut_pieces(int count, double side, double along, double usable, Unit unit);
int buy_of(double height, Unit unit);

// A length's amount in unit.
double amount_in(const Length &length, Unit unit);

// The table as words: the headings, a row of cells per row of the table (the first cell
// "Pattern N" with the pattern's name after a comma when names has one, or "Setting triangles"),
// and the lines to go under it.
std::vector<std::string> headings();
std::vector<std::vector<std::string>> cells(const Table &table, const std::map<int, std::string> &names = {});
std::vector<std::string> notes(const Table &table);

// A length in unit as the table writes it: inches in eighths with fractions ("5 ½ in"), or else
// in decimals ("4.3 in", "13.5 cm"); and eighths of a yard as yards ("1 ⅛ yd").
std::string length_text(double amount, Unit unit);
std::string yards_text(int eighths);

}  // namespace quiltcut

#endif
