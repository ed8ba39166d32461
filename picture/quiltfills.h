// quiltfills: part of the picture, the fill of each pattern: a colour and a cue, chosen so that
// no two patterns whose blocks touch share both, the quilter's own colours and photos kept.
#ifndef QUILTFILLS_H
#define QUILTFILLS_H

#include <set>
#include <string>
#include <vector>

#include "quiltcolour.h"
#include "quiltfabrics.h"
#include "quiltplantext.h"

namespace quiltdraw {

// The patterns of a plan, in order, and for each the indices of the patterns it touches in its
// layout, as the engine tells. A cell without a block touches nothing.
struct Touches {
    std::vector<int> patterns;
    std::vector<std::set<size_t>> near;

    Touches(const Plan &plan, int layout);

    size_t index(int pattern) const;  // of a pattern in patterns

private:
    void link(size_t a, size_t b);
};

// The cues that tell apart patterns of one colour, as bits: plain, a dot, stripes, or both.
inline constexpr int cue_dot = 1, cue_stripes = 2;

// A pattern's fill: its colour (a photo's average colour, for its label), its cue, and whether
// its blocks show the fabric's photo.
struct Fill {
    Rgb colour;
    int cue;
    bool photo;
};

// Every pattern's fill, by pattern index. Given colours are kept; the other patterns get colours
// such that no two that touch share one, as long as there are colours to spare, and patterns
// that share a colour take plain, dot, stripes, and both, in turn.
std::vector<Fill> choose_fills(const Touches &touches, const Fabrics &fabrics);

// One line on the given colours of touching patterns that look alike: the closest pair, and how
// many more there are; empty when there are none.
std::string alike_warning(const Touches &touches, const Fabrics &fabrics);

}  // namespace quiltdraw

#endif
