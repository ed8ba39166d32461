// Tests of the engine's search functions, linked from its object files: the shuffle against the
// literal search, and the complete search.
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <vector>

#include "../engine/engine.h"
#include "../engine/grid.h"
#include "../engine/shuffle.h"
#include "../engine/search.h"
#include "exhaustive.h"
#include "literal.h"

namespace {

// The grid as the dialogue fills it: every block of pattern 0, then of pattern 1, and so on.
std::vector<int> filled(const Quilt &q)
{
    std::vector<int> grid;
    for (size_t p = 0; p < q.pieces.size(); p++)
        grid.insert(grid.end(), q.pieces[p], (int)p);
    return grid;
}

// The pieces of a random valid arrangement with up to p patterns, so that the description is known
// to be possible: p >= 5 never gets stuck, fewer may need retries (and 2 or 3 only fit a single row
// or column).
Quilt colouring(int height, int width, int p, std::mt19937 &gen)
{
    for (;;) {
        std::vector<int> grid(height * width, -1), pieces(p, 0);
        bool stuck = false;
        for (int i = 0; i < height * width && !stuck; i++) {
            std::vector<int> free;
            for (int v = 0; v < p; v++)
                if (fits(grid.data(), width, i, v))
                    free.push_back(v);
            if (free.empty())
                stuck = true;
            else
                pieces[grid[i] = free[gen() % free.size()]]++;
        }
        if (!stuck)
            return {height, width, pieces};
    }
}

// Whether no cell of the grid has a neighbour of its own pattern, by a scan of every pair.
bool valid(const std::vector<int> &grid, int width)
{
    int size = (int)grid.size();
    for (int i = 0; i < size; i++)
        for (int dr = -1; dr <= 1; dr++)
            for (int dc = -1; dc <= 1; dc++) {
                int r = i / width + dr, c = i % width + dc;
                if ((dr || dc) && r >= 0 && c >= 0 && c < width && r * width + c < size &&
                    grid[r * width + c] == grid[i])
                    return false;
            }
    return true;
}

// Runs both searches on the same fill from the same seed; they must agree swap for swap.
void same_swaps(const Quilt &q, unsigned seed, long bound)
{
    std::vector<int> fast = filled(q), slow = fast;
    int size = (int)fast.size();
    srand(seed);
    long made = shuffle(fast.data(), size, q.width, bound);
    srand(seed);
    long wanted = literal_arrange(slow.data(), size, q.width, bound);
    ASSERT_EQ(made, wanted) << q.height << " x " << q.width << ", seed " << seed;
    ASSERT_EQ(fast, slow) << q.height << " x " << q.width << ", seed " << seed;
    if (made >= 0) {
        ASSERT_TRUE(valid(fast, q.width));
    }
}

TEST(Shuffle, MakesTheLiteralSwapsOnRandomDescriptions)
{
    // at most 20000 swaps each: most finish, the rest stop at the bound in the same state
    std::mt19937 gen(20100620);
    for (int n = 0; n < 300; n++) {
        int height = 1 + gen() % 60, width = 1 + gen() % 60;
        if (n % 5 == 0)
            width = 1 + n % 2;  // single and double columns
        int narrow = std::min(width, height);
        int p = narrow == 1 ? 2 + gen() % 6 : narrow == 2 ? 5 + gen() % 6 : 8 + gen() % 40;
        same_swaps(colouring(height, width, p, gen), gen(), 20000);
    }
}

TEST(Shuffle, StopsAtTheSameGridAtItsBound)
{
    // descriptions that need many swaps or have no arrangement: both stop after bound swaps
    const Quilt tight[] = {{4, 4, {4, 4, 4, 4}}, {10, 10, {13, 13, 13, 13, 12, 12, 12, 12}},
                           {6, 6, {9, 9, 9, 9}}, {1, 2, {2}}, {3, 3, {4, 3, 1, 1}}, {30, 30, {225, 225, 225, 225}}};
    for (const Quilt &q : tight)
        for (unsigned seed = 1; seed <= 5; seed++)
            for (long bound : {0L, 1L, 17L, 5000L})
                same_swaps(q, seed, bound);
}

TEST(Shuffle, LeavesACleanFillAloneAndDrawsNothing)
{
    const Quilt clean[] = {{2, 2, {1, 1, 1, 1}}, {2, 3, {1, 1, 2, 1, 1}}, {3, 1, {1, 1, 1}},
                           {1, 1, {1}}, {1, 5, {1, 1, 1, 1, 1}}, {5, 5, std::vector<int>(25, 1)}};
    for (const Quilt &q : clean) {
        std::vector<int> grid = filled(q), before = grid;
        srand(7);
        int next = rand();
        srand(7);
        EXPECT_EQ(shuffle(grid.data(), (int)grid.size(), q.width, 1000), 0);
        EXPECT_EQ(grid, before);
        EXPECT_EQ(rand(), next) << "a random number was drawn";
    }
}

TEST(Rnd, MatchesTheSinglePrecisionDrawUpTo2To24Cells)
{
    for (int max : {1, 2, 3, 7, 100, 9973, 65536, 1000003, (1 << 24) - 1, 1 << 24}) {
        srand((unsigned)max);
        std::vector<int> draws;
        for (int n = 0; n < 20000; n++)
            draws.push_back(rnd(max));
        srand((unsigned)max);
        for (int n = 0; n < 20000; n++) {
            int want = literal_rnd((float)max);
            ASSERT_EQ(draws[n], want) << "max " << max;
            ASSERT_TRUE(want >= 1 && want <= max);
        }
    }
}

// The complete search on its own, from a fill, with a clock-independent seed.
int solve(const Quilt &q, std::vector<int> &grid, unsigned seed)
{
    grid = filled(q);
    srand(seed);
    return complete(grid.data(), (int)grid.size(), q.width);
}

TEST(Complete, ArrangesDescriptionsRightAtTheBounds)
{
    const Quilt possible[] = {
        {2, 2, {1, 1, 1, 1}},      {5, 5, {9, 6, 6, 4}},        {3, 3, {4, 2, 2, 1}},
        {4, 4, {4, 4, 4, 4}},      {7, 3, {8, 4, 4, 4, 1}},     {1, 7, {4, 3}},
        {9, 1, {5, 4}},            {8, 2, {4, 4, 4, 4}},        {50, 50, {625, 625, 625, 625}},
        {11, 13, {42, 36, 35, 30}}, {10, 10, {13, 13, 13, 13, 12, 12, 12, 12}}};
    std::vector<int> grid;
    for (const Quilt &q : possible)
        for (unsigned seed = 1; seed <= 3; seed++) {
            ASSERT_EQ(solve(q, grid, seed), ARRANGED) << q.height << " x " << q.width;
            EXPECT_TRUE(valid(grid, q.width));
            std::vector<int> sorted = grid;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, filled(q));
        }
}

