// Tests of the learning search on its own, through learn.h: its verdicts against exhaustive
// search, every arrangement of small descriptions found one by one (with symmetry broken, one of
// each family), and every clause it learns checked against arrangements known to exist, which no
// learned clause may rule out.
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <map>
#include <set>
#include <vector>

#include "../engine/quilt.h"
#include "../engine/search.h"
#include "../engine/layout.h"
#include "../engine/learn.h"
#include "exhaustive.h"

namespace {

// A learning search for the pieces on a quilt of today's rule: twins apart by more than 1, no
// cell held for good.
struct learn *plain(const std::vector<int> &pieces, int height, int width, int options, wide room)
{
    struct layout lay;
    layoutof(&lay, height * width, width, 1, nullptr);
    return learnnew(pieces.data(), (int)pieces.size(), &lay, options, room);
}

// Whether the grid holds the pieces with no twins touching, checked pair by pair.
bool valid(const std::vector<int> &grid, const Quilt &q)
{
    std::vector<int> count(q.pieces.size(), 0);
    int size = (int)grid.size();
    for (int i = 0; i < size; i++) {
        if (grid[i] < 0 || grid[i] >= (int)count.size())
            return false;
        count[grid[i]]++;
        for (int dr = -1; dr <= 1; dr++)
            for (int dc = -1; dc <= 1; dc++) {
                int r = i / q.width + dr, c = i % q.width + dc;
                if ((dr || dc) && r >= 0 && c >= 0 && c < q.width && r * q.width + c < size &&
                    grid[r * q.width + c] == grid[i])
                    return false;
            }
    }
    return count == q.pieces;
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
int decide(const Quilt &q, std::vector<int> &grid, Judge *j = nullptr, int options = 0, wide room = LEARNROOM)
{
    int size = q.height * q.width;
    struct learn *l = plain(q.pieces, q.height, q.width, options, room);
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
                    int verdict = decide(q, grid, nullptr, options);
                    ASSERT_EQ(verdict, possible ? ARRANGED : IMPOSSIBLE)
                        << height << " x " << width << " " << testing::PrintToString(pieces)
                        << " options " << options;
                    if (possible) {
                        ASSERT_TRUE(valid(grid, q)) << height << " x " << width << " " << testing::PrintToString(pieces);
                    }
                    described++;
                }
            }
    EXPECT_GT(described, 4000);
}

// The arrangements of q that the search finds one by one, each ruled out in turn until none is
// left, in the order found; every clause learned on the way is judged against those of judged
// that it has not found yet.
std::vector<std::vector<int>> onebyone(const Quilt &q, int symmetry, const std::vector<std::vector<int>> &judged,
                                       Judge &j)
{
    int size = q.height * q.width;
    std::map<std::vector<int>, size_t> number;
    for (size_t g = 0; g < judged.size(); g++)
        number[judged[g]] = g;
    std::vector<char> excluded(judged.size(), 0);
    std::vector<std::vector<int>> found;
    struct learn *l = plain(q.pieces, q.height, q.width, symmetry, LEARNROOM);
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
            struct learn *l = plain(q.pieces, q.height, q.width, LEARNHOLDS, room);
            if (l == nullptr)
                break;
            learnfree(l);
            std::vector<int> grid;
            ASSERT_EQ(decide(q, grid, nullptr, LEARNHOLDS, room), verdict) << q.height << " x " << q.width << " in " << room;
            if (verdict == ARRANGED) {
                ASSERT_TRUE(valid(grid, q)) << "in " << room;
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
            std::vector<std::vector<int>> found = onebyone(q, options, known, j);
            std::map<std::vector<int>, int> times;
            for (const std::vector<int> &grid : found) {
                ASSERT_TRUE(valid(grid, q)) << q.height << " x " << q.width << " " << testing::PrintToString(q.pieces);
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

// Every renaming of the patterns that keeps their counts: new[p] for each pattern p.
std::vector<std::vector<int>> renamings(const std::vector<int> &pieces)
{
    std::vector<std::vector<int>> out{{}};
    for (size_t p = 0; p < pieces.size(); p++)
        out[0].push_back((int)p);
    for (int n : std::set<int>(pieces.begin(), pieces.end())) {
        std::vector<int> group;
        for (size_t p = 0; p < pieces.size(); p++)
            if (pieces[p] == n)
                group.push_back((int)p);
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

// The arrangements that differ from grid by a renaming that keeps counts (with LEARNPEERS) and by
// a mirror image (with LEARNMIRRORS), grid among them, each as often as it comes out.
std::vector<std::vector<int>> family(const std::vector<int> &grid, const Quilt &q, int symmetry)
{
    std::vector<std::vector<int>> names = renamings(q.pieces), out;
    if (!(symmetry & LEARNPEERS))
        names.resize(1);
    for (int g = 0; g < ((symmetry & LEARNMIRRORS) ? 4 : 1); g++)
        for (const std::vector<int> &to : names) {
            std::vector<int> image(grid.size());
            for (int c = 0; c < (int)grid.size(); c++) {
                int r = c / q.width, col = c % q.width;
                image[c] = to[grid[(g & 2 ? q.height - 1 - r : r) * q.width + (g & 1 ? q.width - 1 - col : col)]];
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
            std::vector<std::vector<int>> kin = family(known[0], q, symmetry);
            if (std::all_of(kin.begin(), kin.end(), [&](const std::vector<int> &g) { return g == known[0]; }))
                continue;
            Judge j;
            std::vector<std::vector<int>> found = onebyone(q, symmetry, {}, j);
            std::map<std::vector<int>, int> times;
            for (const std::vector<int> &grid : found) {
                ASSERT_TRUE(valid(grid, q)) << q.height << " x " << q.width << " " << testing::PrintToString(q.pieces);
                kin = family(grid, q, symmetry);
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
            onebyone(q, symmetry, found, j);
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
        std::vector<std::vector<int>> known{made};
        Judge j{nullptr, &known, nullptr, 0, 0};
        std::vector<int> grid;
        ASSERT_EQ(decide(q, grid, &j, n / 2 % 2 ? LEARNHOLDS : 0), ARRANGED) << height << " x " << width << " " << testing::PrintToString(q.pieces);
        ASSERT_TRUE(valid(grid, q));
        EXPECT_EQ(j.wrong, 0) << height << " x " << width << " " << testing::PrintToString(q.pieces);
        clauses += j.clauses;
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
            struct learn *l = plain(pieces, height, width, symmetry, (wide)1 << 26);
            ASSERT_NE(l, nullptr);
            learnphase(l, grid.data());
            std::vector<int> found(size, -1);
            wide figures[4];
            EXPECT_EQ(learnrun(l, (wide)1 << 30, found.data()), ARRANGED);
            learnstats(l, figures);
            EXPECT_EQ(figures[0], 0) << height << " x " << width << " " << testing::PrintToString(pieces)
                                     << " symmetry " << symmetry;
            std::vector<std::vector<int>> kin = family(grid, Quilt{height, width, pieces}, symmetry);
            EXPECT_NE(std::find(kin.begin(), kin.end(), found), kin.end());
            learnfree(l);
        }
}

}  // namespace
