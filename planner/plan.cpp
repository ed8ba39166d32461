// plan.cpp: a request planned as the page plans it, through the binding's planunder, which hands
// it to the engine's planning request.
#include "plan.h"

#include <cstdlib>

#include "../engine/quilt.h"
#include "../web/binding.h"

namespace quiltplan {

Result plan(const quiltfile::Request &r, std::uint32_t seed)
{
    Result out;
    out.seed = seed;
    int n = (int)r.pieces.size();
    std::vector<int> family;
    for (size_t f = 0; f < r.families.size(); f++) {
        family.resize((size_t)n, 0);
        for (int p : r.families[f])
            family[(size_t)p - 1] = (int)f + 1;
    }
    int *grid = nullptr;
    std::vector<char> why((size_t)whysize());
    int status = planunder(r.height, r.width, r.pieces.data(), n, seed, r.distance,
                           family.empty() ? nullptr : family.data(), r.fixed ? r.fixed->data() : nullptr, r.layout,
                           0, &grid, why.data());
    if (status == ARRANGED) {
        out.status = "arranged";
        size_t i = 0;
        for (long row = 0; r.width > 0 && row < quiltfile::rows_of(r.layout, r.height); row++) {
            long cells = quiltfile::row_cells(r.layout, r.width, row);
            out.grid.emplace_back(grid + i, grid + i + cells);
            i += (size_t)cells;
        }
        std::free(grid);
    } else {
        out.status = status == IMPOSSIBLE ? "impossible" : status == WRONGTOTAL ? "total"
                     : status == TOOLARGE ? "toolarge" : "nomemory";
        out.reason = why.data();
    }
    return out;
}

}  // namespace quiltplan
