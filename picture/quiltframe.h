// quiltframe: part of the picture, each layout's geometry: where its blocks lie, the corners of
// their outlines, the setting triangles of a quilt on point, and the room the blocks take.
#ifndef QUILTFRAME_H
#define QUILTFRAME_H

#include <utility>
#include <vector>

#include "quiltplantext.h"

namespace quiltdraw {

inline constexpr int cell_side = 40;  // the side of a square block, in the picture's units
inline constexpr int margin = 10;     // around the drawing

struct Point {
    double x, y;
};

// A corner of a block, in steps of a layout's lattice.
struct Step {
    int across, down;
};

// Where a layout puts its blocks: every corner lies on a lattice, so that the corners that blocks
// share come out as the same numbers. Level squares (the square grid, offset rows and dropped
// columns) step half a block; hexagons, a point at the top and as wide as a square block, step
// half their width across and a quarter of their height down; squares on point, of a square
// block's side, step half their diagonal. A row set half a block along is one step along on every
// lattice, and a column of level squares set half a block lower one step down.
class Frame {
public:
    explicit Frame(int layout);

    bool level() const;   // whether the blocks are level squares
    double tall() const;  // a block's height in its widths
    double side() const;  // the side of a block (of a hexagon, one of its six), which a block size sets on paper

    // The corners of the block in row r and column c, clockwise from the top left or the top.
    std::vector<Step> corners(int r, int c) const;
    Point at(const Step &step) const;
    std::vector<Point> outline(int r, int c) const;

    // The setting triangles of a plan on point: between the points of the outer blocks along each
    // edge, and one at each corner; none for blocks that are not turned.
    std::vector<std::vector<Point>> setting_triangles(const Plan &plan) const;

    // The width and height of the plan's blocks, in whole units, with the sashing and borders.
    std::pair<int, int> extent(const Plan &plan) const;

    // Sets the blocks of the square grid gap units apart, for the sashing, and all of them inset
    // units in from the margin, for the borders; whole units each.
    void surround(int gap, int inset);

private:
    int layout, shape, shift;
    double across, down;  // one step, in the picture's units
    int gap = 0, inset = 0;

    int along(int r) const;  // the steps that row r is set along
    int lower(int c) const;  // the steps that column c of level squares is set lower
};

}  // namespace quiltdraw

#endif
