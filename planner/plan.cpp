// plan.cpp: a request planned as the page plans it, through the binding's planunder, which hands
// it to the engine's planning request.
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
    std::vector<int> family = quiltfile::family_of(r);
    int *grid = nullptr;
    std::vector<char> why((size_t)whysize());
    int status = planunder(r.height, r.width, r.pieces.data(), n, seed, r.distance,
                           family.empty() ? nullptr : family.data(), r.fixed ? r.fixed->data() : nullptr, r.layout,
                           r.spread, &grid, why.data());
    if (status == ARRANGED) {
        out.status = "arranged";
        size_t i = 0;
        for (long row = 0; r.width > 0 && row < quiltfile::rows_of(r.layout, r.height); row++) {
            long cells = quiltfile::row_cells(r.layout, r.width, row);
            out.grid.emplace_back(grid + i, grid + i + cells);
            i += (size_t)cells;
        }
        std::free(grid);
        if (r.spread > 0)
            out.spread = spread_of(r, flat(out.grid));
    } else {
        out.status = status == IMPOSSIBLE ? "impossible" : status == WRONGTOTAL ? "total"
                     : status == TOOLARGE ? "toolarge" : "nomemory";
        out.reason = why.data();
    }
    return out;
}

}  // namespace quiltplan
