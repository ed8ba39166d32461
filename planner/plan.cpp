// plan.cpp: a request planned as the page plans it, through the binding's planunder, which pins
// the cells given by hand, pours the other pieces, turns the grid between the layout's shape and
// the engine's, and makes the checks and the search in the dialogue's order.
#include "plan.h"

#include <cstdlib>
#include <new>

#include "../engine/quilt.h"
#include "../web/binding.h"

namespace quiltplan {

namespace {

std::vector<int> flat(const std::vector<std::vector<int>> &grid)
{
    std::vector<int> cells;
    for (const std::vector<int> &row : grid)
        cells.insert(cells.end(), row.begin(), row.end());
    return cells;
}

}  // namespace

std::string wrong_total(long long blocks, long long total)
{
    auto plural = [](long long n) { return std::to_string(n) + (n == 1 ? " piece" : " pieces"); };
    return "The quilt size is " + std::to_string(blocks) + ", but you specified a total number of " +
           std::to_string(total) + " pieces: " +
           (total < blocks ? plural(blocks - total) + " missing." : plural(total - blocks) + " too many.");
}

Spread spread_of(const quiltfile::Request &r, const std::vector<int> &cells)
{
    std::vector<int> family = quiltfile::family_of(r);
    double worst = spreadof(cells.data(), r.height, r.width, r.layout, family.empty() ? nullptr : family.data(),
                            (int)r.pieces.size(), r.spread);
    if (worst < -1)
        throw std::bad_alloc();
    Spread out;
    out.radius = r.spread;
    if (worst >= 0)
        out.worst = worst;
    out.line = spreadtext(r.layout, r.spread, worst);
    return out;
}

Result plan(const quiltfile::Request &r, std::uint32_t seed)
{
    Result out;
    out.seed = seed;
    int n = (int)r.pieces.size();
    long shown = quiltfile::cells_of(r.layout, r.height, r.width), blocks = shown;
    long long total = 0;
    std::vector<int> family = quiltfile::family_of(r);
    int *grid = nullptr;
    char why[WHYSIZE] = "";
    int status = planunder(r.height, r.width, r.pieces.data(), n, seed, r.distance,
                           family.empty() ? nullptr : family.data(), r.fixed ? r.fixed->data() : nullptr, r.layout,
                           r.spread, &grid, why);
    if (status == ARRANGED) {
        out.status = "arranged";
        size_t i = 0;
        for (long row = 0; r.width > 0 && row < quiltfile::rows_of(r.layout, r.height); row++) {
            std::vector<int> cells;
            for (long c = 0; c < quiltfile::row_cells(r.layout, r.width, row); c++, i++)
                cells.push_back(grid[i] == HOLE ? 0 : grid[i] + 1);
            out.grid.push_back(cells);
        }
        std::free(grid);
        if (r.spread > 0)
            out.spread = spread_of(r, flat(out.grid));
    } else if (status == IMPOSSIBLE) {
        out.status = "impossible";
        out.reason = std::string("No arrangement is possible: ") + why;
    } else if (status == WRONGTOTAL) {
        for (int p : r.pieces)
            total += p;
        for (size_t i = 0; r.fixed && i < r.fixed->size(); i++)
            blocks -= (*r.fixed)[i] < 0;
        out.status = "total";
        out.reason = wrong_total(blocks, total);
    } else {
        out.status = "nomemory";
        out.reason = "not enough memory for a quilt of " + std::to_string(shown) + " blocks.";
    }
    return out;
}

}  // namespace quiltplan
