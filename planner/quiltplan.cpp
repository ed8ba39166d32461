// quiltplan: the planner for the terminal, with every rule and layout of the page: reads the
// description from options, from the dialogue's answers on standard input or from a saved quilt,
// plans it on the engine and writes the plan as the page's text or as JSON, and as a saved quilt.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "../engine/engine.h"
#include "../format/quiltfile.h"
#include "plan.h"

namespace {

const char *const version = "quiltplan (quilt) 1.0";

const char *const usage =
    "usage: quiltplan [OPTION]... [FILE.quilt]\n"
    "Plans a patchwork quilt so that no block lies too close to a twin, and prints the plan.\n"
    "  --height N --width N  the quilt's size in blocks (on point: its long rows, and the\n"
    "                        blocks in each)\n"
    "  --pieces N,N,...      each pattern's pieces; without it, the answers that the options\n"
    "                        leave out come from standard input as quilt asks them: height,\n"
    "                        width, the number of patterns and each pattern's pieces\n"
    "  --distance D          blocks at least between twins, every way (1 to 16; 1: no touching)\n"
    "  --family P,Q,...      patterns whose blocks keep apart as twins do (once per family)\n"
    "  --twins P=D           pattern P's own blocks between twins (0 to 16; 0: they may touch)\n"
    "  --group P=K           pattern P's twins may touch, in groups of at most K (2 to 5)\n"
    "  --panel R1-R2,C1-C2   rows R1 to R2 and columns C1 to C2 (from 1) hold no block\n"
    "  --fix R,C=P           a block of pattern P placed by hand in row R, column C\n"
    "  --layout NAME         square, offset-rows, offset-columns, hexagons or on-point\n"
    "  --spread R            spread each pattern evenly over patches of R steps (1, 2 or 3;\n"
    "                        0, the default: no spread), and say how evenly after the plan\n"
    "  --seed N              the plan number (0 to 4294967295); a new one without it\n"
    "  --json                one line of JSON: status, seed, grid, reason, errors (and spread,\n"
    "                        or a hint of what would plan)\n"
    "  -o FILE.quilt         write the plan as a saved quilt that the page opens\n"
    "  -h, --help            print this help;  --version  print the version\n"
    "FILE.quilt, a quilt saved by the page, gives the description, the rules and the layout;\n"
    "its wall's locked blocks stay where they are. Exit status: 0 a plan, 1 no plan (or a file\n"
    "that cannot be read or written), 2 a bad option or value.\n";

// An error for the quilter: its line, and the exit status.
struct Failure {
    // The sentence reaches standard error after "quiltplan: ", with a line end added by main, so
    // it carries neither itself.
    std::string why;
    // This becomes the process's exit status as it is: 2 for an option or value that the user
    // typed wrongly, 1 for a file, stream or plan that failed.
    int status;
};

// Throwing rather than returning lets the parsing code below go on as if each check had passed.
// The attribute tells the compiler that control never comes back, so lines after a call may rely
// on the condition that was tested.
[[noreturn]] void bad(const std::string &why)
{
    throw Failure{why, 2};
}

struct Command {
    bool help = false, version = false, json = false;
    std::optional<std::string> height, width, pieces, distance, layout, spread, seed, output, file;
    std::vector<std::string> families, panels, fixes, twins, groups;
};

// The options, in the long form "--height 8" or "--height=8".
Command read_command(int argc, char **argv)
{
    Command c;
    struct Valued {
        const char *name;
        std::optional<std::string> Command::*one;
        std::vector<std::string> Command::*many;
    };
    const Valued valued[] = {
        {"--height", &Command::height, nullptr},     {"--width", &Command::width, nullptr},
        {"--pieces", &Command::pieces, nullptr},     {"--distance", &Command::distance, nullptr},
        {"--layout", &Command::layout, nullptr},     {"--spread", &Command::spread, nullptr},
        {"--seed", &Command::seed, nullptr},         {"-o", &Command::output, nullptr},
        {"--family", nullptr, &Command::families},   {"--panel", nullptr, &Command::panels},
        {"--fix", nullptr, &Command::fixes},         {"--twins", nullptr, &Command::twins},
        {"--group", nullptr, &Command::groups},
    };
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i], name = arg, value;
        bool inline_value = false;
        if (arg == "-h" || arg == "--help") {
            c.help = true;
            return c;
        }
        if (arg == "--version") {
            c.version = true;
            return c;
        }
        if (arg == "--json") {
            c.json = true;
            continue;
        }
        if (arg.size() < 2 || arg[0] != '-') {
            if (c.file)
                bad("one saved quilt at most (" + *c.file + " and " + arg + ")");
            c.file = arg;
            continue;
        }
        size_t eq = arg.find('=');
        if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inline_value = true;
        }
        const Valued *option = nullptr;
        for (const Valued &v : valued)
            if (name == v.name)
                option = &v;
        if (!option)
            bad("unknown option " + name + " (quiltplan --help lists the options)");
        if (!inline_value) {
            if (i + 1 == argc)
                bad(name + " needs a value");
            value = argv[++i];
        }
        if (value.empty() && option->one == &Command::output)
            bad(name + " needs the name of a file");
        if (option->one) {
            if (c.*(option->one))
                bad(name + " is given twice");
            c.*(option->one) = value;
        } else {
            (c.*(option->many)).push_back(value);
        }
    }
    return c;
}

