// quiltdraw: the picture's drawing: reads a plan, fabrics and a block size from text, chooses a
// fill per pattern so that touching blocks differ, and writes the picture as SVG.
#include "quiltdraw.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <set>
#include <sstream>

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

// A line that holds no cell; a row whose cells all lack a block has two blanks at least.
bool blank(const std::string &line)
{
    return line.size() < 2 && line.find_first_not_of(" \t") == std::string::npos;
}

// The grid lines of a session: those after the heading and its rule, or every line when there is
// no heading. Blank lines around the grid are dropped; CR LF line ends are taken as LF.
Error grid_lines(const std::string &text, std::vector<std::string> &grid)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    std::string line;
    bool heading = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find("HERE IS YOUR QUILT PATTERN") != std::string::npos) {
            heading = true;
            lines.clear();
            if (std::getline(in, line) && line.find_first_not_of("-\r") != std::string::npos)
                return "the heading is not followed by its line of hyphens";
            continue;
        }
        lines.push_back(line);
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

std::string trimmed(const std::string &text)
{
    size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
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

// The patterns of a plan, in order, and for each the indices of the patterns it touches: side by
// side, above or below, or corner to corner. A cell without a block touches nothing.
struct Touches {
    std::vector<int> patterns;
    std::vector<std::set<size_t>> near;

    explicit Touches(const Plan &plan)
    {
        for (const auto &line : plan)
            std::copy_if(line.begin(), line.end(), std::back_inserter(patterns), [](int v) { return v != no_block; });
        std::sort(patterns.begin(), patterns.end());
        patterns.erase(std::unique(patterns.begin(), patterns.end()), patterns.end());
        near.resize(patterns.size());
        int rows = (int)plan.size(), cols = (int)plan[0].size();
        const int steps[][2] = {{0, 1}, {1, -1}, {1, 0}, {1, 1}};
        for (int r = 0; r < rows; r++)
            for (int c = 0; c < cols; c++)
                for (const auto &step : steps) {
                    int r2 = r + step[0], c2 = c + step[1];
                    if (r2 < rows && c2 >= 0 && c2 < cols && plan[r][c] != plan[r2][c2] &&
                        plan[r][c] != no_block && plan[r2][c2] != no_block)
                        link(index(plan[r][c]), index(plan[r2][c2]));
                }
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

// Each photo once, as a pattern that fills any shape's box with the whole photo.
void photo_defs(std::ostringstream &svg, const Touches &touches, const std::vector<Look> &looks, const Fabrics &fabrics)
{
    svg << "<defs>\n";
    for (size_t p = 0; p < looks.size(); p++)
        if (!looks[p].photo.empty())
            svg << "<pattern id=\"" << looks[p].photo
                << "\" width=\"1\" height=\"1\" patternContentUnits=\"objectBoundingBox\">"
                << "<image width=\"1\" height=\"1\" preserveAspectRatio=\"none\" xlink:href=\""
                << fabrics.at(touches.patterns[p]).photo << "\"/></pattern>\n";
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

// A block of a pattern at (x, y), side s: its fill and cue, and its number when asked, on a label
// where the fill is a photo. The centre of a square of colour always shows the plain fill.
void block(std::ostringstream &svg, int pattern, const Look &look, int x, int y, int s, bool numbered)
{
    std::string ink = light(look.fill) ? "#000000" : "#FFFFFF";
    std::string fill = look.photo.empty() ? hex(look.fill) : "url(#" + look.photo + ")";
    svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << s << "\" height=\"" << s << "\" fill=\""
        << fill << "\" stroke=\"#444444\" stroke-width=\"1\"/>\n";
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

std::string legend_label(int pattern, const Fabrics &fabrics, int blocks)
{
    auto fabric = fabrics.find(pattern);
    std::string name = fabric != fabrics.end() && !fabric->second.name.empty() ? ", " + fabric->second.name : "";
    return "Pattern " + std::to_string(pattern) + name + ": " + std::to_string(blocks) +
           (blocks == 1 ? " block" : " blocks");
}

// Millimetres per unit: the block size asked for, or the largest that fits a page either way up.
double scale(const Options &options, int width, int height)
{
    if (options.block_mm > 0)
        return options.block_mm / cell;
    double upright = std::min(page_short / width, page_long / height);
    double turned = std::min(page_long / width, page_short / height);
    return std::min(largest_scale, std::max(upright, turned));
}

// The legend runs down columns wide enough for its longest line, as many as fit under the grid.
struct Legend {
    std::map<int, int> blocks;  // by pattern
    int column, columns, lines;

    Legend(const Plan &plan, const Fabrics &fabrics)
    {
        for (const auto &line : plan)
            for (int v : line)
                if (v != no_block)
                    blocks[v]++;
        int longest = 0;
        for (const auto &[pattern, n] : blocks)
            longest = std::max(longest, characters(legend_label(pattern, fabrics, n)));
        column = 26 + 15 * longest / 2 + 14;  // 7.5 units a character at font size 13
        columns = std::max(1, std::min((int)blocks.size(), (int)plan[0].size() * cell / column));
        lines = ((int)blocks.size() + columns - 1) / columns;
    }

    int width() const { return columns * column; }
    int height() const { return 24 + row * lines; }
};

void legend(std::ostringstream &svg, const Legend &legend, const Touches &touches, const std::vector<Look> &looks,
            const Fabrics &fabrics, int top)
{
    int k = 0;
    for (const auto &[pattern, n] : legend.blocks) {
        int x = margin + k / legend.lines * legend.column, y = top + k % legend.lines * row;
        block(svg, pattern, looks[touches.index(pattern)], x, y, 18, false);
        svg << "<text x=\"" << x + 26 << "\" y=\"" << y + 14 << "\" font-size=\"13\" fill=\"#000000\">"
            << xml_escaped(legend_label(pattern, fabrics, n)) << "</text>\n";
        k++;
    }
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

Error read_plan(const std::string &text, Plan &plan)
{
    std::vector<std::string> lines;
    if (Error e = grid_lines(text, lines); !e.empty())
        return e;
    Plan grid;
    for (const std::string &line : lines) {
        std::vector<int> cells;
        std::string where = "row " + std::to_string(grid.size() + 1);
        if (Error e = row_cells(line, cells); !e.empty())
            return where + e;
        if (cells.empty())
            return where + " of the grid is empty";
        if (!grid.empty() && cells.size() != grid[0].size())
            return where + " has " + std::to_string(cells.size()) + (cells.size() == 1 ? " cell" : " cells") +
                   ", but row 1 has " + std::to_string(grid[0].size());
        grid.push_back(cells);
    }
    if (grid.empty())
        return "the quilt pattern has no rows";
    plan = grid;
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

Drawing draw(const Plan &plan, const Fabrics &fabrics, const Options &options)
{
    for (const auto &row : plan)
        if (row.empty() || row.size() != plan[0].size())
            return Drawing{"", "", "the plan's rows are empty or of different lengths"};
    if (plan.empty())
        return Drawing{"", "", "the plan has no blocks"};
    Touches touches(plan);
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
    Legend key(plan, fabrics);
    bool photos = std::any_of(looks.begin(), looks.end(), [](const Look &l) { return !l.photo.empty(); });
    int rows = (int)plan.size(), cols = (int)plan[0].size();
    int width = 2 * margin + std::max(cols * cell, key.width());
    int height = 2 * margin + rows * cell + 20 + key.height();
    Table table(options.table, std::max(width - 2 * margin, 600));
    int table_top = height - margin;
    width = std::max(width, 2 * margin + table.width());
    height += table.height();
    double mm = scale(options, width, height);

    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << number(width * mm) << "mm\" height=\""
        << number(height * mm) << "mm\" viewBox=\"0 0 " << width << " " << height
        << "\" font-family=\"sans-serif\"" << (photos ? " xmlns:xlink=\"http://www.w3.org/1999/xlink\"" : "")
        << ">\n<title>Quilt plan, " << rows << " x " << cols << " blocks</title>\n";
    if (photos)
        photo_defs(svg, touches, looks, fabrics);
    svg << "<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n";
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++)
            if (plan[r][c] == no_block)
                empty_cell(svg, margin + c * cell, margin + r * cell, cell);
            else
                block(svg, plan[r][c], looks[touches.index(plan[r][c])], margin + c * cell, margin + r * cell, cell,
                      true);
    int top = margin + rows * cell + 20;
    svg << "<text x=\"" << margin << "\" y=\"" << top + 12 << "\" font-size=\"14\" fill=\"#000000\">Quilt of "
        << rows << " x " << cols << " blocks in " << key.blocks.size()
        << (key.blocks.size() == 1 ? " pattern" : " patterns");
    if (options.block_mm > 0)
        svg << ", each block " << number(options.block_mm) << " mm square";
    svg << "</text>\n";
    legend(svg, key, touches, looks, fabrics, top + 24);
    table.draw(svg, table_top);
    svg << "</svg>\n";
    return Drawing{svg.str(), alike_warning(touches, fabrics), ""};
}

Drawing draw_text(const std::string &plan, const std::string &fabrics, const std::string &size)
{
    Plan grid;
    Fabrics given;
    Options options;
    Error e = read_plan(plan, grid);
    if (e.empty())
        e = read_fabrics(fabrics, given);
    if (e.empty() && !size.empty())
        e = read_block_size(size, options);
    if (!e.empty())
        return Drawing{"", "", e};
    return draw(grid, given, options);
}

}  // namespace quiltdraw
