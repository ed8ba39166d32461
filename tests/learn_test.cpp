// Tests of the learning search on its own, through learn.h: its verdicts against exhaustive
// search, every arrangement of small descriptions found one by one (with symmetry broken, one of
// each family), and every clause it learns checked against arrangements known to exist, which no
// learned clause may rule out.
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../engine/engine.h"
#include "../engine/search.h"
#include "../engine/layout.h"
#include "../engine/learn.h"
#include "exhaustive.h"

namespace {

static_assert(OPENCELL == FREE && HOLECELL == HOLE, "the tests' cells are the layout's");

// q under today's rule: twins more than 1 apart, no cell held for good.
Ruled today(const Quilt &q)
{
    return Ruled{q.height, q.width, 1, {}, q.pieces};
}

// Whether q holds any cell for good, a hole or a block.
bool held(const Ruled &q)
{
    return std::any_of(q.cells.begin(), q.cells.end(), [](int v) { return v != OPENCELL; });
}

// A learning search for q.
struct learn *learner(const Ruled &q, int options, wide room = LEARNROOM)
{
    struct layout lay;
    layoutof(&lay, q.kind, q.height * q.width, q.width, q.distance, q.cells.empty() ? nullptr : q.cells.data());
    return learnnew(q.pieces.data(), (int)q.pieces.size(), &lay, options, room);
}

// Every arrangement of the pieces, by exhaustive search in row order; stops past most of them.
void every(const Quilt &q, std::vector<int> &grid, std::vector<int> &left, int i,
           std::vector<std::vector<int>> &out, size_t most)
{
    if (out.size() > most)
        return;
    if (i == (int)grid.size()) {
        out.push_back(grid);
        return;
    }
    for (size_t p = 0; p < left.size(); p++) {
        if (left[p] == 0 || !fits(grid.data(), q.width, i, (int)p))
            continue;
        grid[i] = (int)p;
        left[p]--;
        every(q, grid, left, i + 1, out, most);
        left[p]++;
        grid[i] = -1;
    }
}

std::vector<std::vector<int>> arrangements(const Quilt &q, size_t most)
{
    std::vector<std::vector<int>> out;
    std::vector<int> grid(q.height * q.width, -1), left = q.pieces;
    every(q, grid, left, 0, out, most);
    return out;
}

// What a learned clause is checked against: the arrangements that it must not rule out.
struct Judge {
    struct learn *l;
    const std::vector<std::vector<int>> *known;
    const std::vector<char> *excluded;  // per known arrangement: ruled out on purpose
    long clauses, wrong;
};

// Whether literal lit holds in the arrangement grid: cell and block literals worked out here, and
// the variables that the search adds to count with as their meaning gives them.
bool holds(const struct learn *l, int lit, const std::vector<int> &grid)
{
    int c, p, yes;
    bool is;
    int kind = learnliteral(l, lit, &c, &p, &yes);
    if (kind == LEARNAUX)
        return learnholds(l, lit, grid.data());
    if (kind == LEARNCELL) {
        is = grid[c] == p;
    } else {
        std::vector<int> cells(grid.size());
        int n = learnblock(l, c, cells.data());
        is = false;
        for (int k = 0; k < n; k++)
            is = is || grid[cells[k]] == p;
    }
    EXPECT_EQ(yes ? is : !is, (bool)learnholds(l, lit, grid.data()));
    return yes ? is : !is;
}

void judge(void *context, const int *lits, int n)
{
    Judge *j = (Judge *)context;
    j->clauses++;
    for (size_t g = 0; g < j->known->size(); g++) {
        if (j->excluded && (*j->excluded)[g])
            continue;
        bool kept = false;
        for (int k = 0; k < n && !kept; k++)
            kept = holds(j->l, lits[k], (*j->known)[g]);
        if (!kept)
            j->wrong++;
    }
}

// The learning search alone, to the end: ARRANGED or IMPOSSIBLE, with its grid.
int decide(const Ruled &q, std::vector<int> &grid, Judge *j = nullptr, int options = 0, wide room = LEARNROOM)
{
    int size = q.height * q.width;
    struct learn *l = learner(q, options, room);
    EXPECT_NE(l, nullptr);
    if (l == nullptr)
        return -1;
    if (j) {
        j->l = l;
        learnwatch(l, judge, j);
    }
    grid.assign(size, 0);
    int found;
    while ((found = learnrun(l, 1L << 24, grid.data())) < 0)
        ;
    learnfree(l);
    return found;
}

TEST(Learn, AgreesWithExhaustiveSearchOnEverySmallDescription)
{
    // every way to share out the blocks of the quilts of up to 24 blocks, with no check before;
    // with symmetry broken too, the counts taken in a turned order, so that peers need not be
    // neighbours in it; and with the blocks that hold each pattern counted
    int described = 0;
    for (int options : {0, LEARNHOLDS, LEARNPEERS, LEARNMIRRORS, LEARNPEERS | LEARNMIRRORS | LEARNHOLDS})
        for (int height = 1; height <= 10; height++)
            for (int width = 1; width <= 10 && height * width <= 24; width++) {
                std::vector<std::vector<int>> all;
                std::vector<int> part;
                partitions(height * width, ((height + 1) / 2) * ((width + 1) / 2) + 1, part, all);
                for (std::vector<int> pieces : all) {
                    if (options)
                        std::rotate(pieces.begin(), pieces.begin() + 1, pieces.end());
                    Quilt q{height, width, pieces};
                    std::vector<int> grid(height * width, -1), left = pieces;
                    bool possible = exists(q, grid, left, 0);
                    int verdict = decide(today(q), grid, nullptr, options);
                    ASSERT_EQ(verdict, possible ? ARRANGED : IMPOSSIBLE)
                        << height << " x " << width << " " << testing::PrintToString(pieces)
                        << " options " << options;
                    if (possible) {
                        ASSERT_TRUE(keeps(today(q), grid)) << height << " x " << width << " " << testing::PrintToString(pieces);
                    }
                    described++;
                }
            }
    EXPECT_GT(described, 4000);
}

// The arrangements of q that the search finds one by one, each ruled out in turn until none is
// left, in the order found; every clause learned on the way is judged against those of judged
// that it has not found yet.
std::vector<std::vector<int>> onebyone(const Ruled &q, int symmetry, const std::vector<std::vector<int>> &judged,
                                       Judge &j)
{
    int size = q.height * q.width;
    std::map<std::vector<int>, size_t> number;
    for (size_t g = 0; g < judged.size(); g++)
        number[judged[g]] = g;
    std::vector<char> excluded(judged.size(), 0);
    std::vector<std::vector<int>> found;
    struct learn *l = learner(q, symmetry);
    EXPECT_NE(l, nullptr);
    if (l == nullptr)
        return found;
    j = Judge{l, &judged, &excluded, 0, 0};
    learnwatch(l, judge, &j);
    std::vector<int> grid(size);
    for (;;) {
        int verdict;
        while ((verdict = learnrun(l, 1L << 24, grid.data())) < 0)
            ;
        if (verdict == IMPOSSIBLE)
            break;
        found.push_back(grid);
        if (number.count(grid))
            excluded[number[grid]] = 1;
        if (!learnexclude(l, grid.data())) {
            ADD_FAILURE() << "no room to rule out an arrangement";
            break;
        }
    }
    learnfree(l);
    j.known = nullptr;
    j.excluded = nullptr;
    return found;
}

TEST(Learn, DecidesInEveryRoomItTakes)
{
    // in less room the search writes fewer counts as counters, and in too little it refuses; in
    // every room that it takes its verdict must stand. Both descriptions have counts that allow
    // from none to a few dozen events, so that the steps down drop their counters a few at a time
    const std::pair<Quilt, int> cases[] = {
        {{9, 13, {32, 30, 28, 20, 7}}, ARRANGED},
        {{17, 5, {27, 22, 19, 12, 3, 2}}, IMPOSSIBLE},
    };
    for (const auto &[q, verdict] : cases) {
        int rooms = 0;
        for (wide room = LEARNROOM;; room -= room / 3, rooms++) {
            struct learn *l = learner(today(q), LEARNHOLDS, room);
            if (l == nullptr)
                break;
            learnfree(l);
            std::vector<int> grid;
            ASSERT_EQ(decide(today(q), grid, nullptr, LEARNHOLDS, room), verdict) << q.height << " x " << q.width << " in " << room;
            if (verdict == ARRANGED) {
                ASSERT_TRUE(keeps(today(q), grid)) << "in " << room;
            }
        }
        EXPECT_GT(rooms, 5) << q.height << " x " << q.width;
    }
}

// Every small description with up to 2000 arrangements, and all of them by exhaustive search.
void small(std::vector<std::pair<Quilt, std::vector<std::vector<int>>>> &out)
{
    for (int height = 1; height <= 6; height++)
        for (int width = 1; width <= 6 && height * width <= 16; width++) {
            std::vector<std::vector<int>> all;
            std::vector<int> part;
            partitions(height * width, ((height + 1) / 2) * ((width + 1) / 2), part, all);
            for (const std::vector<int> &pieces : all) {
                Quilt q{height, width, pieces};
                std::vector<std::vector<int>> known = arrangements(q, 2000);
                if (!known.empty() && known.size() <= 2000)
                    out.push_back({q, known});
            }
        }
}

TEST(Learn, FindsEveryArrangementOneByOne)
{
    // the search must find every arrangement, each once, and none of its learned clauses may
    // rule out one not found yet; with the blocks that hold each pattern counted or not
    std::vector<std::pair<Quilt, std::vector<std::vector<int>>>> descriptions;
    small(descriptions);
    long clauses = 0;
    for (int options : {0, LEARNHOLDS})
        for (const auto &[q, known] : descriptions) {
            Judge j;
            std::vector<std::vector<int>> found = onebyone(today(q), options, known, j);
            std::map<std::vector<int>, int> times;
            for (const std::vector<int> &grid : found) {
                ASSERT_TRUE(keeps(today(q), grid)) << q.height << " x " << q.width << " " << testing::PrintToString(q.pieces);
                ASSERT_EQ(++times[grid], 1) << "the same arrangement twice";
            }
            std::vector<std::vector<int>> sorted = known;
            std::sort(sorted.begin(), sorted.end());
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, sorted) << q.height << " x " << q.width << " " << testing::PrintToString(q.pieces)
                                     << " options " << options;
            EXPECT_EQ(j.wrong, 0) << q.height << " x " << q.width << " " << testing::PrintToString(q.pieces)
                                  << " options " << options;
            clauses += j.clauses;
        }
    printf("%zu descriptions, %ld clauses learned\n", descriptions.size(), clauses);
    EXPECT_GT(descriptions.size(), 100u);
    EXPECT_GT(clauses, 1000) << "too few clauses learned to tell";
}