// The file's bytes, at most one past the largest saved quilt, so that a larger one is refused
// without being read whole.
std::string file_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    char buffer[65536];
    while (in && bytes.size() <= quiltfile::largest_file) {
        in.read(buffer, sizeof buffer);
        bytes.append(buffer, (size_t)in.gcount());
    }
    if (!in && !in.eof())
        throw Failure{path + ": cannot read the file", 1};
    return bytes;
}

// --- the description from the options ---

// The next answer on standard input, read a character at a time so that the plan follows as soon
// as its last answer is typed, whatever comes after it: the characters up to a blank, a tab or a
// line end, or as soon as they are longer than longest_answer (which no whole number in range is),
// so that a stream without a line end is not read to its end; nothing at the end of the input.
const size_t longest_answer = 64;

std::optional<std::string> next_answer(std::istream &in)
{
    std::string word;
    for (int c; word.size() <= longest_answer && (c = in.get()) != EOF;) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            word += (char)c;
        else if (!word.empty())
            return word;
    }
    if (in.bad())
        throw Failure{"cannot read standard input", 1};
    return word.empty() ? std::nullopt : std::optional<std::string>(word);
}

// An answer as a message shows it: ", " and its text, cut short where it is long, or nothing where
// it holds what a terminal would not show as it is.
std::string shown(const std::string &word)
{
    if (!std::all_of(word.begin(), word.end(), [](char c) { return c > ' ' && c < 0x7F; }))
        return "";
    return ", " + (word.size() > longest_answer ? word.substr(0, longest_answer) + "..." : word);
}

// The answers that the options leave out, from standard input as quilt reads them: whole numbers
// from 0 with an optional sign, separated by blanks, tabs and line ends, each checked as it comes,
// the number of patterns against the planner's largest.
void read_answers(const Command &c, quiltfile::Description &d)
{
    int count = 0;
    auto next = [&](const std::string &what, long long largest) {
        std::optional<std::string> word = next_answer(std::cin);
        if (!word)
            bad("standard input: it ends before " + what);
        count++;
        quiltfile::Whole w = quiltfile::whole(*word, largest);
        if (!w.error.empty())
            bad("standard input: answer " + std::to_string(count) + " (" + what + ")" + shown(*word) + ": " + w.error);
        return w.value;
    };
    if (!c.height)
        d.height = std::to_string(next("the height", INT_MAX));
    if (!c.width)
        d.width = std::to_string(next("the width", INT_MAX));
    long long patterns = next("the number of patterns", quiltfile::largest_plan.patterns);
    for (long long p = 1; p <= patterns; p++)
        d.patterns.push_back({std::to_string(next("the pieces of pattern " + std::to_string(p), INT_MAX)), "", "", "", ""});
}

