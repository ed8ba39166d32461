// The fabric to buy (picture/quiltcut) against the sums worked by hand in tests/cutcases.json, for
// every setting, with its lengths as written and read, and the blocks counted from a plan.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "../engine/engine.h"
#include "../picture/quiltcut.h"

namespace {

using nlohmann::json;

json cases()
{
    std::ifstream in(CUTCASES);
    return json::parse(in)["cases"];
}

quiltcut::Quilt quilt_of(const json &c)
{
    quiltcut::Quilt quilt;
    quilt.layout = c["layout"];
    quilt.height = c["height"];
    quilt.width = c["width"];
    for (size_t i = 0; i < c["blocks"].size(); i++)
        quilt.blocks[int(i) + 1] = c["blocks"][i];
    EXPECT_EQ(quiltcut::read_length(c["block"], "block size", quilt.block), "");
    std::string usable = c["usable"];
    if (usable.empty())
        quilt.usable = quiltcut::default_width(quilt.block.unit);
    else
        EXPECT_EQ(quiltcut::read_length(usable, "usable width", quilt.usable), "");
    return quilt;
}

TEST(Cut, MatchesTheSumsWorkedByHand)
{
    json all = cases();
    ASSERT_FALSE(all.empty());
    for (const json &c : all) {
        SCOPED_TRACE(c["name"].get<std::string>());
        quiltcut::Table table;
        quiltcut::Error e = quiltcut::fabric_to_buy(quilt_of(c), table);
        if (c.contains("error")) {
            EXPECT_EQ(e, c["error"].get<std::string>());
            continue;
        }
        ASSERT_EQ(e, "");
        EXPECT_EQ(quiltcut::cells(table), c["rows"].get<std::vector<std::vector<std::string>>>());
        std::string notes;
        for (const std::string &line : quiltcut::notes(table))
            notes += line + "\n";
        if (c.contains("note")) {
            EXPECT_NE(notes.find(c["note"].get<std::string>()), std::string::npos) << notes;
        }
        EXPECT_NE(notes.find("a little more for straightening and shrinkage"), std::string::npos) << notes;
    }
}

// Each setting's notes: the trimming of offset edges, the papers of hexagons, the triangles'
// rounding on point, and none of them for square blocks.
TEST(Cut, NotesFollowTheSetting)
{
    const struct {
        int layout;
        const char *has, *lacks;
    } settings[] = {
        {SQUARE, "seam allowance", "trim"},
        {OFFSETROWS, "rows leave the sides uneven", "papers"},
        {OFFSETCOLUMNS, "columns leave the top and bottom uneven", "papers"},
        {HEXAGONS, "papers", "seam allowance"},
        {ONPOINT, "setting triangles' squares", "trim"},
    };
    for (const auto &s : settings) {
        quiltcut::Quilt quilt;
        quilt.layout = s.layout;
        quilt.height = quilt.width = 2;
        quilt.blocks[1] = 4;
        quilt.block = {5, quiltcut::Unit::inch};
        quilt.usable = quiltcut::default_width(quiltcut::Unit::inch);
        quiltcut::Table table;
        ASSERT_EQ(quiltcut::fabric_to_buy(quilt, table), "");
        std::string notes;
        for (const std::string &line : quiltcut::notes(table))
            notes += line + "\n";
        EXPECT_NE(notes.find(s.has), std::string::npos) << s.layout << ": " << notes;
        EXPECT_EQ(notes.find(s.lacks), std::string::npos) << s.layout << ": " << notes;
        EXPECT_EQ(table.rows.size(), s.layout == ONPOINT ? 2u : 1u);
    }
}

TEST(Cut, NamesFollowTheirPatterns)
{
    quiltcut::Quilt quilt;
    quilt.height = 1;
    quilt.width = 2;
    quilt.blocks = {{1, 1}, {2, 1}};
    quilt.block = {5, quiltcut::Unit::inch};
    quilt.usable = quiltcut::default_width(quiltcut::Unit::inch);
    quiltcut::Table table;
    ASSERT_EQ(quiltcut::fabric_to_buy(quilt, table), "");
    auto rows = quiltcut::cells(table, {{2, "Moss batik"}});
    EXPECT_EQ(rows[0][0], "Pattern 1");
    EXPECT_EQ(rows[1][0], "Pattern 2, Moss batik");
    EXPECT_EQ(quiltcut::headings().size(), rows[0].size());
}

TEST(Cut, ReadsLengths)
{
    const struct {
        const char *text;
        double amount;
        quiltcut::Unit unit;
    } good[] = {
        {"5in", 5, quiltcut::Unit::inch},  {"5.5in", 5.5, quiltcut::Unit::inch}, {"12cm", 12, quiltcut::Unit::cm},
        {"12 cm", 12, quiltcut::Unit::cm}, {".5in", 0.5, quiltcut::Unit::inch},  {"1000cm", 1000, quiltcut::Unit::cm},
    };
    for (const auto &g : good) {
        quiltcut::Length length;
        EXPECT_EQ(quiltcut::read_length(g.text, "block size", length), "") << g.text;
        EXPECT_DOUBLE_EQ(length.amount, g.amount) << g.text;
        EXPECT_EQ(length.unit, g.unit) << g.text;
    }
    const char *bad[] = {"", "5", "in", "0in", "-5in", "5mm", "5 inches", "1.2.3cm", ".in", "1001in", "5in ", "5IN"};
    for (const char *text : bad) {
        quiltcut::Length length{7, quiltcut::Unit::cm};
        quiltcut::Error e = quiltcut::read_length(text, "block size", length);
        EXPECT_EQ(e, std::string("bad block size \"") + text +
                         "\" (give a length in inches or centimetres, such as 5in or 12cm)");
        EXPECT_EQ(length.amount, 7) << text;
    }
}

TEST(Cut, WritesLengthsAndYards)
{
    const struct {
        double amount;
        quiltcut::Unit unit;
        const char *text;
    } lengths[] = {
        {5.5, quiltcut::Unit::inch, "5 ½ in"}, {0.875, quiltcut::Unit::inch, "⅞ in"},
        {10, quiltcut::Unit::inch, "10 in"},   {4.8, quiltcut::Unit::inch, "4.8 in"},
        {13.5, quiltcut::Unit::cm, "13.5 cm"}, {20, quiltcut::Unit::cm, "20 cm"},
    };
    for (const auto &l : lengths)
        EXPECT_EQ(quiltcut::length_text(l.amount, l.unit), l.text);
    EXPECT_EQ(quiltcut::yards_text(1), "⅛ yd");
    EXPECT_EQ(quiltcut::yards_text(4), "½ yd");
    EXPECT_EQ(quiltcut::yards_text(8), "1 yd");
    EXPECT_EQ(quiltcut::yards_text(9), "1 ⅛ yd");
    EXPECT_EQ(quiltcut::yards_text(22), "2 ¾ yd");
}

// On point the plan's grid has a short row between every two long ones; the table takes the
// quilt's size from its long rows.
TEST(Cut, CountsThePlansBlocks)
{
    const std::vector<std::vector<int>> on_point = {{1, 2, 1}, {2, 1, HOLE}, {1, 2, 1}};
    quiltcut::Quilt quilt;
    quiltcut::count_blocks(on_point, ONPOINT, quilt);
    EXPECT_EQ(quilt.height, 2);
    EXPECT_EQ(quilt.width, 3);
    EXPECT_EQ(quilt.blocks, (std::map<int, int>{{1, 5}, {2, 3}}));
    quiltcut::count_blocks({{1, 0}, {2, 2}}, SQUARE, quilt);
    EXPECT_EQ(quilt.height, 2);
    EXPECT_EQ(quilt.width, 2);
    EXPECT_EQ(quilt.blocks, (std::map<int, int>{{1, 1}, {2, 2}}));
    EXPECT_EQ(quilt.layout, SQUARE);
}

}  // namespace