// Every renaming of the patterns that keeps their counts and the blocks held for good: new[p] for
// each pattern p.
std::vector<std::vector<int>> renamings(const Ruled &q)
{
    std::vector<std::vector<int>> out{{}};
    std::vector<char> named(q.pieces.size(), 0);
    for (size_t p = 0; p < q.pieces.size(); p++)
        out[0].push_back((int)p);
    for (size_t first = 0; first < q.pieces.size(); first++) {
        if (named[first])
            continue;
        std::vector<int> group;
        for (size_t p = first; p < q.pieces.size(); p++)
            if (p == first || peers(q, (int)first, (int)p)) {
                group.push_back((int)p);
                named[p] = 1;
            }
        std::vector<std::vector<int>> more;
        for (const std::vector<int> &r : out) {
            std::vector<int> to = group;
            do {
                std::vector<int> next = r;
                for (size_t k = 0; k < group.size(); k++)
                    next[group[k]] = to[k];
                more.push_back(next);
            } while (std::next_permutation(to.begin(), to.end()));
        }
        out = more;
    }
    return out;
}

// The arrangements that differ from grid by a renaming that keeps counts and the blocks held for
// good (with LEARNPEERS) and by a mirror image (with LEARNMIRRORS, where q holds no cell for good),
// grid among them, each as often as it comes out.
std::vector<std::vector<int>> family(const std::vector<int> &grid, const Ruled &q, int symmetry)
{
    std::vector<std::vector<int>> names = renamings(q), out;
    if (!(symmetry & LEARNPEERS))
        names.resize(1);
    for (int g = 0; g < ((symmetry & LEARNMIRRORS) && !held(q) && q.kind == SQUARE ? 4 : 1); g++)
        for (const std::vector<int> &to : names) {
            std::vector<int> image(grid.size());
            for (int c = 0; c < (int)grid.size(); c++) {
                int r = c / q.width, col = c % q.width;
                int v = grid[(g & 2 ? q.height - 1 - r : r) * q.width + (g & 1 ? q.width - 1 - col : col)];
                image[c] = v < 0 ? v : to[v];
            }
            out.push_back(image);
        }
    return out;
}