// Each pattern's family name for the families given, "family 1" and on, after checking them as the
// page's JS interface checks its families.
void read_families(const Command &c, quiltfile::Description &d)
{
    size_t n = d.patterns.size();
    // For each pattern, the family it is in, counted from 1 in the order of the --family options,
    // with 0 for none. This one number tells a repeat within a list from a clash between lists:
    // after "--family 1,2", a second "--family 2,3" finds 1 at pattern 2 while it is itself family
    // 2, and is refused.
    std::vector<int> family(n, 0);
    std::string ask = "please enter the pattern numbers of the family, from 1 to " + std::to_string(n) + ".";
    for (size_t f = 0; f < c.families.size(); f++) {
        const std::string &list = c.families[f];
        std::string where = "--family " + list + ": ";
        for (const std::string &entry : quiltfile::split(list, ',')) {
            quiltfile::Whole w = quiltfile::whole(entry, (long long)n, 1);
            if (!w.error.empty()) {
                // a number that is no pattern is no such pattern, whatever its range says
                std::string problem = w.error.substr(0, w.error.find(':'));
                // The part of the message before its colon says what is wrong. With 4 patterns,
                // the entry 7 is "Too large", which is reported as "No such pattern"; an entry
                // that is no number keeps its own wording.
                bool number = problem == "Too large" || problem == "Too small" || problem == "Negative";
                bad(where + (number ? "No such pattern" : problem) + ": " + ask);
            }
            int &of = family[(size_t)w.value - 1];
            std::string pattern = "Pattern " + std::to_string(w.value);
            if (of == (int)f + 1)
                bad(where + pattern + " is in this family twice.");
            if (of != 0)
                bad(where + pattern + " is in another family already: a pattern belongs to one family at most.");
            of = (int)f + 1;
        }
    }
    for (size_t p = 0; p < n; p++)
        if (family[p] != 0)
            d.patterns[p].family = "family " + std::to_string(family[p]);
}

// "P=N" of an option about a pattern, for rules from smallest to largest: the pattern's index and N.
std::pair<size_t, long long> read_rule(const std::string &option, const std::string &text, size_t patterns,
                                       long long smallest, long long largest)
{
    std::string at = option + " " + text + ": ";
    size_t eq = text.find('=');
    if (eq == std::string::npos)
        bad(at + "give the pattern and the number as P=N, such as 1=" + std::to_string(smallest));
    if (patterns == 0)
        bad(at + "the quilt has no patterns");
    quiltfile::Whole p = quiltfile::whole(text.substr(0, eq), (long long)patterns, 1);
    if (!p.error.empty())
        bad(at + "the pattern: " + p.error);
    quiltfile::Whole n = quiltfile::whole(text.substr(eq + 1), largest, smallest);
    if (!n.error.empty())
        bad(at + n.error);
    return {(size_t)p.value - 1, n.value};
}

// Each pattern's own rule from --twins P=D and --group P=K, as the page's choice writes it: "D",
// or "0,K", a group letting the twins touch.
void read_twins(const Command &c, quiltfile::Description &d)
{
    std::vector<std::optional<long long>> distance(d.patterns.size()), group(d.patterns.size());
    for (auto [option, list, most, least, into] :
         {std::tuple{"--twins", &c.twins, (long long)DISTANCEMOST, 0LL, &distance},
          std::tuple{"--group", &c.groups, (long long)GROUPMOST, 2LL, &group}})
        for (const std::string &text : *list) {
            auto [p, n] = read_rule(option, text, d.patterns.size(), least, most);
            if ((*into)[p])
                bad(std::string(option) + " " + text + ": pattern " + std::to_string(p + 1) + " is given twice");
            (*into)[p] = n;
        }
    for (size_t p = 0; p < d.patterns.size(); p++) {
        if (group[p] && distance[p].value_or(0) != 0)
            bad("--group " + std::to_string(p + 1) + "=" + std::to_string(*group[p]) + ": pattern " +
                std::to_string(p + 1) + " keeps " + std::to_string(*distance[p]) +
                " blocks between twins (--twins), but a group is of twins that touch");
        if (group[p])
            d.patterns[p].twins = "0," + std::to_string(*group[p]);
        else if (distance[p])
            d.patterns[p].twins = std::to_string(*distance[p]);
    }
}

// "R1-R2,C1-C2" as a panel's sides as typed.
quiltfile::Panel read_panel(const std::string &text)
{
    std::vector<std::string> parts = quiltfile::split(text, ',');
    // parts[0] can be read before the count is checked, because split keeps empty parts and so
    // gives at least one. The missing second part is replaced by an empty text for the same
    // reason, and the test below then refuses the panel.
    std::vector<std::string> rows = quiltfile::split(parts[0], '-');
    std::vector<std::string> columns = quiltfile::split(parts.size() > 1 ? parts[1] : "", '-');
    if (parts.size() != 2 || rows.size() != 2 || columns.size() != 2)
        bad("--panel " + text + ": give the rows and the columns as R1-R2,C1-C2, such as 2-4,3-6");
    // Panel holds its sides as top, left, bottom, right, so rows and columns alternate here:
    // "2-4,3-6" becomes top 2, left 3, bottom 4, right 6. Only the form is checked at this point;
    // the numbers stay as typed for request_of.
    return {rows[0], columns[0], rows[1], columns[1]};
}

