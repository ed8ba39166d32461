// plan: a checked request planned on the engine's planning request: the cells without a block
// and the blocks placed by hand pinned, the other pieces poured in pattern order and row order,
// the draw seeded, then the checks and the search, as the page plans it.
#ifndef PLAN_H
#define PLAN_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../format/quiltfile.h"

namespace quiltplan {

// What the page's JS interface gives for a plan: status "arranged" with grid (rows in the layout's
// shape, pattern numbers from 1, 0 where a cell holds no block) and, where the request asks for a
// spread, its spread; or "impossible", "total" or "nomemory" with reason in the quilter's words,
// and where "impossible", the nearest change that plans in hint, or "".
struct Result {
    std::string status;
    std::uint32_t seed = 0;
    std::vector<std::vector<int>> grid;
    std::string reason, hint;
    std::optional<quiltfile::Spread> spread;
};

// Plans a good request (quiltfile::request_of found nothing wrong with it) from seed.
Result plan(const quiltfile::Request &r, std::uint32_t seed);

}  // namespace quiltplan

#endif
