// binding.cpp: the page's way into the engine, the picture writer and the saved quilt's reader: the
// page's numbers handed to the engine's planning request, and its status, grid and sentence handed
// back; quiltsvg's drawing code drawing the plan; and the address fragment and the saved quilt read
// as quiltplan and quiltsvg read them, handed back as JSON.
#include <limits.h>
#ifdef __EMSCRIPTEN__
#include <malloc.h>
#endif
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <nlohmann/json.hpp>
#include "../engine/engine.h"
#include "../format/quiltfile.h"
#include "../picture/quiltcut.h"
#include "../picture/quiltdraw.h"
#include "../picture/quiltwhole.h"
#include "binding.h"

namespace {

quiltdraw::Drawing drawn;  // the last picture, until the page has read it
std::string colour;
std::map<int, std::string> photos;  // by pattern, for the next picture

// The photos given since the last picture, into the fabrics that give their colours.
quiltdraw::Error add_photos(quiltdraw::Fabrics &given)
{
    for (const auto &[pattern, uri] : photos) {
        auto fabric = given.find(pattern);
        if (uri.empty())
            return "not enough memory for the photo of pattern " + std::to_string(pattern);
        if (fabric == given.end())
            return "the photo of pattern " + std::to_string(pattern) + " comes without its colour";
        fabric->second.photo = uri;
    }
    return "";
}

using json = nlohmann::ordered_json;

std::string reading;  // the last fragment or file read, until the page has read it

const char *answer(const json &out)
{
    reading = out.dump(-1, ' ', false, json::error_handler_t::replace);
    return reading.c_str();
}

// A description with its entries as typed, as the page fills its form from it.
json description_json(const quiltfile::Description &d)
{
    json patterns = json::array();
    for (const quiltfile::Pattern &p : d.patterns) {
        json one = {{"pieces", p.pieces}, {"colour", p.colour}, {"name", p.name}};
        if (d.families)
            one["family"] = p.family;
        if (d.twins)
            one["twins"] = p.twins;
        patterns.push_back(one);
    }
    json out = {{"height", d.height}, {"width", d.width}, {"patterns", patterns}, {"plan", d.plan}};
    if (d.distance)
        out["distance"] = *d.distance;
    if (d.layout)
        out["layout"] = *d.layout;
    if (d.spread)
        out["spread"] = *d.spread;
    if (!d.panels.empty()) {
        json panels = json::array();
        for (const quiltfile::Panel &x : d.panels)
            panels.push_back({{"top", x.top}, {"left", x.left}, {"bottom", x.bottom}, {"right", x.right}});
        out["panels"] = panels;
    }
    return out;
}

// The patterns' own rules as the page's planner takes them: null where none has one, else per
// pattern null (the quilt's), {distance} or {distance, group}.
json twins_json(const quiltfile::Request &r)
{
    if (r.twins.empty())
        return nullptr;
    json out = json::array();
    for (size_t p = 0; p < r.twins.size(); p++)
        out.push_back(r.twins[p] == TWINSQUILT ? json(nullptr)
                      : r.group[p] == 0        ? json{{"distance", r.twins[p]}}
                                               : json{{"distance", r.twins[p]}, {"group", r.group[p]}});
    return out;
}

// A good request as the page's planner takes it.
json request_json(const quiltfile::Request &r)
{
    return {{"height", r.height}, {"width", r.width}, {"pieces", r.pieces},
            {"seed", r.seed ? json(*r.seed) : json(nullptr)}, {"distance", r.distance}, {"families", r.families},
            {"twins", twins_json(r)}, {"layout", layoutfacts(r.layout)->name}, {"spread", r.spread},
            {"fixed", r.fixed ? json(quiltfile::rows_of(r, *r.fixed)) : json(nullptr)}};
}

// A wall as the page's wall decodes it: its blocks in the layout's rows, its locked cells' indices.
json wall_json(const quiltfile::Wall &wall, const quiltfile::Request &r)
{
    json locked = json::array();
    for (size_t i = 0; i < wall.locked.size(); i++)
        if (wall.locked[i])
            locked.push_back(i);
    return {{"grid", quiltfile::rows_of(r, wall.cells)}, {"locked", locked}};
}

// The fabric to buy's fields of the page's address: the first value of each, "" for none.
json cutting_json(const quiltfile::Cutting &c)
{
    return {{"size", c.size}, {"unit", c.unit}, {"width", c.width}};
}

// The surround's fields of the page's address, as the page's form holds them.
json surround_json(const quiltfile::Cutting &c)
{
    json borders = json::array();
    for (const quiltfile::Strip &b : c.borders)
        borders.push_back({{"width", b.width}, {"fabric", b.fabric}});
    return {{"sashingWidth", c.sashing ? c.sashing->width : ""},
            {"sashingFabric", c.sashing ? c.sashing->fabric : ""},
            {"cornerstones", c.cornerstones.has_value()},
            {"cornerstoneFabric", c.cornerstones.value_or("")},
            {"borders", borders}};
}

// What is wrong with an entry of the page: the field ("size", "width", "sashing", "cornerstones"
// or "border"), the border's index from 0, and the error; no field when all is well.
struct Wrong {
    std::string field;
    int index = -1;
    quiltcut::Error error;
};

// A text field of the page's surround, "" where it is none.
std::string text_of(const json &j, const char *key)
{
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : "";
}

// The surround that the page's form holds, as JSON text (surround_json's), its widths as quilters
// write them in unit where they give none; an empty or bad text is no surround.
Wrong read_surround(const char *text, quiltcut::Unit unit, quiltcut::Surround &surround)
{
    json j = json::parse(text ? text : "", nullptr, false);
    surround = quiltcut::Surround();
    if (!j.is_object())
        return {};
    std::string sashing = text_of(j, "sashingWidth");
    if (!sashing.empty())
        if (quiltcut::Error e = quiltcut::read_width(sashing, "sashing width", unit, surround.sashing); !e.empty())
            return {"sashing", -1, e};
    surround.sashing_fabric = text_of(j, "sashingFabric");
    surround.cornerstones = j.value("cornerstones", false) == true;
    surround.cornerstone_fabric = text_of(j, "cornerstoneFabric");
    const json &borders = j.contains("borders") && j["borders"].is_array() ? j["borders"] : json::array();
    for (size_t k = 0; k < borders.size(); k++) {
        quiltcut::Border b;
        std::string what = "border " + std::to_string(k + 1) + " width";
        if (quiltcut::Error e = quiltcut::read_width(text_of(borders[k], "width"), what, unit, b.width); !e.empty())
            return {"border", (int)k, e};
        b.fabric = text_of(borders[k], "fabric");
        surround.borders.push_back(b);
    }
    return {};
}

// The unit of a page's choice: 1 centimetres, 0 inches, else none.
std::optional<quiltcut::Unit> unit_of(int cm)
{
    if (cm == 0 || cm == 1)
        return cm == 1 ? quiltcut::Unit::cm : quiltcut::Unit::inch;
    return std::nullopt;
}

// A quilt's block size, its surround and the usable width as the page gives them.
Wrong read_quilt(const char *block, int cm, const char *usable, const char *surround, quiltcut::Quilt &quilt,
                 quiltcut::Surround &around)
{
    if (quiltcut::Error e = quiltcut::read_length(block, "finished block size", quilt.block, unit_of(cm)); !e.empty())
        return {"size", -1, e};
    quilt.usable = quiltcut::default_width(quilt.block.unit);
    if (usable && *usable)
        if (quiltcut::Error e = quiltcut::read_length(usable, "usable width", quilt.usable, unit_of(cm)); !e.empty())
            return {"width", -1, e};
    return read_surround(surround, unit_of(cm).value_or(quilt.block.unit), around);
}

std::string wrong_line(const Wrong &w)
{
    return "E\t" + w.field + "\t" + std::to_string(w.index) + "\t" + w.error;
}

quiltcut::Surround framing_given;  // for the next picture
quiltcut::Length framing_block{0, quiltcut::Unit::inch};

}  // namespace

