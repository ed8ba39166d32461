// plan.cpp: a request planned as the page plans it, through the binding's planunder, which pins
// the cells given by hand, pours the other pieces, turns the grid between the layout's shape and
// the engine's, and makes the checks and the search in the dialogue's order.
#include "plan.h"

#include <cstdlib>

#include "../engine/quilt.h"
#include "../web/binding.h"

namespace quiltplan {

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
    int n = (int)r.pieces.size();
    long shown = quiltfile::cells_of(r.layout, r.height, r.width), blocks = shown;
    long long total = 0;
    std::vector<int> family;
    for (size_t f = 0; f < r.families.size(); f++) {
        family.resize((size_t)n, 0);
        for (int p : r.families[f])
            family[(size_t)p - 1] = (int)f + 1;
    }
    int *grid = nullptr;
    char why[WHYSIZE] = "";
    int status = planunder(r.height, r.width, r.pieces.data(), n, seed, r.distance,
                           family.empty() ? nullptr : family.data(), r.fixed ? r.fixed->data() : nullptr, r.layout,
                           0, &grid, why);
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
