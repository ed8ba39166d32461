// quiltfile: the page's saved quilt and its address fragment, read and written as the page does
// (docs/fragment.md gives the grammar): the description as typed, its entries checked into a
// request for the planner, the wall's blocks and locks, and the file with the fabrics' photos.
// It reads and writes no files: every outcome comes back as a value.
#ifndef QUILTFILE_H
#define QUILTFILE_H

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace quiltfile {

// --- the fragment ---

// Text split at each by, empty parts kept: "a,,b" gives "a", "" and "b".
std::vector<std::string> split(const std::string &s, char by);

// The fields of a fragment ("#h=2&w=3&p=..."), in order, decoded as an address's query is: '+'
// a blank, %XX a byte, text as UTF-8 with U+FFFD for what is none; no more than one past
// largest_fields, which is as many as a fragment that describes a quilt may have (two for each of
// the most patterns that a program takes, and more for the rest), so that a fragment of millions
// of fields costs no more than its text.
using Fields = std::vector<std::pair<std::string, std::string>>;
inline constexpr std::size_t largest_fields = 250000;
Fields fields_of(const std::string &fragment);
// The first value of a field, or nothing.
std::optional<std::string> field(const Fields &fields, const std::string &name);

// twins: the pattern's own rule as typed, "" for the quilt's: its distance between twins, and
// where they may touch (0) the most blocks that may join, "D" or "0,K".
struct Pattern {
    std::string pieces, colour, name, family, twins;  // colour "#rrggbb" or ""
};

struct Panel {
    std::string top, left, bottom, right;  // first row, first column, last row, last column, from 1
};

// A description as the page's form holds it, every entry as typed, good or bad.
struct Description {
    std::string height, width, plan;
    std::vector<Pattern> patterns;
    std::optional<std::string> distance;  // d, when the fragment has it
    bool families = false;                // whether the fragment gives each pattern's family (f)
    bool twins = false;                   // and each pattern's own rule (t)
    std::vector<Panel> panels;
    std::optional<std::string> layout;  // l, when the fragment has it
    std::optional<std::string> spread;  // s, when the fragment has it
};

// The description in a fragment, or nothing when it holds none (no h, w or p, or more fields than
// largest_fields).
std::optional<Description> from_fragment(const std::string &fragment);
// The fragment of a description, fields in the page's order, without the wall.
std::string to_fragment(const Description &d);

// The fabric to buy's fields of a fragment, as typed: the finished block size (bs), its unit (bu,
// "cm", else inches), the usable width (fw), the sashing (sa, "WIDTH,FABRIC"), the cornerstones
// (co, their fabric; none without co) and the borders (bo, "WIDTH,FABRIC" each, inner first, the
// first three).
struct Strip {
    std::string width, fabric;
};
struct Cutting {
    std::string size, unit = "in", width;
    std::optional<Strip> sashing;
    std::optional<std::string> cornerstones;
    std::vector<Strip> borders;
};
inline constexpr std::size_t most_borders = 3;
Cutting cutting_of(const Fields &fields);

// --- the entries ---

// What is wrong with an entry or a rule, as the page's JS interface names it: field is "height",
// "width", "seed", "pieces", "distance", "families", "fixed", "panel", "layout", "spread" or "twins";
// index, row and column from 0 where they apply, -1 where not.
struct Problem {
    std::string status = "bad";  // or "toolarge"
    std::string field;
    long index = -1, row = -1, column = -1;
    std::string side;  // of a panel: "top", "left", "bottom" or "right"
    std::string message;
};

// The problems as the page's JS interface lists them: [{status, field, index, row, column, side,
// message}], each of index, row, column and side only where it applies.
nlohmann::ordered_json errors_json(const std::vector<Problem> &problems);

// An entry as a whole number from smallest to largest, or what is wrong with it, in the dialogue's
// words after a word on what it is instead ("Too large: please enter a whole number from 0 to 9.").
struct Whole {
    long long value = 0;
    std::string error;
};
Whole whole(const std::string &entry, long long largest, long long smallest = 0);

struct Limits {
    long long answer, cells, seed, distance;
};
Limits limits();

// What the planner takes: numbers, the families as lists of pattern numbers from 1, and the
// fixed cells in the layout's shape, row after row (-1 no block, 0 free, a pattern number for a
// block placed by hand), or none.
struct Request {
    int height = 0, width = 0;
    std::vector<int> pieces;
    std::optional<std::uint32_t> seed;
    int distance = 1;
    std::vector<std::vector<int>> families;
    std::optional<std::vector<int>> fixed;
    int layout = 0;
    int spread = 0;  // the radius of the patches that the plan spreads its patterns over; 0 for none
    // per pattern its own distance between twins (TWINSQUILT for the quilt's) and its group (0 for
    // none), as the engine takes them; both empty where no pattern has a rule of its own
    std::vector<int> twins, group;
};

struct Checked {
    Request request;
    std::vector<Problem> problems;  // none when the request is good
};

// The largest quilt that a program takes: the cells of the engine's grid (on point (2h - 1) * w)
// and the patterns. Each is checked before anything of the quilt's size is made, so that a
// description far past them costs nothing.
struct Largest {
    long long cells, patterns;
};
// quiltplan's: a million blocks, such as 1000 x 1000
inline constexpr Largest largest_plan{1000000, 100000};

// The description checked as the page checks its form before a plan: the entries, the size and
// the patterns within largest (the engine's largest quilt without it), the panels as cells
// without a block, the families by their shared names, the layout by its name, the spread as "0"
// (none), "1", "2" or "3".
Checked request_of(const Description &d);
Checked request_of(const Description &d, Largest largest);

// Each pattern's family from 1, or 0 for none, as the engine takes them; empty without families.
std::vector<int> family_of(const Request &r);

// How evenly a plan or a wall spreads its patterns over its patches of radius steps: the spread
// figure, none where the quilt is too small for a whole patch, and the plan's line on it.
struct Spread {
    int radius = 0;
    std::optional<double> worst;
    std::string line;
};

// The spread of a plan or a wall of r, its cells in row order over the layout's rows (pattern
// numbers from 1, 0 where a cell holds no block), over r's patches (r.spread from 1). Throws
// std::bad_alloc without the memory for it.
Spread spread_of(const Request &r, const std::vector<int> &cells);

// The patterns of each family name that two patterns or more share, names compared trimmed and
// without regard to case, in the order they first appear.
std::vector<std::vector<int>> families_of(const std::vector<std::string> &names);

// Where a problem lies in a saved quilt's description, for a message: "its height", "the pieces of
// pattern 2", "panel 1, the last row".
std::string named(const Problem &e);
// A panel's side in words: "the first row" for "top", and on.
std::string side_name(const std::string &side);

// Its length in characters.
std::size_t characters(const std::string &text);

// --- the wall ---

struct Wall {
    std::vector<int> cells;  // in the layout's shape, row after row: pattern numbers, 0 no block
    std::vector<bool> locked;
};

// The cells of a plan or a wall of r, in row order over the layout's rows, cut into those rows; a
// quilt without blocks has none.
std::vector<std::vector<int>> rows_of(const Request &r, const std::vector<int> &cells);

// The wall of g (its blocks) and k (its locks) for a good request, or nothing unless it holds each
// pattern as often as the pieces say and no block exactly where the fixed cells say -1.
std::optional<Wall> decode_wall(const std::string &g, const std::string &k, const Request &r);
// g and k of a wall.
std::pair<std::string, std::string> encode_wall(const Wall &wall);
// The wall of a fragment (its g and k fields) for a request, or nothing.
std::optional<Wall> wall_of(const std::string &fragment, const Request &r);
// The description that the wall of a fragment was laid out for where the page's description has
// changed since (its wd field, a fragment of its own), or nothing.
std::optional<Description> wall_description(const std::string &fragment);

// --- the saved quilt ---

struct Photo {
    std::string photo;   // a data URI of a JPEG or PNG in base64
    std::string colour;  // its average colour, "#rrggbb"
};

struct Saved {
    std::string fragment;
    std::vector<std::optional<Photo>> photos;  // per pattern
};

// The largest file that is read: a saved quilt with a photo for each of many patterns stays far
// below it.
inline constexpr std::size_t largest_file = 32 * 1024 * 1024;

struct Reading {
    Saved quilt;
    std::string error;  // one sentence on why the file is refused; empty when it is read
};

// A saved quilt's bytes read back, as strictly as the page reads them; taken by value, so that a
// caller that hands them over keeps no copy while the file is parsed.
Reading read(std::string bytes);
// The file's text for a quilt, as the page writes it.
std::string write(const Saved &quilt);
// Whether text is a data URI of a JPEG or PNG picture, its first bytes those of its kind.
bool picture(const std::string &text);

}  // namespace quiltfile

#endif