// The description that the options give; the families and the fixed blocks are checked later,
// against the pieces and the shape.
quiltfile::Description describe(Command &c)
{
    quiltfile::Description d;
    d.height = c.height.value_or("");
    d.width = c.width.value_or("");
    if (c.pieces) {
        // "" gives no patterns
        for (const std::string &p : c.pieces->empty() ? std::vector<std::string>() : quiltfile::split(*c.pieces, ','))
            d.patterns.push_back({p, "", "", "", ""});
    } else {
        // a bad size is named before standard input is read
        for (const auto &[option, value] : {std::pair{"--height", c.height}, std::pair{"--width", c.width}}) {
            quiltfile::Whole w = value ? quiltfile::whole(*value, INT_MAX) : quiltfile::Whole{};
            if (!w.error.empty())
                bad(std::string(option) + ": " + w.error);
        }
        read_answers(c, d);
    }
    // checked here, since the fragment takes an empty distance for the default, which an option
    // must give
    if (c.distance) {
        quiltfile::Whole w = quiltfile::whole(*c.distance, DISTANCEMOST, 1);
        if (!w.error.empty())
            bad("--distance: " + w.error);
    }
    d.distance = c.distance;
    d.layout = c.layout;
    for (const std::string &x : c.panels)
        d.panels.push_back(read_panel(x));
    read_families(c, d);
    read_twins(c, d);
    return d;
}

// Where a problem lies: the option that gave it, or the field of a saved quilt.
std::string where(const quiltfile::Problem &e, const Command &c, const quiltfile::Description &d)
{
    // --spread stands in place of the file's spread
    if (c.file && !(e.field == "spread" && c.spread))
        return *c.file + ": " + quiltfile::named(e) + ": ";
    if (e.field == "pieces")
        return "--pieces: pattern " + std::to_string(e.index + 1) + ": ";
    if (e.field == "panel") {
        const quiltfile::Panel &p = d.panels[(size_t)e.index];
        return "--panel " + p.top + "-" + p.bottom + "," + p.left + "-" + p.right + ": " +
               quiltfile::side_name(e.side) + ": ";
    }
    return "--" + e.field + ": ";
}

// The blocks placed by hand, "R,C=P", into the request's fixed cells in the layout's shape.
void read_fixes(const Command &c, quiltfile::Request &r)
{
    if (c.fixes.empty())
        return;
    long long rows = layoutrows(r.layout, r.height), cells = rowcells(r.layout, r.height, r.width);
    std::vector<int> fixed = r.fixed.value_or(std::vector<int>((size_t)cells, 0));
    for (const std::string &fix : c.fixes) {
        std::string at = "--fix " + fix + ": ";
        size_t eq = fix.find('=');
        std::vector<std::string> place = quiltfile::split(fix.substr(0, eq), ',');
        if (eq == std::string::npos || place.size() != 2)
            bad(at + "give the row, the column and the pattern as R,C=P, such as 2,3=4");
        if (rows == 0)
            bad(at + "the quilt has no rows");
        quiltfile::Whole row = quiltfile::whole(place[0], rows, 1);
        if (!row.error.empty())
            bad(at + "the row: " + row.error);
        long long length = layoutrowlength(r.layout, r.width, (int)(row.value - 1));
        if (length == 0)
            bad(at + "row " + std::to_string(row.value) + " has no cells");
        quiltfile::Whole column = quiltfile::whole(place[1], length, 1);
        if (!column.error.empty())
            bad(at + "the column: " + column.error);
        if (r.pieces.empty())
            bad(at + "the quilt has no patterns");
        quiltfile::Whole pattern = quiltfile::whole(fix.substr(eq + 1), (long long)r.pieces.size(), 1);
        if (!pattern.error.empty())
            bad(at + "the pattern: " + pattern.error);
        long long i = 0;
        for (int k = 0; k < row.value - 1; k++)
            i += layoutrowlength(r.layout, r.width, k);
        int &cell = fixed[(size_t)(i + column.value - 1)];
        if (cell < 0)
            bad(at + "the cell lies in a panel, which holds no block");
        if (cell > 0 && cell != pattern.value)
            bad(at + "the cell is given pattern " + std::to_string(cell) + " already");
        cell = (int)pattern.value;
    }
    r.fixed = fixed;
}

// --- the output ---

