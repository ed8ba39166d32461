// quiltcut: the fabric to buy and cut for a plan. Every sum is a quilter's usual one, so that she
// can check it: pieces across a strip of the usable width, strips to cut, their height rounded up
// to the next eighth of a yard (or 10 cm), and fat quarters as the other way to buy.
#include "quiltcut.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "../engine/engine.h"

namespace quiltcut {

namespace {

// The figures of a unit: the seam allowance of a square (both sides), what the setting triangles'
// squares add and the step they are rounded up to, the fabric beyond a hexagon's paper, the step
// that yardage is bought in, and a fat quarter's sides.
struct Figures {
    double seams, side_extra, corner_extra, step, beyond_paper, buy_step, quarter_short, quarter_long;
    const char *name;
};

const Figures inch_figures{0.5, 1.25, 0.875, 0.125, 0.375, 4.5, 18, 21, "in"};
const Figures cm_figures{1.5, 3.2, 2.2, 0.5, 1, 10, 50, 55, "cm"};

const Figures &figures(Unit unit)
{
    return unit == Unit::inch ? inch_figures : cm_figures;
}

// The facts of a layout from the engine's table, the square grid's for a number that is none.
const struct layoutfacts &facts_of(int layout)
{
    return layoutfacts(layout) ? *layoutfacts(layout) : *layoutfacts(SQUARE);
}

// Whether the blocks are hexagons, sewn over papers and cut across their flats.
bool hexagons(int layout)
{
    return facts_of(layout).outline == OUTLINEHEXAGON;
}

// Whether the blocks are squares on point, with setting triangles along the edges.
bool on_point(int layout)
{
    return facts_of(layout).outline == OUTLINETURNED;
}

const double cm_per_inch = 2.54;
const double largest = 1000;  // of either unit, for any length given
// sums of lengths given in decimals are taken as exact within this
const double slack = 1e-9;

int floor_of(double x)
{
    return (int)std::floor(x + slack);
}

int ceil_of(double x)
{
    return (int)std::ceil(x - slack);
}

double up_to(double x, double step)
{
    return ceil_of(x / step) * step;
}

// Pieces across a strip, the strips for count of them, and the fat quarters that would do
// instead, whichever way up the pieces lie in a fat quarter.
Cut cut_of(int count, double side, double along, double usable, const Figures &f)
{
    Cut c;
    c.pieces = count;
    c.side = side;
    c.along = along;
    c.per_strip = floor_of(usable / along);
    c.strips = c.per_strip > 0 ? ceil_of((double)count / c.per_strip) : 0;
    c.per_fat_quarter = std::max(floor_of(f.quarter_short / side) * floor_of(f.quarter_long / along),
                                 floor_of(f.quarter_long / side) * floor_of(f.quarter_short / along));
    c.fat_quarters = c.per_fat_quarter > 0 ? ceil_of((double)count / c.per_fat_quarter) : 0;
    return c;
}

// What a row's strips come to: their total height and the fabric to buy.
Row finished(Row row, Unit unit)
{
    bool quarters = true;
    for (const Cut &c : row.cuts) {
        row.height += c.strips * c.side;
        row.fat_quarters += c.fat_quarters;
        quarters = quarters && c.per_fat_quarter > 0;
    }
    if (!quarters)
        row.fat_quarters = 0;
    row.buy = buy_of(row.height, unit);
    return row;
}

// The setting triangles of a quilt on point of height long rows of width blocks: a side triangle
// in each gap along the edges, four from a square cut twice on the diagonal, and the four
// corners, two from a square cut once.
Row setting_triangles(const Quilt &quilt, double block, double usable, Unit unit)
{
    const Figures &f = figures(unit);
    Row row;
    row.sides = 2 * (quilt.height - 1) + 2 * (quilt.width - 1);
    row.corners = 4;
    row.pieces = row.sides + row.corners;
    double side = up_to(block * std::sqrt(2.0) + f.side_extra, f.step);
    double corner = up_to(block / std::sqrt(2.0) + f.corner_extra, f.step);
    if (row.sides > 0)
        row.cuts.push_back(cut_of((row.sides + 3) / 4, side, side, usable, f));
    row.cuts.push_back(cut_of(2, corner, corner, usable, f));
    return finished(row, unit);
}

std::string trimmed(double x)
{
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(2);
    out << x;
    std::string s = out.str();
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    return s;
}

const char *const eighths_signs[] = {"", "⅛", "¼", "⅜", "½", "⅝", "¾", "⅞"};

// n eighths as a whole number and a fraction: "5 ½", "⅞", "10".
std::string eighths_text(int n)
{
    std::string whole = n >= 8 || n == 0 ? std::to_string(n / 8) : "";
    std::string part = eighths_signs[n % 8];
    return whole + (!whole.empty() && !part.empty() ? " " : "") + part;
}

std::string plural(int n, const std::string &one, const std::string &many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The digits at the start of text from at on, moving at past them; "" for none.
std::string digits_at(const std::string &text, size_t &at)
{
    size_t end = std::min(text.find_first_not_of("0123456789", at), text.size());
    std::string found = text.substr(at, end - at);
    at = end;
    return found;
}

const struct {
    const char *sign;
    double value;
} vulgar_fractions[] = {
    {"½", 0.5}, {"¼", 0.25}, {"¾", 0.75}, {"⅛", 0.125}, {"⅜", 0.375}, {"⅝", 0.625}, {"⅞", 0.875},
};

// The value of a fraction sign at text's place at, moving at past it; none there.
std::optional<double> vulgar_at(const std::string &text, size_t &at)
{
    for (const auto &f : vulgar_fractions)
        if (text.compare(at, std::strlen(f.sign), f.sign) == 0) {
            at += std::strlen(f.sign);
            return f.value;
        }
    return std::nullopt;
}

// The amount at the start of a length as quilters write it, "12", "12.5" or "12,5", "12 1/2",
// "12½" or "12 ½", "1/2" or "½", into x (none when there is none); what follows it.
std::string amount_of(const std::string &text, std::optional<double> &x)
{
    size_t at = 0;
    std::string whole = digits_at(text, at);
    double w = whole.empty() ? 0 : std::atof(whole.c_str());
    bool decimal = at + 1 < text.size() && (text[at] == '.' || text[at] == ',') &&
                   std::isdigit((unsigned char)text[at + 1]);
    if (decimal) {
        at++;
        std::string part = digits_at(text, at);
        x = std::atof((whole + "." + part).c_str());
        return text.substr(at);
    }
    size_t after = at;
    if (!whole.empty() && after < text.size() && text[after] == ' ')
        after++;
    if (std::optional<double> v = vulgar_at(text, after)) {
        x = w + *v;
        return text.substr(after);
    }
    // a fraction: after the whole number and a blank ("12 1/2"), or the whole number its top ("1/2")
    bool mixed = after != at;
    size_t top_at = mixed ? after : at;
    std::string top = mixed ? digits_at(text, top_at) : whole;
    if (!top.empty() && top_at < text.size() && text[top_at] == '/') {
        size_t bottom_at = top_at + 1;
        std::string bottom = digits_at(text, bottom_at);
        double t = std::atof(top.c_str()), b = bottom.empty() ? 0 : std::atof(bottom.c_str());
        if (b > 0 && (!mixed || t < b)) {
            x = (mixed ? w : 0) + t / b;
            return text.substr(bottom_at);
        }
        return text;
    }
    if (!whole.empty())
        x = w;
    return text.substr(at);
}

}  // namespace

Error read_length(const std::string &text, const std::string &what, Length &length, std::optional<Unit> unit)
{
    std::optional<double> x;
    std::string rest = amount_of(text, x);
    size_t at = rest.find_first_not_of(' ');
    std::string name = at == std::string::npos ? "" : rest.substr(at);
    std::optional<Unit> given = name == "in" ? Unit::inch : name == "cm" ? Unit::cm : unit;
    bool worded = name.empty() ? rest.empty() : name == "in" || name == "cm";
    if (x && worded && given && *x > 0 && *x <= largest) {
        length = Length{*x, *given};
        return "";
    }
    return "bad " + what + " \"" + text + "\" (give a length in inches or centimetres, such as " +
           (unit ? "12 1/2, 12.5 or 15 cm" : "5in or 12cm") + ")";
}

Cut cut_pieces(int count, double side, double along, double usable, Unit unit)
{
    return cut_of(count, side, along, usable, figures(unit));
}

int buy_of(double height, Unit unit)
{
    return ceil_of(height / figures(unit).buy_step) * (unit == Unit::inch ? 1 : 10);
}

double amount_in(const Length &length, Unit unit)
{
    if (length.unit == unit)
        return length.amount;
    return unit == Unit::inch ? length.amount / cm_per_inch : length.amount * cm_per_inch;
}

Length default_width(Unit unit)
{
    return unit == Unit::inch ? Length{40, Unit::inch} : Length{100, Unit::cm};
}

void count_blocks(const std::vector<std::vector<int>> &grid, int layout, Quilt &quilt)
{
    quilt.blocks.clear();
    for (const auto &row : grid)
        for (int v : row)
            if (v > 0)
                quilt.blocks[v]++;
    quilt.layout = layout;
    quilt.height = layoutheight(layout, (int)grid.size());
    quilt.width = grid.empty() ? 0 : (int)grid[0].size();
}

Error fabric_to_buy(const Quilt &quilt, Table &table)
{
    Unit unit = quilt.block.unit;
    const Figures &f = figures(unit);
    double block = quilt.block.amount, usable = amount_in(quilt.usable, unit);
    Table made;
    made.unit = unit;
    made.block = block;
    made.layout = quilt.layout;
    for (const auto &[pattern, n] : quilt.blocks) {
        if (n <= 0)
            continue;
        Row row;
        row.pattern = pattern;
        row.pieces = n;
        if (hexagons(quilt.layout)) {
            // across the flats of the cut hexagon, and from point to point: the paper's, and the
            // fabric beyond it all round
            double flats = up_to(block * std::sqrt(3.0) + 2 * f.beyond_paper, f.step);
            double points = up_to(2 * block + 4 * f.beyond_paper / std::sqrt(3.0), f.step);
            row.cuts.push_back(cut_of(n, flats, points, usable, f));
        } else {
            double side = block + f.seams;
            row.cuts.push_back(cut_of(n, side, side, usable, f));
        }
        made.rows.push_back(finished(row, unit));
    }
    if (on_point(quilt.layout) && !made.rows.empty())
        made.rows.push_back(setting_triangles(quilt, block, usable, unit));
    for (const Row &row : made.rows)
        for (const Cut &c : row.cuts)
            if (c.per_strip == 0)
                return "a piece cut at " + length_text(c.along, unit) + " is wider than the usable width of " +
                       length_text(usable, unit);
    table = made;
    return "";
}

std::string length_text(double amount, Unit unit)
{
    double eighths = amount * 8;
    if (unit == Unit::inch && std::fabs(eighths - std::round(eighths)) < 1e-6)
        return eighths_text((int)std::round(eighths)) + " in";
    return trimmed(amount) + " " + figures(unit).name;
}

std::string yards_text(int eighths)
{
    return eighths_text(eighths) + " yd";
}

std::vector<std::string> headings()
{
    return {"Pattern", "Blocks", "Size to cut", "Strips across the fabric", "Fabric to buy", "Fat quarters instead"};
}

std::vector<std::vector<std::string>> cells(const Table &table, const std::map<int, std::string> &names)
{
    std::vector<std::vector<std::string>> out;
    auto length = [&](double x) { return length_text(x, table.unit); };
    for (const Row &row : table.rows) {
        if (!row.words.empty()) {
            out.push_back(row.words);
            continue;
        }
        std::vector<std::string> line;
        std::string cut, strips;
        if (row.pattern > 0) {
            auto name = names.find(row.pattern);
            const Cut &c = row.cuts[0];
            line.push_back("Pattern " + std::to_string(row.pattern) +
                           (name != names.end() && !name->second.empty() ? ", " + name->second : ""));
            line.push_back(std::to_string(row.pieces));
            cut = hexagons(table.layout) ? "hexagons " + length(c.side) + " across the flats, " + length(c.along) +
                                               " from point to point"
                                         : length(c.side) + " squares";
            strips = plural(c.strips, "strip", "strips") + " of " + length(c.side) + ", " + std::to_string(c.per_strip) +
                     " to a strip";
        } else {
            line.push_back("Setting triangles");
            line.push_back(std::to_string(row.sides) + " side, " + std::to_string(row.corners) + " corner");
            for (size_t i = 0; i < row.cuts.size(); i++) {
                const Cut &c = row.cuts[i];
                bool corner = i + 1 == row.cuts.size();
                cut += (i ? "; " : "") + plural(c.pieces, "square", "squares") + " of " + length(c.side) +
                       (corner ? ", cut once on the diagonal" : ", cut twice on the diagonal");
                strips += (i ? "; " : "") + plural(c.strips, "strip", "strips") + " of " + length(c.side) + ", " +
                          std::to_string(c.per_strip) + " to a strip";
            }
        }
        line.push_back(cut);
        line.push_back(strips);
        line.push_back(table.unit == Unit::inch ? yards_text(row.buy) : std::to_string(row.buy) + " cm");
        line.push_back(row.fat_quarters > 0 ? std::to_string(row.fat_quarters) : "too large");
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> notes(const Table &table)
{
    const Figures &f = figures(table.unit);
    bool inch = table.unit == Unit::inch;
    std::vector<std::string> out;
    int blocks = 0;
    for (const Row &row : table.rows)
        if (row.pattern > 0)
            blocks += row.pieces;
    if (hexagons(table.layout))
        out.push_back("The hexagons are sewn over " + plural(blocks, "paper", "papers") + " of " +
                      length_text(table.block, table.unit) + " a side, each cut with " +
                      length_text(f.beyond_paper, table.unit) + " of fabric beyond its paper all round, rounded up to the next " +
                      length_text(f.step, table.unit) + ".");
    else
        out.push_back(std::string("Each block is cut at its finished size plus ") +
                      (inch ? "½ in (¼ in seam allowance on each side)." : "1.5 cm (0.75 cm seam allowance on each side)."));
    int shift = facts_of(table.layout).shift;  // of squares, whose edges it leaves uneven
    if (facts_of(table.layout).outline == OUTLINESQUARE && shift != SHIFTNONE)
        out.push_back(std::string("The offset ") +
                      (shift == SHIFTROWS ? "rows leave the sides" : "columns leave the top and bottom") +
                      " uneven: trim them straight after sewing.");
    if (on_point(table.layout))
        out.push_back("The setting triangles' squares are rounded up to the next " + length_text(f.step, table.unit) +
                      "; cut with the straight grain along the quilt's edges.");
    out.insert(out.end(), table.quilt_notes.begin(), table.quilt_notes.end());
    out.push_back(std::string("Fabric to buy: the strips' height rounded up to the next ") +
                  (inch ? "⅛ yd (4 ½ in)" : "10 cm") + "; buy a little more for straightening and shrinkage.");
    out.push_back(std::string("A fat quarter is ") + (inch ? "18 x 21 in." : "50 x 55 cm."));
    return out;
}

}  // namespace quiltcut
