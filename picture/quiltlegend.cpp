// quiltlegend: part of the picture, the words under the blocks and the room they take, measured
// in characters of the legend's type.
#include "quiltlegend.h"

#include <algorithm>
#include <iterator>
#include <sstream>

#include "../engine/engine.h"

namespace quiltdraw {

namespace {

// Whether a word goes with the number before it: a fraction ("5 ½") or a unit ("5 in,").
bool bound(const std::string &word)
{
    static const char *const units[] = {"in", "cm", "yd"};
    // Cuts the word at its first punctuation, so that "in," and "cm)" match their units.
    std::string bare = word.substr(0, word.find_first_of(",;.)"));
    // In UTF-8 the fractions ¼, ½ and ¾ begin with the byte C2 and ones such as ⅛ with E2; any
    // other word that begins with either byte is bound as well.
    return std::any_of(std::begin(units), std::end(units), [&](const char *u) { return bare == u; }) ||
           (unsigned char)word[0] == 0xC2 || (unsigned char)word[0] == 0xE2;
}

// text broken at blanks into lines of at most n characters (a longer word on a line alone), never
// between a number and its fraction or unit
std::vector<std::string> lines(const std::string &text, size_t n)
{
    // First the words are glued into pieces that must not be broken, then the pieces fill the
    // lines. With n = 11, "cut 5 ½ in, strips" gives the pieces "cut", "5 ½ in," and "strips"; the
    // first two take 3 + 1 + 7 = 11 characters and share a line, and "strips" starts the next.
    // Blank text gives no lines at all.
    std::vector<std::string> words, out;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        if (!words.empty() && bound(word))
            words.back() += " " + word;
        else
            words.push_back(word);
    for (const std::string &w : words)
        if (!out.empty() && (size_t)characters(out.back()) + 1 + characters(w) <= n)
            out.back() += " " + w;
        else
            out.push_back(w);
    return out;
}

}  // namespace

std::string quilt_size(const Plan &plan, int layout)
{
    const struct layoutfacts *facts = layoutfacts(layout);
    // The first row stands for the width, so the plan must have a row.
    std::string across = " x " + std::to_string(plan[0].size());
    if (!facts->shortrows)
        return std::to_string(plan.size()) + across + " " + facts->size;
    // With short rows, rows times columns would not give the number of cells, so they are added
    // up, cells without a block included.
    size_t all = 0;
    for (const auto &line : plan)
        all += line.size();
    return std::to_string(all) + " " + facts->size + " (" + std::to_string(layoutheight(layout, int(plan.size()))) +
           across + ")";
}

std::string heading(const std::string &size, size_t patterns, int layout, double block_mm)
{
    bool hexagons = layoutfacts(layout)->outline == OUTLINEHEXAGON;  // whose size is a side's
    // A size that holds a comma gets another after it, to close the clause before "in".
    std::string text = "Quilt of " + size + (size.find(',') != std::string::npos ? ", in " : " in ") +
                       std::to_string(patterns) + (patterns == 1 ? " pattern" : " patterns");
    if (block_mm > 0)
        text += std::string(", each ") + (hexagons ? "hexagon " : "block ") + tenths(block_mm) +
                (hexagons ? " mm a side" : " mm square");
    return text;
}

std::string legend_label(int pattern, const Fabrics &fabrics, int blocks)
{
    auto fabric = fabrics.find(pattern);
    std::string name = fabric != fabrics.end() && !fabric->second.name.empty() ? ", " + fabric->second.name : "";
    return "Pattern " + std::to_string(pattern) + name + ": " + std::to_string(blocks) +
           (blocks == 1 ? " block" : " blocks");
}

Legend::Legend(const Plan &plan, const Fabrics &fabrics, int room, const std::vector<std::string> &part_lines,
               bool size_line)
    : parts(part_lines), sized(size_line)
{
    // Cells without a block are left out, so a pattern is listed only if it has a block; the map
    // keeps the patterns in number order.
    for (const auto &line : plan)
        for (int v : line)
            if (v != no_block)
                blocks[v]++;
    int longest = 0;
    for (const auto &[pattern, n] : blocks)
        longest = std::max(longest, characters(legend_label(pattern, fabrics, n)));
    for (const std::string &part : parts)
        longest = std::max(longest, characters(part));
    int entries = (int)(blocks.size() + parts.size());
    // Every column is as wide as the longest entry needs: for 20 characters, 26 + 150 + 14 = 190
    // units.
    column = 26 + 15 * longest / 2 + 14;  // 7.5 units a character at font size 13
    // As many columns as fit, but no more than there are entries and at least one, even when that
    // one is wider than the room. A room of 400 holds two columns of 190.
    columns = std::max(1, std::min(entries, room / column));
    // Rounded up, so five entries in two columns take three lines.
    lines = (entries + columns - 1) / columns;
}

int Legend::width() const
{
    return columns * column;
}

int Legend::height() const
{
    return top() + legend_line * lines;
}

int Legend::top() const
{
    return heading_line + (sized ? legend_line : 0);
}

std::pair<int, int> Legend::place(int k, int left, int top) const
{
    // Entries run down a column before the next one starts: with three lines, entry 3 heads the
    // second column. There must be an entry to place, since lines is 0 without any.
    return {left + k / lines * column, top + k % lines * legend_line};
}

int note_width(const std::string &note)
{
    // The added 1 rounds half a unit up, so 3 characters take 23 units, not 22.
    return (15 * characters(note) + 1) / 2;  // 7.5 units a character at font size 13
}

int note_height(const std::string &note)
{
    return note.empty() ? 0 : note_gap + legend_line;
}

TableLayout::TableLayout(const LegendTable &table, int room) : given(table)
{
    std::vector<size_t> natural;
    for (const auto &cells : given.rows)
        for (size_t i = 0; i < cells.size(); i++) {
            // Rows may differ in length; the longest one sets the number of columns.
            natural.resize(std::max(natural.size(), cells.size()));
            natural[i] = std::max(natural[i], (size_t)characters(cells[i]));
        }
    size_t limit = natural.empty() ? 0 : *std::max_element(natural.begin(), natural.end());
    wrap = natural;
    // Lowers one cap on all columns, a character at a time, until the table fits. Only columns
    // longer than the cap shrink: with natural widths 30 and 12, a cap of 20 gives 20 and 12. When
    // the cap runs out first, the table stays wider than the room, and width() says so.
    for (; limit > narrowest; limit--) {
        for (size_t i = 0; i < natural.size(); i++)
            wrap[i] = std::min(natural[i], limit);
        // columns_width() reads wrap, so wrap must be filled for this cap before the test.
        if (columns_width() <= room)
            break;
    }
}

bool TableLayout::empty() const
{
    return given.rows.empty();
}

int TableLayout::width() const
{
    size_t notes = 0;
    for (const std::string &note : given.notes)
        notes = std::max(notes, (size_t)characters(note));
    // Notes widen the table only as far as their longest line can reach, which is the wrap width
    // at most.
    return empty() ? 0 : std::max(columns_width(), (int)(std::min(notes, wrap_notes()) * letter));
}

int TableLayout::height() const
{
    if (empty())
        return 0;
    int h = above + title;
    for (size_t r = 0; r < given.rows.size(); r++)
        h += row_height(r);
    // Wrapped by note_lines(), so the room agrees with the lines it gives; a blank note takes
    // none.
    for (const std::string &note : given.notes)
        h += (int)note_lines(note).size() * line;
    return h;
}

int TableLayout::column_width(size_t i) const
{
    return (int)(wrap[i] * letter) + gap;
}

int TableLayout::row_height(size_t r) const
{
    // Starts at 1 because an empty cell has no lines, and a row of such cells still needs its
    // height.
    size_t most = 1;
    for (size_t i = 0; i < given.rows[r].size(); i++)
        most = std::max(most, cell_lines(r, i).size());
    return (int)most * line + 6;
}

std::vector<std::string> TableLayout::cell_lines(size_t r, size_t i) const
{
    return lines(given.rows[r][i], wrap[i]);
}

std::vector<std::string> TableLayout::note_lines(const std::string &note) const
{
    return lines(note, wrap_notes());
}

int TableLayout::columns_width() const
{
    int w = 0;
    for (size_t i = 0; i < wrap.size(); i++)
        w += column_width(i);
    return w;
}

size_t TableLayout::wrap_notes() const
{
    // The notes follow the width of the columns, but under a narrow table they still get 40
    // characters, so that they do not break into many short lines.
    return std::max((size_t)40, (size_t)(columns_width() / letter));
}

}  // namespace quiltdraw
