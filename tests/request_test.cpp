// request_test.cpp: the engine's calls for the front ends (planning requests, a plan's spread, who
// touches whom, the blocks too close and the words of the spread) given numbers that are none:
// each answers with its refusal, and under the sanitizers touches nothing outside what it was given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../engine/engine.h"

namespace {

TEST(Request, RefusesWhatIsNoQuilt)
{
    const int pieces[2] = {2, 2};
    const int beyond[4] = {9, 0, 0, 0};  // a placed block of a pattern that is none
    struct {
        int height, width, layout;
        const int *placed;
        int status;
    } table[] = {
        {2, 2, SQUARE, beyond, BADREQUEST},
        {-2, -2, SQUARE, nullptr, BADREQUEST},
        {2, 2, LAYOUTS, nullptr, BADREQUEST},
        {2, 2, -1, nullptr, BADREQUEST},
        {70000, 70000, SQUARE, nullptr, TOOLARGE},
    };
    struct {
        int distance, spread;
    } rules[] = {{0, 0}, {DISTANCEMOST + 1, 0}, {1, -1}, {1, SPREADMOST + 1}, {23171, 23171}};
    for (const auto &r : rules) {
        struct request q = {2, 2, pieces, 2, 1, r.distance, nullptr, nullptr, SQUARE, r.spread};
        struct outcome o;
        planrequest(&q, &o);
        EXPECT_EQ(o.status, BADREQUEST) << "distance " << r.distance << ", spread " << r.spread;
    }
    for (const auto &t : table) {
        struct request q = {t.height, t.width, pieces, 2, 1, 1, nullptr, t.placed, t.layout, 0};
        struct outcome o;
        planrequest(&q, &o);
        EXPECT_EQ(o.status, t.status) << t.height << " x " << t.width << " in layout " << t.layout;
        EXPECT_EQ(o.grid, nullptr);
        EXPECT_NE(std::string(o.why), "");
    }
}

TEST(Request, MeasuresNothingThatIsNone)
{
    std::vector<int> cells(100, 1), beyond(100, 7);
    std::vector<signed char> marks(100);
    std::vector<int> out(2000);
    double worst = 0;
    // a distance or radius past the largest would need room past the range of int
    EXPECT_EQ(closeblocks(cells.data(), 10, 10, SQUARE, 23171, nullptr, 1, marks.data()), -1);
    EXPECT_EQ(closeblocks(cells.data(), 10, 10, SQUARE, 0, nullptr, 1, marks.data()), -1);
    EXPECT_EQ(closeblocks(beyond.data(), 10, 10, SQUARE, 1, nullptr, 1, marks.data()), -1);
    EXPECT_EQ(closeblocks(cells.data(), 10, 10, LAYOUTS, 1, nullptr, 1, marks.data()), -1);
    EXPECT_EQ(rowsfigure(cells.data(), 10, 10, SQUARE, nullptr, 1, 23171, &worst), -1);
    EXPECT_EQ(rowsfigure(beyond.data(), 10, 10, SQUARE, nullptr, 1, 1, &worst), -1);
    EXPECT_EQ(rowsfigure(cells.data(), -10, 10, SQUARE, nullptr, 1, 1, &worst), -1);
    EXPECT_EQ(spreadfigure(cells.data(), 1, 100, 10, nullptr, 23171, &worst), -1);
    EXPECT_EQ(layoutaround(77, 3, 3, 1, 0, out.data()), 0);
    EXPECT_EQ(layoutaround(-1, 3, 3, 1, 0, out.data()), 0);
    EXPECT_EQ(layoutaround(SQUARE, 3, 0, 1, 0, out.data()), 0);
    EXPECT_EQ(layoutaround(SQUARE, 3, 3, 1, 9, out.data()), 0);
    EXPECT_EQ(layoutaround(SQUARE, 3, 3, DISTANCEMOST + 1, 4, out.data()), 0);
    EXPECT_EQ(layoutreach(SQUARE, 23171), 0);
    EXPECT_EQ(layoutaround(SQUARE, 3, 3, 1, 4, out.data()), 8);
}

TEST(Request, WordsAFigureOfAnySize)
{
    char line[WHYSIZE];
    spreadline(SQUARE, 1, 1, 1e300, line);
    EXPECT_EQ(std::string(line), "Spread: every 3 x 3 patch holds each pattern's share to within 1000000000 blocks");
    spreadline(SQUARE, 2, 1, 1, line);
    EXPECT_EQ(std::string(line), "Spread: every 5 x 5 patch holds each pattern's share to within 1 block");
    spreadline(HEXAGONS, 2, 1, 1.25, line);
    EXPECT_EQ(std::string(line), "Spread: every patch of 19 hexagons holds each pattern's share to within 1.25 blocks");
    spreadline(ONPOINT, 3, 0, 0, line);
    EXPECT_EQ(std::string(line), "Spread: the quilt is too small for a whole 7 x 7 patch");
}

}  // namespace
