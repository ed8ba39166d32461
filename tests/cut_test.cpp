// The fabric to buy (picture/quiltcut) against the sums worked by hand in tests/cutcases.json, for
// every setting, with its lengths as written and read, and the blocks counted from a plan.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "../engine/engine.h"
#include "../picture/quiltcut.h"
#include "../picture/quiltwhole.h"

namespace {

using nlohmann::json;

// Parses the file anew on each call and hands back its "cases" array. A file that can't be read or
// parsed makes json::parse throw, which fails the calling test; a missing "cases" key gives a null
// value, which the caller's check for an empty list catches.
json cases()
{
    // CUTCASES isn't defined here: it has to be a macro holding the path of the cases file, set by
    // a header or the build.
    std::ifstream in(CUTCASES);
    return json::parse(in)["cases"];
}

// Builds the quilt from the required keys of a case: layout, height, width, blocks, block and
// usable. They must all be present, because operator[] on a const json doesn't check for a missing
// key. A length that doesn't read is recorded as a failure, but the quilt is still returned.
quiltcut::Quilt quilt_of(const json &c)
{
    quiltcut::Quilt quilt;
    quilt.layout = c["layout"];
    quilt.height = c["height"];
    quilt.width = c["width"];
    // The list holds counts only; the pattern number is the position plus one, so [4, 2] becomes
    // {1: 4, 2: 2}.
    for (size_t i = 0; i < c["blocks"].size(); i++)
        quilt.blocks[int(i) + 1] = c["blocks"][i];
    // Must come before the usable width, whose default is chosen by the unit read here.
    EXPECT_EQ(quiltcut::read_length(c["block"], "block size", quilt.block), "");
    std::string usable = c["usable"];
    // An empty usable width in a case asks for the default of the block's unit.
    if (usable.empty())
        quilt.usable = quiltcut::default_width(quilt.block.unit);
    else
        EXPECT_EQ(quiltcut::read_length(usable, "usable width", quilt.usable), "");
    return quilt;
}

// Builds the surround from the optional keys, so a case without them gets no sashing, no
// cornerstones and no borders. The block's unit is passed on to every width that is read.
quiltcut::Surround surround_of(const json &c, quiltcut::Unit unit)
{
    quiltcut::Surround surround;
    if (c.contains("sashing")) {
        EXPECT_EQ(quiltcut::read_width(c["sashing"], "sashing", unit, surround.sashing), "");
    }
    surround.cornerstones = c.value("cornerstones", false);
    for (const json &width : c.value("borders", json::array())) {
        // The border is added first so that read_width can fill it in place; a width that fails to
        // read still leaves its border in the list.
        surround.borders.emplace_back();
        EXPECT_EQ(quiltcut::read_width(width, "border", unit, surround.borders.back().width), "");
    }
    return surround;
}

// Each case holds either an "error" to be matched exactly, or the expected "rows" of the blocks,
// with optional "quilt" rows, finished size and note. The rows of the blocks come first in the
// table and the quilt's rows follow them, which is how the comparison is split.
TEST(Cut, MatchesTheSumsWorkedByHand)
{
    // Kept in a variable because the loop below refers to its elements.
    json all = cases();
    ASSERT_FALSE(all.empty());
    for (const json &c : all) {
        // Puts the case's name into every failure message raised during this turn of the loop,
        // including those from the helpers.
        SCOPED_TRACE(c["name"].get<std::string>());
        quiltcut::Table table;
        quiltcut::Quilt quilt = quilt_of(c);
        // The quilt is built on the line before because the surround needs its block's unit.
        quiltcut::Error e = quiltcut::whole_quilt_to_buy(quilt, surround_of(c, quilt.block.unit), table);
        if (c.contains("error")) {
            EXPECT_EQ(e, c["error"].get<std::string>());
            // A refused quilt has no table worth comparing, so the remaining checks are skipped.
            continue;
        }
        // An unexpected error ends the whole test here, not just this case.
        ASSERT_EQ(e, "");
        auto rows = quiltcut::cells(table);
        auto blocks = c["rows"].get<std::vector<std::vector<std::string>>>();
        // Guards the iterator sums below: with fewer rows than expected, begin() + blocks.size()
        // would run past the end.
        ASSERT_GE(rows.size(), blocks.size());
        // Copies the leading rows into a vector of the same type, so that the comparison is of
        // whole tables and a failure prints both.
        EXPECT_EQ(decltype(rows)(rows.begin(), rows.begin() + (long)blocks.size()), blocks);
        // Without a "quilt" key, rows beyond those of the blocks are not checked.
        if (c.contains("quilt")) {
            EXPECT_EQ(decltype(rows)(rows.begin() + (long)blocks.size(), rows.end()),
                      c["quilt"].get<std::vector<std::vector<std::string>>>());
            EXPECT_EQ(quiltcut::finished_text(table), c["finished"].get<std::string>());
        }
        // The notes are joined so that one search covers all of them and a failure can print the
        // full text.
        std::string notes;
        for (const std::string &line : quiltcut::notes(table))
            notes += line + "\n";
        if (c.contains("note")) {
            EXPECT_NE(notes.find(c["note"].get<std::string>()), std::string::npos) << notes;
        }
        // This note is expected for every setting, whatever the case says.
        EXPECT_NE(notes.find("a little more for straightening and shrinkage"), std::string::npos) << notes;
    }
}

// Each setting's notes: the trimming of offset edges, the papers of hexagons, the triangles'
// rounding on point, and none of them for square blocks.
TEST(Cut, NotesFollowTheSetting)
{
    // For each layout, one phrase its notes must hold and one they must not. Both are matched as
    // substrings, so "trim" also rules out longer words that contain it.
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
        // The same four blocks of one pattern serve every layout, so differences in the notes come
        // from the layout alone.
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
        // One row for the single pattern, and on point a second one besides.
        EXPECT_EQ(table.rows.size(), s.layout == ONPOINT ? 2u : 1u);
    }
}