TEST(Learn, WithSymmetryBrokenFindsOneOfEachFamily)
{
    // the arrangements that differ by a renaming of patterns of equal counts or by a mirror image
    // make a family, and with that symmetry broken the search must find one arrangement of each
    // family, and with peers in order alone only one; it must leave out a quarter at least of all
    // arrangements; searched again, none of its learned clauses may rule out one of those not
    // found yet
    std::vector<std::pair<Quilt, std::vector<std::vector<int>>>> descriptions;
    small(descriptions);
    for (int symmetry : {LEARNPEERS, LEARNMIRRORS, LEARNPEERS | LEARNMIRRORS}) {
        long clauses = 0, families = 0, arrangements = 0;
        for (const auto &[q, known] : descriptions) {
            std::vector<std::vector<int>> kin = family(known[0], today(q), symmetry);
            if (std::all_of(kin.begin(), kin.end(), [&](const std::vector<int> &g) { return g == known[0]; }))
                continue;
            Judge j;
            std::vector<std::vector<int>> found = onebyone(today(q), symmetry, {}, j);
            std::map<std::vector<int>, int> times;
            for (const std::vector<int> &grid : found) {
                ASSERT_TRUE(keeps(today(q), grid)) << q.height << " x " << q.width << " " << testing::PrintToString(q.pieces);
                kin = family(grid, today(q), symmetry);
                for (const std::vector<int> &other : std::set<std::vector<int>>(kin.begin(), kin.end()))
                    times[other]++;
            }
            for (const std::vector<int> &grid : known) {
                ASSERT_GE(times[grid], 1) << q.height << " x " << q.width << " " << testing::PrintToString(q.pieces)
                                          << " symmetry " << symmetry;
                if (symmetry == LEARNPEERS) {
                    ASSERT_EQ(times[grid], 1) << q.height << " x " << q.width << " " << testing::PrintToString(q.pieces);
                }
            }
            EXPECT_EQ(times.size(), known.size());
            onebyone(today(q), symmetry, found, j);
            EXPECT_EQ(j.wrong, 0) << q.height << " x " << q.width << " " << testing::PrintToString(q.pieces)
                                  << " symmetry " << symmetry;
            clauses += j.clauses;
            families += (long)found.size();
            arrangements += (long)known.size();
        }
        printf("symmetry %d: %ld of %ld arrangements found, %ld clauses learned\n", symmetry, families, arrangements,
               clauses);
        EXPECT_GT(families, 100);
        EXPECT_LT(4 * families, 3 * arrangements) << "the symmetry is hardly broken";
        EXPECT_GT(clauses, 1000) << "too few clauses learned to tell";
    }
}

// A random arrangement of up to p patterns whose pattern 0, when tight is set, takes every cell in
// an even row and an even column: as many as it can hold, so that the rest sit near their bounds.
std::vector<int> colouring(int height, int width, int p, bool tight, std::mt19937 &gen)
{
    for (;;) {
        std::vector<int> grid(height * width, -1);
        bool stuck = false;
        for (int i = 0; i < height * width && !stuck; i++) {
            if (tight && i / width % 2 == 0 && i % width % 2 == 0) {
                grid[i] = 0;
                continue;
            }
            std::vector<int> free;
            for (int v = tight ? 1 : 0; v < p; v++)
                if (fits(grid.data(), width, i, v) &&
                    !(tight && i / width % 2 == 1 && i + width < height * width && i % width % 2 == 0 && v == 0))
                    free.push_back(v);
            if (free.empty())
                stuck = true;
            else
                grid[i] = free[gen() % free.size()];
        }
        if (!stuck)
            return grid;
    }
}

// What a description prints as in a failure.
std::string told(const Ruled &q)
{
    return std::to_string(q.height) + " x " + std::to_string(q.width) + " at " + std::to_string(q.distance) + " " +
           testing::PrintToString(q.pieces) + " cells " + testing::PrintToString(q.cells) +
           (q.kind != SQUARE ? " on setting " + std::to_string(q.kind) : "");
}

// Decides q, made from the arrangement made, under options: it must be arranged, and no clause
// learned on the way may rule out made. The clauses learned are added to clauses.
void keepsmade(const Ruled &q, const std::vector<int> &made, int options, long &clauses)
{
    std::vector<std::vector<int>> known{made};
    Judge j{nullptr, &known, nullptr, 0, 0};
    std::vector<int> grid;
    ASSERT_EQ(decide(q, grid, &j, options), ARRANGED) << told(q);
    ASSERT_TRUE(keeps(q, grid)) << told(q);
    EXPECT_EQ(j.wrong, 0) << told(q);
    clauses += j.clauses;
}

