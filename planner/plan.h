// plan: a checked request planned on the engine's C interface, in the order that the page's
// binding takes: the cells without a block and the blocks placed by hand pinned, the other
// pieces poured in pattern order and row order, the draw seeded, then the checks and the search.
#ifndef PLAN_H
#define PLAN_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quiltfile.h"

namespace quiltplan {

// How evenly a plan spreads its patterns over its patches of radius steps: the spread figure, none
// where the quilt is too small for a whole patch, and the plan's line on it.
struct Spread {
    int radius = 0;
    std::optional<double> worst;
    std::string line;
};

// What the page's JS interface gives for a plan: status "arranged" with grid (rows in the layout's
// shape, pattern numbers from 1, 0 where a cell holds no block) and, where the request asks for a
// spread, its spread; or "impossible", "total" or "nomemory" with reason in the quilter's words.
struct Result {
    std::string status;
    std::uint32_t seed = 0;
    std::vector<std::vector<int>> grid;
    std::string reason;
    std::optional<Spread> spread;
};

// Plans a good request (quiltfile::request_of found nothing wrong with it) from seed.
Result plan(const quiltfile::Request &r, std::uint32_t seed);

// The spread of a plan of r, its cells in row order over the layout's shape (pattern numbers
// from 1, 0 where a cell holds no block), over r's patches (r.spread from 1). Throws
// std::bad_alloc without the memory for it.
Spread spread_of(const quiltfile::Request &r, const std::vector<int> &cells);

}  // namespace quiltplan

#endif
