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

// A description with its entries as typed, as the page's fromFragment gives it.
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
json cutting_json(const quiltfile::Fields &fields)
{
    return {{"size", quiltfile::field(fields, "bs").value_or("")},
            {"unit", quiltfile::field(fields, "bu") == std::optional<std::string>("cm") ? "cm" : "in"},
            {"width", quiltfile::field(fields, "fw").value_or("")}};
}

}  // namespace

extern "C" {

int largest(void)
{
    return MAXCELLS;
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
    if (drawn.error.empty())
        drawn = quiltdraw::draw(grid, given, options);
    photos.clear();
    return drawn.error.empty();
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
                        const char *usable)
{
    static std::string text;  // until the page has read it
    quiltcut::Quilt quilt;
    quiltcut::Table table;
    quiltcut::Error e;
    const char *field = "size";
    for (int p = 0; p < patterns; p++)
        quilt.blocks[p + 1] = blocks[p];
    quilt.layout = layout < 0 || layout >= LAYOUTS ? SQUARE : layout;
    quilt.height = height;
    quilt.width = width;
    e = quiltcut::read_length(block, "finished block size", quilt.block);
    quilt.usable = quiltcut::default_width(quilt.block.unit);
    if (e.empty() && *usable) {
        field = "width";
        e = quiltcut::read_length(usable, "usable width", quilt.usable);
    }
    if (e.empty())
        e = quiltcut::fabric_to_buy(quilt, table);
    if (!e.empty())
        return (text = std::string("E\t") + field + "\t" + e).c_str();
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
    return text.c_str();
}

const char *layoutname(int layout)
{
    return layoutfacts(layout) != NULL ? layoutfacts(layout)->name : "";
}

const char *layouthint(int layout)
{
    return layoutfacts(layout) != NULL ? layoutfacts(layout)->touches : "";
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
    json out = {{"description", nullptr}, {"errors", json::array()}, {"request", nullptr}, {"wall", nullptr},
                {"cutting", cutting_json(quiltfile::fields_of(text))}};
    if (!d)
        return answer(out);
    quiltfile::Checked checked = quiltfile::request_of(*d);
    out["description"] = description_json(*d);
    out["errors"] = quiltfile::errors_json(checked.problems);
    if (checked.problems.empty()) {
        out["request"] = request_json(checked.request);
        if (std::optional<quiltfile::Wall> wall = quiltfile::wall_of(text, checked.request))
            out["wall"] = wall_json(*wall, checked.request);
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