std::string plan_text(const quiltplan::Result &result, int layout)
{
    std::string text = layout == SQUARE ? "" : "Layout: " + std::string(layoutfacts(layout)->name) + "\n";
    text += "HERE IS YOUR QUILT PATTERN\n--------------------------\n";
    for (const std::vector<int> &row : result.grid) {
        for (int p : row)
            text += (p == 0 ? std::string("  ") : (p < 10 ? "0" : "") + std::to_string(p)) + " ";
        text += "\n";
    }
    if (result.spread)
        text += result.spread->line + "\n";
    return text;
}

// A grid as JSON, rows of numbers, written as text: a JSON value of a million cells would take
// more memory than the plan, and could not be freed without more when memory runs out.
std::string grid_json(const std::vector<std::vector<int>> &grid)
{
    std::string text = "[";
    for (size_t r = 0; r < grid.size(); r++) {
        text += r ? ",[" : "[";
        for (size_t c = 0; c < grid[r].size(); c++)
            text += (c ? "," : "") + std::to_string(grid[r][c]);
        text += "]";
    }
    return text + "]";
}

std::string result_json(const std::string &status, std::optional<std::uint32_t> seed, const quiltplan::Result *plan,
                        const std::string &reason, const std::vector<quiltfile::Problem> &problems)
{
    nlohmann::ordered_json out = {{"status", status}};
    out["seed"] = seed ? nlohmann::ordered_json(*seed) : nlohmann::ordered_json(nullptr);
    out["grid"] = nullptr;  // the plan's grid goes in its place below
    out["reason"] = reason;
    if (plan && !plan->hint.empty())
        out["hint"] = plan->hint;
    out["errors"] = quiltfile::errors_json(problems);
    if (plan && plan->spread) {
        const quiltfile::Spread &spread = *plan->spread;
        nlohmann::ordered_json worst = spread.worst ? nlohmann::ordered_json(*spread.worst) : nullptr;
        out["spread"] = {{"radius", spread.radius}, {"worst", worst}};
    }
    std::string text = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (plan && status == "arranged") {
        const std::string none = "\"grid\":null";
        text.replace(text.find(none), none.size(), "\"grid\":" + grid_json(plan->grid));
    }
    return text + "\n";
}

// A file written whole or not at all: the text goes to a new file beside the old one, which takes
// the old one's place by a rename only once all is well, so that a full disk or a second writer
// never leaves half a file. Until then the new file is removed when the writer goes.
class Replacement {
public:
    Replacement(const std::string &path, const std::string &text) : path_(path)
    {
        size_t slash = path.rfind('/');
        std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
        temporary_ = path.substr(0, path.size() - name.size()) + "." + name + ".XXXXXX";
        int fd = mkstemp(&temporary_[0]);
        if (fd < 0)
            throw Failure{path + ": cannot write the saved quilt", 1};
        struct stat old;
        mode_t mask = umask(0);
        umask(mask);
        bool written = fchmod(fd, stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : 0666 & ~mask) == 0;
        for (size_t at = 0; written && at < text.size();) {
            ssize_t n = write(fd, text.data() + at, text.size() - at);
            written = n > 0 || (n < 0 && errno == EINTR);
            at += n > 0 ? (size_t)n : 0;
        }
        written = fsync(fd) == 0 && written;
        if (close(fd) != 0 || !written) {
            unlink(temporary_.c_str());
            throw Failure{path + ": cannot write the saved quilt", 1};
        }
    }
    Replacement(const Replacement &) = delete;
    Replacement &operator=(const Replacement &) = delete;
    ~Replacement()
    {
        if (!done_)
            unlink(temporary_.c_str());
    }

    void commit()
    {
        if (rename(temporary_.c_str(), path_.c_str()) != 0)
            throw Failure{path_ + ": cannot write the saved quilt", 1};
        done_ = true;
    }

private:
    std::string path_, temporary_;
    bool done_ = false;
};

// The plan as a saved quilt's text: the description with its plan number, the wall as planned
// with the blocks placed by hand locked, and the photos that came with it.
std::string quilt_text(quiltfile::Description d, const quiltplan::Result &result, const std::vector<bool> &locked,
                       const std::vector<std::optional<quiltfile::Photo>> &photos)
{
    d.plan = std::to_string(result.seed);
    quiltfile::Wall wall;
    for (const std::vector<int> &row : result.grid)
        wall.cells.insert(wall.cells.end(), row.begin(), row.end());
    wall.locked = locked;
    wall.locked.resize(wall.cells.size(), false);
    auto [g, k] = quiltfile::encode_wall(wall);
    quiltfile::Saved saved{quiltfile::to_fragment(d) + "&g=" + g + (k.empty() ? "" : "&k=" + k), photos};
    saved.photos.resize(d.patterns.size());
    return quiltfile::write(saved);
}

