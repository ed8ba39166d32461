// quiltframe: part of the picture, each layout's geometry, from the outline and the shift of its
// blocks as the engine's table of layouts gives them.
#include "quiltframe.h"

#include <algorithm>
#include <cmath>

#include "../engine/engine.h"

namespace quiltdraw {

namespace {

// The setting triangles of a quilt on point with long rows of width blocks and height long rows.
std::vector<std::vector<Step>> triangle_steps(int height, int width)
{
    // The middles of neighbouring blocks in a long row lie two steps apart, and so do those of
    // neighbouring long rows, with the short rows between them; a block reaches one step from its
    // middle each way.
    int right = 2 * width, bottom = 2 * height;
    std::vector<std::vector<Step>> triangles;
    // Each gap between two neighbouring blocks takes one triangle at the top and one at the
    // bottom. For c = 0 the top one runs from (1, 0) to (3, 0), the top points of the first two
    // blocks, and down to (2, 1), where they meet. A width of 1 has no gaps.
    for (int c = 0; c + 1 < width; c++) {
        triangles.push_back({{2 * c + 1, 0}, {2 * c + 3, 0}, {2 * c + 2, 1}});
        triangles.push_back({{2 * c + 1, bottom}, {2 * c + 2, bottom - 1}, {2 * c + 3, bottom}});
    }
    for (int r = 0; r + 1 < height; r++) {
        triangles.push_back({{0, 2 * r + 1}, {1, 2 * r + 2}, {0, 2 * r + 3}});
        triangles.push_back({{right, 2 * r + 1}, {right, 2 * r + 3}, {right - 1, 2 * r + 2}});
    }
    // The corner triangles have legs of one step, half the area of those along the edges.
    triangles.push_back({{0, 0}, {1, 0}, {0, 1}});
    triangles.push_back({{right - 1, 0}, {right, 0}, {right, 1}});
    triangles.push_back({{right, bottom - 1}, {right, bottom}, {right - 1, bottom}});
    triangles.push_back({{0, bottom - 1}, {1, bottom}, {0, bottom}});
    return triangles;
}

}  // namespace

// Members are set in the order the class declares them, not the order written here: shape must
// stay declared before across, and across before down, as each is read by the next.
Frame::Frame(int setting)
    : layout(setting),
      shape(layoutfacts(setting)->outline),
      shift(layoutfacts(setting)->shift),
      across(shape == OUTLINETURNED ? cell_side / std::sqrt(2.0) : cell_side / 2.0),
      down(shape == OUTLINETURNED ? across : shape == OUTLINEHEXAGON ? cell_side / std::sqrt(3.0) / 2 : cell_side / 2.0)
{
}

bool Frame::level() const
{
    return shape == OUTLINESQUARE;
}

double Frame::tall() const
{
    // A hexagon is four steps down and two across: 4 * 11.55 / 40, or about 1.15.
    return shape == OUTLINEHEXAGON ? 2 * down / across : 1;
}

double Frame::side() const
{
    return shape == OUTLINEHEXAGON ? 2 * down : cell_side;
}

int Frame::along(int r) const
{
    return shift == SHIFTROWS ? r % 2 : 0;
}

int Frame::lower(int c) const
{
    return shift == SHIFTCOLUMNS ? c % 2 : 0;
}

std::vector<Step> Frame::corners(int r, int c) const
{
    // Rows of hexagons lie three steps apart though each is four tall, so they interlock: the
    // corners (2, 3) and (1, 4) of block (0, 0) are also corners of the block below it, set one
    // step along.
    if (shape == OUTLINEHEXAGON) {
        int x = 2 * c + along(r), y = 3 * r;
        return {{x + 1, y}, {x + 2, y + 1}, {x + 2, y + 3}, {x + 1, y + 4}, {x, y + 3}, {x, y + 1}};
    }
    // Rows lie one step apart, half a block's height, so that a row set one step along fits
    // between the points of the row above.
    if (shape == OUTLINETURNED) {  // the middle of the block
        int x = 2 * c + 1 + along(r), y = r + 1;
        return {{x, y - 1}, {x + 1, y}, {x, y + 1}, {x - 1, y}};
    }
    int x = 2 * c + along(r), y = 2 * r + lower(c);
    return {{x, y}, {x + 2, y}, {x + 2, y + 2}, {x, y + 2}};
}

Point Frame::at(const Step &step) const
{
    return Point{margin + inset + step.across * across, margin + inset + step.down * down};
}

std::vector<Point> Frame::outline(int r, int c) const
{
    std::vector<Point> out;
    for (const Step &step : corners(r, c)) {
        Point p = at(step);
        // The sashing is added here and not in at(), so block (r, c) moves by c gaps across and r
        // gaps down, and the first row and column stay at the inset.
        out.push_back(Point{p.x + c * gap, p.y + r * gap});
    }
    return out;
}

// Call this before asking for outlines, triangles or the extent, which read both values as they
// stand.
void Frame::surround(int sashing, int borders)
{
    gap = sashing;
    inset = borders;
}

std::vector<std::vector<Point>> Frame::setting_triangles(const Plan &plan) const
{
    std::vector<std::vector<Point>> out;
    if (shape != OUTLINETURNED)
        return out;
    // Reads the first row's length, so a plan on point must have at least one row.
    for (const auto &triangle : triangle_steps(layoutheight(layout, int(plan.size())), int(plan[0].size()))) {
        out.emplace_back();
        for (const Step &step : triangle)
            out.back().push_back(at(step));
    }
    return out;
}

std::pair<int, int> Frame::extent(const Plan &plan) const
{
    // Every cell's corners are looked at, with or without a block, because a row set along or a
    // column set lower can reach farther than the last cell does.
    int most_across = 0, most_down = 0;
    for (size_t r = 0; r < plan.size(); r++)
        for (size_t c = 0; c < plan[r].size(); c++)
            for (const Step &step : corners(int(r), int(c))) {
                most_across = std::max(most_across, step.across);
                most_down = std::max(most_down, step.down);
            }
    int rows = int(plan.size()), columns = plan.empty() ? 0 : int(plan[0].size());
    // Rounds up, so that two turned blocks side by side, 4 * 28.28 = 113.14, take 114 units. The
    // small amount taken off keeps a rounding error just above a whole number from adding a unit.
    // The margin is not included.
    return {int(std::ceil(most_across * across - 1e-9)) + 2 * inset + gap * std::max(columns - 1, 0),
            int(std::ceil(most_down * down - 1e-9)) + 2 * inset + gap * std::max(rows - 1, 0)};
}

}  // namespace quiltdraw