TEST(Learn, NeverRulesOutAKnownArrangement)
{
    // descriptions made from an arrangement, some with one pattern at its bound: the search must
    // find one, and no clause that it learns on the way may rule out the arrangement it came from;
    // half of the searches count the blocks that hold each pattern
    std::mt19937 gen(20100620);
    long clauses = 0;
    for (int n = 0; n < 150; n++) {
        int height = 3 + gen() % 12, width = 3 + gen() % 12, p = 4 + gen() % 4;
        std::vector<int> made = colouring(height, width, p, n % 2 == 0, gen);
        std::vector<int> pieces(p, 0), number(p, -1);
        for (int v : made)
            pieces[v]++;
        // the patterns that appear, renumbered from 0
        Quilt q{height, width, {}};
        for (int v = 0; v < p; v++)
            if (pieces[v] > 0) {
                number[v] = (int)q.pieces.size();
                q.pieces.push_back(pieces[v]);
            }
        for (int &v : made)
            v = number[v];
        keepsmade(today(q), made, n / 2 % 2 ? LEARNHOLDS : 0, clauses);
        if (HasFatalFailure())
            return;
    }
    printf("%ld clauses learned\n", clauses);
    EXPECT_GT(clauses, 100) << "too few clauses learned to tell";
}

TEST(Learn, TakesTheArrangementItIsGivenWithoutAConflict)
{
    // every variable's first value comes from the arrangement, the counters' too, so the search
    // walks straight to it; a counter started against it would run into conflicts. With symmetry
    // broken it walks to the arrangement renamed and mirrored to fit, so among the arrangements
    // are ones of four patterns by the parity of row and column, in any naming, whose counts are
    // equal on even sides
    std::mt19937 gen(1062010);
    std::vector<std::pair<int, std::vector<int>>> made;  // width, arrangement
    for (int n = 0; n < 60; n++) {
        int height = 3 + gen() % 14, width = 3 + gen() % 14, p = 4 + gen() % 4;
        made.push_back({width, colouring(height, width, p, n % 2 == 0, gen)});
    }
    for (int n = 0; n < 20; n++) {
        int height = 2 + gen() % 10, width = 2 + gen() % 10;
        std::vector<int> name{0, 1, 2, 3}, grid;
        std::shuffle(name.begin(), name.end(), gen);
        for (int c = 0; c < height * width; c++)
            grid.push_back(name[c / width % 2 * 2 + c % width % 2]);
        made.push_back({width, grid});
    }
    for (int symmetry : {0, LEARNPEERS, LEARNPEERS | LEARNMIRRORS | LEARNHOLDS})
        for (auto [width, grid] : made) {
            int size = (int)grid.size(), height = size / width, p = *std::max_element(grid.begin(), grid.end()) + 1;
            std::vector<int> pieces, number(p, -1), count(p, 0);
            for (int v : grid)
                count[v]++;
            for (int v = 0; v < p; v++)
                if (count[v] > 0) {
                    number[v] = (int)pieces.size();
                    pieces.push_back(count[v]);
                }
            for (int &v : grid)
                v = number[v];
            struct learn *l = learner(Ruled{height, width, 1, {}, pieces}, symmetry, (wide)1 << 26);
            ASSERT_NE(l, nullptr);
            learnphase(l, grid.data());
            std::vector<int> found(size, -1);
            wide figures[4];
            EXPECT_EQ(learnrun(l, (wide)1 << 30, found.data()), ARRANGED);
            learnstats(l, figures);
            EXPECT_EQ(figures[0], 0) << height << " x " << width << " " << testing::PrintToString(pieces)
                                     << " symmetry " << symmetry;
            std::vector<std::vector<int>> kin = family(grid, Ruled{height, width, 1, {}, pieces}, symmetry);
            EXPECT_NE(std::find(kin.begin(), kin.end(), found), kin.end());
            learnfree(l);
        }
}

// ---- the quilter's rules: a distance, holes, and blocks held for good ----

// A description made from a random arrangement of a quilt of height x width at distance d on a
// setting (the grid's rows, on point), which comes back in made: a hole where a draw of 1000 falls
// below holes, and on point at the end of each short row; in the other cells, in row order, a
// class drawn from those of no block within the distance among the first p, or a new one where
// none is left. When tight, class 0 first takes every cell d + 1 rows and columns apart from the
// first that it can, and no other. Of the blocks, those where a draw falls below pins are held for
// good. The classes that end up with no block are left out.
Ruled madeup(int height, int width, int d, int holes, int pins, int p, bool tight, std::mt19937 &gen,
             std::vector<int> &made, int kind = SQUARE)
{
    Ruled q{height, width, d, std::vector<int>(height * width, OPENCELL), {}, kind};
    made.assign(height * width, OPENCELL);
    for (int &v : made)
        if ((int)(gen() % 1000) < holes)
            v = HOLECELL;
    for (int i = 0; i < height * width; i++)
        if (cellof(q, i) == HOLECELL)
            made[i] = HOLECELL;
    int classes = p;
    for (int i = 0; i < height * width; i++) {
        if (made[i] == HOLECELL)
            continue;
        if (tight && i / width % (d + 1) == 0 && i % width % (d + 1) == 0 && apart(q, made, i, 0)) {
            made[i] = 0;
            continue;
        }
        std::vector<int> free;
        for (int v = tight ? 1 : 0; v < classes; v++)
            if (apart(q, made, i, v))
                free.push_back(v);
        made[i] = free.empty() ? classes++ : free[gen() % free.size()];
    }
    std::vector<int> count(classes, 0), number(classes, -1);
    for (int v : made)
        if (v >= 0)
            count[v]++;
    for (int v = 0; v < classes; v++)
        if (count[v] > 0) {
            number[v] = (int)q.pieces.size();
            q.pieces.push_back(count[v]);
        }
    for (int i = 0; i < height * width; i++) {
        if (made[i] >= 0)
            made[i] = number[made[i]];
        q.cells[i] = made[i] == HOLECELL || (int)(gen() % 1000) < pins ? made[i] : OPENCELL;
    }
    return q;
}

