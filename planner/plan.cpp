// plan.cpp: a request planned as the page plans it, on the engine's planning request, which gives
// the plan in the layout's rows.
#include "plan.h"

#include <cstdlib>

#include "../engine/engine.h"

namespace quiltplan {

// Lends the request's arrays to the engine in one flat struct, runs planrequest and turns its
// outcome into a Result: rows of pattern numbers for a plan, otherwise a status word with the
// engine's reason and hint.
Result plan(const quiltfile::Request &r, std::uint32_t seed)
{
    Result out;
    out.seed = seed;
    // Held in a local because q keeps a bare pointer into it until planrequest returns.
    std::vector<int> family = quiltfile::family_of(r);
    struct request q = {r.height, r.width, r.pieces.data(), (int)r.pieces.size(), seed, r.distance,
                        family.empty() ? nullptr : family.data(), r.fixed ? r.fixed->data() : nullptr, r.layout,
                        r.spread, r.twins.empty() ? nullptr : r.twins.data(),
                        r.group.empty() ? nullptr : r.group.data()};
    struct outcome o;
    planrequest(&q, &o);
    if (o.status == ARRANGED) {
        out.status = "arranged";
        std::vector<int> cells(o.grid, o.grid + rowcells(r.layout, r.height, r.width));
        // The engine's grid is freed here, once cells holds the copy that rows_of and spread_of
        // read.
        std::free(o.grid);
        out.grid = quiltfile::rows_of(r, cells);
        if (r.spread > 0)
            out.spread = quiltfile::spread_of(r, cells);
    } else {
        // A status not named in this chain comes out as "nomemory".
        out.status = o.status == IMPOSSIBLE ? "impossible" : o.status == WRONGTOTAL ? "total"
                     : o.status == TOOLARGE ? "toolarge" : o.status == BADREQUEST ? "bad" : "nomemory";
        out.reason = o.why;
        out.hint = o.hint;
    }
    return out;
}

}  // namespace quiltplan
