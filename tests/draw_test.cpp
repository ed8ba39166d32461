// The picture module called directly, as the page's binding calls it: a plan that no reader would
// have produced is refused with a message, not drawn out of bounds; cells without a block are
// read, drawn and coloured as nothing.
#include <gtest/gtest.h>

#include <regex>

#include "../picture/quiltdraw.h"

namespace {

const int none = quiltdraw::no_block;

TEST(Draw, RefusesPlansWithoutEvenRows)
{
    const quiltdraw::Plan bad[] = {{}, {{}}, {{1, 2}, {3}}, {{1}, {}}};
    for (const quiltdraw::Plan &plan : bad) {
        quiltdraw::Drawing d = quiltdraw::draw(plan, {}, {});
        EXPECT_FALSE(d.error.empty()) << plan.size() << " rows";
        EXPECT_TRUE(d.svg.empty());
    }
}

TEST(Draw, DrawsTheSmallestPlan)
{
    quiltdraw::Drawing d = quiltdraw::draw({{1}}, {}, {});
    EXPECT_TRUE(d.error.empty()) << d.error;
    EXPECT_NE(d.svg.find("<svg"), std::string::npos);
}

size_t count(const std::string &text, const std::regex &what)
{
    return size_t(std::distance(std::sregex_iterator(text.begin(), text.end(), what), std::sregex_iterator()));
}

// A cell without a block is a square of seams alone, with no number; the legend counts blocks
// only, and the colours are those of the same plan without the empty cells, the palette's first
// for pattern 1.
TEST(Draw, LeavesCellsWithoutABlockEmpty)
{
    quiltdraw::Drawing d = quiltdraw::draw({{1, none, 3}, {none, 2, none}, {3, 1, 3}}, {}, {});
    ASSERT_TRUE(d.error.empty()) << d.error;
    EXPECT_EQ(count(d.svg, std::regex("<rect x=\"\\d+\" y=\"\\d+\" width=\"40\" height=\"40\" fill=\"none\"")), 3u);
    EXPECT_EQ(count(d.svg, std::regex("font-size=\"13\" text-anchor=\"middle\"")), 6u);  // the blocks' numbers
    EXPECT_EQ(count(d.svg, std::regex(">0<|Pattern 0")), 0u);
    for (const char *line : {">Pattern 1: 2 blocks<", ">Pattern 2: 1 block<", ">Pattern 3: 3 blocks<",
                             "in 3 patterns<"})
        EXPECT_NE(d.svg.find(line), std::string::npos) << line;
    std::string first = "<rect x=\"10\" y=\"10\" width=\"40\" height=\"40\" fill=\"" +
                        quiltdraw::hex(quiltdraw::palette()[0]) + "\"";
    EXPECT_EQ(d.svg.find(first), d.svg.find("<rect x=\"10\" y=\"10\""));
}

// Plans as the page writes them, with cells without a block, and what the reader makes of each:
// the grid, or a phrase of its one-line error.
TEST(Read, TakesTwoBlanksForACellWithoutABlock)
{
    const struct {
        const char *text;
        quiltdraw::Plan plan;
        const char *error;
    } table[] = {
        {"HERE IS YOUR QUILT PATTERN\n--------------------------\n01    03 \n   02    \n",
         {{1, none, 3}, {none, 2, none}}, ""},
        {"99    100 \n100 101    \n", {{99, none, 100}, {100, 101, none}}, ""},
        {"01 02 03 \n         \n04 05 06 \n", {{1, 2, 3}, {none, none, none}, {4, 5, 6}}, ""},
        {"01 02   \n   02 03\n", {{1, 2, none}, {none, 2, 3}}, ""},  // the last blank of a row left off
        {"01\t02\r\n03\t04 \r\n", {{1, 2}, {3, 4}}, ""},
        {"01  02 \n", {}, "row 1 has a blank too many or too few at character 4"},
        {"  01 \n", {}, "row 1 has a blank too many or too few at character 3"},
        {"01    03 \n01 02 \n", {}, "row 2 has 2 cells, but row 1 has 3"},
        {"01 02    \n01 02\n", {}, "row 2 has 2 cells, but row 1 has 3"},  // blanks trimmed off a row's end
        {"01    03 \n\n01 02 03 \n", {}, "row 2 of the grid is empty"},
    };
    for (const auto &t : table) {
        quiltdraw::Plan plan;
        int layout = SQUARE;
        quiltdraw::Error e = quiltdraw::read_plan(t.text, plan, layout);
        if (*t.error) {
            EXPECT_NE(e.find(t.error), std::string::npos) << t.text << " gives " << e;
            EXPECT_TRUE(plan.empty()) << t.text;
        } else {
            EXPECT_EQ(e, "") << t.text;
            EXPECT_EQ(plan, t.plan) << t.text;
        }
    }
}

// In a fabrics file, a word that is no colour names a photo when it ends as an image file does or
// holds a '/'; the reader gets it as written, and its error comes back on the fabric's line.
TEST(Read, TakesPhotosInPlaceOfColours)
{
    const struct {
        const char *word;
        bool photo;
    } words[] = {{"photos/moss.jpg", true}, {"MOSS.JPEG", true}, {"moss.png", true}, {"stash/moss", true},
                 {"navy", false}, {"#fc0", false}, {"moss", false}, {".png", false}, {"moss.gif", false}};
    for (const auto &w : words) {
        std::vector<std::string> asked;
        auto reader = [&](const std::string &path, quiltdraw::Fabric &fabric) {
            asked.push_back(path);
            fabric.colour = quiltdraw::Rgb{1, 2, 3};
            fabric.photo = "data:image/png;base64,AAAA";
            return quiltdraw::Error();
        };
        quiltdraw::Fabrics fabrics;
        quiltdraw::Error e = quiltdraw::read_fabrics(std::string("4 ") + w.word + " Moss batik\n", fabrics, reader);
        EXPECT_EQ(asked, w.photo ? std::vector<std::string>{w.word} : std::vector<std::string>{}) << w.word;
        EXPECT_EQ(e.empty(), w.photo || quiltdraw::read_colour(w.word).has_value()) << w.word << ": " << e;
        if (w.photo) {
            EXPECT_EQ(fabrics[4].name, "Moss batik");
            EXPECT_EQ(fabrics[4].photo, "data:image/png;base64,AAAA");
            EXPECT_TRUE(fabrics[4].colour == (quiltdraw::Rgb{1, 2, 3}));
        }
    }
    quiltdraw::Fabrics fabrics;
    auto refuse = [](const std::string &path, quiltdraw::Fabric &) { return "photo " + path + " is not a PNG"; };
    EXPECT_EQ(quiltdraw::read_fabrics("1 navy\n2 a.png\n", fabrics, refuse), "line 2: photo a.png is not a PNG");
    EXPECT_TRUE(fabrics.empty());
    // without a reader, as in the page, a path is a bad colour
    EXPECT_NE(quiltdraw::read_fabrics("2 a.png\n", fabrics).find("unknown colour name \"a.png\""), std::string::npos);
}

// A colour given with -c after a photo puts the colour in the photo's place.
TEST(Read, PutsAColourInPlaceOfAPhoto)
{
    quiltdraw::Fabrics fabrics{{1, quiltdraw::Fabric{{1, 2, 3}, "Moss", "data:image/png;base64,AAAA"}}};
    ASSERT_EQ(quiltdraw::read_colours("1=navy", fabrics), "");
    EXPECT_EQ(fabrics[1].photo, "");
    EXPECT_EQ(fabrics[1].name, "Moss");
    quiltdraw::Drawing d = quiltdraw::draw({{1, 2}}, fabrics, {});
    EXPECT_EQ(d.svg.find("<image"), std::string::npos);
}

}  // namespace
