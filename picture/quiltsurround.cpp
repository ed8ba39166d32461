// quiltsurround: part of the picture, the sashing, cornerstones and borders laid out around the
// blocks and given their fills.
#include "quiltsurround.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "quiltframe.h"

namespace quiltdraw {

namespace {

// The plain colours of parts whose fabric is none of the patterns' and no colour: a cream sashing,
// a rust cornerstone, and borders from slate outwards.
const Rgb sashing_plain{0xF2, 0xEB, 0xDD}, cornerstone_plain{0xB5, 0x65, 0x1D};
const Rgb border_plain[] = {{0x4A, 0x5A, 0x6A}, {0x8A, 0x7F, 0x70}, {0x2F, 0x3E, 0x46}};

std::string folded(const std::string &text)
{
    size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    std::string out = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The colour of a part's fabric: the fill of the first pattern whose fabric bears its name (in any
// case), else the colour that the name is, else plain.
Rgb colour_of(const std::string &fabric, const Rgb &plain, const Touches &touches, const std::vector<Fill> &fills,
              const Fabrics &fabrics)
{
    std::string name = folded(fabric);
    if (name.empty())
        return plain;
    for (const auto &[pattern, f] : fabrics)
        if (folded(f.name) == name && std::binary_search(touches.patterns.begin(), touches.patterns.end(), pattern))
            return fills[touches.index(pattern)].colour;
    return read_colour(name).value_or(plain);
}

std::string named(const std::string &part, const std::string &fabric)
{
    return fabric.empty() ? part : part + ", " + fabric;
}

// A width in the picture's units, at least one where there is any.
double units(const quiltcut::Length &width, const quiltcut::Length &block, int cell)
{
    double w = quiltcut::amount_in(width, block.unit) / block.amount * cell;
    return w > 0 ? std::max(1.0, std::round(w)) : 0;
}

}  // namespace

double Surround::inset() const
{
    double all = 0;
    for (double ring : rings)
        all += ring;
    return all;
}

Surround surround_of(const quiltcut::Quilt &quilt, const quiltcut::Surround &given, int cell, int rows, int columns,
                     double width, double height, const Touches &touches, const std::vector<Fill> &fills,
                     const Fabrics &fabrics)
{
    Surround s;
    quiltcut::Size size;
    if (quiltcut::finished_size(quilt, given, size))
        s.finished = quiltcut::finished_text(size, quilt.block.unit);
    s.gap = given.sashing.amount > 0 ? units(given.sashing, quilt.block, cell) : 0;
    for (const quiltcut::Border &b : given.borders)
        s.rings.push_back(units(b.width, quilt.block, cell));
    double left = margin + s.inset(), top = left;
    double inner_w = width + s.gap * std::max(columns - 1, 0), inner_h = height + s.gap * std::max(rows - 1, 0);
    quiltcut::Unit unit = quilt.block.unit;
    auto amount = [unit](const quiltcut::Length &l) { return quiltcut::length_text(quiltcut::amount_in(l, unit), unit); };
    if (s.gap > 0) {
        Rgb sash = colour_of(given.sashing_fabric, sashing_plain, touches, fills, fabrics);
        std::string name = named("Sashing", given.sashing_fabric);
        s.bands.push_back({left, top, inner_w, inner_h, sash, name});
        s.parts.push_back({sash, name + ": " + amount(given.sashing)});
        if (given.cornerstones && rows > 1 && columns > 1) {
            Rgb corner = colour_of(given.cornerstone_fabric, cornerstone_plain, touches, fills, fabrics);
            std::string name = named("Cornerstone", given.cornerstone_fabric);
            for (int r = 1; r < rows; r++)
                for (int c = 1; c < columns; c++)
                    s.bands.push_back({left + c * (cell + s.gap) - s.gap, top + r * (cell + s.gap) - s.gap, s.gap,
                                       s.gap, corner, name});
            s.parts.push_back({corner, named("Cornerstones", given.cornerstone_fabric)});
        }
    }
    double inside = 0;  // the borders within this one
    for (size_t k = 0; k < s.rings.size(); k++) {
        double b = s.rings[k];
        const quiltcut::Border &border = given.borders[k];
        Rgb fill = colour_of(border.fabric, border_plain[k % 3], touches, fills, fabrics);
        std::string name = named("Border " + std::to_string(k + 1), border.fabric);
        double x = left - inside - b, y = top - inside - b;
        double w = inner_w + 2 * (inside + b), h = inner_h + 2 * (inside + b);
        // the sides at the quilt's height, then the top and bottom across them
        s.bands.push_back({x, y + b, b, h - 2 * b, fill, name});
        s.bands.push_back({x + w - b, y + b, b, h - 2 * b, fill, name});
        s.bands.push_back({x, y, w, b, fill, name});
        s.bands.push_back({x, y + h - b, w, b, fill, name});
        s.parts.push_back({fill, name + ": " + amount(border.width)});
        inside += b;
    }
    return s;
}

}  // namespace quiltdraw
