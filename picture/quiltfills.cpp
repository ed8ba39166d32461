// quiltfills: part of the picture, the fill of each pattern. While the palette lasts every pattern
// has a colour of its own; past it the graph of touching patterns is coloured greedily (DSATUR),
// and patterns that share a colour are told apart by their cues.
#include "quiltfills.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>
#include <tuple>
#include <unordered_map>

#include "../engine/engine.h"

namespace quiltdraw {

namespace {

const int cues = 4;  // plain, dot, stripes, dot and stripes

// Past this many colours new ones would sit too close to the others to help; patterns then share
// colours more than the cues can tell apart, and the numbers do it.
const size_t most_colours = 48;

const Rgb white{255, 255, 255};

// The colour of every pattern, as an index into colours: the given colours first, then the
// palette colours that stand apart from them, then any colours made for this plan.
struct Colouring {
    std::vector<Rgb> colours;
    std::vector<int> of;  // by pattern index; -1 until chosen
    size_t given = 0;     // colours[0 .. given) are the quilter's

    int add(const Rgb &colour)
    {
        colours.push_back(colour);
        return int(colours.size() - 1);
    }
};

bool apart_from_given(const Colouring &colouring, const Rgb &colour)
{
    for (size_t k = 0; k < colouring.given; k++)
        if (distance(colouring.colours[k], colour) < apart)
            return false;
    return true;
}

// The distances between the colours of a colouring, each worked out once: the greedy colouring
// asks the same few pairs again for every pattern.
class Gaps {
public:
    explicit Gaps(const Colouring &colouring) : colouring_(colouring) {}

    double between(int a, int b)
    {
        auto [at, fresh] = known_.try_emplace((unsigned long long)a << 32 | (unsigned)b, 0.0);
        if (fresh)
            at->second = distance(colouring_.colours[size_t(a)], colouring_.colours[size_t(b)]);
        return at->second;
    }

private:
    const Colouring &colouring_;
    std::unordered_map<unsigned long long, double> known_;
};

// The nearest that a colour comes to the colours of a pattern's neighbours.
double nearest_neighbour(Gaps &gaps, const std::set<int> &neighbour_colours, int colour)
{
    double nearest = HUGE_VAL;
    for (int f : neighbour_colours)
        nearest = std::min(nearest, gaps.between(f, colour));
    return nearest;
}

// The uncoloured patterns in the order the colouring takes them: the one whose neighbours show
// the most colours first, then the one with the most neighbours, then the first; each kept in
// order as its neighbours take their colours.
class Queue {
public:
    Queue(const Touches &touches, const std::vector<std::set<int>> &neighbour_colours, const Colouring &colouring)
        : touches_(touches), neighbour_colours_(neighbour_colours)
    {
        for (size_t p = 0; p < colouring.of.size(); p++)
            if (colouring.of[p] < 0)
                waiting_.insert(key(p));
    }

    bool empty() const { return waiting_.empty(); }

    size_t pop()
    {
        size_t p = std::get<2>(*waiting_.begin());
        waiting_.erase(waiting_.begin());
        return p;
    }

    // An uncoloured pattern before and after a neighbour's colour, new to it, is added to its own.
    void before(size_t p) { waiting_.erase(key(p)); }
    void after(size_t p) { waiting_.insert(key(p)); }

private:
    using Key = std::tuple<long, long, size_t>;
    Key key(size_t p) const
    {
        return Key{-long(neighbour_colours_[p].size()), -long(touches_.near[p].size()), p};
    }

