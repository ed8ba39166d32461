// layout_test.cpp: who touches whom on every setting (engine/layout.c): a table of neighbours,
// distances in steps against a walk from block to touching block, and the splits into groups; and
// the seams that join a pattern's touching blocks into groups, a table per setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <vector>

#include "../engine/layout.h"

namespace {

// Rows of the engine's grid for a quilt of height rows (on point: long rows).
int gridrows(int kind, int height)
{
    return kind == ONPOINT ? 2 * height - 1 : height;
}

struct Quilt {
    std::vector<int> cell;
    struct layout l;
    Quilt(int kind, int height, int width, int distance, std::vector<int> given = {})
        : cell(std::move(given))
    {
        int size = gridrows(kind, height) * width;
        layoutof(&l, kind, size, width, distance, cell.empty() ? nullptr : cell.data());
    }
};

std::vector<int> aroundof(const struct layout &l, int c)
{
    std::vector<int> out((size_t)reach(&l));
    out.resize((size_t)around(&l, c, out.data()));
    return out;
}

struct Neighbours {
    const char *name;
    int kind, height, width, distance, row, col;
    std::vector<std::pair<int, int>> touched;  // rows and columns from 0 in the engine's grid
};

class NeighbourTable : public ::testing::TestWithParam<Neighbours> {};

TEST_P(NeighbourTable, AroundListsTheBlocksThatTouch)
{
    const Neighbours &t = GetParam();
    Quilt q(t.kind, t.height, t.width, t.distance);
    std::vector<int> want;
    for (auto [r, c] : t.touched)
        want.push_back(r * t.width + c);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(aroundof(q.l, t.row * t.width + t.col), want);
}

// Grids 5 x 5 but on point, 3 long rows of 3 (5 grid rows, the short rows' last cell no cell).
INSTANTIATE_TEST_SUITE_P(
    Settings, NeighbourTable,
    ::testing::Values(
        Neighbours{"SquareMiddle", SQUARE, 5, 5, 1, 2, 2,
                   {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}, {3, 3}}},
        Neighbours{"SquareCorner", SQUARE, 5, 5, 1, 0, 0, {{0, 1}, {1, 0}, {1, 1}}},
        Neighbours{"OffsetRowsEvenRow", OFFSETROWS, 5, 5, 1, 2, 2,
                   {{1, 1}, {1, 2}, {2, 1}, {2, 3}, {3, 1}, {3, 2}}},
        Neighbours{"OffsetRowsOddRow", OFFSETROWS, 5, 5, 1, 1, 2,
                   {{0, 2}, {0, 3}, {1, 1}, {1, 3}, {2, 2}, {2, 3}}},
        Neighbours{"OffsetRowsOddRowEnd", OFFSETROWS, 5, 5, 1, 1, 4, {{0, 4}, {1, 3}, {2, 4}}},
        Neighbours{"OffsetRowsEvenRowStart", OFFSETROWS, 5, 5, 1, 2, 0, {{1, 0}, {2, 1}, {3, 0}}},
        Neighbours{"HexagonsEvenRow", HEXAGONS, 5, 5, 1, 2, 2,
                   {{1, 1}, {1, 2}, {2, 1}, {2, 3}, {3, 1}, {3, 2}}},
        Neighbours{"HexagonsOddRow", HEXAGONS, 5, 5, 1, 3, 0, {{2, 0}, {2, 1}, {3, 1}, {4, 0}, {4, 1}}},
        Neighbours{"OffsetColumnsEvenColumn", OFFSETCOLUMNS, 5, 5, 1, 2, 2,
                   {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 2}}},
        Neighbours{"OffsetColumnsOddColumn", OFFSETCOLUMNS, 5, 5, 1, 2, 1,
                   {{1, 1}, {2, 0}, {2, 2}, {3, 0}, {3, 1}, {3, 2}}},
        Neighbours{"OnPointLongMiddle", ONPOINT, 3, 3, 1, 2, 1,
                   {{0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 2}, {3, 0}, {3, 1}, {4, 1}}},
        Neighbours{"OnPointLongCorner", ONPOINT, 3, 3, 1, 0, 0, {{0, 1}, {1, 0}, {2, 0}}},
        Neighbours{"OnPointLongEdge", ONPOINT, 3, 3, 1, 2, 2, {{0, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 2}}},
        Neighbours{"OnPointShortFirst", ONPOINT, 3, 3, 1, 1, 0, {{0, 0}, {0, 1}, {1, 1}, {2, 0}, {2, 1}, {3, 0}}},
        Neighbours{"OnPointShortLastLeavesTheEmptyCell", ONPOINT, 3, 3, 1, 1, 1,
                   {{0, 1}, {0, 2}, {1, 0}, {2, 1}, {2, 2}, {3, 1}}},
        Neighbours{"HexagonsTwoSteps", HEXAGONS, 5, 5, 2, 2, 2,
                   {{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {2, 3}, {2, 4},
                    {3, 0}, {3, 1}, {3, 2}, {3, 3}, {4, 1}, {4, 2}, {4, 3}}},
        Neighbours{"OnPointTwoStepsFromTheCorner", ONPOINT, 3, 3, 2, 0, 0,
                   {{0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {4, 0}}}),
    [](const ::testing::TestParamInfo<Neighbours> &info) { return std::string(info.param.name); });

// The seams, in the layout's rows (on point the short rows a block shorter, no padding): the
// sides of a square, never a corner; all six that touch in offset rows, offset columns and
// hexagons; on point the four sides, in the rows next to a block's own, never its corners.
struct Seams {
    const char *name;
    int kind, height, width, row, col;
    std::vector<std::pair<int, int>> joined;  // rows and columns from 0 in the layout's rows
};

class SeamTable : public ::testing::TestWithParam<Seams> {};

TEST_P(SeamTable, SeamsAreTheSidesThatBlocksShare)
{
    const Seams &t = GetParam();
    std::vector<int> starts{0};
    for (int r = 0; r < (int)layoutrows(t.kind, t.height); r++)
        starts.push_back(starts.back() + layoutrowlength(t.kind, t.width, r));
    std::vector<int> want, got(6);
    for (auto [r, c] : t.joined)
        want.push_back(starts[(size_t)r] + c);
    std::sort(want.begin(), want.end());
    got.resize((size_t)layoutseams(t.kind, t.height, t.width, starts[(size_t)t.row] + t.col, got.data()));
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SeamTable,
    ::testing::Values(
        Seams{"SquareMiddle", SQUARE, 5, 5, 2, 2, {{1, 2}, {2, 1}, {2, 3}, {3, 2}}},
        Seams{"SquareCorner", SQUARE, 5, 5, 0, 0, {{0, 1}, {1, 0}}},
        Seams{"OffsetRowsEvenRow", OFFSETROWS, 5, 5, 2, 2, {{1, 1}, {1, 2}, {2, 1}, {2, 3}, {3, 1}, {3, 2}}},
        Seams{"OffsetRowsOddRowEnd", OFFSETROWS, 5, 5, 1, 4, {{0, 4}, {1, 3}, {2, 4}}},
        Seams{"HexagonsOddRow", HEXAGONS, 5, 5, 3, 0, {{2, 0}, {2, 1}, {3, 1}, {4, 0}, {4, 1}}},
        Seams{"OffsetColumnsEvenColumn", OFFSETCOLUMNS, 5, 5, 2, 2, {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 2}}},
        Seams{"OnPointLongMiddle", ONPOINT, 3, 3, 2, 1, {{1, 0}, {1, 1}, {3, 0}, {3, 1}}},
        Seams{"OnPointLongCorner", ONPOINT, 3, 3, 0, 0, {{1, 0}}},
        Seams{"OnPointShort", ONPOINT, 3, 3, 1, 1, {{0, 1}, {0, 2}, {2, 1}, {2, 2}}},
        Seams{"NoCell", SQUARE, 2, 2, 2, 0, {}}),
    [](const ::testing::TestParamInfo<Seams> &info) { return std::string(info.param.name); });