// Only pattern 2 is given a name, so the first row shows how an unnamed pattern is written. The
// last check keeps the headings in step with the number of columns in a row.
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

// Calls read_length without a field's unit, so the text must name its own: "5" is refused here. A
// space before the unit is accepted, one after it is not; 1000cm is still accepted and 1001in is
// too long.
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
    const char *bad[] = {"", "5", "in", "0in", "-5in", "5mm", "5 inches", "1.2.3cm", ".in", "1001in", "5in ", "5IN",
                         "12 1/2"};
    for (const char *text : bad) {
        // Starts from 7 so the check below can tell that a refused text left the amount alone.
        quiltcut::Length length{7, quiltcut::Unit::cm};
        quiltcut::Error e = quiltcut::read_length(text, "block size", length);
        EXPECT_EQ(e, std::string("bad block size \"") + text +
                         "\" (give a length in inches or centimetres, such as 5in or 12cm)");
        EXPECT_EQ(length.amount, 7) << text;
    }
}

// The spellings of a length that quilters write, with the unit given or the field's.
TEST(Cut, ReadsLengthsAsQuiltersWriteThem)
{
    // The field's unit applies only when the text names none: "12 1/2" in an inch field is 12.5
    // in, while "3 3/8 in" in a centimetre field is 3 + 3/8 = 3.375 in.
    const quiltcut::Unit in = quiltcut::Unit::inch, cm = quiltcut::Unit::cm;
    const struct {
        const char *text;
        quiltcut::Unit field;
        double amount;
        quiltcut::Unit unit;
    } good[] = {
        {"12 1/2", in, 12.5, in}, {"12½", in, 12.5, in},    {"12 ½", cm, 12.5, cm},     {"12.5", in, 12.5, in},
        {"12,5", cm, 12.5, cm},   {"6 in", cm, 6, in},      {"15 cm", in, 15, cm},      {"6", in, 6, in},
        {"1/2", in, 0.5, in},     {"⅞in", in, 0.875, in},   {"3 3/8 in", cm, 3.375, in}, {"12 1/2cm", in, 12.5, cm},
    };
    for (const auto &g : good) {
        quiltcut::Length length;
        EXPECT_EQ(quiltcut::read_length(g.text, "finished block size", length, g.field), "") << g.text;
        EXPECT_DOUBLE_EQ(length.amount, g.amount) << g.text;
        EXPECT_EQ(length.unit, g.unit) << g.text;
    }
    // Among the refusals are a zero denominator, a fraction above one after a whole number (12
    // 3/2), a second fraction, stray spaces at either end, zero, and a bare number over 1000.
    const char *bad[] = {"",     "12 ",   " 12",   "12 1/0", "12 3/2", "12/",    "12 1",  "12,",
                         "12,5,5", "½½",  "6 inch", "1/2/3", "12 ½ ½", "0",     "1001"};
    for (const char *text : bad) {
        quiltcut::Length length{7, quiltcut::Unit::cm};
        // With a field's unit given, the message suggests other spellings than the one in the test
        // above.
        EXPECT_EQ(quiltcut::read_length(text, "finished block size", length, in),
                  std::string("bad finished block size \"") + text +
                      "\" (give a length in inches or centimetres, such as 12 1/2, 12.5 or 15 cm)")
            << text;
        EXPECT_EQ(length.amount, 7) << text;
    }
}

