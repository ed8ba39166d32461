// The picture module called directly, as the page's binding calls it: a plan that no reader would
// have produced is refused with a message, not drawn out of bounds; cells without a block are
// read, drawn and coloured as nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <set>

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

// Sashing and cornerstones between the blocks of the square grid and borders around them, in the
// picture's units (a block of 5 in is 40, so 1 in is 8 and 3 in 24): the blocks set apart, a
// cornerstone where four strips meet, each border's four pieces, butted, in the fill of the
// pattern whose fabric it names (in any case) or the colour it names, and the legend's lines.
TEST(Draw, FramesTheBlocksWithSashingAndBorders)
{
    quiltdraw::Options options;
    options.finished = {5, quiltcut::Unit::inch};
    options.surround.sashing = {1, quiltcut::Unit::inch};
    options.surround.sashing_fabric = "red";
    options.surround.cornerstones = true;
    options.surround.borders = {{{3, quiltcut::Unit::inch}, "NAVY batik"}, {{2.54, quiltcut::Unit::cm}, ""}};
    quiltdraw::Fabrics fabrics;
    ASSERT_EQ(quiltdraw::read_fabrics("1 navy Navy batik\n", fabrics), "");
    quiltdraw::Drawing d = quiltdraw::draw({{1, 2, 1}, {2, 1, 2}}, fabrics, options);
    ASSERT_TRUE(d.error.empty()) << d.error;
    // 10 of margin, 8 for the outer border, 24 for the inner: the first block at 42, the next 48 on
    for (const char *block : {"<rect x=\"42\" y=\"42\" width=\"40\"", "<rect x=\"90\" y=\"42\" width=\"40\"",
                              "<rect x=\"138\" y=\"90\" width=\"40\""})
        EXPECT_NE(d.svg.find(block), std::string::npos) << block;
    EXPECT_NE(d.svg.find("<rect x=\"42\" y=\"42\" width=\"136\" height=\"88\" fill=\"#FF0000\""),
              std::string::npos);
    EXPECT_EQ(count(d.svg, std::regex("width=\"8\" height=\"8\" fill=\"#B5651D\"[^>]*><title>Cornerstone<")), 2u);
    // the inner border's sides at the sashed blocks' height, its top and bottom across them
    for (const char *piece : {"x=\"18\" y=\"42\" width=\"24\" height=\"88\" fill=\"#000080\"",
                              "x=\"18\" y=\"18\" width=\"184\" height=\"24\" fill=\"#000080\"",
                              "x=\"10\" y=\"18\" width=\"8\" height=\"136\""})
        EXPECT_NE(d.svg.find(piece), std::string::npos) << piece;
    EXPECT_EQ(count(d.svg, std::regex("<title>Border 1, NAVY batik</title>")), 4u);
    for (const char *line : {">Finished quilt: 25 x 19 in<", ">Sashing, red: 1 in<", ">Cornerstones<",
                             ">Border 1, NAVY batik: 3 in<", ">Border 2: 1 in<"})
        EXPECT_NE(d.svg.find(line), std::string::npos) << line;
}