// q with one piece moved from a class to the largest, where the first keeps a piece and its
// blocks held for good: often a description that no arrangement fits.
Ruled moved(Ruled q, std::mt19937 &gen)
{
    int p = (int)q.pieces.size(), from = (int)(gen() % p);
    int to = (int)(std::max_element(q.pieces.begin(), q.pieces.end()) - q.pieces.begin());
    int keep = std::max(1, (int)std::count(q.cells.begin(), q.cells.end(), from));
    if (from != to && q.pieces[from] > keep) {
        q.pieces[from]--;
        q.pieces[to]++;
    }
    return q;
}

// The learning search under options decides q as can says, and a plan it gives keeps the rules.
void decidedunder(const Ruled &q, bool can, int options)
{
    std::vector<int> grid;
    ASSERT_EQ(decide(q, grid, nullptr, options), can ? ARRANGED : IMPOSSIBLE) << told(q) << " options " << options;
    if (can) {
        ASSERT_TRUE(keeps(q, grid)) << told(q);
    }
}

// The learning search decides q as can says, with and without its counts' own variables and
// symmetry broken, the pieces turned round by one where the options differ; a plan keeps the rules.
void decidesas(const Ruled &q, bool can)
{
    for (int options : {0, LEARNHOLDS, LEARNPEERS | LEARNMIRRORS | LEARNHOLDS}) {
        Ruled turned = q;
        if (options)
            std::rotate(turned.pieces.begin(), turned.pieces.begin() + 1, turned.pieces.end());
        decidedunder(turned, can, options);
    }
}

TEST(Learn, AgreesWithExhaustiveSearchAtLongerDistances)
{
    // every way to share out the blocks of the quilts of up to 5 x 6 at distance 2 and 5 x 5 at 3
    // (5 x 6 there takes the exhaustive search minutes) among classes of at most one more than a
    // split into squares of distance + 1 holds; with symmetry broken, the counts taken in a turned
    // order: the joint counts over the shifted splits must never rule out an arrangement
    int described = 0, possible = 0;
    for (int d : {2, 3})
        for (int height = 1; height <= 5; height++)
            for (int width = 1; width <= 6 && height * width <= (d == 2 ? 30 : 25); width++) {
                int s = d + 1, most = ((height + s - 1) / s) * ((width + s - 1) / s);
                std::vector<std::vector<int>> all;
                std::vector<int> part;
                partitions(height * width, most + 1, part, all);
                for (const std::vector<int> &pieces : all) {
                    bool can = arrangeable(Ruled{height, width, d, {}, pieces});
                    decidesas(Ruled{height, width, d, {}, pieces}, can);
                    described++;
                    possible += can;
                }
            }
    printf("%d descriptions, %d of them arranged\n", described, possible);
    EXPECT_GT(possible, 500);
    EXPECT_GT(described - possible, 500);
}

TEST(Learn, AgreesWithExhaustiveSearchWithHolesAndHeldBlocks)
{
    // descriptions made from arrangements with holes and blocks held for good, at distances 1 to
    // 3, half of them with one to three pieces moved, so that many cannot be arranged
    std::mt19937 gen(20262412);
    const int options[] = {0, LEARNHOLDS, LEARNPEERS | LEARNMIRRORS | LEARNHOLDS};
    int possible = 0, impossible = 0;
    for (int n = 0; n < 4000; n++) {
        std::vector<int> made;
        int height = 1 + gen() % 5, width = 1 + gen() % 6, d = 1 + gen() % 3;
        Ruled q = madeup(height, width, d, 150 * (gen() % 3), 120 * (gen() % 3), 2 + gen() % 4, n % 3 == 0, gen, made);
        if (q.pieces.empty())
            continue;
        for (int k = n % 2 ? 1 + n / 2 % 3 : 0; k > 0; k--)
            q = moved(q, gen);
        bool can = arrangeable(q);
        decidedunder(q, can, options[n % 3]);
        (can ? possible : impossible)++;
    }
    printf("%d arranged, %d impossible\n", possible, impossible);
    EXPECT_GT(possible, 500);
    EXPECT_GT(impossible, 300);
}

