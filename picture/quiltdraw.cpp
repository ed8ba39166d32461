// quiltdraw: the picture's drawing: checks the plan and its fabrics, chooses the fills, lays the
// blocks, the legend, its table and the note out on a sheet fitted to the page or to the block
// size, and has it written as SVG.
#include "quiltdraw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "quiltframe.h"
#include "quiltwriter.h"

namespace quiltdraw {

namespace {

// The page that a picture without a block size must fit at 100 %: A4 (210 x 297 mm) and Letter
// (216 x 279 mm) less a margin of about 10 mm for the printer, either way up.
const double page_short = 190, page_long = 259;
const double largest_scale = 0.5;  // mm per unit, so that a small plan's blocks are 20 mm at most
const int legend_gap = 20;         // between the blocks and the legend's heading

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

// What keeps a plan from being drawn in its setting, or nothing.
Error shape_problem(const Plan &plan, int setting)
{
    const struct layoutfacts *facts = layoutfacts(setting);
    if (!facts)
        return "unknown layout number " + std::to_string(setting);
    for (size_t r = 0; r < plan.size(); r++)
        if (plan[0].empty() || plan[r].size() != plan[0].size() - (facts->shortrows && r % 2 == 1))
            return facts->shortrows ? "the plan's rows on point are not alternately as long as the first and "
                                      "one shorter"
                                    : "the plan's rows are empty or of different lengths";
    if (plan.empty())
        return "the plan has no blocks";
    if (facts->shortrows && plan.size() % 2 == 0)
        return "the plan on point ends with a short row, not a long one";
    return "";
}

// What keeps the fabrics from being drawn in the plan, or nothing.
Error fabrics_problem(const Touches &touches, const Fabrics &fabrics)
{
    for (const auto &given : fabrics) {
        if (!std::binary_search(touches.patterns.begin(), touches.patterns.end(), given.first))
            return "pattern " + std::to_string(given.first) + " is given a colour but is not in the plan";
        if (!given.second.photo.empty() && !photo_uri(given.second.photo))
            return "the photo of pattern " + std::to_string(given.first) +
                   " is not a data URI of a JPEG or PNG in base64";
    }
    return "";
}

// Millimetres per unit: the block size asked for on a block's side of side units, or the largest
// that fits a page either way up.
double scale(double block_mm, double side, int width, int height)
{
    if (block_mm > 0)
        return block_mm / side;
    double upright = std::min(page_short / width, page_long / height);
    double turned = std::min(page_long / width, page_short / height);
    return std::min(largest_scale, std::max(upright, turned));
}

}  // namespace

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
    if (Error e = shape_problem(plan, options.layout); !e.empty())
        return Drawing{"", "", e, {}};
    if (!printable(options.note))
        return Drawing{"", "", "the line under the legend is not UTF-8 text without control characters", {}};
    Touches touches(plan, options.layout);
    if (Error e = fabrics_problem(touches, fabrics); !e.empty())
        return Drawing{"", "", e, {}};
    std::vector<Fill> fills = choose_fills(touches, fabrics);
    Frame frame(options.layout);
    auto [across, down] = frame.extent(plan);
    Legend legend(plan, fabrics, across);
    int width = 2 * margin + std::max(across, legend.width());
    int height = 2 * margin + down + legend_gap + legend.height();
    TableLayout table(options.table, std::max(width - 2 * margin, 600));
    int table_top = height - margin;
    width = std::max(width, 2 * margin + table.width());
    height += table.height();
    int note_top = height - margin;
    width = std::max(width, 2 * margin + note_width(options.note));
    height += note_height(options.note);
    std::string size = quilt_size(plan, options.layout);
    Sheet sheet{plan, fabrics, touches, fills, frame, legend, table,
                size, heading(size, legend.blocks.size(), options.layout, options.block_mm), options.note,
                width, height, scale(options.block_mm, frame.side(), width, height),
                margin + down + legend_gap, table_top, note_top};
    Drawing drawing{svg_of(sheet), alike_warning(touches, fabrics), "", {}};
    for (size_t p = 0; p < fills.size(); p++)
        drawing.fills[touches.patterns[p]] = fills[p];
    return drawing;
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
        return Drawing{"", "", e, {}};
    return draw(grid, given, options);
}

}  // namespace quiltdraw
