// quiltlegend: part of the picture, the words under the blocks and their room: the heading with
// the quilt's size, the legend's lines of patterns in columns, a table such as the fabric to buy
// with its cells wrapped at words, and the note under them all.
#ifndef QUILTLEGEND_H
#define QUILTLEGEND_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "quiltfabrics.h"
#include "quiltplantext.h"

namespace quiltdraw {

// A table drawn under the legend, such as the fabric to buy: its title, rows of cells (the first
// the headings) and lines of notes under them; none when it has no rows.
struct LegendTable {
    std::string title;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> notes;
};

inline constexpr int legend_line = 22;  // the height of a legend line
inline constexpr int swatch = 18;       // the side of a legend's square

// The quilt's size in the words of the legend's heading and the picture's title: "8 x 10 blocks,
// offset rows", "62 blocks on point (5 x 7)".
std::string quilt_size(const Plan &plan, int layout);

// The legend's heading: "Quilt of 8 x 10 hexagons in 5 patterns", and with a block size on paper,
// ", each hexagon 25.4 mm a side".
std::string heading(const std::string &size, size_t patterns, int layout, double block_mm);

// The legend's line of a pattern: "Pattern 1, Navy batik: 12 blocks".
std::string legend_label(int pattern, const Fabrics &fabrics, int blocks);

// The legend, under its heading and the quilt's finished size where it is known, runs down
// columns wide enough for its longest line, as many as fit in room: the patterns, then the parts
// around the blocks (the sashing, the borders).
struct Legend {
    static constexpr int heading_line = 24;  // the height of the heading's line
    std::map<int, int> blocks;                // by pattern
    std::vector<std::string> parts;           // the parts' lines
    bool sized;                               // whether a line gives the finished size
    int column, columns, lines;

    Legend(const Plan &plan, const Fabrics &fabrics, int room, const std::vector<std::string> &parts = {},
           bool sized = false);

    int width() const;
    int height() const;  // with the heading's line and the size's
    int top() const;     // of the first line, below the heading and the size

    // The top left of the kth line's swatch, for a legend whose first line's is at (left, top).
    std::pair<int, int> place(int k, int left, int top) const;
};

// The line under the legend and any table, such as the plan's spread, in the legend's type: its
// width and height in the picture's units (none for no line).
inline constexpr int note_gap = 8;  // between the note and what lies above it
int note_width(const std::string &note);
int note_height(const std::string &note);

// The table under the legend, below a gap and its title: its columns' cells wrapped at words to
// fit room, no column wrapped narrower than narrowest characters; its type's size and line height
// and the gap between its columns, in the picture's units.
class TableLayout {
public:
    static constexpr int font = 12, line = 16, gap = 12, narrowest = 12;
    static constexpr int above = 20, title = 24;  // the gap above the table, and its title's line
    const LegendTable &given;

    TableLayout(const LegendTable &table, int room);

    bool empty() const;
    int width() const;
    int height() const;
    int column_width(size_t i) const;
    int row_height(size_t r) const;
    std::vector<std::string> cell_lines(size_t r, size_t i) const;
    std::vector<std::string> note_lines(const std::string &note) const;

private:
    static constexpr double letter = 7;  // units a character at font size 12, as the legend's
    std::vector<size_t> wrap;            // characters a line, by column

    int columns_width() const;
    size_t wrap_notes() const;
};

}  // namespace quiltdraw

#endif