// What cannot frame the blocks is refused: sashing off the square grid, a surround without the
// block's finished size.
TEST(Draw, RefusesASurroundItCannotSew)
{
    quiltdraw::Options options;
    options.surround.borders = {{{3, quiltcut::Unit::inch}, ""}};
    EXPECT_EQ(quiltdraw::draw({{1, 2}}, {}, options).error, "the sashing and borders need the finished block size");
    options.finished = {5, quiltcut::Unit::inch};
    options.layout = HEXAGONS;
    EXPECT_EQ(quiltdraw::draw({{1, 2}}, {}, options).error, "borders frame the square setting or blocks on point alone");
    options.layout = ONPOINT;
    EXPECT_EQ(quiltdraw::draw({{1, 2}}, {}, options).error, "");
    options.surround.sashing = {1, quiltcut::Unit::inch};
    EXPECT_EQ(quiltdraw::draw({{1, 2}}, {}, options).error, "sashing is sewn between the blocks of the square setting alone");
    options.layout = SQUARE;
    for (const char *name : {"Navy\x01", "\xff", "a\nb"}) {
        options.surround.borders[0].fabric = name;
        EXPECT_NE(quiltdraw::draw({{1, 2}}, {}, options).error.find("is not UTF-8 text of at most 200 characters"),
                  std::string::npos) << name;
    }
    options.surround.borders[0].fabric = std::string(201, 'a');
    EXPECT_NE(quiltdraw::draw({{1, 2}}, {}, options).error, "");
    options.surround.borders[0].fabric = std::string(200, 'a');
    EXPECT_EQ(quiltdraw::draw({{1, 2}}, {}, options).error, "");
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

// The settings' names, as a plan's text and the page write them, both ways; anything else is no
// setting and leaves the number as it was.
TEST(Layout, NamesEachSetting)
{
    const struct {
        const char *name;
        int setting;
    } names[] = {{"square", SQUARE}, {"offset-rows", OFFSETROWS}, {"offset-columns", OFFSETCOLUMNS},
                 {"hexagons", HEXAGONS}, {"on-point", ONPOINT}};
    for (const auto &n : names) {
        int setting = -1;
        EXPECT_TRUE(quiltdraw::layout_named(n.name, &setting)) << n.name;
        EXPECT_EQ(setting, n.setting) << n.name;
        EXPECT_EQ(quiltdraw::layout_name(n.setting), n.name);
    }
    for (const char *bad : {"", "Square", "hexagon", "on point", "offset_rows", "square "}) {
        int setting = HEXAGONS;
        EXPECT_FALSE(quiltdraw::layout_named(bad, &setting)) << bad;
        EXPECT_EQ(setting, HEXAGONS) << bad;
    }
    EXPECT_EQ(quiltdraw::layout_name(LAYOUTS), "");
    EXPECT_EQ(quiltdraw::layout_name(-1), "");
}

const char *const heading = "HERE IS YOUR QUILT PATTERN\n--------------------------\n";

// A plan's text and the setting it is read in: from the line "Layout: NAME" directly before the
// heading, else the one that the caller gives; the grid in that setting's shape, and when the
// caller asked for a setting, a Layout line that names another is refused. On an error the plan
// and the setting stay as they were.
TEST(Read, TakesTheLayoutLine)
{
    const struct {
        std::string text;
        int given;  // the setting of a text that names none
        bool asked;
        quiltdraw::Plan plan;
        int setting;
        const char *error;
    } table[] = {
        {std::string("Layout: hexagons\n") + heading + "01 02 \n03 04 \n", SQUARE, false, {{1, 2}, {3, 4}}, HEXAGONS, ""},
        {std::string("Rows: 2\nLayout: offset-columns\r\n") + heading + "01 02 \r\n03 04 \r\n", SQUARE, false,
         {{1, 2}, {3, 4}}, OFFSETCOLUMNS, ""},
        {std::string("Layout: on-point\n") + heading + "01 02 03 \n04    \n05 06 07 \n", SQUARE, false,
         {{1, 2, 3}, {4, none}, {5, 6, 7}}, ONPOINT, ""},
        {std::string("Layout: square\n") + heading + "01 02 \n", HEXAGONS, true, {{1, 2}}, SQUARE,
         "the plan's line \"Layout: square\" names another layout than hexagons"},
        {std::string("Layout: on-point\n") + heading + "01 02 \n03 \n04 05 \n", HEXAGONS, true, {}, 0,
         "names another layout than hexagons"},
        {std::string("Layout: on-point\n") + heading + "01 02 \n03 \n04 05 \n", ONPOINT, true,
         {{1, 2}, {3}, {4, 5}}, ONPOINT, ""},
        {std::string(heading) + "01 02 \n03 04 \n", SQUARE, false, {{1, 2}, {3, 4}}, SQUARE, ""},
        {std::string(heading) + "01 02 \n03 04 \n", OFFSETROWS, true, {{1, 2}, {3, 4}}, OFFSETROWS, ""},
        {"01 02 \n03 \n04 05 \n", ONPOINT, true, {{1, 2}, {3}, {4, 5}}, ONPOINT, ""},
        {"01 02 \n03 \n04 05 \n", SQUARE, false, {}, 0, "row 2 has 1 cell, but row 1 has 2"},
        {"01 \n\n02 \n", ONPOINT, false, {{1}, {}, {2}}, ONPOINT, ""},  // long rows of one block
        // a Layout line that is not directly before the heading is none
        {std::string("Layout: on-point\n\n") + heading + "01 02 \n03 \n04 05 \n", SQUARE, false, {}, 0,
         "row 2 has 1 cell, but row 1 has 2"},
        {std::string("Layout: hex\n") + heading + "01 02 \n", SQUARE, false, {}, 0,
         "unknown layout \"hex\" in the line \"Layout:\" (give square, offset-rows, offset-columns, hexagons or on-point)"},
        {std::string("Layout:\n") + heading + "01 02 \n", SQUARE, false, {}, 0, "unknown layout \"\""},
        {"01 02 03 \n04 05 06 \n07 08 09 \n", ONPOINT, false, {}, 0,
         "row 2 has 3 cells, but a short row on point has 2, one fewer than row 1"},
        {"01 02 03 \n04 05 \n07 08 \n", ONPOINT, false, {}, 0, "row 3 has 2 cells, but row 1 has 3"},
        {"01 02 \n03 \n04 05 \n06 \n", ONPOINT, false, {}, 0, "the grid on point has 4 rows"},
        {"01 02 \n\n04 05 \n", ONPOINT, false, {}, 0, "row 2 of the grid is empty"},
    };
    for (const auto &t : table) {
        quiltdraw::Plan plan{{9}};
        int setting = t.given;
        quiltdraw::Error e = quiltdraw::read_plan(t.text, plan, setting, t.asked);
        if (*t.error) {
            EXPECT_NE(e.find(t.error), std::string::npos) << t.text << " gives " << e;
            EXPECT_EQ(plan, quiltdraw::Plan{{9}}) << t.text;
            EXPECT_EQ(setting, t.given) << t.text;
        } else {
            EXPECT_EQ(e, "") << t.text;
            EXPECT_EQ(plan, t.plan) << t.text;
            EXPECT_EQ(setting, t.setting) << t.text;
        }
    }
}

// The line "Spread: ..." that quiltplan writes after a spread plan's grid is the note; it may be
// followed by blank lines but by nothing else, and elsewhere it is no grid line.
TEST(Read, TakesTheSpreadLineAfterTheGrid)
{
    const std::string spread = "Spread: every 5 x 5 patch holds each pattern's share to within 1.2 blocks";
    const struct {
        std::string text;
        std::string note;
        const char *error;
    } table[] = {
        {std::string(heading) + "01 02 \n03 04 \n" + spread + "\n", spread, ""},
        {std::string("Layout: hexagons\n") + heading + "01 02 \r\n03 04 \r\n" + spread + " \r\n\n\n", spread, ""},
        {"01 02 \n03 04 \n" + spread + "\n", spread, ""},
        {std::string(heading) + "01 02 \n03 04 \n", "", ""},
        {std::string(heading) + "01 02 \n" + spread + "\n03 04 \n", "", "row 2 holds \"Spread:\""},
        {std::string(heading) + "01 02 \n03 04 \n" + spread + "\nthanks\n", "", "row 3 holds \"Spread:\""},
        {std::string(heading) + "01 02 \n03 04 \n" + spread + "\n" + spread + "\n", "", "row 3 holds"},
        {"01 02 \n" + spread + "\n03 04 \n", "", "no quilt pattern found"},
    };
    for (const auto &t : table) {
        quiltdraw::Plan plan;
        int layout = SQUARE;
        std::string note = "as it was";
        quiltdraw::Error e = quiltdraw::read_plan(t.text, plan, layout, false, &note);
        if (*t.error) {
            EXPECT_NE(e.find(t.error), std::string::npos) << t.text << " gives " << e;
            EXPECT_EQ(note, "as it was") << t.text;
        } else {
            EXPECT_EQ(e, "") << t.text;
            EXPECT_EQ(plan, (quiltdraw::Plan{{1, 2}, {3, 4}})) << t.text;
            EXPECT_EQ(note, t.note) << t.text;
        }
    }
}

// The baselines of a picture's lines of text, in the order drawn, with their text.
std::vector<std::pair<int, std::string>> text_lines(const std::string &svg)
{
    std::regex line("<text x=\"\\d+\" y=\"(\\d+)\"[^>]*>(.*)</text>");
    std::vector<std::pair<int, std::string>> out;
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), line); m != std::sregex_iterator(); ++m)
        out.emplace_back(std::stoi((*m)[1]), (*m)[2]);
    return out;
}

