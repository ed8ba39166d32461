// quiltwriter: part of the picture, the SVG writer. Every text is escaped as XML; coordinates off
// the lattice of whole units are written to the hundredth.
#include "quiltwriter.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace quiltdraw {

namespace {

const char *const setting_fill = "#EEEEEE";  // the setting triangles of a quilt on point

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

// The id of a pattern's photo in the picture's defs.
std::string photo_id(int pattern)
{
    return "photo-" + std::to_string(pattern);
}

// What a shape of a pattern is filled with: its colour, or its photo.
std::string paint(int pattern, const Fill &fill)
{
    return fill.photo ? "url(#" + photo_id(pattern) + ")" : hex(fill.colour);
}

// The colour of the cues and the number on a fill.
std::string ink(const Fill &fill)
{
    return light(fill.colour) ? "#000000" : "#FFFFFF";
}

// Each photo once, as a pattern that fills a shape's box with the whole photo, or where the box is
// taller than wide, tall times its width (a hexagon's), with as much of the photo's middle as
// covers it undistorted. A fill paints nothing outside its shape, so the photo keeps to the
// block's outline.
void photo_defs(std::ostringstream &svg, const Sheet &sheet)
{
    double tall = sheet.frame.tall();
    std::ostringstream across;  // the photo's place in the box, in the box's widths
    across << std::fixed << std::setprecision(4) << "x=\"" << (1 - tall) / 2 << "\" width=\"" << tall << "\"";
    svg << "<defs>\n";
    for (size_t p = 0; p < sheet.fills.size(); p++)
        if (sheet.fills[p].photo) {
            int pattern = sheet.touches.patterns[p];
            svg << "<pattern id=\"" << photo_id(pattern)
                << "\" width=\"1\" height=\"1\" patternContentUnits=\"objectBoundingBox\">"
                << "<image " << (tall > 1 ? across.str() + " " : "width=\"1\" ")
                << "height=\"1\" preserveAspectRatio=\"none\" xlink:href=\"" << sheet.fabrics.at(pattern).photo
                << "\"/></pattern>\n";
        }
    svg << "</defs>\n";
}

// A rounded label in colour behind the number of a pattern whose baseline is centred at (x, y) in
// the given font size, so that the number stays legible on any photo.
void label(std::ostringstream &svg, int pattern, const Rgb &colour, int x, int y, int size)
{
    int width = int(std::to_string(pattern).size()) * size * 6 / 10 + size / 2, height = size + size / 4;
    svg << "<rect x=\"" << x - width / 2 << "\" y=\"" << y - size + size / 10 << "\" width=\"" << width
        << "\" height=\"" << height << "\" rx=\"" << size / 4 << "\" fill=\"" << hex(colour) << "\"/>\n";
}

// A pattern's number centred at (x, y) in the given font size, on a label where the fill is a photo.
void number(std::ostringstream &svg, int pattern, const Fill &fill, int x, int y, int size)
{
    if (fill.photo)
        label(svg, pattern, fill.colour, x, y, size);
    svg << "<text x=\"" << x << "\" y=\"" << y << "\" font-size=\"" << size << "\" text-anchor=\"middle\" fill=\""
        << ink(fill) << "\">" << pattern << "</text>\n";
}

// The end of a shape's element: its title, if it has one, inside it.
void end_shape(std::ostringstream &svg, const char *element, const std::string &title)
{
    if (title.empty())
        svg << "/>\n";
    else
        svg << "><title>" << xml_escaped(title) << "</title></" << element << ">\n";
}

// A block of a pattern at (x, y), side s: its fill and cue, and its number when asked. The centre
// of a square of colour always shows the plain fill.
void square_block(std::ostringstream &svg, int pattern, const Fill &fill, int x, int y, int s, bool numbered,
                  const std::string &title)
{
    svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << s << "\" height=\"" << s << "\" fill=\""
        << paint(pattern, fill) << "\" stroke=\"#444444\" stroke-width=\"1\"";
    end_shape(svg, "rect", title);
    if (fill.cue & cue_dot)
        svg << "<circle cx=\"" << x + s / 4 << "\" cy=\"" << y + s / 4 << "\" r=\"" << s / 9 << "\" fill=\""
            << ink(fill) << "\"/>\n";
    if (fill.cue & cue_stripes)
        for (int k = 1; k <= 3; k++)
            svg << "<line x1=\"" << x + s - k * s / 8 << "\" y1=\"" << y << "\" x2=\"" << x + s << "\" y2=\""
                << y + k * s / 8 << "\" stroke=\"" << ink(fill) << "\" stroke-width=\"1.5\"/>\n";
    if (numbered)
        number(svg, pattern, fill, x + s / 2, y + s - s / 8, s / 3);
}

// A cell without a block at (x, y), side s: its seams alone.
void empty_square(std::ostringstream &svg, int x, int y, int s)
{
    svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << s << "\" height=\"" << s
        << "\" fill=\"none\" stroke=\"#444444\" stroke-width=\"1\"/>\n";
}

// A block of a pattern outlined by corners that are no level square (a hexagon, a square on
// point), clockwise from the top, cues sized for a block of side s: its fill, its dot up and to
// the left of its middle, its stripes across its corner 1 (on the right), its number below the
// middle.
void shape_block(std::ostringstream &svg, int pattern, const Fill &fill, const std::vector<Point> &corners, int s,
                 bool numbered, const std::string &title)
{
    svg << "<polygon points=\"" << points(corners) << "\" fill=\"" << paint(pattern, fill)
        << "\" stroke=\"#444444\" stroke-width=\"1\"";
    end_shape(svg, "polygon", title);
    Point m = middle(corners);
    if (fill.cue & cue_dot)
        svg << "<circle cx=\"" << coordinate(m.x - s / 4) << "\" cy=\"" << coordinate(m.y - s / 4) << "\" r=\""
            << s / 9 << "\" fill=\"" << ink(fill) << "\"/>\n";
    if (fill.cue & cue_stripes)
        for (int k = 1; k <= 3; k++) {
            Point a = toward(corners[1], corners[0], k * s / 8), b = toward(corners[1], corners[2], k * s / 8);
            svg << "<line x1=\"" << coordinate(a.x) << "\" y1=\"" << coordinate(a.y) << "\" x2=\"" << coordinate(b.x)
                << "\" y2=\"" << coordinate(b.y) << "\" stroke=\"" << ink(fill) << "\" stroke-width=\"1.5\"/>\n";
        }
    if (numbered)
        number(svg, pattern, fill, int(std::lround(m.x)), int(std::lround(m.y)) + s / 6, s / 3);
}

// A cell without a block outlined by corners: its seams alone.
void empty_shape(std::ostringstream &svg, const std::vector<Point> &corners)
{
    svg << "<polygon points=\"" << points(corners) << "\" fill=\"none\" stroke=\"#444444\" stroke-width=\"1\"/>\n";
}

void setting_triangles(std::ostringstream &svg, const Sheet &sheet)
{
    for (const auto &corners : sheet.frame.setting_triangles(sheet.plan))
        svg << "<polygon points=\"" << points(corners) << "\" fill=\"" << setting_fill
            << "\" stroke=\"#444444\" stroke-width=\"1\"/>\n";
}

// What a block's title tells a quilter who points at it, or a screen reader.
std::string block_title(int r, int c, int pattern, const Fabrics &fabrics)
{
    auto fabric = fabrics.find(pattern);
    std::string name = fabric != fabrics.end() && !fabric->second.name.empty() ? ", " + fabric->second.name : "";
    return "Row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) + ": pattern " +
           std::to_string(pattern) + name;
}

void blocks(std::ostringstream &svg, const Sheet &sheet)
{
    const Frame &frame = sheet.frame;
    for (size_t r = 0; r < sheet.plan.size(); r++)
        for (size_t c = 0; c < sheet.plan[r].size(); c++) {
            int pattern = sheet.plan[r][c];
            std::vector<Point> corners = frame.outline(int(r), int(c));
            int x = int(corners[0].x), y = int(corners[0].y);  // a level square's, in whole units
            if (pattern == no_block && frame.level())
                empty_square(svg, x, y, cell_side);
            else if (pattern == no_block)
                empty_shape(svg, corners);
            else if (frame.level())
                square_block(svg, pattern, sheet.fills[sheet.touches.index(pattern)], x, y, cell_side, true,
                             block_title(int(r), int(c), pattern, sheet.fabrics));
            else
                shape_block(svg, pattern, sheet.fills[sheet.touches.index(pattern)], corners, cell_side, true,
                            block_title(int(r), int(c), pattern, sheet.fabrics));
        }
}

// A legend's swatch at (x, y): a square, or a block's shape as large as fits the square.
void swatch_block(std::ostringstream &svg, const Frame &frame, int pattern, const Fill &fill, int x, int y)
{
    if (frame.level()) {
        square_block(svg, pattern, fill, x, y, swatch, false, "");
        return;
    }
    std::vector<Point> corners = frame.outline(0, 0);
    Point least = corners[0];
    for (const Point &p : corners)
        least = Point{std::min(least.x, p.x), std::min(least.y, p.y)};
    double w = 0, h = 0;
    for (const Point &p : corners)
        w = std::max(w, p.x - least.x), h = std::max(h, p.y - least.y);
    double f = swatch / std::max(w, h);
    for (Point &p : corners)
        p = Point{x + (p.x - least.x) * f, y + (p.y - least.y) * f};
    shape_block(svg, pattern, fill, corners, int(std::lround(cell_side * f)), false, "");
}

void legend(std::ostringstream &svg, const Sheet &sheet)
{
    int top = sheet.legend_top;
    svg << "<text x=\"" << margin << "\" y=\"" << top + 12 << "\" font-size=\"14\" fill=\"#000000\">"
        << xml_escaped(sheet.heading) << "</text>\n";
    if (!sheet.surround.finished.empty())
        svg << "<text x=\"" << margin << "\" y=\"" << top + Legend::heading_line + 12
            << "\" font-size=\"13\" fill=\"#000000\">" << xml_escaped(sheet.surround.finished) << "</text>\n";
    int k = 0;
    for (const auto &[pattern, n] : sheet.legend.blocks) {
        auto [x, y] = sheet.legend.place(k++, margin, top + sheet.legend.top());
        swatch_block(svg, sheet.frame, pattern, sheet.fills[sheet.touches.index(pattern)], x, y);
        svg << "<text x=\"" << x + 26 << "\" y=\"" << y + 14 << "\" font-size=\"13\" fill=\"#000000\">"
            << xml_escaped(legend_label(pattern, sheet.fabrics, n)) << "</text>\n";
    }
    for (const Part &part : sheet.surround.parts) {
        auto [x, y] = sheet.legend.place(k++, margin, top + sheet.legend.top());
        svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << swatch << "\" height=\"" << swatch
            << "\" fill=\"" << hex(part.colour) << "\" stroke=\"#444444\" stroke-width=\"1\"/>\n";
        svg << "<text x=\"" << x + 26 << "\" y=\"" << y + 14 << "\" font-size=\"13\" fill=\"#000000\">"
            << xml_escaped(part.label) << "</text>\n";
    }
}

// The sashing, the cornerstones and the borders, under the blocks.
void bands(std::ostringstream &svg, const Sheet &sheet)
{
    for (const Band &b : sheet.surround.bands) {
        svg << "<rect x=\"" << coordinate(b.x) << "\" y=\"" << coordinate(b.y) << "\" width=\"" << coordinate(b.width)
            << "\" height=\"" << coordinate(b.height) << "\" fill=\"" << hex(b.colour)
            << "\" stroke=\"#444444\" stroke-width=\"1\"";
        end_shape(svg, "rect", b.title);
    }
}

void table(std::ostringstream &svg, const TableLayout &table, int top)
{
    if (table.empty())
        return;
    const int font = TableLayout::font, line = TableLayout::line;
    int y = top + TableLayout::above;
    svg << "<text x=\"" << margin << "\" y=\"" << y + 14 << "\" font-size=\"14\" font-weight=\"bold\" fill=\"#000000\">"
        << xml_escaped(table.given.title) << "</text>\n";
    y += TableLayout::title;
    for (size_t r = 0; r < table.given.rows.size(); r++) {
        int x = margin;
        for (size_t i = 0; i < table.given.rows[r].size(); i++) {
            std::vector<std::string> parts = table.cell_lines(r, i);
            svg << "<text x=\"" << x << "\" y=\"" << y + 12 << "\" font-size=\"" << font << "\""
                << (r ? "" : " font-weight=\"bold\"") << " fill=\"#000000\">";
            for (size_t k = 0; k < parts.size(); k++)
                svg << "<tspan x=\"" << x << "\" dy=\"" << (k ? line : 0) << "\">" << xml_escaped(parts[k]) << "</tspan>";
            svg << "</text>\n";
            x += table.column_width(i);
        }
        y += table.row_height(r);
    }
    for (const std::string &note : table.given.notes)
        for (const std::string &part : table.note_lines(note)) {
            svg << "<text x=\"" << margin << "\" y=\"" << y + 12 << "\" font-size=\"" << font << "\" fill=\"#000000\">"
                << xml_escaped(part) << "</text>\n";
            y += line;
        }
}

void note_line(std::ostringstream &svg, const std::string &note, int top)
{
    if (!note.empty())
        svg << "<text x=\"" << margin << "\" y=\"" << top + note_gap + 14 << "\" font-size=\"13\" fill=\"#000000\">"
            << xml_escaped(note) << "</text>\n";
}

}  // namespace

std::string svg_of(const Sheet &sheet)
{
    bool photos = std::any_of(sheet.fills.begin(), sheet.fills.end(), [](const Fill &f) { return f.photo; });
    std::ostringstream svg;
    // a stream that cannot grow sets its bad bit and writes no more; a picture cut short that way
    // must not pass for a whole one
    svg.exceptions(std::ios::badbit);
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << tenths(sheet.width * sheet.mm) << "mm\" height=\""
        << tenths(sheet.height * sheet.mm) << "mm\" viewBox=\"0 0 " << sheet.width << " " << sheet.height
        << "\" font-family=\"sans-serif\"" << (photos ? " xmlns:xlink=\"http://www.w3.org/1999/xlink\"" : "")
        << ">\n<title>Quilt plan, " << xml_escaped(sheet.size) << "</title>\n";
    if (photos)
        photo_defs(svg, sheet);
    svg << "<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n";
    bands(svg, sheet);
    setting_triangles(svg, sheet);
    blocks(svg, sheet);
    legend(svg, sheet);
    table(svg, sheet.table, sheet.table_top);
    note_line(svg, sheet.note, sheet.note_top);
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace quiltdraw