TEST(Learn, DecidesWhatHolesAndHeldBlocksDecide)
{
    // each verdict is the exhaustive search's too
    const int F = OPENCELL, H = HOLECELL;
    const struct {
        const char *what;
        Ruled q;
        int verdict;
    } cases[] = {
        {"two held twins within the distance", {1, 4, 2, {0, F, 0, F}, {2, 1, 1}}, IMPOSSIBLE},
        {"two held twins just beyond it", {1, 4, 2, {0, F, F, 0}, {2, 1, 1}}, ARRANGED},
        {"a held block in the corner that the four of a class need", {3, 3, 1, {1, F, F, F, F, F, F, F, F}, {4, 2, 2, 1}}, IMPOSSIBLE},
        {"the same with the corner open", {3, 3, 1, {}, {4, 2, 2, 1}}, ARRANGED},
        {"held blocks that leave a class no cell apart", {2, 5, 2, {F, F, 1, F, F, F, F, F, F, 1}, {2, 2, 2, 2, 2}}, IMPOSSIBLE},
        {"every cell held, in order", {2, 2, 1, {0, 1, 2, 3}, {1, 1, 1, 1}}, ARRANGED},
        {"every cell held, twins touching", {2, 3, 1, {0, 1, 2, 3, 0, 1}, {2, 2, 1, 1}}, IMPOSSIBLE},
        {"seven pairs on 3 x 5 at 2: the middle column needs three singles", {3, 5, 2, {}, {2, 2, 2, 2, 2, 2, 2, 1}}, IMPOSSIBLE},
        {"the middle column holes, six pairs fit", {3, 5, 2, {F, F, H, F, F, F, F, H, F, F, F, F, H, F, F}, {2, 2, 2, 2, 2, 2}}, ARRANGED},
        {"2 x 3 at 1 takes no class thrice", {2, 3, 1, {}, {2, 2, 2}}, IMPOSSIBLE},
        {"with its middle column holes it takes two pairs", {2, 3, 1, {F, H, F, F, H, F}, {2, 2}}, ARRANGED},
        {"twins across a hole, beyond the distance", {1, 3, 1, {F, H, F}, {2}}, ARRANGED},
        {"twins across a hole, within it: a hole touches nothing but keeps its place", {1, 3, 2, {F, H, F}, {2}}, IMPOSSIBLE},
        {"a block of the split all holes holds nothing", {3, 6, 2, {F, F, F, H, H, H, F, F, F, H, H, H, F, F, F, H, H, H}, {2, 2, 2, 1, 1, 1}}, IMPOSSIBLE},
        {"holes but for one cell", {2, 2, 1, {H, H, F, H}, {1}}, ARRANGED},
    };
    for (const auto &[what, q, verdict] : cases) {
        ASSERT_EQ(arrangeable(q), verdict == ARRANGED) << what;
        for (int options : {0, LEARNPEERS | LEARNMIRRORS | LEARNHOLDS}) {
            std::vector<int> grid;
            ASSERT_EQ(decide(q, grid, nullptr, options), verdict) << what << ", options " << options;
            if (verdict == ARRANGED) {
                EXPECT_TRUE(keeps(q, grid)) << what;
            }
        }
    }
}

// Small descriptions made from arrangements, at distances 1 to 3 with holes and blocks held for
// good, with all their arrangements, up to 2000.
std::vector<std::pair<Ruled, std::vector<std::vector<int>>>> smalllayouts()
{
    std::mt19937 gen(2062010);
    std::vector<std::pair<Ruled, std::vector<std::vector<int>>>> out;
    while (out.size() < 250) {
        std::vector<int> made;
        Ruled q = madeup(1 + gen() % 4, 1 + gen() % 4, 1 + gen() % 3, 100 * (gen() % 3), 80 * (gen() % 3), 3 + gen() % 3,
                         gen() % 2 == 0, gen, made);
        std::vector<std::vector<int>> known = everyarrangement(q, 2000);
        if (!q.pieces.empty() && known.size() > 1 && known.size() <= 2000)
            out.push_back({q, known});
    }
    return out;
}

// Finds every arrangement of q (known) one by one, with and without the counts' own variables,
// each keeping the rules and no learned clause ruling out one not found yet; and with symmetry
// broken, one at least of each family. Adds the clauses learned to clauses.
void findeach(const Ruled &q, const std::vector<std::vector<int>> &known, long &clauses)
{
    for (int options : {0, LEARNHOLDS}) {
        Judge j;
        std::vector<std::vector<int>> found = onebyone(q, options, known, j), sorted = known;
        for (const std::vector<int> &grid : found)
            ASSERT_TRUE(keeps(q, grid)) << told(q);
        std::sort(sorted.begin(), sorted.end());
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, sorted) << told(q) << " options " << options;
        EXPECT_EQ(j.wrong, 0) << told(q) << " options " << options;
        clauses += j.clauses;
    }
    int symmetry = LEARNPEERS | LEARNMIRRORS;
    Judge j;
    std::vector<std::vector<int>> found = onebyone(q, symmetry, {}, j);
    std::set<std::vector<int>> reached;
    for (const std::vector<int> &grid : found)
        for (const std::vector<int> &kin : family(grid, q, symmetry))
            reached.insert(kin);
    EXPECT_EQ(reached, std::set<std::vector<int>>(known.begin(), known.end())) << told(q);
    onebyone(q, symmetry, found, j);
    EXPECT_EQ(j.wrong, 0) << told(q) << " with symmetry broken";
}

TEST(Learn, FindsEveryArrangementOfALayoutOneByOne)
{
    // every arrangement once, and no learned clause ruling out one not found yet; with symmetry
    // broken, one at least of each family, renamed among classes of no held block and mirrored
    // only where no cell is held
    long clauses = 0;
    for (const auto &[q, known] : smalllayouts()) {
        findeach(q, known, clauses);
    }
    printf("%ld clauses learned\n", clauses);
    EXPECT_GT(clauses, 1000) << "too few clauses learned to tell";
}

TEST(Learn, NeverRulesOutAKnownArrangementOfALayout)
{
    // as for today's rule, on quilts up to 12 x 12 at distances 2 and 3, with holes and held
    // blocks, half of them with a class at its bound
    std::mt19937 gen(24122026);
    long clauses = 0;
    for (int n = 0; n < 120; n++) {
        std::vector<int> made;
        int d = 2 + n % 2;
        Ruled q = madeup(4 + gen() % 9, 4 + gen() % 9, d, n % 3 ? 60 : 0, n % 4 ? 40 : 0, (d + 1) * (d + 1) + gen() % 4,
                         n / 2 % 2 == 0, gen, made);
        keepsmade(q, made, n / 4 % 2 ? LEARNHOLDS : 0, clauses);
        if (HasFatalFailure())
            return;
    }
    printf("%ld clauses learned\n", clauses);
    EXPECT_GT(clauses, 100) << "too few clauses learned to tell";
}