// The picture's size in its units, from its viewBox.
std::pair<int, int> view_size(const std::string &svg)
{
    std::smatch m;
    std::regex_search(svg, m, std::regex("viewBox=\"0 0 (\\d+) (\\d+)\""));
    return {std::stoi(m[1]), std::stoi(m[2])};
}

// The note is one line of text, escaped as XML, below the legend and below a table under it too,
// inside a picture grown to hold it; a note that is no UTF-8 text is refused.
TEST(Draw, PutsTheNoteUnderTheLegendAndItsTable)
{
    quiltdraw::Options plain, noted, tabled;
    noted.note = "Spread: every 3 x 3 patch & <more> holds each pattern's share to within 0.5 blocks";
    tabled = noted;
    tabled.table = quiltdraw::LegendTable{"Fabric to buy", {{"Pattern", "Blocks"}, {"Pattern 1", "1"}}, {"A note."}};
    quiltdraw::Plan plan{{1, 2}};
    auto [width, height] = view_size(quiltdraw::draw(plan, {}, plain).svg);
    for (const quiltdraw::Options &options : {noted, tabled}) {
        quiltdraw::Drawing d = quiltdraw::draw(plan, {}, options);
        ASSERT_EQ(d.error, "");
        std::vector<std::pair<int, std::string>> lines = text_lines(d.svg);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().second,
                  "Spread: every 3 x 3 patch &amp; &lt;more&gt; holds each pattern&apos;s share to within 0.5 blocks");
        for (size_t i = 0; i + 1 < lines.size(); i++)
            EXPECT_LT(lines[i].first, lines.back().first) << lines[i].second;
        auto [w, h] = view_size(d.svg);
        EXPECT_GE(w, 2 * 10 + 15 * int(options.note.size()) / 2);  // 7.5 units a character at the legend's size
        EXPECT_GT(h, height);
        EXPECT_GE(h, lines.back().first + 10);
    }
    EXPECT_EQ(view_size(quiltdraw::draw(plan, {}, plain).svg), std::make_pair(width, height));
    for (const char *bad : {"Spread: caf\xe9", "Spread:\tx", "Spread: \x01"}) {
        quiltdraw::Options options;
        options.note = bad;
        EXPECT_NE(quiltdraw::draw(plan, {}, options).error.find("not UTF-8 text"), std::string::npos) << bad;
    }
}

