// quiltplantext: part of the picture, the plan as text: the grid lines of a session, read cell by
// cell in the shape of the layout that the session names.
#include "quiltplantext.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "../engine/engine.h"

namespace quiltdraw {

namespace {

// The layouts' names as an error lists them: "square, offset-rows, ... or on-point".
std::string layout_list()
{
    std::string list;
    for (int k = 0; k < LAYOUTS; k++)
        list += std::string(k == 0 ? "" : k == LAYOUTS - 1 ? " or " : ", ") + layoutfacts(k)->name;
    return list;
}

Error too_large()
{
    return "the plan has more than " + std::to_string(largest_drawn) + " cells, more than a picture draws";
}

// A line that holds no cell; a row whose cells all lack a block has two blanks at least.
bool blank(const std::string &line)
{
    return line.size() < 2 && line.find_first_not_of(" \t") == std::string::npos;
}

// The grid lines of a session: those after the heading and its rule, or every line when there is
// no heading. Blank lines around the grid are dropped; CR LF line ends are taken as LF. named gets
// what follows "Layout:" on the line directly before the heading, if that line is one, and note
// the line "Spread: ..." that may follow the grid, as quiltplan writes it after a spread plan.
Error grid_lines(const std::string &text, std::vector<std::string> &grid, std::optional<std::string> &named,
                 std::string &note)
{
    const std::string layout_line = "Layout:", spread_line = "Spread:";
    std::istringstream in(text);
    std::vector<std::string> lines;
    std::string line;
    bool heading = false;
    while (std::getline(in, line)) {
        if ((long long)lines.size() > 2 * largest_drawn)
            return too_large();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find("HERE IS YOUR QUILT PATTERN") != std::string::npos) {
            heading = true;
            named.reset();
            if (!lines.empty() && lines.back().compare(0, layout_line.size(), layout_line) == 0)
                named = trimmed(lines.back().substr(layout_line.size()));
            lines.clear();
            if (std::getline(in, line) && line.find_first_not_of("-\r") != std::string::npos)
                return "the heading is not followed by its line of hyphens";
            continue;
        }
        lines.push_back(line);
    }
    while (!lines.empty() && blank(lines.back()))
        lines.pop_back();
    if (!lines.empty() && lines.back().compare(0, spread_line.size(), spread_line) == 0) {
        note = trimmed(lines.back());
        lines.pop_back();
    }
    // a session without the heading has no plan, unless it holds nothing but the grid
    if (!heading)
        for (const std::string &l : lines)
            if (l.find_first_not_of("0123456789 \t") != std::string::npos)
                return "no quilt pattern found (no \"HERE IS YOUR QUILT PATTERN\" heading)";
    while (!lines.empty() && blank(lines.back()))
        lines.pop_back();
    auto first = std::find_if(lines.begin(), lines.end(), [](const std::string &l) { return !blank(l); });
    grid.assign(first, lines.end());
    return "";
}

// What read_plan says of a row whose blanks at character k (from 1) fit no cell.
Error misplaced_blank(size_t k)
{
    return " has a blank too many or too few at character " + std::to_string(k) +
           " (a cell without a block is two blanks, and a blank follows every cell)";
}

// The cells of a grid line, as read_plan takes them, into cells (no_block for two blanks), at most
// room of them; an error to follow the row's name. Tabs count as blanks.
Error row_cells(std::string line, std::vector<int> &cells, long long room)
{
    std::replace(line.begin(), line.end(), '\t', ' ');
    for (size_t at = 0; at < line.size(); at++) {  // at++ passes the blank after the cell
        bool cell = line.compare(at, 2, "  ") == 0 || line[at] != ' ';
        if (cell && (long long)cells.size() == room)
            return ": " + too_large();
        if (line.compare(at, 2, "  ") == 0) {
            cells.push_back(no_block);
            at += 2;
        } else if (line[at] != ' ') {
            std::string word = line.substr(at, line.find(' ', at) - at);
            if (pattern_number(word) == 0)
                return " holds " + in_quotes(word) + ", not a pattern number (those start at 1)";
            cells.push_back(pattern_number(word));
            at += word.size();
        } else if (at + 1 < line.size()) {
            return misplaced_blank(at + 1);
        }  // else a lone blank ends the line
        if (at < line.size() && line[at] != ' ')
            return misplaced_blank(at + 1);
    }
    return "";
}

}  // namespace

bool layout_named(const std::string &name, int *setting)
{
    int named = layoutnamed(name.c_str());
    if (named < 0)
        return false;
    *setting = named;
    return true;
}

std::string layout_name(int setting)
{
    const struct layoutfacts *facts = layoutfacts(setting);
    return facts ? facts->name : "";
}

Error read_plan(const std::string &text, Plan &plan, int &layout, bool asked, std::string *note)
{
    std::vector<std::string> lines;
    std::optional<std::string> named;
    std::string spread;
    if (Error e = grid_lines(text, lines, named, spread); !e.empty())
        return e;
    int setting = layout;
    if (named && !layout_named(*named, &setting))
        return "unknown layout " + in_quotes(*named) + " in the line \"Layout:\" (give " + layout_list() + ")";
    if (named && asked && setting != layout)
        return "the plan's line \"Layout: " + *named + "\" names another layout than " + layout_name(layout);
    bool short_rows = layoutfacts(setting) && layoutfacts(setting)->shortrows;
    Plan grid;
    long long room = largest_drawn;
    for (const std::string &line : lines) {
        std::vector<int> cells;
        std::string where = "row " + std::to_string(grid.size() + 1);
        if (Error e = row_cells(line, cells, room); !e.empty())
            return where + e;
        room -= (long long)cells.size();
        bool short_row = short_rows && grid.size() % 2 == 1;
        size_t want = grid.empty() ? cells.size() : grid[0].size() - short_row;
        if (cells.empty() && want > 0)
            return where + " of the grid is empty";
        if (cells.size() != want)
            return where + " has " + std::to_string(cells.size()) + (cells.size() == 1 ? " cell" : " cells") +
                   (short_row ? ", but a short row on point has " + std::to_string(want) + ", one fewer than row 1"
                              : ", but row 1 has " + std::to_string(want));
        grid.push_back(cells);
    }
    if (grid.empty())
        return "the quilt pattern has no rows";
    if (short_rows && grid.size() % 2 == 0)
        return "the grid on point has " + std::to_string(grid.size()) +
               " rows, but it begins and ends with a long row, so their number is odd";
    plan = grid;
    layout = setting;
    if (note)
        *note = spread;
    return "";
}

}  // namespace quiltdraw