const int kinds[] = {SQUARE, OFFSETROWS, OFFSETCOLUMNS, HEXAGONS, ONPOINT};

// The steps from cell c to every cell, walking from block to touching block at distance 1.
std::vector<int> walk(int kind, int height, int width, int c)
{
    Quilt q(kind, height, width, 1);
    std::vector<int> far((size_t)q.l.size, -1);
    std::deque<int> next{c};
    far[(size_t)c] = 0;
    while (!next.empty()) {
        int e = next.front();
        next.pop_front();
        for (int f : aroundof(q.l, e))
            if (far[(size_t)f] < 0) {
                far[(size_t)f] = far[(size_t)e] + 1;
                next.push_back(f);
            }
    }
    return far;
}

TEST(Layout, TouchingAtADistanceIsWithinSoManySteps)
{
    for (int kind : kinds)
        for (auto [height, width] : {std::pair{7, 9}, {9, 6}, {2, 8}})
            for (int d = 1; d <= 5; d++) {
                Quilt q(kind, height, width, d);
                for (int c = 0; c < q.l.size; c++) {
                    if (placedin(&q.l, c) == HOLE)
                        continue;
                    std::vector<int> far = walk(kind, height, width, c), want;
                    for (int e = 0; e < q.l.size; e++) {
                        if (placedin(&q.l, e) != HOLE) {
                            EXPECT_EQ(touch(&q.l, c, e), far[(size_t)e] >= 1 && far[(size_t)e] <= d)
                                << kind << " " << c << " " << e << " at " << d;
                        }
                        if (far[(size_t)e] >= 1 && far[(size_t)e] <= d)
                            want.push_back(e);
                    }
                    EXPECT_EQ(aroundof(q.l, c), want) << kind << " " << c << " at " << d;
                }
            }
}