// Whether the blocks at (r, c) and (r2, c2) touch in a setting, as quilters sew it: rows and
// columns from 0, on point the rows of the plan (long and short by turns).
bool touching(int setting, int r, int c, int r2, int c2)
{
    int dr = r2 - r, dc = c2 - c;
    switch (setting) {
    case SQUARE:
        return (dr != 0 || dc != 0) && std::abs(dr) <= 1 && std::abs(dc) <= 1;
    case OFFSETROWS:
    case HEXAGONS:
        return (dr == 0 && std::abs(dc) == 1) ||
               (std::abs(dr) == 1 && (r % 2 == 0 ? dc == -1 || dc == 0 : dc == 0 || dc == 1));
    case OFFSETCOLUMNS:
        return (dc == 0 && std::abs(dr) == 1) ||
               (std::abs(dc) == 1 && (c % 2 == 0 ? dr == -1 || dr == 0 : dr == 0 || dr == 1));
    default:  // on point: the four whose sides it shares, and the four at its corners
        return (dr == 0 && std::abs(dc) == 1) || (std::abs(dr) == 2 && dc == 0) ||
               (std::abs(dr) == 1 && (r % 2 == 0 ? dc == -1 || dc == 0 : dc == 0 || dc == 1));
    }
}

// The blocks of a picture, in the order drawn: the shape's element and attributes, and its title's
// row, column and pattern.
struct Shape {
    std::string element, attributes;
    int row, column, pattern;
};

std::vector<Shape> shapes(const std::string &svg)
{
    std::regex block("<(rect|polygon) ([^>]*)><title>Row (\\d+), column (\\d+): pattern (\\d+)[^<]*</title></\\1>");
    std::vector<Shape> out;
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), block); m != std::sregex_iterator(); ++m)
        out.push_back(Shape{(*m)[1], (*m)[2], std::stoi((*m)[3]) - 1, std::stoi((*m)[4]) - 1, std::stoi((*m)[5])});
    return out;
}

std::string fill_of(const Shape &shape)
{
    std::smatch m;
    std::regex_search(shape.attributes, m, std::regex("fill=\"([^\"]*)\""));
    return m[1];
}

// A plan of many patterns in a setting's shape (rows of width, on point alternately one fewer),
// drawn from a fixed seed, so that the fills must be shared under the neighbours' rule.
quiltdraw::Plan many_patterns(int setting, int rows, int width, int patterns)
{
    quiltdraw::Plan plan;
    unsigned seed = 12345;
    for (int r = 0; r < rows; r++) {
        plan.emplace_back();
        for (int c = 0; c < width - (setting == ONPOINT && r % 2 == 1); c++) {
            seed = seed * 1103515245 + 12345;
            plan.back().push_back(int(seed >> 16) % patterns + 1);
        }
    }
    return plan;
}

