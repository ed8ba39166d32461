// planmatch.cpp: quiltplan's planning against the page's own binding, both built natively so that
// both draw from the same rand: for random descriptions under every rule, the same seed must give
// the same status, grid and reason, so that quiltplan plans as the page does but for the C
// library's draw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "../engine/quilt.h"
#include "../planner/plan.h"
#include "../web/binding.h"

namespace {

const char *const statuses[] = {"arranged", "impossible", "nomemory", "toolarge", "total"};

// A random description: a small quilt, its pieces shared among a few patterns (now and then one
// off the total), and now and then a distance, a family, cells without a block and blocks placed
// by hand.
quiltfile::Request random_request(std::mt19937 &draw)
{
    auto upto = [&](int n) { return (int)(draw() % (unsigned)n); };
    quiltfile::Request r;
    r.height = 1 + upto(7);
    r.width = 1 + upto(7);
    int size = r.height * r.width, patterns = 2 + upto(6);
    std::vector<int> fixed((size_t)size, 0);
    bool fixes = upto(2) == 0;
    int holes = 0;
    if (fixes)
        for (int &cell : fixed)
            if (upto(8) == 0) {
                cell = -1;
                holes++;
            }
    int blocks = size - holes + (upto(10) == 0 ? 1 : 0);
    r.pieces.assign((size_t)patterns, 0);
    for (int k = 0; k < blocks; k++)
        r.pieces[(size_t)upto(patterns)]++;
    if (fixes)
        for (int &cell : fixed)
            if (cell == 0 && upto(10) == 0)
                cell = 1 + upto(patterns);
    if (fixes)
        r.fixed = fixed;
    r.distance = upto(4) == 0 ? 2 : 1;
    if (upto(3) == 0)
        r.families = {{1, 2}};
    return r;
}

TEST(PlanMatch, SameSeedSamePlanAsTheBinding)
{
    std::mt19937 draw(2010);
    int seen[5] = {0, 0, 0, 0, 0};
    for (int k = 0; k < 400; k++) {
        quiltfile::Request r = random_request(draw);
        unsigned seed = draw();
        std::vector<int> family;
        if (!r.families.empty()) {
            family.assign(r.pieces.size(), 0);
            family[0] = family[1] = 1;
        }
        int *grid = nullptr;
        char why[WHYSIZE] = "";
        int status = planunder(r.height, r.width, r.pieces.data(), (int)r.pieces.size(), seed, r.distance,
                               family.empty() ? nullptr : family.data(), r.fixed ? r.fixed->data() : nullptr,
                               &grid, why);
        quiltplan::Result got = quiltplan::plan(r, seed);
        SCOPED_TRACE("description " + std::to_string(k));
        ASSERT_EQ(got.status, statuses[status]);
        seen[status]++;
        if (status == ARRANGED) {
            for (int row = 0; row < r.height; row++)
                for (int c = 0; c < r.width; c++) {
                    int cell = grid[row * r.width + c];
                    ASSERT_EQ(got.grid[(size_t)row][(size_t)c], cell == HOLE ? 0 : cell + 1);
                }
        } else if (status == IMPOSSIBLE) {
            ASSERT_EQ(got.reason, std::string("No arrangement is possible: ") + why);
        }
        std::free(grid);
    }
    // the descriptions reach the plans, the proofs and the wrong totals
    EXPECT_GT(seen[ARRANGED], 50);
    EXPECT_GT(seen[IMPOSSIBLE], 10);
    EXPECT_GT(seen[WRONGTOTAL], 10);
}

}  // namespace