    const Touches &touches_;
    const std::vector<std::set<int>> &neighbour_colours_;
    std::set<Key> waiting_;
};

// Of the colours that no neighbour shows, the least used, and of those the farthest from the
// neighbours' colours; -1 when every colour is taken by a neighbour.
int best_colour(const Colouring &colouring, Gaps &gaps, const std::set<int> &neighbour_colours,
                const std::vector<int> &uses)
{
    int best = -1;
    double best_gap = 0;
    for (int c = int(colouring.given); c < int(colouring.colours.size()); c++) {
        if (neighbour_colours.count(c) || (best >= 0 && uses[size_t(c)] > uses[size_t(best)]))
            continue;
        double gap = nearest_neighbour(gaps, neighbour_colours, c);
        if (best < 0 || uses[size_t(c)] < uses[size_t(best)] || gap > best_gap)
            best = c, best_gap = gap;
    }
    return best;
}

// Colours the graph of touching patterns greedily, the most constrained pattern first (DSATUR),
// in time that grows with the patterns and their touches. A new colour is made when no colour is
// free of the pattern's neighbours, or when every free one already has all the cues in use.
void colour_graph(const Touches &touches, Colouring &colouring)
{
    std::vector<std::set<int>> neighbour_colours(colouring.of.size());
    for (size_t p = 0; p < colouring.of.size(); p++)
        for (size_t q : touches.near[p])
            if (colouring.of[q] >= 0)
                neighbour_colours[p].insert(colouring.of[q]);
    Spread spread;
    spread.take(white);
    for (const Rgb &colour : colouring.colours)
        spread.take(colour);
    std::vector<int> uses(colouring.colours.size());
    Gaps gaps(colouring);
    Queue queue(touches, neighbour_colours, colouring);
    while (!queue.empty()) {
        size_t pick = queue.pop();
        int best = best_colour(colouring, gaps, neighbour_colours[pick], uses);
        if (best < 0 || (uses[size_t(best)] >= cues && colouring.colours.size() < most_colours)) {
            best = colouring.add(spread.next());
            spread.take(colouring.colours.back());
            uses.push_back(0);
        }
        colouring.of[pick] = best;
        uses[size_t(best)]++;
        for (size_t q : touches.near[pick]) {
            if (colouring.of[q] >= 0 || neighbour_colours[q].count(best))
                continue;
            queue.before(q);
            neighbour_colours[q].insert(best);
            queue.after(q);
        }
    }
}

Colouring choose_colours(const Touches &touches, const Fabrics &fabrics)
{
    Colouring colouring;
    colouring.of.assign(touches.patterns.size(), -1);
    for (size_t p = 0; p < touches.patterns.size(); p++) {
        auto given = fabrics.find(touches.patterns[p]);
        if (given == fabrics.end())
            continue;
        auto same = std::find(colouring.colours.begin(), colouring.colours.end(), given->second.colour);
        colouring.of[p] = same != colouring.colours.end() ? int(same - colouring.colours.begin())
                                                          : colouring.add(given->second.colour);
    }
    colouring.given = colouring.colours.size();
    for (const Rgb &colour : palette())
        if (apart_from_given(colouring, colour))
            colouring.add(colour);
    std::vector<size_t> rest;
    for (size_t p = 0; p < touches.patterns.size(); p++)
        if (colouring.of[p] < 0)
            rest.push_back(p);
    // while the palette lasts every pattern has a colour of its own, in the palette's order
    if (rest.size() <= colouring.colours.size() - colouring.given) {
        for (size_t k = 0; k < rest.size(); k++)
            colouring.of[rest[k]] = int(colouring.given + k);
        return colouring;
    }
    colour_graph(touches, colouring);
    return colouring;
}

}  // namespace

Touches::Touches(const Plan &plan, int layout)
{
    std::vector<int> cells;  // in the layout's rows, as the engine counts them
    for (const auto &line : plan)
        cells.insert(cells.end(), line.begin(), line.end());
    std::copy_if(cells.begin(), cells.end(), std::back_inserter(patterns), [](int v) { return v != no_block; });
    std::sort(patterns.begin(), patterns.end());
    patterns.erase(std::unique(patterns.begin(), patterns.end()), patterns.end());
    near.resize(patterns.size());
    int height = layoutheight(layout, int(plan.size())), width = int(plan[0].size());
    std::vector<int> out(size_t(layoutreach(layout, 1)));
    for (int a = 0; a < int(cells.size()); a++)
        if (cells[size_t(a)] != no_block)
            for (int k = 0, n = layoutaround(layout, height, width, 1, a, out.data()); k < n; k++)
                if (int b = cells[size_t(out[size_t(k)])]; b != no_block && b != cells[size_t(a)])
                    link(index(cells[size_t(a)]), index(b));
}

size_t Touches::index(int pattern) const
{
    return size_t(std::lower_bound(patterns.begin(), patterns.end(), pattern) - patterns.begin());
}

void Touches::link(size_t a, size_t b)
{
    near[a].insert(b);
    near[b].insert(a);
}

std::vector<Fill> choose_fills(const Touches &touches, const Fabrics &fabrics)
{
    Colouring colouring = choose_colours(touches, fabrics);
    std::vector<Fill> fills;
    std::vector<int> shared(colouring.colours.size());
    for (size_t p = 0; p < colouring.of.size(); p++) {
        int f = colouring.of[p];
        auto given = fabrics.find(touches.patterns[p]);
        bool photo = given != fabrics.end() && !given->second.photo.empty();
        fills.push_back(Fill{colouring.colours[size_t(f)], shared[size_t(f)]++ % cues, photo});
    }
    return fills;
}

std::string alike_warning(const Touches &touches, const Fabrics &fabrics)
{
    int alike = 0, a = 0, b = 0;
    double closest = HUGE_VAL;
    for (size_t p = 0; p < touches.patterns.size(); p++)
        for (size_t q : touches.near[p]) {
            auto x = fabrics.find(touches.patterns[p]), y = fabrics.find(touches.patterns[q]);
            if (q < p || x == fabrics.end() || y == fabrics.end())
                continue;
            double d = distance(x->second.colour, y->second.colour);
            if (d >= apart)
                continue;
            alike++;
            if (d < closest)
                closest = d, a = x->first, b = y->first;
        }
    if (alike == 0)
        return "";
    const Rgb &ca = fabrics.at(a).colour, &cb = fabrics.at(b).colour;
    std::ostringstream line;
    line << "patterns " << a << " and " << b << " touch and ";
    if (ca == cb)
        line << "have the same colour " << hex(ca);
    else
        line << "their colours " << hex(ca) << " and " << hex(cb) << " look alike (" << tenths(closest)
             << " apart in CIEDE2000, less than " << apart << ")";
    if (alike > 1)
        line << "; " << alike - 1 << " more such pair" << (alike > 2 ? "s" : "");
    return line.str();
}

}  // namespace quiltdraw
