// plan.cpp: a request planned by the engine, the grid turned between the layout's shape, which the
// quilter sees, and the engine's, where on point every short row has a cell more that is none.
#include "plan.h"

#include <cstdlib>
#include <memory>

#include "../engine/quilt.h"

namespace quiltplan {

namespace {

struct Grids {
    int *quilt = nullptr, *left = nullptr;
    signed char *pinned = nullptr;
    ~Grids()
    {
        std::free(quilt);
        std::free(left);
        std::free(pinned);
    }
};

// The engine's cell of each cell of the layout's shape, in row order.
std::vector<int> engine_cells(const quiltfile::Request &r)
{
    std::vector<int> at;
    for (long row = 0; row < quiltfile::rows_of(r.layout, r.height); row++)
        for (long c = 0; c < quiltfile::row_cells(r.layout, r.width, row); c++)
            at.push_back((int)(row * r.width + c));
    return at;
}

// Puts the cells without a block and the blocks placed by hand into the grid and pins them, counting
// the blocks off their patterns' pieces in left; the cells that the shape leaves out are no cells.
// Gives the cells that hold a block.
long place(Grids &g, const quiltfile::Request &r, const std::vector<int> &at, int size)
{
    long blocks = (long)at.size();
    std::vector<bool> cell((size_t)size, false);
    for (int c : at)
        cell[(size_t)c] = true;
    for (int c = 0; c < size; c++)
        if (!cell[(size_t)c])
            g.quilt[c] = HOLE;
    if (!r.fixed)
        return blocks;
    for (size_t i = 0; i < at.size(); i++) {
        int given = (*r.fixed)[i], c = at[i];
        if (given == 0)
            continue;
        g.pinned[c] = 1;
        g.quilt[c] = given < 0 ? HOLE : given - 1;
        if (given < 0)
            blocks--;
        else
            g.left[given - 1]--;
    }
    return blocks;
}

// Pours the pieces left of each pattern into the cells that are neither pinned nor none, in pattern
// order and row order, never past the grid's end.
void pour(Grids &g, const std::vector<int> &at, const quiltfile::Request &r)
{
    size_t i = 0;
    for (size_t p = 0; p < r.pieces.size(); p++)
        for (int k = 0; k < g.left[p]; k++, i++) {
            while (i < at.size() && g.pinned != nullptr && g.pinned[at[i]])
                i++;
            if (i == at.size())
                return;
            g.quilt[at[i]] = (int)p;
        }
}

}  // namespace

std::string wrong_total(long long blocks, long long total)
{
    auto plural = [](long long n) { return std::to_string(n) + (n == 1 ? " piece" : " pieces"); };
    return "The quilt size is " + std::to_string(blocks) + ", but you specified a total number of " +
           std::to_string(total) + " pieces: " +
           (total < blocks ? plural(blocks - total) + " missing." : plural(total - blocks) + " too many.");
}

Result plan(const quiltfile::Request &r, std::uint32_t seed)
{
    Result out;
    out.seed = seed;
    int n = (int)r.pieces.size(), width = r.width;
    int size = (int)(quiltfile::rows_of(r.layout, r.height) * width);
    long shown = quiltfile::cells_of(r.layout, r.height, r.width);
    std::string nomemory = "not enough memory for a quilt of " + std::to_string(shown) + " blocks.";
    std::vector<int> at = engine_cells(r), family;
    for (size_t f = 0; f < r.families.size(); f++) {
        family.resize((size_t)n, 0);
        for (int p : r.families[f])
            family[(size_t)p - 1] = (int)f + 1;
    }
    Grids g;
    g.quilt = allocate(size);
    g.left = allocate(n);
    if (r.fixed)
        g.pinned = (signed char *)std::calloc((size_t)(size > 0 ? size : 1), 1);
    if (g.quilt == nullptr || g.left == nullptr || (r.fixed && g.pinned == nullptr)) {
        out.status = "nomemory";
        out.reason = nomemory;
        return out;
    }
    long long total = 0;
    for (int p = 0; p < n; p++) {
        total += r.pieces[(size_t)p];
        g.left[p] = r.pieces[(size_t)p];
    }
    long blocks = place(g, r, at, size);
    if (total != blocks) {
        out.status = "total";
        out.reason = wrong_total(blocks, total);
        return out;
    }
    struct rules rules = {r.distance, family.empty() ? nullptr : family.data(), g.pinned, r.layout};
    char why[WHYSIZE];
    if (!feasibleunder(g.quilt, r.pieces.data(), n, size, width, &rules, why)) {
        out.status = "impossible";
        out.reason = std::string("No arrangement is possible: ") + why;
        return out;
    }
    // feasibleunder rejects more blocks placed by hand than pieces, unless it lacked the memory for
    // its checks
    for (int p = 0; p < n; p++)
        if (g.left[p] < 0) {
            out.status = "nomemory";
            out.reason = nomemory;
            return out;
        }
    pour(g, at, r);
    std::srand(seed);
    int status = arrangeunder(g.quilt, n, size, width, &rules);
    if (status == IMPOSSIBLE) {
        unarrangedunder(r.pieces.data(), n, size, width, &rules, why);
        out.status = "impossible";
        out.reason = std::string("No arrangement is possible: ") + why;
        return out;
    }
    if (status != ARRANGED) {
        out.status = "nomemory";
        out.reason = nomemory;
        return out;
    }
    out.status = "arranged";
    size_t i = 0;
    for (long row = 0; width > 0 && row < quiltfile::rows_of(r.layout, r.height); row++) {
        std::vector<int> cells;
        for (long c = 0; c < quiltfile::row_cells(r.layout, width, row); c++, i++)
            cells.push_back(g.quilt[at[i]] == HOLE ? 0 : g.quilt[at[i]] + 1);
        out.grid.push_back(cells);
    }
    return out;
}

}  // namespace quiltplan