extern "C" {

// The largest quilt that the reader of the fragment takes, in cells of the engine's grid: the
// terminal planner's, far past the page's own, so that no address or file makes it build a grid of
// a quilt's size before the form refuses it.
int largest(void)
{
    return (int)quiltfile::largest_plan.cells;
}

int largestanswer(void)
{
    return INT_MAX;
}

int whysize(void)
{
    return (int)sizeof(((struct outcome *)0)->why);
}

int largestdistance(void)
{
    return DISTANCEMOST;
}

int plan(int height, int width, const int *pieces, int patterns, unsigned seed, int **grid, char *why)
{
    char hint[WHYSIZE];

    return planunder(height, width, pieces, patterns, seed, 1, NULL, NULL, SQUARE, 0, NULL, NULL, grid, why, hint);
}

int planunder(int height, int width, const int *pieces, int patterns, unsigned seed, int distance,
              const int *family, const int *fixed, int layout, int spread, const int *twins, const int *group,
              int **grid, char *why, char *hint)
{
    struct request q = {height, width, pieces, patterns, seed, distance, family, fixed, layout, spread, twins, group};
    struct outcome o;

    planrequest(&q, &o);
    *grid = o.grid;
    strcpy(why, o.why);
    strcpy(hint, o.hint);
    return o.status;
}

double spreadof(const int *cells, int height, int width, int layout, const int *family, int patterns, int radius)
{
    double worst = 0;
    int found = rowsfigure(cells, height, width, layout, family, patterns, radius, &worst);

    return found > 0 ? worst : found == 0 ? -1 : -2;
}

const char *patchname(int layout, int radius)
{
    static char words[WHYSIZE];  // until the next call

    patchwords(layout, radius, words);
    return words;
}

const char *spreadtext(int layout, int radius, double worst)
{
    static char line[WHYSIZE];  // until the next call

    spreadline(layout, radius, worst >= 0, worst, line);
    return line;
}

const char *palettecolour(int n)
{
    const std::vector<quiltdraw::Rgb> &all = quiltdraw::palette();
    colour = n >= 1 && n <= (int)all.size() ? quiltdraw::hex(all[(size_t)n - 1]) : "";
    return colour.c_str();
}

void photo(int pattern, const char *uri)
{
    photos[pattern] = uri != NULL ? uri : "";
}

int picture(const int *cells, int height, int width, const char *fabrics, int layout, const char *note)
{
    quiltdraw::Plan grid;
    quiltdraw::Options options;
    quiltdraw::Fabrics given;
    int r, c, k = 0;

    drawn = quiltdraw::Drawing();
    if (height == 0 || width == 0)
        drawn.error = "a quilt without blocks has no picture";
    for (r = 0; drawn.error.empty() && r < layoutrows(layout, height); r++) {
        grid.emplace_back((size_t)layoutrowlength(layout, width, r));
        for (c = 0; c < (int)grid.back().size(); c++)
            grid.back()[(size_t)c] = cells[k++];
    }
    if (drawn.error.empty())
        drawn.error = quiltdraw::read_fabrics(fabrics, given);
    if (drawn.error.empty())
        drawn.error = add_photos(given);
    options.layout = layout;
    options.note = note != NULL ? note : "";
    options.finished = framing_block;
    options.surround = framing_given;
    if (drawn.error.empty())
        drawn = quiltdraw::draw(grid, given, options);
    photos.clear();
    framing_given = quiltcut::Surround();
    framing_block = quiltcut::Length{0, quiltcut::Unit::inch};
    return drawn.error.empty();
}

const char *framing(const char *block, int cm, const char *surround)
{
    static std::string text;  // until the next call
    quiltcut::Quilt quilt;
    Wrong w = read_quilt(block, cm, "", surround, quilt, framing_given);
    framing_block = w.field.empty() ? quilt.block : quiltcut::Length{0, quiltcut::Unit::inch};
    if (!w.field.empty())
        framing_given = quiltcut::Surround();
    return (text = w.field.empty() ? "" : wrong_line(w)).c_str();
}

const char *drawing(int part)
{
    return (part == 0 ? drawn.svg : part == 1 ? drawn.warning : drawn.error).c_str();
}

const char *drawingfills(void)
{
    static std::string text;  // until the next call
    text.clear();
    for (const auto &[pattern, fill] : drawn.fills) {
        std::string colour = quiltdraw::hex(fill.colour);
        std::transform(colour.begin(), colour.end(), colour.begin(), [](unsigned char c) { return std::tolower(c); });
        text += std::to_string(pattern) + " " + colour + " " + std::to_string(fill.cue) + (fill.photo ? " photo" : "") +
                "\n";
    }
    return text.c_str();
}

const char *fabrictobuy(const int *blocks, int patterns, int layout, int height, int width, const char *block,
                        int cm, const char *usable, const char *surround)
{
    static std::string text;  // until the page has read it
    quiltcut::Quilt quilt;
    quiltcut::Surround around;
    quiltcut::Table table;
    for (int p = 0; p < patterns; p++)
        quilt.blocks[p + 1] = blocks[p];
    quilt.layout = layout < 0 || layout >= LAYOUTS ? SQUARE : layout;
    quilt.height = height;
    quilt.width = width;
    Wrong w = read_quilt(block, cm, usable, surround, quilt, around);
    if (w.field.empty()) {
        w.error = quiltcut::whole_quilt_to_buy(quilt, around, table, &w.field, &w.index);
        if (!w.error.empty() && w.field.empty())
            w.field = usable && *usable ? "width" : "size";
    }
    if (!w.error.empty())
        return (text = wrong_line(w)).c_str();
    auto line = [](char kind, const std::vector<std::string> &cells) {
        std::string out(1, kind);
        for (const std::string &cell : cells)
            out += "\t" + cell;
        return out + "\n";
    };
    std::vector<std::vector<std::string>> rows = quiltcut::cells(table);
    text = line('H', quiltcut::headings());
    for (size_t i = 0; i < rows.size(); i++) {
        rows[i].insert(rows[i].begin(), std::to_string(table.rows[i].pattern));
        text += line('R', rows[i]);
    }
    for (const std::string &note : quiltcut::notes(table))
        text += line('N', {note});
    if (std::string finished = quiltcut::finished_text(table); !finished.empty())
        text += line('F', {finished});
    return text.c_str();
}

const char *bedname(int bed, int cm)
{
    static std::string text;  // until the next call
    const std::vector<quiltcut::Bed> &all = quiltcut::beds();
    quiltcut::Unit unit = unit_of(cm).value_or(quiltcut::Unit::inch);
    text = bed >= 0 && bed < (int)all.size() ? quiltcut::bed_text(all[(size_t)bed], unit) : "";
    return text.c_str();
}

const char *bedfit(int layout, int bed, int bedcm, const char *block, int cm, const char *surround)
{
    static std::string text;  // until the next call
    const std::vector<quiltcut::Bed> &all = quiltcut::beds();
    quiltcut::Quilt quilt;
    quiltcut::Surround around;
    quilt.layout = layout < 0 || layout >= LAYOUTS ? SQUARE : layout;
    Wrong w = read_quilt(block, cm, "", surround, quilt, around);
    if (w.field.empty() && (bed < 0 || bed >= (int)all.size()))
        w = {"bed", -1, "no such bed"};
    if (!w.field.empty())
        return (text = wrong_line(w)).c_str();
    const quiltcut::Bed &b = all[(size_t)bed];
    quiltcut::Unit unit = unit_of(bedcm).value_or(quiltcut::Unit::inch);
    quiltcut::Size size = unit == quiltcut::Unit::cm ? quiltcut::Size{(double)b.width_cm, (double)b.height_cm}
                                                     : quiltcut::Size{(double)b.width_in, (double)b.height_in};
    w.error = quiltcut::blocks_to_fit(size, unit, around, quilt);
    if (!w.error.empty())
        return (text = wrong_line({"bed", -1, w.error})).c_str();
    quiltcut::Size finished;
    quiltcut::finished_size(quilt, around, finished);
    return (text = std::to_string(quilt.height) + "\t" + std::to_string(quilt.width) + "\t" +
                   quiltcut::finished_text(finished, quilt.block.unit)).c_str();
}

const char *layoutname(int layout)
{
    return layoutfacts(layout) != NULL ? layoutfacts(layout)->name : "";
}

const char *layouthint(int layout)
{
    return layoutfacts(layout) != NULL ? layoutfacts(layout)->touches : "";
}

int layoutoutline(int layout)
{
    return layoutfacts(layout) != NULL ? layoutfacts(layout)->outline : -1;
}

int layoutshift(int layout)
{
    return layoutfacts(layout) != NULL ? layoutfacts(layout)->shift : -1;
}

int layoutshortrows(int layout)
{
    return layoutfacts(layout) != NULL ? layoutfacts(layout)->shortrows : -1;
}

int layoutrowcount(int layout, int height)
{
    return (int)layoutrows(layout, height);
}

int layoutrowcells(int layout, int width, int r)
{
    return layoutrowlength(layout, width, r);
}

double layoutblocks(int layout, int height, int width)
{
    return (double)rowcells(layout, height, width);
}

int neighbours(int layout, int height, int width, int distance, int c, int *out)
{
    return layoutaround(layout, height, width, distance, c, out);
}

int neighbourroom(int layout, int distance)
{
    return layoutreach(layout, distance);
}

int tooclose(const int *cells, int height, int width, int layout, int distance, const int *family, const int *twins,
             const int *group, int patterns, signed char *marks)
{
    return closeblocksunder(cells, height, width, layout, distance, family, twins, group, patterns, marks);
}

int seams(int layout, int height, int width, int c, int *out)
{
    return layoutseams(layout, height, width, c, out);
}

const char *readfragment(const char *fragment, int bytes)
{
    std::string text(fragment, (size_t)bytes);
    std::optional<quiltfile::Description> d = quiltfile::from_fragment(text);
    quiltfile::Cutting cutting = quiltfile::cutting_of(quiltfile::fields_of(text));
    json out = {{"description", nullptr}, {"errors", json::array()}, {"request", nullptr}, {"wall", nullptr},
                {"cutting", cutting_json(cutting)}, {"surround", surround_json(cutting)}};
    if (!d)
        return answer(out);
    quiltfile::Checked checked = quiltfile::request_of(*d, quiltfile::largest_plan);
    out["description"] = description_json(*d);
    out["errors"] = quiltfile::errors_json(checked.problems);
    if (checked.problems.empty())
        out["request"] = request_json(checked.request);
    // the wall is read against the description it was laid out for, where that has changed since
    std::optional<quiltfile::Description> made = quiltfile::wall_description(text);
    quiltfile::Checked laid = made ? quiltfile::request_of(*made, quiltfile::largest_plan) : checked;
    std::optional<quiltfile::Wall> wall;
    if (laid.problems.empty())
        wall = quiltfile::wall_of(text, laid.request);
    if (wall)
        out["wall"] = wall_json(*wall, laid.request);
    if (wall && made) {
        out["wallDescription"] = description_json(*made);
        out["wallRequest"] = request_json(laid.request);
    }
    return answer(out);
}

const char *readquilt(const char *file, int bytes)
{
    quiltfile::Reading read = quiltfile::read(std::string(file, (size_t)bytes));
    if (!read.error.empty())
        return answer({{"error", read.error}});
    json photos = json::array();
    for (const std::optional<quiltfile::Photo> &p : read.quilt.photos)
        photos.push_back(p ? json{{"photo", p->photo}, {"colour", p->colour}} : json(nullptr));
    return answer({{"fragment", read.quilt.fragment}, {"photos", photos}});
}

#ifdef __EMSCRIPTEN__
int heapused(void)
{
    return mallinfo().uordblks;
}
#endif
}