TEST(Layout, ReachIsTheMostThatACellTouches)
{
    for (int kind : kinds)
        for (int d = 1; d <= 4; d++) {
            Quilt q(kind, 20, 20, d);
            size_t most = 0;
            for (int c = 0; c < q.l.size; c++)
                most = std::max(most, aroundof(q.l, c).size());
            EXPECT_EQ((int)most, reach(&q.l)) << kind << " at " << d;
        }
}

TEST(Layout, OnPointTheShortRowsLastCellIsNoCell)
{
    std::vector<int> cells(5 * 4, FREE);
    Quilt bare(ONPOINT, 3, 4, 1), held(ONPOINT, 3, 4, 1, cells);
    for (const Quilt *q : {&bare, &held})
        for (int c = 0; c < q->l.size; c++)
            EXPECT_EQ(placedin(&q->l, c), c / 4 % 2 == 1 && c % 4 == 3 ? HOLE : FREE) << c;
}

TEST(Layout, HolesTouchNothing)
{
    for (int kind : kinds) {
        std::vector<int> cells(7 * 7, FREE);
        cells[3 * 7 + 3] = HOLE;
        Quilt q(kind, kind == ONPOINT ? 4 : 7, 7, 2, cells);
        for (int c = 0; c < q.l.size; c++)
            for (int e : aroundof(q.l, c))
                EXPECT_NE(placedin(&q.l, e), HOLE) << kind << " " << c;
    }
}

// Every split is a partition of the cells into groups whose cells all touch, none larger than
// groupmost, the largest of them as large as groupmost on a quilt that has room.
TEST(Layout, SplitsAreGroupsOfCellsThatAllTouch)
{
    for (int kind : kinds)
        for (auto [height, width] : {std::pair{1, 1}, {3, 2}, {13, 11}, {30, 30}})
            for (int d : {1, 2, 3, 4, 5, 8, 16}) {
                if (height * width > 200 && d > 5)
                    continue;
                Quilt q(kind, height, width, d);
                int splits = splitsof(&q.l), largest = 0;
                ASSERT_GE(splits, 1);
                for (int s = 0; s < splits; s++) {
                    int groups = groupsof(&q.l, s);
                    std::vector<std::vector<int>> members((size_t)groups);
                    for (int c = 0; c < q.l.size; c++) {
                        int g = groupof(&q.l, s, c);
                        ASSERT_TRUE(g >= 0 && g < groups) << kind << " split " << s << " cell " << c;
                        if (placedin(&q.l, c) != HOLE)
                            members[(size_t)g].push_back(c);
                    }
                    for (const auto &m : members) {
                        ASSERT_LE((int)m.size(), groupmost(&q.l));
                        largest = std::max(largest, (int)m.size());
                        for (int a : m)
                            for (int b : m)
                                ASSERT_TRUE(a == b || touch(&q.l, a, b)) << kind << " at " << d << " split " << s;
                    }
                }
                if (height == 30 && d <= 3) {
                    EXPECT_EQ(largest, groupmost(&q.l)) << kind << " at " << d;
                }
            }
}