// Each setting draws each block as one shape of its kind, titled with its row, column and pattern
// (from 1); blocks that touch in the setting never share a fill, with more patterns than colours;
// on point the edges hold the setting triangles, which are no blocks.
TEST(Draw, DrawsEachSettingsShapes)
{
    const struct {
        int setting;
        const char *element;
        size_t corners;
    } table[] = {{SQUARE, "rect", 4}, {OFFSETROWS, "rect", 4}, {OFFSETCOLUMNS, "rect", 4},
                 {HEXAGONS, "polygon", 6}, {ONPOINT, "polygon", 4}};
    for (const auto &t : table) {
        quiltdraw::Plan plan = many_patterns(t.setting, 9, 8, 90);
        quiltdraw::Options options;
        options.layout = t.setting;
        quiltdraw::Drawing d = quiltdraw::draw(plan, {}, options);
        ASSERT_EQ(d.error, "") << t.element;
        std::vector<Shape> blocks = shapes(d.svg);
        size_t cells = 0;
        for (const auto &line : plan)
            cells += line.size();
        ASSERT_EQ(blocks.size(), cells) << t.setting;
        std::map<std::pair<int, int>, std::string> fills;
        for (const Shape &b : blocks) {
            EXPECT_EQ(b.element, t.element) << t.setting;
            ASSERT_LT(size_t(b.row), plan.size());
            ASSERT_LT(size_t(b.column), plan[size_t(b.row)].size());
            EXPECT_EQ(b.pattern, plan[size_t(b.row)][size_t(b.column)]) << t.setting << " " << b.row << " " << b.column;
            if (b.element == "polygon") {
                EXPECT_EQ(count(b.attributes, std::regex("[0-9.]+,[0-9.]+")), t.corners) << b.attributes;
            }
            fills[{b.row, b.column}] = fill_of(b);
        }
        EXPECT_EQ(fills.size(), cells) << t.setting;  // every cell once
        for (const auto &[a, fa] : fills)
            for (const auto &[b, fb] : fills) {
                int pa = plan[size_t(a.first)][size_t(a.second)], pb = plan[size_t(b.first)][size_t(b.second)];
                if (pa != pb && touching(t.setting, a.first, a.second, b.first, b.second)) {
                    EXPECT_NE(fa, fb) << "setting " << t.setting << ": blocks " << a.first << "," << a.second
                                      << " and " << b.first << "," << b.second;
                }
            }
        size_t triangles = count(d.svg, std::regex("<polygon points=\"[^\"]*\" fill=\"#EEEEEE\""));
        EXPECT_EQ(triangles, t.setting == ONPOINT ? 2u * (8 - 1) + 2u * (5 - 1) + 4 : 0u) << t.setting;
    }
}

// A fabric's name follows the pattern in its blocks' titles, escaped as XML; a photo fills its
// blocks on every setting, and in a hexagon keeps its proportions, as much of its middle as covers
// the block.
TEST(Draw, TitlesAndPhotosOnEverySetting)
{
    quiltdraw::Fabrics fabrics{{1, quiltdraw::Fabric{{1, 2, 3}, "Moss & fern", "data:image/png;base64,AAAA"}}};
    for (int setting = 0; setting < LAYOUTS; setting++) {
        quiltdraw::Options options;
        options.layout = setting;
        quiltdraw::Plan plan = setting == ONPOINT ? quiltdraw::Plan{{1, 2}, {3}, {2, 1}}
                                                  : quiltdraw::Plan{{1, 2}, {3, 1}};
        quiltdraw::Drawing d = quiltdraw::draw(plan, fabrics, options);
        ASSERT_EQ(d.error, "") << setting;
        EXPECT_NE(d.svg.find("<title>Row 1, column 1: pattern 1, Moss &amp; fern</title>"), std::string::npos);
        EXPECT_NE(d.svg.find("<title>Row 1, column 2: pattern 2</title>"), std::string::npos);
        EXPECT_EQ(count(d.svg, std::regex("fill=\"url\\(#photo-1\\)\"")), 3u) << setting;  // two blocks, a swatch
        // a hexagon's box is 2 / sqrt(3) times as tall as wide: the photo as wide as that, centred
        EXPECT_EQ(d.svg.find("<image x=\"-0.0774\" width=\"1.1547\" height=\"1\"") != std::string::npos,
                  setting == HEXAGONS);
    }
}

