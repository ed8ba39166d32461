// quiltdraw: the picture's drawing: reads a plan, fabrics and a block size from text, chooses a
// fill per pattern so that touching blocks differ, and writes the picture as SVG.
#include "quiltdraw.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <optional>
#include <set>
#include <sstream>

#include "../engine/layout.h"

namespace quiltdraw {

namespace {

const int cell = 40;    // side of a block, in the picture's units
const int margin = 10;  // around the drawing
const int row = 22;     // height of a legend line
const int cues = 4;     // plain, dot, stripes, dot and stripes

// Past this many colours new ones would sit too close to the others to help; patterns then share
// colours more than the cues can tell apart, and the numbers do it.
const size_t most_colours = 48;

// The page that a picture without a block size must fit at 100 %: A4 (210 x 297 mm) and Letter
// (216 x 279 mm) less a margin of about 10 mm for the printer, either way up.
const double page_short = 190, page_long = 259;
const double largest_scale = 0.5;  // mm per unit, so that a small plan's blocks are 20 mm at most

const Rgb white{255, 255, 255};
const char *const setting_fill = "#EEEEEE";  // the setting triangles of a quilt on point
const int swatch = 18;                       // the side of a legend's square

const char *const layout_names[LAYOUTS] = {"square", "offset-rows", "offset-columns", "hexagons", "on-point"};

std::string layout_list()
{
    std::string list;
    for (int k = 0; k < LAYOUTS; k++)
        list += std::string(k == 0 ? "" : k == LAYOUTS - 1 ? " or " : ", ") + layout_names[k];
    return list;
}

std::string in_quotes(const std::string &text)
{
    return "\"" + text + "\"";
}

// A pattern number as written, 1 and up, or 0 when the word is none.
int pattern_number(const std::string &word)
{
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::atoi(word.c_str());
}

Error colour_problem(const std::string &text)
{
    if (!text.empty() && text[0] == '#')
        return "bad hex colour " + in_quotes(text) + " (give #RGB or #RRGGBB)";
    return "unknown colour name " + in_quotes(text) + " (give a CSS colour name, #RGB or #RRGGBB)";
}

std::string trimmed(const std::string &text)
{
    size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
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

// The cells of a grid line, as read_plan takes them, into cells (no_block for two blanks); an
// error to follow the row's name. Tabs count as blanks.
Error row_cells(std::string line, std::vector<int> &cells)
{
    std::replace(line.begin(), line.end(), '\t', ' ');
    for (size_t at = 0; at < line.size(); at++) {  // at++ passes the blank after the cell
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

// A name for the legend: UTF-8 without control characters, so that it makes valid XML. Each lead
// byte must be followed by as many continuation bytes as it announces.
bool printable(const std::string &name)
{
    for (size_t i = 0; i < name.size(); i++) {
        unsigned char c = (unsigned char)name[i];
        size_t extra = c < 0x80 ? 0 : c < 0xC2 ? 4 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : c < 0xF5 ? 3 : 4;
        if (c < 0x20 || c == 0x7F || extra == 4 || i + extra >= name.size())
            return false;
        for (; extra > 0; extra--)
            if (((unsigned char)name[++i] & 0xC0) != 0x80)
                return false;
    }
    return true;
}

std::string xml_escaped(const std::string &text)
{
    std::string out;
    for (char c : text)
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    return out;
}

// Characters as a reader sees them: UTF-8 continuation bytes do not count.
int characters(const std::string &text)
{
    return (int)std::count_if(text.begin(), text.end(), [](char c) { return ((unsigned char)c & 0xC0) != 0x80; });
}

// The patterns of a plan, in order, and for each the indices of the patterns it touches in its
// setting, as the engine's layout tells. A cell without a block touches nothing.
struct Touches {
    std::vector<int> patterns;
    std::vector<std::set<size_t>> near;

    Touches(const Plan &plan, int setting)
    {
        for (const auto &line : plan)
            std::copy_if(line.begin(), line.end(), std::back_inserter(patterns), [](int v) { return v != no_block; });
        std::sort(patterns.begin(), patterns.end());
        patterns.erase(std::unique(patterns.begin(), patterns.end()), patterns.end());
        near.resize(patterns.size());
        // the engine's grid: rows of the first row's width, the short rows on point ending in a hole
        int width = (int)plan[0].size(), size = (int)plan.size() * width;
        std::vector<int> cells(size_t(size), HOLE), grid(size_t(size), no_block);
        for (size_t r = 0; r < plan.size(); r++)
            for (size_t c = 0; c < plan[r].size(); c++)
                if (plan[r][c] != no_block) {
                    cells[r * size_t(width) + c] = FREE;
                    grid[r * size_t(width) + c] = plan[r][c];
                }
        struct layout l;
        layoutof(&l, setting, size, width, 1, cells.data());
        std::vector<int> out(size_t(reach(&l)));
        for (int a = 0; a < size; a++)
            if (grid[size_t(a)] != no_block)
                for (int k = 0, n = around(&l, a, out.data()); k < n; k++)
                    if (int b = out[size_t(k)]; grid[size_t(b)] != grid[size_t(a)])
                        link(index(grid[size_t(a)]), index(grid[size_t(b)]));
    }

    size_t index(int pattern) const
    {
        return size_t(std::lower_bound(patterns.begin(), patterns.end(), pattern) - patterns.begin());
    }

    void link(size_t a, size_t b)
    {
        near[a].insert(b);
        near[b].insert(a);
    }
};

// The fill of every pattern, as an index into colours: the given colours first, then the palette
// colours that stand apart from them, then any colours made for this plan.
struct Fills {
    std::vector<Rgb> colours;
    std::vector<int> of;  // by pattern index; -1 until chosen
    size_t given = 0;     // colours[0 .. given) are the quilter's

    int add(const Rgb &colour)
    {
        colours.push_back(colour);
        return int(colours.size() - 1);
    }
};

bool apart_from_given(const Fills &fills, const Rgb &colour)
{
    for (size_t k = 0; k < fills.given; k++)
        if (distance(fills.colours[k], colour) < apart)
            return false;
    return true;
}

// The nearest that a colour comes to the fills of a pattern's neighbours.
double nearest_neighbour(const Fills &fills, const std::set<int> &neighbour_fills, int colour)
{
    double nearest = HUGE_VAL;
    for (int f : neighbour_fills)
        nearest = std::min(nearest, distance(fills.colours[size_t(f)], fills.colours[size_t(colour)]));
    return nearest;
}

// The uncoloured pattern whose neighbours show the most colours, then the one with the most
// neighbours; n when every pattern has its colour.
size_t most_constrained(const Touches &touches, const Fills &fills,
                        const std::vector<std::set<int>> &neighbour_fills)
{
    size_t n = fills.of.size(), pick = n;
    auto key = [&](size_t p) { return std::make_pair(neighbour_fills[p].size(), touches.near[p].size()); };
    for (size_t p = 0; p < n; p++)
        if (fills.of[p] < 0 && (pick == n || key(p) > key(pick)))
            pick = p;
    return pick;
}

// Of the colours that no neighbour shows, the least used, and of those the farthest from the
// neighbours' colours; -1 when every colour is taken by a neighbour.
int best_colour(const Fills &fills, const std::set<int> &neighbour_fills, const std::vector<int> &uses)
{
    int best = -1;
    double best_gap = 0;
    for (int c = int(fills.given); c < int(fills.colours.size()); c++) {
        if (neighbour_fills.count(c) || (best >= 0 && uses[size_t(c)] > uses[size_t(best)]))
            continue;
        double gap = nearest_neighbour(fills, neighbour_fills, c);
        if (best < 0 || uses[size_t(c)] < uses[size_t(best)] || gap > best_gap)
            best = c, best_gap = gap;
    }
    return best;
}

// Colours the graph of touching patterns greedily, the most constrained pattern first (DSATUR).
// A new colour is made when no colour is free of the pattern's neighbours, or when every free one
// already has all the cues in use.
void colour_graph(const Touches &touches, Fills &fills)
{
    std::vector<std::set<int>> neighbour_fills(fills.of.size());
    for (size_t p = 0; p < fills.of.size(); p++)
        for (size_t q : touches.near[p])
            if (fills.of[q] >= 0)
                neighbour_fills[p].insert(fills.of[q]);
    Spread spread;
    spread.take(white);
    for (const Rgb &colour : fills.colours)
        spread.take(colour);
    std::vector<int> uses(fills.colours.size());
    for (size_t pick; (pick = most_constrained(touches, fills, neighbour_fills)) < fills.of.size();) {
        int best = best_colour(fills, neighbour_fills[pick], uses);
        if (best < 0 || (uses[size_t(best)] >= cues && fills.colours.size() < most_colours)) {
            best = fills.add(spread.next());
            spread.take(fills.colours.back());
            uses.push_back(0);
        }
        fills.of[pick] = best;
        uses[size_t(best)]++;
        for (size_t q : touches.near[pick])
            neighbour_fills[q].insert(best);
    }
}

Fills choose_fills(const Touches &touches, const Fabrics &fabrics)
{
    Fills fills;
    fills.of.assign(touches.patterns.size(), -1);
    for (size_t p = 0; p < touches.patterns.size(); p++) {
        auto given = fabrics.find(touches.patterns[p]);
        if (given == fabrics.end())
            continue;
        auto same = std::find(fills.colours.begin(), fills.colours.end(), given->second.colour);
        fills.of[p] = same != fills.colours.end() ? int(same - fills.colours.begin())
                                                  : fills.add(given->second.colour);
    }
    fills.given = fills.colours.size();
    for (const Rgb &colour : palette())
        if (apart_from_given(fills, colour))
            fills.add(colour);
    std::vector<size_t> rest;
    for (size_t p = 0; p < touches.patterns.size(); p++)
        if (fills.of[p] < 0)
            rest.push_back(p);
    // while the palette lasts every pattern has a colour of its own, in the palette's order
    if (rest.size() <= fills.colours.size() - fills.given) {
        for (size_t k = 0; k < rest.size(); k++)
            fills.of[rest[k]] = int(fills.given + k);
        return fills;
    }
    colour_graph(touches, fills);
    return fills;
}

struct Look {
    Rgb fill;
    int cue;  // bit 0 a dot, bit 1 stripes
    std::string photo;  // the id of the pattern's photo in the picture's defs, or empty
};

// Every pattern's look, by pattern index. Patterns that share a colour take plain, dot, stripes,
// and both, in turn.
std::vector<Look> choose_looks(const Touches &touches, const Fabrics &fabrics)
{
    Fills fills = choose_fills(touches, fabrics);
    std::vector<Look> looks;
    std::vector<int> shared(fills.colours.size());
    for (size_t p = 0; p < fills.of.size(); p++) {
        int f = fills.of[p];
        auto given = fabrics.find(touches.patterns[p]);
        bool photo = given != fabrics.end() && !given->second.photo.empty();
        looks.push_back(Look{fills.colours[size_t(f)], shared[size_t(f)]++ % cues,
                             photo ? "photo-" + std::to_string(touches.patterns[p]) : ""});
    }
    return looks;
}

// Whether text is a data URI of a JPEG or PNG in base64, which an attribute holds as it is.
bool photo_uri(const std::string &text)
{
    std::string data;
    for (const char *kind : {"data:image/jpeg;base64,", "data:image/png;base64,"})
        if (text.compare(0, std::strlen(kind), kind) == 0)
            data = text.substr(std::strlen(kind));
    size_t body = data.find_last_not_of('=') + 1, pad = data.size() - body;
    return !data.empty() && data.size() % 4 == 0 && pad <= 2 &&
           data.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/") >= body;
}

// Each photo once, as a pattern that fills a shape's box with the whole photo, or where the box is
// taller than wide, tall times its width (a hexagon's), with as much of the photo's middle as
// covers it undistorted. A fill paints nothing outside its shape, so the photo keeps to the
// block's outline.
void photo_defs(std::ostringstream &svg, const Touches &touches, const std::vector<Look> &looks, const Fabrics &fabrics,
                double tall)
{
    std::ostringstream across;  // the photo's place in the box, in the box's widths
    across << std::fixed << std::setprecision(4) << "x=\"" << (1 - tall) / 2 << "\" width=\"" << tall << "\"";
    svg << "<defs>\n";
    for (size_t p = 0; p < looks.size(); p++)
        if (!looks[p].photo.empty())
            svg << "<pattern id=\"" << looks[p].photo
                << "\" width=\"1\" height=\"1\" patternContentUnits=\"objectBoundingBox\">"
                << "<image " << (tall > 1 ? across.str() + " " : "width=\"1\" ")
                << "height=\"1\" preserveAspectRatio=\"none\" xlink:href=\"" << fabrics.at(touches.patterns[p]).photo
                << "\"/></pattern>\n";
    svg << "</defs>\n";
}

std::string number(double value)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << value;
    return text.str();
}

// One line on the given colours of touching patterns that look alike: the closest pair, and how
// many more there are.
std::string alike_warning(const Touches &touches, const Fabrics &fabrics)
{
    int alike = 0, a = 0, b = 0;
    double closest = HUGE_VAL;
    for (size_t p = 0; p < touches.patterns.size(); p++)
        for (size_t q : touches.near[p]) {
            auto x = fabrics.find(touches.patterns[p]), y = fabrics.find(touches.patterns[q]);
            if (q < p || x == fabrics.end() || y == fabrics.end())
                continue;
            double d = distance(x->second.colour, y->second.colour);
            if (d >= apart)
                continue;
            alike++;
            if (d < closest)
                closest = d, a = x->first, b = y->first;
        }
    if (alike == 0)
        return "";
    const Rgb &ca = fabrics.at(a).colour, &cb = fabrics.at(b).colour;
    std::ostringstream line;
    line << "patterns " << a << " and " << b << " touch and ";
    if (ca == cb)
        line << "have the same colour " << hex(ca);
    else
        line << "their colours " << hex(ca) << " and " << hex(cb) << " look alike (" << number(closest)
             << " apart in CIEDE2000, less than " << apart << ")";
    if (alike > 1)
        line << "; " << alike - 1 << " more such pair" << (alike > 2 ? "s" : "");
    return line.str();
}

// A rounded label in colour behind the number of a pattern whose baseline is centred at (x, y) in
// the given font size, so that the number stays legible on any photo.
void label(std::ostringstream &svg, int pattern, const Rgb &colour, int x, int y, int size)
{
    int width = int(std::to_string(pattern).size()) * size * 6 / 10 + size / 2, height = size + size / 4;
    svg << "<rect x=\"" << x - width / 2 << "\" y=\"" << y - size + size / 10 << "\" width=\"" << width
        << "\" height=\"" << height << "\" rx=\"" << size / 4 << "\" fill=\"" << hex(colour) << "\"/>\n";
}

// The end of a shape's element: its title, if it has one, inside it.
void end_shape(std::ostringstream &svg, const char *element, const std::string &title)
{
    if (title.empty())
        svg << "/>\n";
    else
        svg << "><title>" << xml_escaped(title) << "</title></" << element << ">\n";
}

// A block of a pattern at (x, y), side s: its fill and cue, and its number when asked, on a label
// where the fill is a photo. The centre of a square of colour always shows the plain fill.
void block(std::ostringstream &svg, int pattern, const Look &look, int x, int y, int s, bool numbered,
           const std::string &title)
{
    std::string ink = light(look.fill) ? "#000000" : "#FFFFFF";
    std::string fill = look.photo.empty() ? hex(look.fill) : "url(#" + look.photo + ")";
    svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << s << "\" height=\"" << s << "\" fill=\""
        << fill << "\" stroke=\"#444444\" stroke-width=\"1\"";
    end_shape(svg, "rect", title);
    if (look.cue & 1)
        svg << "<circle cx=\"" << x + s / 4 << "\" cy=\"" << y + s / 4 << "\" r=\"" << s / 9 << "\" fill=\"" << ink
            << "\"/>\n";
    if (look.cue & 2)
        for (int k = 1; k <= 3; k++)
            svg << "<line x1=\"" << x + s - k * s / 8 << "\" y1=\"" << y << "\" x2=\"" << x + s << "\" y2=\""
                << y + k * s / 8 << "\" stroke=\"" << ink << "\" stroke-width=\"1.5\"/>\n";
    if (numbered && !look.photo.empty())
        label(svg, pattern, look.fill, x + s / 2, y + s - s / 8, s / 3);
    if (numbered)
        svg << "<text x=\"" << x + s / 2 << "\" y=\"" << y + s - s / 8 << "\" font-size=\"" << s / 3
            << "\" text-anchor=\"middle\" fill=\"" << ink << "\">" << pattern << "</text>\n";
}

// A cell without a block at (x, y), side s: its seams alone.
void empty_cell(std::ostringstream &svg, int x, int y, int s)
{
    svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << s << "\" height=\"" << s
        << "\" fill=\"none\" stroke=\"#444444\" stroke-width=\"1\"/>\n";
}

struct Point {
    double x, y;
};

// A coordinate to the hundredth, without trailing zeros.
std::string coordinate(double value)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << value;
    std::string digits = text.str();
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.back() == '.')
        digits.pop_back();
    return digits == "-0" ? "0" : digits;
}

std::string points(const std::vector<Point> &corners)
{
    std::string text;
    for (const Point &p : corners)
        text += (text.empty() ? "" : " ") + coordinate(p.x) + "," + coordinate(p.y);
    return text;
}

Point middle(const std::vector<Point> &corners)
{
    Point m{0, 0};
    for (const Point &p : corners)
        m = Point{m.x + p.x / double(corners.size()), m.y + p.y / double(corners.size())};
    return m;
}

// The point at distance d from corner a toward corner b.
Point toward(const Point &a, const Point &b, double d)
{
    double length = std::hypot(b.x - a.x, b.y - a.y);
    return Point{a.x + (b.x - a.x) * d / length, a.y + (b.y - a.y) * d / length};
}

// A block of a pattern outlined by corners that are no level square (a hexagon, a square on
// point), clockwise from the top, cues sized for a block of side s: its fill, its dot up and to
// the left of its middle, its stripes across its corner 1 (on the right), its number below the
// middle.
void shape_block(std::ostringstream &svg, int pattern, const Look &look, const std::vector<Point> &corners, int s,
                 bool numbered, const std::string &title)
{
    std::string ink = light(look.fill) ? "#000000" : "#FFFFFF";
    std::string fill = look.photo.empty() ? hex(look.fill) : "url(#" + look.photo + ")";
    svg << "<polygon points=\"" << points(corners) << "\" fill=\"" << fill
        << "\" stroke=\"#444444\" stroke-width=\"1\"";
    end_shape(svg, "polygon", title);
    Point m = middle(corners);
    if (look.cue & 1)
        svg << "<circle cx=\"" << coordinate(m.x - s / 4) << "\" cy=\"" << coordinate(m.y - s / 4) << "\" r=\""
            << s / 9 << "\" fill=\"" << ink << "\"/>\n";
    if (look.cue & 2)
        for (int k = 1; k <= 3; k++) {
            Point a = toward(corners[1], corners[0], k * s / 8), b = toward(corners[1], corners[2], k * s / 8);
            svg << "<line x1=\"" << coordinate(a.x) << "\" y1=\"" << coordinate(a.y) << "\" x2=\"" << coordinate(b.x)
                << "\" y2=\"" << coordinate(b.y) << "\" stroke=\"" << ink << "\" stroke-width=\"1.5\"/>\n";
        }
    int x = int(std::lround(m.x)), y = int(std::lround(m.y)) + s / 6;
    if (numbered && !look.photo.empty())
        label(svg, pattern, look.fill, x, y, s / 3);
    if (numbered)
        svg << "<text x=\"" << x << "\" y=\"" << y << "\" font-size=\"" << s / 3
            << "\" text-anchor=\"middle\" fill=\"" << ink << "\">" << pattern << "</text>\n";
}

// A cell without a block outlined by corners: its seams alone.
void empty_shape(std::ostringstream &svg, const std::vector<Point> &corners)
{
    svg << "<polygon points=\"" << points(corners) << "\" fill=\"none\" stroke=\"#444444\" stroke-width=\"1\"/>\n";
}

// A corner of a block, in steps of a setting's lattice.
struct Step {
    int across, down;
};

// Where a setting puts its blocks: every corner lies on a lattice, so that the corners that blocks
// share come out as the same numbers. The level squares (the square grid, offset rows and dropped
// columns) step half a block; hexagons, a point at the top and as wide as a square block, step
// half their width across and a quarter of their height down; squares on point, of a square
// block's side, step half their diagonal.
struct Frame {
    int setting;
    double across, down;  // one step, in the picture's units