TEST(Complete, ProvesThatNoneExists)
{
    // the complete search on its own, without the checks before it
    const Quilt impossible[] = {{3, 3, {4, 3, 1, 1}}, {3, 3, {4, 4, 1}}, {1, 2, {2}}, {2, 2, {2, 1, 1}},
                                {4, 4, {5, 4, 4, 3}}, {2, 5, {3, 3, 3, 1}}};
    std::vector<int> grid;
    for (const Quilt &q : impossible)
        EXPECT_EQ(solve(q, grid, 1), IMPOSSIBLE) << q.height << " x " << q.width;
}

TEST(Verdict, AgreesWithExhaustiveSearchOnEverySmallDescription)
{
    // the checks before the search and the complete search together, on every way to share out
    // the blocks of the small quilts among patterns that each fit on their own
    int described = 0;
    for (int height = 1; height <= 10; height++)
        for (int width = 1; width <= 10 && height * width <= 27; width++) {
            std::vector<std::vector<int>> all;
            std::vector<int> part;
            partitions(height * width, ((height + 1) / 2) * ((width + 1) / 2), part, all);
            for (const std::vector<int> &pieces : all) {
                Quilt q{height, width, pieces};
                std::vector<int> grid(height * width, -1), left = pieces;
                bool possible = exists(q, grid, left, 0);
                char why[WHYSIZE];
                bool passes = feasible(pieces.data(), (int)pieces.size(), height * width, width, why);
                int verdict = passes ? solve(q, grid, (unsigned)++described) : IMPOSSIBLE;
                ASSERT_EQ(verdict, possible ? ARRANGED : IMPOSSIBLE)
                    << height << " x " << width << " " << testing::PrintToString(pieces);
                if (possible) {
                    ASSERT_TRUE(valid(grid, width));
                }
            }
        }
}

TEST(Complete, DiffersFromSeedToSeed)
{
    Quilt q{8, 8, {8, 8, 8, 8, 8, 8, 8, 8}};
    std::vector<int> a, b;
    solve(q, a, 1);
    solve(q, b, 2);
    EXPECT_NE(a, b);
}

}  // namespace