// On point the quilt's straight edges cut the turned squares; the pinwheels' splits fit them, so
// that the fewest groups over the splits, which bounds the blocks of one pattern, is what fits (as
// many as a pattern laid out cell by cell in row order takes) where the translates give more.
TEST(Layout, OnPointSplitsFitTheEdges)
{
    struct {
        int height, width, distance, fit, translates;
    } table[] = {{8, 6, 3, 8, 10}, {9, 10, 1, 45, 49}, {11, 13, 3, 21, 24}, {10, 9, 1, 45, 49}};
    for (auto t : table) {
        Quilt q(ONPOINT, t.height, t.width, t.distance);
        int fewest = -1, squares = t.distance + 1;
        for (int s = 0; s < splitsof(&q.l); s++) {
            std::set<int> groups;
            for (int c = 0; c < q.l.size; c++)
                if (placedin(&q.l, c) != HOLE)
                    groups.insert(groupof(&q.l, s, c));
            fewest = fewest < 0 || (int)groups.size() < fewest ? (int)groups.size() : fewest;
            if (s == squares * squares - 1) {
                EXPECT_EQ(fewest, t.translates) << t.height << " x " << t.width << " at " << t.distance;
            }
        }
        EXPECT_EQ(fewest, t.fit) << t.height << " x " << t.width << " at " << t.distance;
    }
}

// The splits differ from one another.
TEST(Layout, SplitsDiffer)
{
    for (int kind : kinds)
        for (int d = 1; d <= 3; d++) {
            Quilt q(kind, 16, 16, d);
            std::set<std::vector<int>> seen;
            for (int s = 0; s < splitsof(&q.l); s++) {
                // each cell named by the first cell of its group
                std::vector<int> first((size_t)groupsof(&q.l, s), -1), split;
                for (int c = 0; c < q.l.size; c++) {
                    int &f = first[(size_t)groupof(&q.l, s, c)];
                    f = f < 0 ? c : f;
                    split.push_back(f);
                }
                seen.insert(split);
            }
            EXPECT_EQ((int)seen.size(), splitsof(&q.l)) << kind << " at " << d;
        }
}

// The lattices: cells of one lattice never touch, and a group takes one cell of each at most.
TEST(Layout, LatticesHoldCellsApart)
{
    for (int kind : kinds)
        for (int d : {1, 2, 3, 4, 7}) {
            Quilt q(kind, 17, 15, d);
            for (int a = 0; a < q.l.size; a++) {
                int k = latticeof(&q.l, a);
                ASSERT_TRUE(k >= 0 && k < latticesof(&q.l)) << kind << " at " << d << " cell " << a;
                for (int b = a + 1; b < q.l.size; b++)
                    ASSERT_FALSE(latticeof(&q.l, b) == k && touch(&q.l, a, b)) << kind << " at " << d;
            }
            for (int s = 0; s < splitsof(&q.l); s++) {
                std::set<std::pair<int, int>> seen;
                for (int c = 0; c < q.l.size; c++)
                    ASSERT_TRUE(seen.insert({groupof(&q.l, s, c), latticeof(&q.l, c)}).second);
            }
        }
}

// The groups are as large as the setting allows: 3 mutually touching hexagons, 4 squares.
TEST(Layout, GroupMost)
{
    struct {
        int kind, distance, most;
    } table[] = {{SQUARE, 1, 4}, {SQUARE, 2, 9}, {ONPOINT, 1, 4}, {ONPOINT, 3, 16}, {HEXAGONS, 1, 3},
                 {OFFSETROWS, 2, 7}, {OFFSETCOLUMNS, 3, 12}, {HEXAGONS, 4, 19}, {HEXAGONS, 5, 27}};
    for (auto t : table) {
        Quilt q(t.kind, 10, 10, t.distance);
        EXPECT_EQ(groupmost(&q.l), t.most) << t.kind << " at " << t.distance;
    }
}

}  // namespace