    explicit Frame(int kind)
        : setting(kind),
          across(kind == ONPOINT ? cell / std::sqrt(2.0) : cell / 2.0),
          down(kind == ONPOINT ? across : kind == HEXAGONS ? cell / std::sqrt(3.0) / 2 : cell / 2.0)
    {
    }

    bool level() const { return setting != HEXAGONS && setting != ONPOINT; }

    // A block's height in its widths.
    double tall() const { return setting == HEXAGONS ? 2 * down / across : 1; }

    // The side of a block (of a hexagon, one of its six), which a block size sets on paper.
    double side() const { return setting == HEXAGONS ? 2 * down : cell; }

    // The corners of the block in row r and column c, clockwise from the top left or the top.
    std::vector<Step> corners(int r, int c) const
    {
        if (setting == HEXAGONS) {
            int x = 2 * c + r % 2, y = 3 * r;
            return {{x + 1, y}, {x + 2, y + 1}, {x + 2, y + 3}, {x + 1, y + 4}, {x, y + 3}, {x, y + 1}};
        }
        if (setting == ONPOINT) {  // the middle of a long row's block c, or a short row's
            int x = 2 * c + 1 + r % 2, y = r + 1;
            return {{x, y - 1}, {x + 1, y}, {x, y + 1}, {x - 1, y}};
        }
        int x = 2 * c + (setting == OFFSETROWS ? r % 2 : 0), y = 2 * r + (setting == OFFSETCOLUMNS ? c % 2 : 0);
        return {{x, y}, {x + 2, y}, {x + 2, y + 2}, {x, y + 2}};
    }