// Inches that come to whole eighths are written as fractions, as 0.875 is ⅞; others, such as 4.8,
// stay decimal, and so do centimetres.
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
    // The argument counts eighths of a yard: 22 is 2 yards and 6 eighths, written 2 ¾ yd.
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
    // The long rows hold 1, 2, 1 twice and the short one 2, 1 before its hole, so pattern 1 has 2
    // + 1 + 2 = 5 blocks and pattern 2 has 1 + 1 + 1 = 3. The hole is not counted.
    const std::vector<std::vector<int>> on_point = {{1, 2, 1}, {2, 1, HOLE}, {1, 2, 1}};
    quiltcut::Quilt quilt;
    quiltcut::count_blocks(on_point, ONPOINT, quilt);
    EXPECT_EQ(quilt.height, 2);
    EXPECT_EQ(quilt.width, 3);
    EXPECT_EQ(quilt.blocks, (std::map<int, int>{{1, 5}, {2, 3}}));
    // Uses the same quilt again to show that the old counts, size and layout are replaced rather
    // than added to. The 0 is no pattern, yet its column still counts towards the width.
    quiltcut::count_blocks({{1, 0}, {2, 2}}, SQUARE, quilt);
    EXPECT_EQ(quilt.height, 2);
    EXPECT_EQ(quilt.width, 2);
    EXPECT_EQ(quilt.blocks, (std::map<int, int>{{1, 1}, {2, 2}}));
    EXPECT_EQ(quilt.layout, SQUARE);
}

// What the surround cannot frame, and strips past the fabric's width.
TEST(Cut, RefusesWhatCannotBeSewn)
{
    quiltcut::Quilt quilt;
    quilt.height = quilt.width = 2;
    quilt.blocks[1] = 4;
    quilt.block = {5, quiltcut::Unit::inch};
    quilt.usable = quiltcut::default_width(quiltcut::Unit::inch);
    // A finished width of 1 in, used wherever a case needs some valid sashing or border.
    quiltcut::Length inch{1, quiltcut::Unit::inch};
    // In each surround the sashing's width comes first, the cornerstones' flag third and the
    // borders last; a sashing of 0 means none. Offset rows with cornerstones but no sashing get
    // the message about the setting, so that check precedes the one for cornerstones. The strips
    // are measured as cut, with 1/2 in for seams: 40 + 1/2 = 40 ½ in, and 102 cm / 2.54 = 40.16
    // in, which makes 40.66 in.
    const struct {
        int layout;
        quiltcut::Surround surround;
        const char *error;
    } cases[] = {
        {ONPOINT, {inch, "", false, "", {}}, "sashing is sewn between the blocks of the square setting alone"},
        {OFFSETROWS, {{0, quiltcut::Unit::inch}, "", true, "", {}},
         "sashing is sewn between the blocks of the square setting alone"},
        {SQUARE, {{0, quiltcut::Unit::inch}, "", true, "", {}}, "cornerstones need sashing"},
        {HEXAGONS, {{0, quiltcut::Unit::inch}, "", false, "", {{inch, ""}}},
         "borders frame the square setting or blocks on point alone"},
        {SQUARE, {{0, quiltcut::Unit::inch}, "", false, "", {{inch, ""}, {inch, ""}, {inch, ""}, {inch, ""}}},
         "a quilt has at most 3 borders"},
        {SQUARE, {{40, quiltcut::Unit::inch}, "", false, "", {}},
         "a strip cut at 40 ½ in is wider than the usable width of 40 in"},
        {SQUARE, {{0, quiltcut::Unit::inch}, "", false, "", {{{102, quiltcut::Unit::cm}, ""}}},
         "a strip cut at 40.66 in is wider than the usable width of 40 in"},
    };
    for (const auto &c : cases) {
        quilt.layout = c.layout;
        quiltcut::Table table;
        EXPECT_EQ(quiltcut::whole_quilt_to_buy(quilt, c.surround, table), c.error) << c.error;
    }
}