// The learning search started from made, an arrangement of q, takes it without a conflict, and
// with symmetry broken ends with an arrangement too.
void takesmade(const Ruled &q, const std::vector<int> &made)
{
    for (int symmetry : {0, LEARNPEERS | LEARNMIRRORS | LEARNHOLDS}) {
        struct learn *l = learner(q, symmetry);
        ASSERT_NE(l, nullptr);
        learnphase(l, made.data());
        std::vector<int> found(made.size(), OPENCELL);
        wide figures[4];
        EXPECT_EQ(learnrun(l, (wide)1 << 30, found.data()), ARRANGED);
        learnstats(l, figures);
        EXPECT_EQ(figures[0], 0) << told(q) << " symmetry " << symmetry;
        EXPECT_TRUE(keeps(q, found)) << told(q);
        if (symmetry == 0) {
            EXPECT_EQ(found, made) << told(q);
        }
        learnfree(l);
    }
}

TEST(Learn, TakesTheArrangementOfALayoutItIsGivenWithoutAConflict)
{
    // learnphase with holes in the grid and held blocks, renamed to fit where peers are ordered:
    // the arrangement itself, or with symmetry broken one of its family (of too many renamings
    // to list here, with dozens of peers)
    std::mt19937 gen(12062026);
    for (int n = 0; n < 60; n++) {
        std::vector<int> made;
        int d = 1 + n % 3;
        Ruled q = madeup(3 + gen() % 10, 3 + gen() % 10, d, 80, n % 2 ? 50 : 0, (d + 1) * (d + 1), n % 4 < 2, gen, made);
        takesmade(q, made);
    }
}

TEST(Learn, SplitsTheQuiltIntoSquaresOfTheDistance)
{
    // the fixed split's blocks take every cell once, (d + 1) x (d + 1) cells at most, all within
    // the distance of one another; block literals name them
    for (int d = 1; d <= 5; d++)
        for (auto [height, width] : {std::pair{1, 1}, {3, 7}, {8, 5}, {12, 12}, {13, 2}}) {
            int s = d + 1, blocks = ((height + s - 1) / s) * ((width + s - 1) / s);
            struct learn *l = learner(Ruled{height, width, d, {}, {height * width}}, 0);
            ASSERT_NE(l, nullptr);
            std::vector<int> seen(height * width, 0), cells(height * width);
            for (int b = 0; b < blocks; b++) {
                int n = learnblock(l, b, cells.data());
                ASSERT_GE(n, 1);
                ASSERT_LE(n, s * s);
                for (int i = 0; i < n; i++) {
                    seen[cells[i]]++;
                    EXPECT_LE(std::abs(cells[i] / width - cells[0] / width), d);
                    EXPECT_LE(std::abs(cells[i] % width - cells[0] % width), d);
                }
                int c, p, yes;
                EXPECT_EQ(learnliteral(l, 2 * (height * width + b), &c, &p, &yes), LEARNBLOCK);
                EXPECT_EQ(c, b);
            }
            EXPECT_EQ(seen, std::vector<int>(height * width, 1)) << height << " x " << width << " at " << d;
            learnfree(l);
        }
}

TEST(Learn, RefusesWhatItCannotTake)
{
    // blocks of the split past 254 cells, and cells held by no class of the description
    const int F = OPENCELL;
    EXPECT_EQ(learner(Ruled{16, 16, 15, {}, std::vector<int>(256, 1)}, 0), nullptr);
    struct learn *l = learner(Ruled{15, 16, 15, {}, std::vector<int>(240, 1)}, 0);
    EXPECT_NE(l, nullptr);
    learnfree(l);
    EXPECT_EQ(learner(Ruled{1, 3, 1, {F, 2, F}, {2, 1}}, 0), nullptr);
    EXPECT_EQ(learner(Ruled{1, 3, 1, {F, -3, F}, {2, 1}}, 0), nullptr);
}

// ---- the other settings: offset rows and columns, hexagons, blocks on point ----

const int OTHERS[] = {OFFSETROWS, OFFSETCOLUMNS, HEXAGONS, ONPOINT};

// The grid's rows of a quilt of height rows on a setting: on point, the short rows between them.
int gridrows(int kind, int height)
{
    return kind == ONPOINT ? 2 * height - 1 : height;
}

// The cells of q that can hold a block: all but the holes, on point those at the ends of the
// short rows among them.
int blockcells(const Ruled &q)
{
    int n = 0;
    for (int i = 0; i < q.height * q.width; i++)
        n += cellof(q, i) != HOLECELL;
    return n;
}

TEST(Learn, AgreesWithExhaustiveSearchOnEverySetting)
{
    // every way to share out the blocks of small quilts of every other setting at distances 1 and
    // 2 among classes of up to a few more pieces than a group of the largest holds: the blocks of
    // the fixed split, the joint counts over the others and the groups that must hold every class
    // must never rule out an arrangement, and every verdict of impossible is the exhaustive
    // search's too; with symmetry broken, the counts taken in a turned order
    for (int kind : OTHERS) {
        int described = 0, possible = 0;
        for (int d : {1, 2})
            for (int height = 1; height <= 5; height++)
                for (int width = 1; width <= 6; width++) {
                    Ruled shape{gridrows(kind, height), width, d, {}, {}, kind};
                    int cells = blockcells(shape);
                    if (cells > 16)
                        continue;
                    struct layout lay = layoutfor(shape);
                    std::vector<std::vector<int>> all;
                    std::vector<int> part;
                    partitions(cells, cells / groupmost(&lay) + 3, part, all);
                    for (const std::vector<int> &pieces : all) {
                        Ruled q = shape;
                        q.pieces = pieces;
                        bool can = arrangeable(q);
                        decidesas(q, can);
                        described++;
                        possible += can;
                    }
                }
        printf("setting %d: %d descriptions, %d of them arranged\n", kind, described, possible);
        EXPECT_GT(possible, 250) << "setting " << kind;
        EXPECT_GT(described - possible, 250) << "setting " << kind;
    }
}