    Point at(const Step &step) const { return Point{margin + step.across * across, margin + step.down * down}; }

    std::vector<Point> outline(int r, int c) const
    {
        std::vector<Point> out;
        for (const Step &step : corners(r, c))
            out.push_back(at(step));
        return out;
    }

    // The width and height of the plan's blocks, in whole units.
    std::pair<int, int> extent(const Plan &plan) const
    {
        int most_across = 0, most_down = 0;
        for (size_t r = 0; r < plan.size(); r++)
            for (size_t c = 0; c < plan[r].size(); c++)
                for (const Step &step : corners(int(r), int(c))) {
                    most_across = std::max(most_across, step.across);
                    most_down = std::max(most_down, step.down);
                }
        return {int(std::ceil(most_across * across - 1e-9)), int(std::ceil(most_down * down - 1e-9))};
    }
};

// The setting triangles of a quilt on point with long rows of width blocks and height long rows:
// between the points of the outer blocks along each edge, and one at each corner.
std::vector<std::vector<Step>> setting_triangles(int height, int width)
{
    int right = 2 * width, bottom = 2 * height;
    std::vector<std::vector<Step>> triangles;
    for (int c = 0; c + 1 < width; c++) {
        triangles.push_back({{2 * c + 1, 0}, {2 * c + 3, 0}, {2 * c + 2, 1}});
        triangles.push_back({{2 * c + 1, bottom}, {2 * c + 2, bottom - 1}, {2 * c + 3, bottom}});
    }
    for (int r = 0; r + 1 < height; r++) {
        triangles.push_back({{0, 2 * r + 1}, {1, 2 * r + 2}, {0, 2 * r + 3}});
        triangles.push_back({{right, 2 * r + 1}, {right, 2 * r + 3}, {right - 1, 2 * r + 2}});
    }
    triangles.push_back({{0, 0}, {1, 0}, {0, 1}});
    triangles.push_back({{right - 1, 0}, {right, 0}, {right, 1}});
    triangles.push_back({{right, bottom - 1}, {right, bottom}, {right - 1, bottom}});
    triangles.push_back({{0, bottom - 1}, {1, bottom}, {0, bottom}});
    return triangles;
}

void setting_triangles(std::ostringstream &svg, const Frame &frame, const Plan &plan)
{
    for (const auto &triangle : setting_triangles(int(plan.size() + 1) / 2, int(plan[0].size()))) {
        std::vector<Point> corners;
        for (const Step &step : triangle)
            corners.push_back(frame.at(step));
        svg << "<polygon points=\"" << points(corners) << "\" fill=\"" << setting_fill
            << "\" stroke=\"#444444\" stroke-width=\"1\"/>\n";
    }
}

// What a block's title tells a quilter who points at it, or a screen reader.
std::string block_title(int r, int c, int pattern, const Fabrics &fabrics)
{
    auto fabric = fabrics.find(pattern);
    std::string name = fabric != fabrics.end() && !fabric->second.name.empty() ? ", " + fabric->second.name : "";
    return "Row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) + ": pattern " +
           std::to_string(pattern) + name;
}

void blocks(std::ostringstream &svg, const Frame &frame, const Plan &plan, const Touches &touches,
            const std::vector<Look> &looks, const Fabrics &fabrics)
{
    for (size_t r = 0; r < plan.size(); r++)
        for (size_t c = 0; c < plan[r].size(); c++) {
            int pattern = plan[r][c];
            std::vector<Point> corners = frame.outline(int(r), int(c));
            int x = int(corners[0].x), y = int(corners[0].y);  // a level square's, in whole units
            if (pattern == no_block && frame.level())
                empty_cell(svg, x, y, cell);
            else if (pattern == no_block)
                empty_shape(svg, corners);
            else if (frame.level())
                block(svg, pattern, looks[touches.index(pattern)], x, y, cell, true,
                      block_title(int(r), int(c), pattern, fabrics));
            else
                shape_block(svg, pattern, looks[touches.index(pattern)], corners, cell, true,
                            block_title(int(r), int(c), pattern, fabrics));
        }
}

// A legend's swatch at (x, y): a square, or a block's shape as large as fits the square.
void swatch_block(std::ostringstream &svg, const Frame &frame, int pattern, const Look &look, int x, int y)
{
    if (frame.level()) {
        block(svg, pattern, look, x, y, swatch, false, "");
        return;
    }
    std::vector<Point> corners = frame.outline(0, 0);
    double w = 0, h = 0;
    for (const Point &p : corners)
        w = std::max(w, p.x - margin), h = std::max(h, p.y - margin);
    double f = swatch / std::max(w, h);
    for (Point &p : corners)
        p = Point{x + (p.x - margin) * f, y + (p.y - margin) * f};
    shape_block(svg, pattern, look, corners, int(std::lround(cell * f)), false, "");
}

// The quilt's size in the words of the legend's heading and the picture's title.
std::string dimensions(const Plan &plan, int setting)
{
    std::string across = " x " + std::to_string(plan[0].size());
    switch (setting) {
    case OFFSETROWS:
        return std::to_string(plan.size()) + across + " blocks, offset rows";
    case OFFSETCOLUMNS:
        return std::to_string(plan.size()) + across + " blocks, offset columns";
    case HEXAGONS:
        return std::to_string(plan.size()) + across + " hexagons";
    case ONPOINT: {
        size_t all = 0;
        for (const auto &line : plan)
            all += line.size();
        return std::to_string(all) + " blocks on point (" + std::to_string((plan.size() + 1) / 2) + across + ")";
    }
    default:
        return std::to_string(plan.size()) + across + " blocks";
    }
}

std::string legend_label(int pattern, const Fabrics &fabrics, int blocks)
{
    auto fabric = fabrics.find(pattern);
    std::string name = fabric != fabrics.end() && !fabric->second.name.empty() ? ", " + fabric->second.name : "";
    return "Pattern " + std::to_string(pattern) + name + ": " + std::to_string(blocks) +
           (blocks == 1 ? " block" : " blocks");
}

// Millimetres per unit: the block size asked for on a block's side of side units, or the largest
// that fits a page either way up.
double scale(const Options &options, double side, int width, int height)
{
    if (options.block_mm > 0)
        return options.block_mm / side;
    double upright = std::min(page_short / width, page_long / height);
    double turned = std::min(page_long / width, page_short / height);
    return std::min(largest_scale, std::max(upright, turned));
}

// The legend runs down columns wide enough for its longest line, as many as fit under the grid.
struct Legend {
    std::map<int, int> blocks;  // by pattern
    int column, columns, lines;