// Offset rows and hexagons leave uneven edges: the table holds their blocks alone, with no size.
TEST(Cut, SizesOnlyStraightEdges)
{
    // Even through whole_quilt_to_buy the one pattern gives the only row: no binding, backing or
    // batting is listed, and the finished text is empty rather than an error.
    for (int layout : {OFFSETROWS, OFFSETCOLUMNS, HEXAGONS}) {
        quiltcut::Quilt quilt;
        quilt.layout = layout;
        quilt.height = quilt.width = 2;
        quilt.blocks[1] = 4;
        quilt.block = {5, quiltcut::Unit::inch};
        quilt.usable = quiltcut::default_width(quiltcut::Unit::inch);
        quiltcut::Table table;
        ASSERT_EQ(quiltcut::whole_quilt_to_buy(quilt, {}, table), "");
        EXPECT_EQ(table.rows.size(), 1u);
        EXPECT_EQ(quiltcut::finished_text(table), "");
    }
}

// Sashing without cornerstones: short strips between the blocks of a row, and strips the quilt's
// width between the rows, pieced from whole strips.
TEST(Cut, SashingWithoutCornerstones)
{
    quiltcut::Quilt quilt;
    quilt.height = 3;
    quilt.width = 4;
    quilt.blocks[1] = 12;
    quilt.block = {6, quiltcut::Unit::inch};
    quilt.usable = quiltcut::default_width(quiltcut::Unit::inch);
    quiltcut::Surround surround;
    surround.sashing = {2, quiltcut::Unit::inch};
    surround.sashing_fabric = "Cream";
    quiltcut::Table table;
    // The usable width is 40 in, and 40 / 6 ½ = 6.2, hence 6 short strips to a strip. An eighth of
    // a yard is 4 ½ in, so 10 in needs 2.2 eighths, rounded up to 3.
    ASSERT_EQ(quiltcut::whole_quilt_to_buy(quilt, surround, table), "");
    // 3 x 3 = 9 short strips of 2 1/2 x 6 1/2, 6 to a strip: 2 strips; 2 long ones of 4 x 6 + 3 x 2 + 1/2 =
    // 30 1/2 in: 61 in, 2 strips; 4 strips of 2 1/2 in = 10 in: 3 eighths
    EXPECT_EQ(quiltcut::cells(table)[1],
              (std::vector<std::string>{"Sashing, Cream", "11 strips",
                                        "9 strips of 2 ½ x 6 ½ in; 2 strips of 2 ½ x 30 ½ in",
                                        "2 strips of 2 ½ in, 6 to a strip; 2 strips of 2 ½ in, pieced end to end",
                                        "⅜ yd", "—"}));
    // Finished sizes leave out the seams, width first: 4 x 6 + 3 x 2 = 30 by 3 x 6 + 2 x 2 = 22.
    EXPECT_EQ(quiltcut::finished_text(table), "Finished quilt: 30 x 22 in");
}

// One block has no sashing and one row no cornerstones; the quilt's size still counts the strips.
TEST(Cut, SashesOnlyBetweenBlocks)
{
    // The parts are the first cells of the table's rows, in order. Cornerstones are asked for in
    // every case but listed only for 2 x 2, the one with sashing in both directions. Widths are n
    // blocks and n - 1 strips: 3 x 5 + 2 x 1 = 17, and 2 x 5 + 1 = 11.
    const struct {
        int height, width;
        std::vector<std::string> parts;
        const char *finished;
    } cases[] = {
        {1, 1, {"Pattern 1", "Binding", "Backing", "Batting"}, "Finished quilt: 5 x 5 in"},
        {1, 3, {"Pattern 1", "Sashing", "Binding", "Backing", "Batting"}, "Finished quilt: 17 x 5 in"},
        {2, 2, {"Pattern 1", "Sashing", "Cornerstones", "Binding", "Backing", "Batting"}, "Finished quilt: 11 x 11 in"},
    };
    for (const auto &c : cases) {
        quiltcut::Quilt quilt;
        quilt.height = c.height;
        quilt.width = c.width;
        quilt.blocks[1] = c.height * c.width;
        quilt.block = {5, quiltcut::Unit::inch};
        quilt.usable = quiltcut::default_width(quiltcut::Unit::inch);
        quiltcut::Surround surround;
        surround.sashing = {1, quiltcut::Unit::inch};
        surround.cornerstones = true;
        quiltcut::Table table;
        ASSERT_EQ(quiltcut::whole_quilt_to_buy(quilt, surround, table), "");
        std::vector<std::string> parts;
        for (const auto &row : quiltcut::cells(table))
            parts.push_back(row[0]);
        EXPECT_EQ(parts, c.parts) << c.height << " x " << c.width;
        EXPECT_EQ(quiltcut::finished_text(table), c.finished);
    }
}