std::uint32_t new_seed()
{
    std::random_device device;
    // The remainder runs from 0 to 999998, so the plan number lies from 1 to 999999: shorter to
    // retype than the largest that --seed takes, and never 0.
    return 1 + (std::uint32_t)(device() % 999999);
}

int run(int argc, char **argv)
{
    Command c = read_command(argc, argv);
    if (c.help) {
        std::cout << usage;
        return 0;
    }
    if (c.version) {
        std::cout << version << "\n";
        return 0;
    }
    quiltfile::Description d;
    std::vector<std::optional<quiltfile::Photo>> photos;
    std::string fragment;
    if (c.file) {
        const char *given[] = {c.height ? "--height" : nullptr, c.width ? "--width" : nullptr,
                               c.pieces ? "--pieces" : nullptr, c.distance ? "--distance" : nullptr,
                               c.layout ? "--layout" : nullptr, !c.families.empty() ? "--family" : nullptr,
                               !c.panels.empty() ? "--panel" : nullptr, !c.fixes.empty() ? "--fix" : nullptr,
                               !c.twins.empty() ? "--twins" : nullptr, !c.groups.empty() ? "--group" : nullptr};
        for (const char *option : given)
            if (option)
                bad(std::string(option) + ": the saved quilt " + *c.file + " gives the description; leave " + option +
                    " out");
        quiltfile::Reading reading = quiltfile::read(file_bytes(*c.file));
        if (!reading.error.empty())
            throw Failure{*c.file + ": " + reading.error, 1};
        fragment = reading.quilt.fragment;
        photos = reading.quilt.photos;
        d = *quiltfile::from_fragment(fragment);
    } else {
        d = describe(c);
    }
    if (c.spread)
        d.spread = c.spread;
    if (c.seed) {
        quiltfile::Whole seed = quiltfile::whole(*c.seed, quiltfile::limits().seed);
        if (!seed.error.empty())
            bad("--seed: " + seed.error);
        d.plan = *c.seed;
    }
    quiltfile::Checked checked = quiltfile::request_of(d, quiltfile::largest_plan);
    for (const quiltfile::Problem &e : checked.problems)
        if (e.status == "bad")
            bad(where(e, c, d) + e.message);
    if (!checked.problems.empty()) {
        const quiltfile::Problem &e = checked.problems[0];
        if (c.json)
            std::cout << result_json(e.status, std::nullopt, nullptr, e.message, checked.problems);
        throw Failure{e.message, 1};
    }
    quiltfile::Request &r = checked.request;
    std::vector<bool> locked;
    if (c.file) {
        // the wall as it was left: its locked blocks stay, the others are planned anew
        std::optional<quiltfile::Wall> wall = quiltfile::wall_of(fragment, r);
        if (wall) {
            std::vector<int> fixed;
            for (size_t i = 0; i < wall->cells.size(); i++)
                fixed.push_back(wall->cells[i] == 0 ? -1 : wall->locked[i] ? wall->cells[i] : 0);
            r.fixed = fixed;
            locked = wall->locked;
        }
    } else {
        read_fixes(c, r);
        if (r.fixed)
            for (int given : *r.fixed)
                locked.push_back(given > 0);
    }
    quiltplan::Result result = quiltplan::plan(r, r.seed ? *r.seed : new_seed());
    // the saved quilt takes the old file's place only once the plan has been written too
    std::optional<Replacement> saved;
    if (result.status == "arranged" && c.output)
        saved.emplace(*c.output, quilt_text(d, result, locked, photos));
    std::cout << (c.json ? result_json(result.status, result.seed, &result, result.reason, {})
                         : result.status == "arranged" ? plan_text(result, r.layout) : "");
    std::cout.flush();
    if (!std::cout)
        throw Failure{"cannot write the plan", 1};
    if (result.status != "arranged")
        throw Failure{result.reason + (result.hint.empty() ? "" : " " + result.hint), 1};
    if (saved)
        saved->commit();
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    // past a limit on the size of files, a write fails rather than ending the program
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return run(argc, argv);
    } catch (const Failure &f) {
        std::cerr << "quiltplan: " << f.why << "\n";
        return f.status;
    } catch (const std::bad_alloc &) {
        std::cerr << "quiltplan: not enough memory\n";
        return 1;
    } catch (const std::exception &e) {
        std::cerr << "quiltplan: " << e.what() << "\n";
        return 1;
    }
}