    Legend(const Plan &plan, const Fabrics &fabrics, int room)
    {
        for (const auto &line : plan)
            for (int v : line)
                if (v != no_block)
                    blocks[v]++;
        int longest = 0;
        for (const auto &[pattern, n] : blocks)
            longest = std::max(longest, characters(legend_label(pattern, fabrics, n)));
        column = 26 + 15 * longest / 2 + 14;  // 7.5 units a character at font size 13
        columns = std::max(1, std::min((int)blocks.size(), room / column));
        lines = ((int)blocks.size() + columns - 1) / columns;
    }

    int width() const { return columns * column; }
    int height() const { return 24 + row * lines; }
};

void legend(std::ostringstream &svg, const Legend &legend, const Frame &frame, const Touches &touches,
            const std::vector<Look> &looks, const Fabrics &fabrics, int top)
{
    int k = 0;
    for (const auto &[pattern, n] : legend.blocks) {
        int x = margin + k / legend.lines * legend.column, y = top + k % legend.lines * row;
        swatch_block(svg, frame, pattern, looks[touches.index(pattern)], x, y);
        svg << "<text x=\"" << x + 26 << "\" y=\"" << y + 14 << "\" font-size=\"13\" fill=\"#000000\">"
            << xml_escaped(legend_label(pattern, fabrics, n)) << "</text>\n";
        k++;
    }
}

// The line under the legend and any table, such as the plan's spread, in the legend's type: its
// width and height in the picture's units (none for no line), and its text.
const int note_gap = 8;  // between the note and what lies above it

int note_width(const std::string &note)
{
    return (15 * characters(note) + 1) / 2;  // 7.5 units a character at font size 13
}

int note_height(const std::string &note)
{
    return note.empty() ? 0 : note_gap + row;
}

void note_line(std::ostringstream &svg, const std::string &note, int top)
{
    if (!note.empty())
        svg << "<text x=\"" << margin << "\" y=\"" << top + note_gap + 14 << "\" font-size=\"13\" fill=\"#000000\">"
            << xml_escaped(note) << "</text>\n";
}

// The table under the legend: its columns' cells wrapped at words to fit the picture's width.
struct Table {
    static constexpr int font = 12, line = 16, gap = 12, narrowest = 12;
    static constexpr double letter = 7;  // units a character at font size 12, as the legend's
    const LegendTable &given;
    std::vector<size_t> wrap;  // characters a line, by column