// The most whole blocks that fit each bed's quilt, sashing and borders counted in.
TEST(Cut, FitsABedsQuilt)
{
    const quiltcut::Unit in = quiltcut::Unit::inch, cm = quiltcut::Unit::cm;
    // The unit here is that of the bed's size, not of the block. In the sum for the throw, 1 is
    // added because n blocks have only n - 1 sashing strips between them, and 6 is taken off for a
    // 3 in border on both sides.
    const struct {
        const char *bed;
        int layout;
        double block, sashing, border;
        quiltcut::Unit unit;
        int height, width;
    } cases[] = {
        // 36 / 12 = 3, 52 / 12 = 4.3
        {"Crib", SQUARE, 12, 0, 0, in, 4, 3},
        // (54 - 6 + 1) / 6 = 8.2, (72 - 6 + 1) / 6 = 11.2: 8 x 5 + 7 + 6 = 53 wide, 11 x 5 + 10 + 6 = 71 high
        {"Throw", SQUARE, 5, 1, 3, in, 11, 8},
        // on point, 10 in blocks 14.14 in across: (108 - 8) / 14.14 = 7.07
        {"King", ONPOINT, 10, 0, 4, in, 7, 7},
        // 213 / 15 = 14.2, 229 / 15 = 15.3
        {"Full", SQUARE, 15, 0, 0, cm, 15, 14},
        // 15 cm blocks for a bed given in inches: 90 in = 228.6 cm, 108 in = 274.3 cm
        {"Queen", SQUARE, 15, 0, 0, in, 18, 15},
    };
    for (const auto &c : cases) {
        const quiltcut::Bed *bed = nullptr;
        for (const quiltcut::Bed &b : quiltcut::beds())
            if (std::string(b.name) == c.bed)
                bed = &b;
        // Stops the test when no bed has that name, before the pointer is used below.
        ASSERT_NE(bed, nullptr) << c.bed;
        quiltcut::Quilt quilt;
        quilt.layout = c.layout;
        // The block's unit is chosen by the bed's name, so that Queen can pair centimetre blocks
        // with a size in inches.
        bool cm_block = c.bed == std::string("Full") || c.bed == std::string("Queen");
        quilt.block = {c.block, cm_block ? cm : in};
        quiltcut::Surround surround;
        surround.sashing = {c.sashing, quilt.block.unit};
        // With no border the list must stay empty, rather than hold one of width 0.
        if (c.border > 0)
            surround.borders.push_back({{c.border, quilt.block.unit}, ""});
        quiltcut::Size size = c.unit == in ? quiltcut::Size{(double)bed->width_in, (double)bed->height_in}
                                           : quiltcut::Size{(double)bed->width_cm, (double)bed->height_cm};
        ASSERT_EQ(quiltcut::blocks_to_fit(size, c.unit, surround, quilt), "") << c.bed;
        EXPECT_EQ(quilt.height, c.height) << c.bed;
        EXPECT_EQ(quilt.width, c.width) << c.bed;
    }
    // These two also fix the order of the list: Crib first, King last.
    EXPECT_EQ(quiltcut::bed_text(quiltcut::beds()[0], in), "Crib, 36 x 52 in");
    EXPECT_EQ(quiltcut::bed_text(quiltcut::beds().back(), cm), "King, 274 x 274 cm");
    quiltcut::Quilt big;
    big.block = {40, in};
    // A 40 in block fits the height of 52 in but not the width of 36 in, so one side too small is
    // enough to refuse it.
    EXPECT_EQ(quiltcut::blocks_to_fit({36, 52}, in, {}, big),
              "a block of 40 in is larger than a quilt of 36 x 52 in");
    big.layout = HEXAGONS;
    // Only that hexagons are refused is checked, not the wording.
    EXPECT_NE(quiltcut::blocks_to_fit({36, 52}, in, {}, big), "");
}

}  // namespace
