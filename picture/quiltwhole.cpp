// quiltwhole: the whole quilt around its blocks. Each sum is the quilter's usual one: pieces at
// their finished size plus the seams, cut from strips across the fabric, long pieces sewn from
// whole strips pieced end to end, and the fabric rounded up as for the blocks.
#include "quiltwhole.h"

#include <algorithm>
#include <cmath>

#include "../engine/engine.h"

namespace quiltcut {

namespace {

// The figures of a unit: the seams of a cut piece (both sides), the binding's strip and what its
// length takes beyond the quilt's edge, the backing beyond the quilt on every side.
struct Figures {
    double seams, binding, binding_extra, backing_extra;
};

const Figures inch_figures{0.5, 2.5, 10, 4};
const Figures cm_figures{1.5, 6.5, 25, 10};

const Figures &figures(Unit unit)
{
    return unit == Unit::inch ? inch_figures : cm_figures;
}

const double slack = 1e-9;  // sums of lengths given in decimals are taken as exact within it

int ceil_of(double x)
{
    return (int)std::ceil(x - slack);
}

int floor_of(double x)
{
    return (int)std::floor(x + slack);
}

bool square_grid(int layout)
{
    const struct layoutfacts *f = layoutfacts(layout);
    return f && f->outline == OUTLINESQUARE && f->shift == SHIFTNONE;
}

bool on_point(int layout)
{
    const struct layoutfacts *f = layoutfacts(layout);
    return f && f->outline == OUTLINETURNED;
}

std::string plural(int n, const std::string &one, const std::string &many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The first cell of a row: its part, with its fabric's name after a comma.
std::string part_name(const std::string &part, const std::string &fabric)
{
    return fabric.empty() ? part : part + ", " + fabric;
}

// The surround's widths in unit.
struct Widths {
    double sashing = 0, borders = 0;  // the borders' together, on one side
    std::vector<double> border;
};

Widths widths_in(const Surround &surround, Unit unit)
{
    Widths w;
    w.sashing = amount_in(surround.sashing, unit);
    for (const Border &b : surround.borders) {
        w.border.push_back(amount_in(b.width, unit));
        w.borders += w.border.back();
    }
    return w;
}

// What the blocks of a quilt take across and down before its borders: on the square grid its
// blocks and the sashing between them, on point the diagonals of its long rows' blocks.
Size inner_size(const Quilt &quilt, double sashing)
{
    double block = quilt.block.amount, step = quilt.block.unit == Unit::inch ? 0.125 : 0.5;
    auto nearest = [step](double x) { return std::round(x / step) * step; };
    if (on_point(quilt.layout))  // to the setting triangles' step, as they are trimmed
        return {nearest(quilt.width * block * std::sqrt(2.0)), nearest(quilt.height * block * std::sqrt(2.0))};
    return {quilt.width * block + std::max(quilt.width - 1, 0) * sashing,
            quilt.height * block + std::max(quilt.height - 1, 0) * sashing};
}

std::string by(double width, double height, Unit unit)
{
    std::string w = length_text(width, unit), h = length_text(height, unit);
    return w.substr(0, w.rfind(' ')) + " x " + h;
}

// A row of the table whose strips come to height: its cells, and its fabric to buy.
Row row_of(std::vector<std::string> words, double height, Unit unit)
{
    Row row;
    row.height = height;
    row.buy = buy_of(height, unit);
    words.insert(words.begin() + 4, unit == Unit::inch ? yards_text(row.buy) : std::to_string(row.buy) + " cm");
    row.words = words;
    return row;
}

// Pieces cut from strips across the fabric and pieced end to end: the strips of width that
// hold their total length.
int pieced_strips(double total, double usable)
{
    return ceil_of(total / usable);
}

// The sashing of a square grid of blocks of side s in strips of width t, with cornerstones where
// four strips meet, or else the strips between the rows running the whole width of the quilt.
void sashing_rows(const Quilt &quilt, const Surround &surround, double t, double usable, Table &table)
{
    Unit unit = table.unit;
    double seams = figures(unit).seams, s = quilt.block.amount, width = t + seams;
    int h = quilt.height, w = quilt.width;
    auto length = [&](double x) { return length_text(x, unit); };
    auto strip = [&](double along) { return by(width, along, unit); };
    std::string name = part_name("Sashing", surround.sashing_fabric);
    if (h * w <= 1)  // a single block has nothing to sash
        return;
    if (surround.cornerstones) {
        int n = h * (w - 1) + (h - 1) * w;
        Cut c = cut_pieces(n, width, s + seams, usable, unit);
        table.rows.push_back(row_of({name, plural(n, "strip", "strips"), strip(s + seams) + " strips",
                                     plural(c.strips, "strip", "strips") + " of " + length(width) + ", " +
                                         std::to_string(c.per_strip) + " to a strip",
                                     c.fat_quarters > 0 ? std::to_string(c.fat_quarters) : "too large"},
                                    c.strips * width, unit));
        int k = (h - 1) * (w - 1);
        if (k == 0)
            return;
        Cut corner = cut_pieces(k, width, width, usable, unit);
        table.rows.push_back(row_of({part_name("Cornerstones", surround.cornerstone_fabric),
                                     plural(k, "square", "squares"), length(width) + " squares",
                                     plural(corner.strips, "strip", "strips") + " of " + length(width) + ", " +
                                         std::to_string(corner.per_strip) + " to a strip",
                                     corner.fat_quarters > 0 ? std::to_string(corner.fat_quarters) : "too large"},
                                    corner.strips * width, unit));
        return;
    }
    int short_ones = h * (w - 1), long_ones = h - 1;
    double across = w * s + (w - 1) * t + seams;
    Cut c = cut_pieces(short_ones, width, s + seams, usable, unit);
    int pieced = pieced_strips(long_ones * across, usable);
    std::string sizes, strips;
    if (short_ones > 0) {
        sizes = plural(short_ones, "strip", "strips") + " of " + strip(s + seams);
        strips = plural(c.strips, "strip", "strips") + " of " + length(width) + ", " + std::to_string(c.per_strip) +
                 " to a strip";
    }
    if (long_ones > 0) {
        sizes += (sizes.empty() ? "" : "; ") + plural(long_ones, "strip", "strips") + " of " + strip(across);
        strips += (strips.empty() ? "" : "; ") + plural(pieced, "strip", "strips") + " of " + length(width) +
                  ", pieced end to end";
    }
    table.rows.push_back(row_of({name, plural(short_ones + long_ones, "strip", "strips"), sizes, strips, "—"},
                                (c.strips + pieced) * width, unit));
}

// A butted border of width b around a quilt of inner size: the two sides first, at its height,
// then the top and bottom, at its width with both sides.
Row border_row(int k, const Border &border, double b, Size inner, double usable, Unit unit)
{
    double seams = figures(unit).seams, width = b + seams;
    double side = inner.height + seams, across = inner.width + 2 * b + seams;
    int strips = pieced_strips(2 * side + 2 * across, usable);
    std::string cut = plural(strips, "strip", "strips") + " of " + length_text(width, unit) + ", pieced end to end";
    return row_of({part_name("Border " + std::to_string(k), border.fabric), "4 pieces",
                   "2 of " + by(width, side, unit) + ", 2 of " + by(width, across, unit), cut, "—"},
                  strips * width, unit);
}

void binding_row(Size quilt, double usable, Table &table)
{
    const Figures &f = figures(table.unit);
    double length = 2 * (quilt.width + quilt.height) + f.binding_extra;
    int strips = pieced_strips(length, usable);
    table.rows.push_back(row_of({"Binding", length_text(length, table.unit) + " long",
                                 length_text(f.binding, table.unit) + " strips",
                                 plural(strips, "strip", "strips") + " of " + length_text(f.binding, table.unit) +
                                     ", pieced end to end",
                                 "—"},
                                strips * f.binding, table.unit));
}

// The backing, in panels of the usable width seamed across the quilt (each as long as the backing
// is wide) or along it, whichever takes less fabric; and the batting of its size.
void backing_rows(Size quilt, double usable, Table &table)
{
    Unit unit = table.unit;
    double extra = 2 * figures(unit).backing_extra;
    double width = quilt.width + extra, height = quilt.height + extra;
    int across = ceil_of(height / usable), along = ceil_of(width / usable);
    bool seamed_across = across * width < along * height;
    int panels = seamed_across ? across : along;
    double panel = seamed_across ? width : height;
    std::string seam = panels == 1 ? ", no seam" : seamed_across ? ", seamed across" : ", seamed along";
    table.rows.push_back(row_of({"Backing", plural(panels, "panel", "panels"), by(width, height, unit),
                                 plural(panels, "panel", "panels") + " of " + length_text(panel, unit) + seam, "—"},
                                panels * panel, unit));
    Row batting;
    batting.words = {"Batting", "1 piece", by(width, height, unit), "—", by(width, height, unit), "—"};
    table.rows.push_back(batting);
}

std::vector<std::string> whole_notes(const Surround &surround, Unit unit)
{
    bool inch = unit == Unit::inch;
    std::string seams = inch ? "½ in" : "1.5 cm";
    std::vector<std::string> out;
    if (surround.sashing.amount > 0)
        out.push_back("The sashing runs between the blocks and between the rows, none at the quilt's edge; its "
                      "strips" + std::string(surround.cornerstones ? " and cornerstones" : "") +
                      " are cut at their finished size plus " + seams + ".");
    if (!surround.borders.empty())
        out.push_back("The borders are butted, inner first: the sides first, at the quilt's height, then the top "
                      "and bottom, at its width with both sides; each piece is cut " + seams +
                      " longer and wider than it is finished.");
    out.push_back(std::string("The binding is cut in strips ") + (inch ? "2 ½ in" : "6.5 cm") +
                  " wide, as long as the quilt's edge plus " + (inch ? "10 in" : "25 cm") + ".");
    out.push_back(std::string("The backing and the batting are the quilt plus ") + (inch ? "4 in" : "10 cm") +
                  " on every side; the backing's panels, the fabric's usable width, are seamed across or along the "
                  "quilt, whichever takes less fabric.");
    out.push_back("Sizes are width by height.");
    return out;
}

}  // namespace

Error read_width(const std::string &text, const std::string &what, Unit block_unit, Length &width)
{
    return read_length(text, what, width, block_unit);
}

Error surround_problem(const Surround &surround, int layout, std::string *part, int *border)
{
    auto at = [&](const char *where, int k, const Error &e) {
        if (part)
            *part = where;
        if (border)
            *border = k;
        return e;
    };
    if (surround.sashing.amount > 0 && !square_grid(layout))
        return at("sashing", -1, "sashing is sewn between the blocks of the square setting alone");
    if (surround.cornerstones && !square_grid(layout))
        return at("cornerstones", -1, "sashing is sewn between the blocks of the square setting alone");
    if (surround.cornerstones && surround.sashing.amount <= 0)
        return at("cornerstones", -1, "cornerstones need sashing");
    if (!surround.borders.empty() && !square_grid(layout) && !on_point(layout))
        return at("border", 0, "borders frame the square setting or blocks on point alone");
    if (surround.borders.size() > (size_t)most_borders)
        return at("border", most_borders, "a quilt has at most " + std::to_string(most_borders) + " borders");
    return at("", -1, "");
}

bool finished_size(const Quilt &quilt, const Surround &surround, Size &size)
{
    if (!square_grid(quilt.layout) && !on_point(quilt.layout))
        return false;
    Widths w = widths_in(surround, quilt.block.unit);
    Size inner = inner_size(quilt, w.sashing);
    size = {inner.width + 2 * w.borders, inner.height + 2 * w.borders};
    return true;
}

Error whole_quilt_to_buy(const Quilt &quilt, const Surround &surround, Table &table, std::string *part, int *border)
{
    if (Error e = surround_problem(surround, quilt.layout, part, border); !e.empty())
        return e;
    Table made;
    if (Error e = fabric_to_buy(quilt, made); !e.empty())
        return e;
    Size size;
    if (made.rows.empty() || !finished_size(quilt, surround, size)) {
        table = made;
        return "";
    }
    Unit unit = made.unit;
    double usable = amount_in(quilt.usable, unit), seams = figures(unit).seams;
    Widths w = widths_in(surround, unit);
    auto wider = [&](double across, const char *where, int k) {
        if (part)
            *part = where;
        if (border)
            *border = k;
        return "a strip cut at " + length_text(across + seams, unit) + " is wider than the usable width of " +
               length_text(usable, unit);
    };
    if (w.sashing + seams > usable)
        return wider(w.sashing, "sashing", -1);
    for (size_t k = 0; k < w.border.size(); k++)
        if (w.border[k] + seams > usable)
            return wider(w.border[k], "border", (int)k);
    if (figures(unit).binding > usable)
        return wider(figures(unit).binding - seams, "", -1);
    if (w.sashing > 0)
        sashing_rows(quilt, surround, w.sashing, usable, made);
    Size inner = inner_size(quilt, w.sashing);
    for (size_t k = 0; k < surround.borders.size(); k++) {
        made.rows.push_back(border_row((int)k + 1, surround.borders[k], w.border[k], inner, usable, unit));
        inner = {inner.width + 2 * w.border[k], inner.height + 2 * w.border[k]};
    }
    binding_row(size, usable, made);
    backing_rows(size, usable, made);
    made.quilt_width = size.width;
    made.quilt_height = size.height;
    made.quilt_notes = whole_notes(surround, unit);
    table = made;
    return "";
}

std::string finished_text(const Table &table)
{
    return table.quilt_width > 0 ? finished_text(Size{table.quilt_width, table.quilt_height}, table.unit) : "";
}

std::string finished_text(const Size &size, Unit unit)
{
    return "Finished quilt: " + by(size.width, size.height, unit);
}

const std::vector<Bed> &beds()
{
    static const std::vector<Bed> all = {
        {"Crib", 36, 52, 91, 132},   {"Throw", 54, 72, 137, 183}, {"Twin", 70, 90, 178, 229},
        {"Full", 84, 90, 213, 229},  {"Queen", 90, 108, 229, 274}, {"King", 108, 108, 274, 274},
    };
    return all;
}

std::string bed_text(const Bed &bed, Unit unit)
{
    bool inch = unit == Unit::inch;
    return std::string(bed.name) + ", " + std::to_string(inch ? bed.width_in : bed.width_cm) + " x " +
           std::to_string(inch ? bed.height_in : bed.height_cm) + (inch ? " in" : " cm");
}

Error blocks_to_fit(const Size &size, Unit unit, const Surround &surround, Quilt &quilt)
{
    if (!square_grid(quilt.layout) && !on_point(quilt.layout))
        return "the quilt's size from a bed is worked out for the square setting and for blocks on point";
    if (Error e = surround_problem(surround, quilt.layout); !e.empty())
        return e;
    Unit own = quilt.block.unit;
    Widths w = widths_in(surround, own);
    double block = quilt.block.amount, t = w.sashing;
    double step = on_point(quilt.layout) ? block * std::sqrt(2.0) : block + t;
    double extra = on_point(quilt.layout) ? 2 * w.borders : 2 * w.borders - t;
    Size room{amount_in(Length{size.width, unit}, own), amount_in(Length{size.height, unit}, own)};
    int across = floor_of((room.width - extra) / step), down = floor_of((room.height - extra) / step);
    if (across < 1 || down < 1)
        return "a block of " + length_text(block, own) + (w.borders > 0 ? " with its borders" : "") +
               " is larger than a quilt of " + by(size.width, size.height, unit);
    quilt.width = across;
    quilt.height = down;
    return "";
}

}  // namespace quiltcut