// What a fill looks like in the picture: the paint of its shapes, and its cue.
std::string paint_of(int pattern, const quiltdraw::Fill &fill)
{
    return fill.photo ? "url(#photo-" + std::to_string(pattern) + ")" : quiltdraw::hex(fill.colour);
}

// The swatches of a picture's legend by pattern: each one's paint and cue, read from its shape and
// the dot and stripes drawn over it.
std::map<int, std::pair<std::string, int>> swatches(const std::string &svg)
{
    std::regex swatch("<(?:rect|polygon) [^>]*fill=\"([^\"]*)\" stroke=\"#444444\" stroke-width=\"1\"/>\n"
                      "(<circle [^>]*/>\n)?((?:<line [^>]*/>\n)*)<text [^>]*>Pattern (\\d+)[,:]");
    std::map<int, std::pair<std::string, int>> out;
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), swatch); m != std::sregex_iterator(); ++m)
        out[std::stoi((*m)[4])] = {(*m)[1], ((*m)[2].matched ? quiltdraw::cue_dot : 0) |
                                                ((*m)[3].length() > 0 ? quiltdraw::cue_stripes : 0)};
    return out;
}

// The drawing gives each pattern's fill as values, as its blocks and its legend swatch show it, on
// every setting: a given colour, a photo, and more patterns than colours, which share colours by
// their cues.
TEST(Draw, GivesTheFillsThatItDraws)
{
    quiltdraw::Fabrics fabrics{{1, quiltdraw::Fabric{{0, 0, 128}, "Navy", ""}},
                               {2, quiltdraw::Fabric{{1, 2, 3}, "Moss", "data:image/png;base64,AAAA"}}};
    for (int setting = 0; setting < LAYOUTS; setting++) {
        quiltdraw::Plan plan = many_patterns(setting, 21, 20, 250);
        plan[0][0] = 1, plan[0][1] = 2;  // the patterns of the fabrics
        quiltdraw::Options options;
        options.layout = setting;
        quiltdraw::Drawing d = quiltdraw::draw(plan, fabrics, options);
        ASSERT_EQ(d.error, "") << setting;
        std::map<int, std::pair<std::string, int>> legend = swatches(d.svg);
        ASSERT_EQ(d.fills.size(), legend.size()) << setting;
        for (const auto &[pattern, fill] : d.fills)
            EXPECT_EQ(legend[pattern], std::make_pair(paint_of(pattern, fill), fill.cue)) << setting << ": " << pattern;
        for (const Shape &b : shapes(d.svg))
            EXPECT_EQ(fill_of(b), paint_of(b.pattern, d.fills.at(b.pattern))) << setting << ": " << b.pattern;
        EXPECT_EQ(paint_of(1, d.fills.at(1)), "#000080");
        EXPECT_TRUE(d.fills.at(2).photo);
        EXPECT_TRUE(d.fills.at(2).colour == (quiltdraw::Rgb{1, 2, 3}));
        std::set<int> cues;
        for (const auto &[pattern, fill] : d.fills)
            cues.insert(fill.cue);
        EXPECT_EQ(cues, (std::set<int>{0, 1, 2, 3})) << setting;
    }
}

// A plan that is not in its setting's shape, or a setting that is none, is refused.
TEST(Draw, RefusesPlansOfAnotherShape)
{
    const struct {
        int setting;
        quiltdraw::Plan plan;
        const char *error;
    } table[] = {
        {ONPOINT, {{1, 2}, {3, 4}, {5, 6}}, "not alternately as long as the first and one shorter"},
        {ONPOINT, {{1, 2}, {3}}, "ends with a short row"},
        {ONPOINT, {{}}, "not alternately"},
        {HEXAGONS, {{1, 2}, {3}, {4, 5}}, "different lengths"},
        {LAYOUTS, {{1}}, "unknown layout number 5"},
        {-1, {{1}}, "unknown layout number -1"},
    };
    for (const auto &t : table) {
        quiltdraw::Options options;
        options.layout = t.setting;
        quiltdraw::Drawing d = quiltdraw::draw(t.plan, {}, options);
        EXPECT_NE(d.error.find(t.error), std::string::npos) << t.setting << ": " << d.error;
        EXPECT_TRUE(d.svg.empty());
        EXPECT_TRUE(d.fills.empty());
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