TEST(Learn, AgreesWithExhaustiveSearchOnEverySettingWithHolesAndHeldBlocks)
{
    // descriptions made from arrangements with holes and blocks held for good, at distances 1 to
    // 3, half of them with pieces moved, so that many cannot be arranged
    std::mt19937 gen(25122026);
    const int options[] = {0, LEARNHOLDS, LEARNPEERS | LEARNMIRRORS | LEARNHOLDS};
    for (int kind : OTHERS) {
        int possible = 0, impossible = 0;
        for (int n = 0; n < 2000; n++) {
            std::vector<int> made;
            int height = gridrows(kind, 1 + gen() % 4), width = 1 + gen() % 5, d = 1 + gen() % 3;
            Ruled q = madeup(height, width, d, 150 * (gen() % 3), 120 * (gen() % 3), 2 + gen() % 5, n % 3 == 0, gen,
                             made, kind);
            if (q.pieces.empty() || blockcells(q) > 16)
                continue;
            for (int k = n % 2 ? 1 + n / 2 % 3 : 0; k > 0; k--)
                q = moved(q, gen);
            bool can = arrangeable(q);
            decidedunder(q, can, options[n % 3]);
            (can ? possible : impossible)++;
        }
        printf("setting %d: %d arranged, %d impossible\n", kind, possible, impossible);
        EXPECT_GT(possible, 500) << "setting " << kind;
        EXPECT_GT(impossible, 100) << "setting " << kind;
    }
}

TEST(Learn, FindsEveryArrangementOfEverySettingOneByOne)
{
    // every arrangement once, and no learned clause ruling out one not found yet; with peers in
    // order, one of each family of renamings (the other settings break no mirror images)
    std::mt19937 gen(26122026);
    for (int kind : OTHERS) {
        long clauses = 0;
        int described = 0;
        while (described < 60) {
            std::vector<int> made;
            Ruled q = madeup(gridrows(kind, 1 + gen() % 3), 1 + gen() % 4, 1 + gen() % 2, 100 * (gen() % 3),
                             80 * (gen() % 3), 3 + gen() % 3, gen() % 2 == 0, gen, made, kind);
            std::vector<std::vector<int>> known = everyarrangement(q, 2000);
            if (q.pieces.empty() || known.size() <= 1 || known.size() > 2000)
                continue;
            described++;
            findeach(q, known, clauses);
        }
        printf("setting %d: %ld clauses learned\n", kind, clauses);
        EXPECT_GT(clauses, 100) << "too few clauses learned to tell on setting " << kind;
    }
}

TEST(Learn, NeverRulesOutAKnownArrangementOfEverySetting)
{
    // on quilts of every other setting up to 12 x 12 at distances 1 to 3, with holes and held
    // blocks, half of them with a class as tight as the arrangement makes it, and as many classes
    // as a group of the largest holds or a few more, so that the groups that must hold every
    // class and the joint counts come into play
    std::mt19937 gen(27122026);
    for (int kind : OTHERS) {
        long clauses = 0;
        for (int n = 0; n < 60; n++) {
            std::vector<int> made;
            int d = 1 + n % 3;
            Ruled shape{gridrows(kind, 4), 4, d, {}, {}, kind};
            struct layout lay = layoutfor(shape);
            Ruled q = madeup(gridrows(kind, 4 + gen() % 9), 4 + gen() % 9, d, n % 3 ? 60 : 0, n % 4 ? 40 : 0,
                             groupmost(&lay) + gen() % 3, n / 2 % 2 == 0, gen, made, kind);
            keepsmade(q, made, n / 4 % 2 ? LEARNHOLDS : 0, clauses);
            if (HasFatalFailure())
                return;
        }
        printf("setting %d: %ld clauses learned\n", kind, clauses);
    }
}

TEST(Learn, TakesTheArrangementOfEverySettingItIsGivenWithoutAConflict)
{
    // learnphase on every other setting, with holes and held blocks: the arrangement itself, or
    // with peers in order one of its renamings
    std::mt19937 gen(28122026);
    for (int kind : OTHERS)
        for (int n = 0; n < 30; n++) {
            std::vector<int> made;
            int d = 1 + n % 3;
            Ruled q = madeup(gridrows(kind, 3 + gen() % 8), 3 + gen() % 8, d, 80, n % 2 ? 50 : 0, 4 + gen() % 6, n % 4 < 2,
                             gen, made, kind);
            takesmade(q, made);
        }
}

TEST(Learn, SplitsEverySettingIntoGroupsThatAllTouch)
{
    // the fixed split's blocks on every setting take every cell once, no more than the layout's
    // largest group, all touching one another; block literals name them
    for (int kind : OTHERS)
        for (int d = 1; d <= 4; d++)
            for (auto [height, width] : {std::pair{1, 1}, {3, 7}, {8, 5}, {12, 12}, {13, 2}}) {
                Ruled q{gridrows(kind, height), width, d, {}, {}, kind};
                int size = q.height * q.width;
                q.pieces = {blockcells(q)};
                struct layout lay = layoutfor(q);
                struct learn *l = learner(q, 0);
                ASSERT_NE(l, nullptr) << told(q);
                std::vector<int> seen(size, 0), cells(size);
                int c, p, yes;
                for (int b = 0; learnliteral(l, 2 * (size + b), &c, &p, &yes) == LEARNBLOCK; b++) {
                    EXPECT_EQ(c, b);
                    int n = learnblock(l, b, cells.data());
                    ASSERT_GE(n, 1);
                    ASSERT_LE(n, groupmost(&lay));
                    for (int i = 0; i < n; i++) {
                        seen[cells[i]]++;
                        for (int k = 0; k < i; k++)
                            EXPECT_TRUE(touch(&lay, cells[i], cells[k])) << told(q) << " block " << b;
                    }
                }
                EXPECT_EQ(seen, std::vector<int>(size, 1)) << told(q);
                learnfree(l);
            }
}

}  // namespace