    Table(const LegendTable &table, int room) : given(table)
    {
        std::vector<size_t> natural;
        for (const auto &cells : given.rows)
            for (size_t i = 0; i < cells.size(); i++) {
                natural.resize(std::max(natural.size(), cells.size()));
                natural[i] = std::max(natural[i], (size_t)characters(cells[i]));
            }
        size_t limit = natural.empty() ? 0 : *std::max_element(natural.begin(), natural.end());
        wrap = natural;
        for (; limit > narrowest; limit--) {
            for (size_t i = 0; i < natural.size(); i++)
                wrap[i] = std::min(natural[i], limit);
            if (columns_width() <= room)
                break;
        }
    }

    // Whether a word goes with the number before it: a fraction ("5 ½") or a unit ("5 in,").
    static bool bound(const std::string &word)
    {
        static const char *const units[] = {"in", "cm", "yd"};
        std::string bare = word.substr(0, word.find_first_of(",;.)"));
        return std::any_of(std::begin(units), std::end(units), [&](const char *u) { return bare == u; }) ||
               (unsigned char)word[0] == 0xC2 || (unsigned char)word[0] == 0xE2;
    }

    // text broken at blanks into lines of at most n characters (a longer word on a line alone),
    // never between a number and its fraction or unit
    static std::vector<std::string> lines(const std::string &text, size_t n)
    {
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

    int columns_width() const
    {
        int w = 0;
        for (size_t n : wrap)
            w += (int)(n * letter) + gap;
        return w;
    }

    int row_height(const std::vector<std::string> &cells) const
    {
        size_t most = 1;
        for (size_t i = 0; i < cells.size(); i++)
            most = std::max(most, lines(cells[i], wrap[i]).size());
        return (int)most * line + 6;
    }

    bool empty() const { return given.rows.empty(); }

    int width() const
    {
        size_t notes = 0;
        for (const std::string &note : given.notes)
            notes = std::max(notes, (size_t)characters(note));
        return empty() ? 0 : std::max(columns_width(), (int)(std::min(notes, wrap_notes()) * letter));
    }

    size_t wrap_notes() const { return std::max((size_t)40, (size_t)(columns_width() / letter)); }

    int height() const
    {
        if (empty())
            return 0;
        int h = 20 + 24;
        for (const auto &cells : given.rows)
            h += row_height(cells);
        for (const std::string &note : given.notes)
            h += (int)lines(note, wrap_notes()).size() * line;
        return h;
    }

    void draw(std::ostringstream &svg, int top) const
    {
        if (empty())
            return;
        int y = top + 20;
        svg << "<text x=\"" << margin << "\" y=\"" << y + 14 << "\" font-size=\"14\" font-weight=\"bold\" fill=\"#000000\">"
            << xml_escaped(given.title) << "</text>\n";
        y += 24;
        for (size_t r = 0; r < given.rows.size(); r++) {
            const auto &cells = given.rows[r];
            int x = margin;
            for (size_t i = 0; i < cells.size(); i++) {
                std::vector<std::string> parts = lines(cells[i], wrap[i]);
                svg << "<text x=\"" << x << "\" y=\"" << y + 12 << "\" font-size=\"" << font << "\"" << (r ? "" : " font-weight=\"bold\"")
                    << " fill=\"#000000\">";
                for (size_t k = 0; k < parts.size(); k++)
                    svg << "<tspan x=\"" << x << "\" dy=\"" << (k ? line : 0) << "\">" << xml_escaped(parts[k]) << "</tspan>";
                svg << "</text>\n";
                x += (int)(wrap[i] * letter) + gap;
            }
            y += row_height(cells);
        }
        for (const std::string &note : given.notes)
            for (const std::string &part : lines(note, wrap_notes())) {
                svg << "<text x=\"" << margin << "\" y=\"" << y + 12 << "\" font-size=\"" << font << "\" fill=\"#000000\">"
                    << xml_escaped(part) << "</text>\n";
                y += line;
            }
    }
};

}  // namespace

bool layout_named(const std::string &name, int *setting)
{
    for (int k = 0; k < LAYOUTS; k++)
        if (name == layout_names[k]) {
            *setting = k;
            return true;
        }
    return false;
}

std::string layout_name(int setting)
{
    return setting >= 0 && setting < LAYOUTS ? layout_names[setting] : "";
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
    bool on_point = setting == ONPOINT;
    Plan grid;
    for (const std::string &line : lines) {
        std::vector<int> cells;
        std::string where = "row " + std::to_string(grid.size() + 1);
        if (Error e = row_cells(line, cells); !e.empty())
            return where + e;
        bool short_row = on_point && grid.size() % 2 == 1;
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
    if (on_point && grid.size() % 2 == 0)
        return "the grid on point has " + std::to_string(grid.size()) +
               " rows, but it begins and ends with a long row, so their number is odd";
    plan = grid;
    layout = setting;
    if (note)
        *note = spread;
    return "";
}

bool photo_path(const std::string &word)
{
    std::string lower;
    for (char c : word)
        lower += char(std::tolower((unsigned char)c));
    auto ends = [&](const std::string &end) {
        return lower.size() > end.size() && lower.compare(lower.size() - end.size(), end.size(), end) == 0;
    };
    return !read_colour(word) && (ends(".png") || ends(".jpg") || ends(".jpeg") || word.find('/') != std::string::npos);
}

Error read_fabrics(const std::string &text, Fabrics &fabrics, const PhotoReader &photos)
{
    const std::string bom = "\xEF\xBB\xBF";  // that some editors put at the start of a file
    std::istringstream in(text.compare(0, bom.size(), bom) == 0 ? text.substr(bom.size()) : text);
    Fabrics read = fabrics;
    std::set<int> seen;
    std::string line;
    for (int count = 1; std::getline(in, line); count++) {
        std::istringstream words(line);
        std::string first, colour, word, name;
        if (!(words >> first) || first[0] == '#')
            continue;
        std::string where = "line " + std::to_string(count) + ": ";
        int pattern = pattern_number(first);
        if (pattern == 0)
            return where + in_quotes(first) + " is not a pattern number (those start at 1)";
        if (!(words >> colour))
            return where + "pattern " + first + " has no colour";
        Fabric fabric{};
        if (photos && photo_path(colour)) {
            if (Error e = photos(colour, fabric); !e.empty())
                return where + e;
        } else if (auto rgb = read_colour(colour)) {
            fabric.colour = *rgb;
        } else {
            return where + colour_problem(colour);
        }
        while (words >> word)
            name += (name.empty() ? "" : " ") + word;
        if (!printable(name))
            return where + "the name of pattern " + first + " is not UTF-8 text";
        if (!seen.insert(pattern).second)
            return where + "pattern " + first + " is given a second time";
        fabric.name = name;
        read[pattern] = fabric;
    }
    fabrics = read;
    return "";
}

Error read_colours(const std::string &list, Fabrics &fabrics)
{
    Fabrics read = fabrics;
    std::set<int> seen;
    for (size_t start = 0; start != std::string::npos;) {
        size_t end = list.find(',', start);
        std::string item = trimmed(list.substr(start, end - start));
        start = end == std::string::npos ? end : end + 1;
        if (item.empty())
            return "the colour list " + in_quotes(list) + " has an empty item";
        size_t equals = item.find('=');
        int pattern = equals == std::string::npos ? 0 : pattern_number(trimmed(item.substr(0, equals)));
        if (pattern == 0)
            return in_quotes(item) + " in the colour list is not PATTERN=COLOUR";
        std::string colour = trimmed(item.substr(equals + 1));
        auto rgb = read_colour(colour);
        if (!rgb)
            return "pattern " + std::to_string(pattern) + ": " + colour_problem(colour);
        if (!seen.insert(pattern).second)
            return "pattern " + std::to_string(pattern) + " is in the colour list twice";
        read[pattern].colour = *rgb;
        read[pattern].photo.clear();
    }
    fabrics = read;
    return "";
}

Error read_block_size(const std::string &text, Options &options)
{
    const struct {
        const char *unit;
        double mm;
    } units[] = {{"mm", 1}, {"cm", 10}, {"in", 25.4}};
    size_t digits = text.find_first_not_of("0123456789.");
    std::string amount = text.substr(0, digits), unit = digits == std::string::npos ? "" : text.substr(digits);
    bool numeric = !amount.empty() && amount != "." && std::count(amount.begin(), amount.end(), '.') <= 1;
    for (const auto &u : units)
        if (numeric && unit == u.unit) {
            double mm = std::atof(amount.c_str()) * u.mm;
            if (mm >= 1 && mm <= 1000) {
                options.block_mm = mm;
                return "";
            }
        }
    return "bad block size " + in_quotes(text) + " (give a length from 1mm to 1000mm, such as 30mm, 3cm or 1.5in)";
}

// What keeps a plan from being drawn in its setting, or nothing.
Error shape_problem(const Plan &plan, int setting)
{
    if (setting < 0 || setting >= LAYOUTS)
        return "unknown layout number " + std::to_string(setting);
    for (size_t r = 0; r < plan.size(); r++)
        if (plan[0].empty() || plan[r].size() != plan[0].size() - (setting == ONPOINT && r % 2 == 1))
            return setting == ONPOINT ? "the plan's rows on point are not alternately as long as the first and "
                                        "one shorter"
                                      : "the plan's rows are empty or of different lengths";
    if (plan.empty())
        return "the plan has no blocks";
    if (setting == ONPOINT && plan.size() % 2 == 0)
        return "the plan on point ends with a short row, not a long one";
    return "";
}

Drawing draw(const Plan &plan, const Fabrics &fabrics, const Options &options)
{
    if (Error e = shape_problem(plan, options.layout); !e.empty())
        return Drawing{"", "", e};
    if (!printable(options.note))
        return Drawing{"", "", "the line under the legend is not UTF-8 text without control characters"};
    Touches touches(plan, options.layout);
    for (const auto &given : fabrics) {
        if (!std::binary_search(touches.patterns.begin(), touches.patterns.end(), given.first))
            return Drawing{"", "",
                           "pattern " + std::to_string(given.first) + " is given a colour but is not in the plan"};
        if (!given.second.photo.empty() && !photo_uri(given.second.photo))
            return Drawing{"", "",
                           "the photo of pattern " + std::to_string(given.first) +
                               " is not a data URI of a JPEG or PNG in base64"};
    }
    std::vector<Look> looks = choose_looks(touches, fabrics);
    Frame frame(options.layout);
    auto [across, down] = frame.extent(plan);
    Legend key(plan, fabrics, across);
    bool photos = std::any_of(looks.begin(), looks.end(), [](const Look &l) { return !l.photo.empty(); });
    int width = 2 * margin + std::max(across, key.width());
    int height = 2 * margin + down + 20 + key.height();
    Table table(options.table, std::max(width - 2 * margin, 600));
    int table_top = height - margin;
    width = std::max(width, 2 * margin + table.width());
    height += table.height();
    int note_top = height - margin;
    width = std::max(width, 2 * margin + note_width(options.note));
    height += note_height(options.note);
    double mm = scale(options, frame.side(), width, height);
    std::string size = dimensions(plan, options.layout);

    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << number(width * mm) << "mm\" height=\""
        << number(height * mm) << "mm\" viewBox=\"0 0 " << width << " " << height
        << "\" font-family=\"sans-serif\"" << (photos ? " xmlns:xlink=\"http://www.w3.org/1999/xlink\"" : "")
        << ">\n<title>Quilt plan, " << size << "</title>\n";
    if (photos)
        photo_defs(svg, touches, looks, fabrics, frame.tall());
    svg << "<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n";
    if (options.layout == ONPOINT)
        setting_triangles(svg, frame, plan);
    blocks(svg, frame, plan, touches, looks, fabrics);
    int top = margin + down + 20;
    svg << "<text x=\"" << margin << "\" y=\"" << top + 12 << "\" font-size=\"14\" fill=\"#000000\">Quilt of "
        << size << (size.find(',') != std::string::npos ? ", in " : " in ") << key.blocks.size() << (key.blocks.size() == 1 ? " pattern" : " patterns");
    if (options.block_mm > 0)
        svg << ", each " << (options.layout == HEXAGONS ? "hexagon " : "block ") << number(options.block_mm)
            << (options.layout == HEXAGONS ? " mm a side" : " mm square");
    svg << "</text>\n";
    legend(svg, key, frame, touches, looks, fabrics, top + 24);
    table.draw(svg, table_top);
    note_line(svg, options.note, note_top);
    svg << "</svg>\n";
    return Drawing{svg.str(), alike_warning(touches, fabrics), ""};
}

Drawing draw_text(const std::string &plan, const std::string &fabrics, const std::string &size)
{
    Plan grid;
    Fabrics given;
    Options options;
    Error e = read_plan(plan, grid, options.layout, false, &options.note);
    if (e.empty())
        e = read_fabrics(fabrics, given);
    if (e.empty() && !size.empty())
        e = read_block_size(size, options);
    if (!e.empty())
        return Drawing{"", "", e};
    return draw(grid, given, options);
}

}  // namespace quiltdraw
