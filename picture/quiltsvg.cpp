// quiltsvg: the picture's command line: draws a quilt plan, as printed by quilt, as an SVG picture
// with a legend. Reads the options and files around the drawing, which quiltdraw does, and writes
// the SVG to standard output.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <string>

#include "../engine/engine.h"
#include "../format/quiltfile.h"
#include "quiltcut.h"
#include "quiltdraw.h"
#include "quiltphoto.h"

namespace {

const char *const usage =
    "usage: quiltsvg [-l LAYOUT] [-f FABRICS] [-c N=COLOUR,...] [-s SIZE]\n"
    "                [-b SIZE [-W WIDTH] [--sashing W[:NAME]] [--cornerstones[=NAME]]\n"
    "                [--border W[:NAME]]...] [FILE]\n"
    "Draws the quilt plan in FILE (a saved quilt session, only its grid lines, or a quilt saved\n"
    "by the page, its wall as left with its layout, fabrics and photos), or in standard input,\n"
    "as an SVG picture on standard output: one shape per block as its layout is sewn, a\n"
    "colour per pattern, its number inside, and a legend with each pattern's name and count of\n"
    "blocks. No two touching blocks share a colour unless the quilter's own colours make them. A\n"
    "cell without a block, two blanks in the grid, is an empty shape.\n"
    "  -l LAYOUT   square, offset-rows, offset-columns, hexagons or on-point: the layout of a\n"
    "              plan without a line \"Layout: LAYOUT\" before its heading, such as grid lines\n"
    "              alone (on point, long rows and rows of one block fewer by turns); a plan's\n"
    "              Layout line must agree with it. Without either, the plan is square\n"
    "  -f FABRICS  a file of lines \"NUMBER COLOUR NAME\", such as \"1 navy Navy batik\"; a PNG or\n"
    "              JPEG photo may stand for the colour (\"3 photos/moss.jpg Moss batik\"), its path\n"
    "              from the file's folder down, ending in .png, .jpg or .jpeg or holding a /\n"
    "  -c LIST     pattern colours, such as 1=navy,2=#C04000,3=#fc0\n"
    "  COLOUR is a CSS colour name, #RGB or #RRGGBB; -c after -f changes the colours it gave\n"
    "  -s SIZE     the side of a block (of a hexagon, each of its sides) on paper, such as 30mm,\n"
    "              3cm or 1.5in; without it the picture fits an A4 or Letter page printed at\n"
    "              100 %\n"
    "  -b SIZE     the finished size of a block, such as 5in or 12cm: adds the fabric to buy\n"
    "              and cut to the legend, in that unit\n"
    "  -W WIDTH    the usable width of the fabric, such as 42in or 110cm (40in or 100cm)\n"
    "  SIZE and WIDTH may be written as quilters write them: 12 1/2in, 12½in, 12.5in, 12,5in, 15 cm\n"
    "  --sashing W[:NAME]\n"
    "              strips W wide between the blocks of the square setting, in the fabric\n"
    "              NAME (a pattern's fabric, a colour or another name); W such as 1, 1in or\n"
    "              2.5cm, in the block's unit when it has none\n"
    "  --cornerstones[=NAME]\n"
    "              a square of fabric NAME where four sashing strips meet\n"
    "  --border W[:NAME]\n"
    "              a border W wide in fabric NAME, on the square setting or on point; up\n"
    "              to three, inner first\n"
    "  With -b, the legend gives the finished quilt's size, and the fabric to buy adds the\n"
    "  sashing, cornerstones, borders, binding, backing and batting\n"
    "  -h          print this help\n";

struct Failure {
    std::string why;
};

// A file's bytes, at most one past the largest saved quilt, so that a stream without end, or a
// file larger than any plan, is refused without being read whole; nothing when it cannot be read
// (a directory, an I/O error).
std::optional<std::string> contents(std::FILE *file)
{
    std::string text;
    char buffer[65536];
    size_t n;
    while (text.size() <= quiltfile::largest_file && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    if (std::ferror(file))
        return std::nullopt;
    return text;
}

std::string file_text(const std::string &path, const std::string &what)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    std::optional<std::string> text = file ? contents(file) : std::nullopt;
    if (file)
        std::fclose(file);
    if (!text)
        throw Failure{"cannot read " + what + path};
    return *text;
}

// A file's text as a plan or a fabrics file: no larger than 32 MB.
std::string sized(const std::string &text, const std::string &where)
{
    if (text.size() > quiltfile::largest_file)
        throw Failure{where + "larger than 32 MB, more than a plan or a fabrics file can be"};
    return text;
}

// The path of a file that exists as the file system resolves it, through every symbolic link.
std::optional<std::string> resolved(const std::string &path)
{
    char *real = realpath(path.empty() ? "." : path.c_str(), nullptr);
    if (!real)
        return std::nullopt;
    std::string out = real;
    std::free(real);
    return out;
}

// Whether a photo's path stays inside the fabrics file's folder: not absolute, no "..", and no
// symbolic link on the way that leads out of it, so that a fabrics file from someone else (or an
// archive unpacked with its links) cannot have other pictures of this machine embedded.
bool inside(const std::string &folder, const std::string &path)
{
    if (path[0] == '/' || ("/" + path + "/").find("/../") != std::string::npos)
        return false;
    std::optional<std::string> base = resolved(folder), photo = resolved(folder + path);
    // a photo that is not there is named as such by the reader
    if (!base || !photo)
        return true;
    std::string within = *base == "/" ? "/" : *base + "/";
    return photo->compare(0, within.size(), within) == 0;
}

// The photos of a fabrics file, their paths taken from the file's folder.
quiltdraw::PhotoReader photos_beside(const std::string &fabrics_path)
{
    size_t slash = fabrics_path.rfind('/');
    std::string folder = slash == std::string::npos ? "" : fabrics_path.substr(0, slash + 1);
    return [folder](const std::string &path, quiltdraw::Fabric &fabric) {
        if (!inside(folder, path))
            return "photo " + folder + path +
                   " is outside the fabrics file's folder (give a path from that folder down)";
        return quiltdraw::read_photo(folder + path, fabric);
    };
}

void check(const quiltdraw::Error &e, const std::string &where = "")
{
    if (!e.empty())
        throw Failure{where + e};
}

struct Command {
    bool help = false;
    quiltdraw::Fabrics fabrics;
    quiltdraw::Options options;
    bool layout_asked = false;  // whether -l named the layout
    std::optional<quiltcut::Length> block, usable;  // for the fabric to buy
    std::optional<std::string> sashing, cornerstones;  // as given: W[:NAME], and NAME
    std::vector<std::string> borders;                  // W[:NAME] each, inner first
    std::optional<std::string> plan_file;  // standard input when there is none
};

// Options take effect in their order, so -c after -f changes the colours that the file gave.
Command read_command(int argc, char **argv)
{
    Command command;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            command.help = true;
            return command;
        }
        if (arg.size() < 2 || arg[0] != '-') {
            if (command.plan_file)
                throw Failure{"one plan file at most (" + *command.plan_file + " and " + arg + ")"};
            command.plan_file = arg;
            continue;
        }
        if (arg == "--cornerstones" || arg.compare(0, 15, "--cornerstones=") == 0) {
            command.cornerstones = arg.size() > 15 ? arg.substr(15) : "";
            continue;
        }
        if (arg != "-f" && arg != "-c" && arg != "-s" && arg != "-l" && arg != "-b" && arg != "-W" &&
            arg != "--sashing" && arg != "--border")
            throw Failure{"unknown option " + arg + " (quiltsvg -h lists the options)"};
        if (i + 1 == argc || argv[i + 1][0] == '\0')
            throw Failure{"option " + arg + " needs a value"};
        std::string value = argv[++i];
        if (arg == "-f")
            check(quiltdraw::read_fabrics(sized(file_text(value, "fabrics file "), value + ": "), command.fabrics,
                                          photos_beside(value)),
                  value + ": ");
        else if (arg == "-l" && !quiltdraw::layout_named(value, &command.options.layout))
            throw Failure{"-l: unknown layout \"" + value + "\" (quiltsvg -h lists the layouts)"};
        else if (arg == "-l")
            command.layout_asked = true;
        else if (arg == "-c")
            check(quiltdraw::read_colours(value, command.fabrics), "-c: ");
        else if (arg == "-b")
            check(quiltcut::read_length(value, "finished block size", command.block.emplace()), "-b: ");
        else if (arg == "-W")
            check(quiltcut::read_length(value, "usable width", command.usable.emplace()), "-W: ");
        else if (arg == "--sashing")
            command.sashing = value;
        else if (arg == "--border")
            command.borders.push_back(value);
        else
            check(quiltdraw::read_block_size(value, command.options), "-s: ");
    }
    if (command.usable && !command.block)
        throw Failure{"-W gives the fabric's width for the fabric to buy, which needs the block size (-b)"};
    if ((command.sashing || command.cornerstones || !command.borders.empty()) && !command.block)
        throw Failure{"the sashing, cornerstones and borders are sized from the finished block size, which needs -b"};
    return command;
}

// W[:NAME] of an option, W in the block's unit when it gives none.
quiltcut::Length width_of(const std::string &option, const std::string &value, quiltcut::Unit unit,
                          std::string &name)
{
    size_t colon = value.find(':');
    quiltcut::Length width;
    check(quiltcut::read_width(value.substr(0, colon), "width", unit, width), option + ": ");
    name = colon == std::string::npos ? "" : value.substr(colon + 1);
    return width;
}

// The sashing, cornerstones and borders of the options, where they give any, over the surround.
void read_surround(const Command &command, quiltcut::Surround &surround)
{
    quiltcut::Unit unit = command.block->unit;
    if (command.sashing)
        surround.sashing = width_of("--sashing", *command.sashing, unit, surround.sashing_fabric);
    if (command.cornerstones) {
        surround.cornerstones = true;
        surround.cornerstone_fabric = *command.cornerstones;
    }
    if (!command.borders.empty())
        surround.borders.clear();
    for (const std::string &border : command.borders) {
        quiltcut::Border b;
        b.width = width_of("--border", border, unit, b.fabric);
        surround.borders.push_back(b);
    }
}

// The fabric to buy for plan, set as a setting, under the legend.
quiltdraw::LegendTable fabric_table(const quiltdraw::Plan &plan, int layout, const quiltdraw::Fabrics &fabrics,
                                    const Command &command)
{
    quiltcut::Quilt quilt;
    quiltcut::count_blocks(plan, layout, quilt);
    quilt.block = *command.block;
    quilt.usable = command.usable ? *command.usable : quiltcut::default_width(quilt.block.unit);
    quiltcut::Table table;
    check(quiltcut::whole_quilt_to_buy(quilt, command.options.surround, table), "-b: ");
    std::map<int, std::string> names;
    for (const auto &[pattern, fabric] : fabrics)
        names[pattern] = fabric.name;
    quiltdraw::LegendTable legend{"Fabric to buy", {quiltcut::headings()}, quiltcut::notes(table)};
    for (const auto &row : quiltcut::cells(table, names))
        legend.rows.push_back(row);
    return legend;
}

std::string plan_text(const Command &command)
{
    if (command.plan_file)
        return file_text(*command.plan_file, "");
    std::optional<std::string> text = contents(stdin);
    if (!text)
        throw Failure{"cannot read standard input"};
    return *text;
}

// Whether the input is a saved quilt rather than a plan's text: a file named so, or JSON.
bool saved_quilt(const std::optional<std::string> &file, const std::string &text)
{
    const std::string suffix = ".quilt";
    size_t first = text.find_first_not_of(" \t\r\n");
    bool named = file && file->size() >= suffix.size() &&
                 file->compare(file->size() - suffix.size(), suffix.size(), suffix) == 0;
    return named || (first != std::string::npos && text[first] == '{');
}

// The pattern's colour in the page's picker when the quilter chose none: the palette's.
std::string picker_colour(int pattern)
{
    const std::vector<quiltdraw::Rgb> &all = quiltdraw::palette();
    return pattern <= (int)all.size() ? quiltdraw::hex(all[(size_t)pattern - 1]) : "#000000";
}

// The sashing, cornerstones and borders of a saved quilt, where the options give none of them.
void take_surround(const quiltfile::Cutting &saved, Command &command)
{
    if (command.sashing || command.cornerstones || !command.borders.empty())
        return;
    if (saved.sashing && !saved.sashing->width.empty())
        command.sashing = saved.sashing->width + ":" + saved.sashing->fabric;
    command.cornerstones = saved.cornerstones;
    for (const quiltfile::Strip &b : saved.borders)
        command.borders.push_back(b.width + ":" + b.fabric);
}

// The wall of a saved quilt as it was left, with the fabrics that the page gives its picture: the
// patterns of the wall with a photo, a colour that the quilter chose or a name; where the quilt
// asks for a spread, the wall's spread line under the legend; and what frames its blocks.
void read_saved(std::string bytes, const std::string &where, Command &command, quiltdraw::Plan &plan,
                quiltdraw::Fabrics &fabrics)
{
    quiltfile::Reading reading = quiltfile::read(std::move(bytes));
    check(reading.error, where);
    // a wall laid out before the description changed is drawn as it was made
    std::optional<quiltfile::Description> made = quiltfile::wall_description(reading.quilt.fragment);
    quiltfile::Description d = made ? *made : *quiltfile::from_fragment(reading.quilt.fragment);
    quiltfile::Checked checked = quiltfile::request_of(d, {quiltdraw::largest_drawn, quiltdraw::largest_drawn});
    if (!checked.problems.empty())
        throw Failure{where + quiltfile::named(checked.problems[0]) + ": " + checked.problems[0].message};
    const quiltfile::Request &r = checked.request;
    if (command.layout_asked && command.options.layout != r.layout)
        throw Failure{where + "the saved quilt is laid out as " + quiltdraw::layout_name(r.layout) + ", not as " +
                      quiltdraw::layout_name(command.options.layout) + " (leave -l out)"};
    command.options.layout = r.layout;
    std::optional<quiltfile::Wall> wall = quiltfile::wall_of(reading.quilt.fragment, r);
    if (!wall)
        throw Failure{where + "the saved quilt holds no wall that fits its description (plan it with quiltplan -o)"};
    plan = quiltfile::rows_of(r, wall->cells);
    std::vector<bool> shown(d.patterns.size() + 1, false);
    for (const std::vector<int> &row : plan)
        for (int p : row)
            shown[(size_t)p] = true;
    if (r.spread > 0)
        command.options.note = quiltfile::spread_of(r, wall->cells).line;
    take_surround(quiltfile::cutting_of(quiltfile::fields_of(reading.quilt.fragment)), command);
    std::string lines;
    std::map<int, std::string> photos;
    // the photos are the form's, pattern by pattern, which may be fewer than the wall's
    const std::optional<quiltfile::Photo> none;
    for (size_t p = 0; p < d.patterns.size(); p++) {
        const quiltfile::Pattern &pattern = d.patterns[p];
        const std::optional<quiltfile::Photo> &photo = p < reading.quilt.photos.size() ? reading.quilt.photos[p] : none;
        int number = (int)p + 1;
        if (!shown[(size_t)number] || (!photo && pattern.colour.empty() && pattern.name.empty()))
            continue;
        if (quiltfile::characters(pattern.name) > 200)
            throw Failure{where + "the name of pattern " + std::to_string(number) + " is longer than 200 characters"};
        std::string colour = photo ? photo->colour : !pattern.colour.empty() ? pattern.colour : picker_colour(number);
        lines += std::to_string(number) + " " + colour + " " + quiltdraw::legend_name(pattern.name) + "\n";
        if (photo)
            photos[number] = photo->photo;
    }
    check(quiltdraw::read_fabrics(lines, fabrics), where);
    for (const auto &[number, uri] : photos)
        fabrics[number].photo = uri;
}

}  // namespace

int main(int argc, char **argv)
{
    try {
        Command command = read_command(argc, argv);
        if (command.help) {
            std::cout << usage;
            return 0;
        }
        quiltdraw::Plan plan;
        std::string text = plan_text(command);
        quiltdraw::Fabrics fabrics;
        if (saved_quilt(command.plan_file, text))
            read_saved(std::move(text), (command.plan_file ? *command.plan_file : "standard input") + ": ", command,
                       plan, fabrics);
        else
            check(quiltdraw::read_plan(sized(text, command.plan_file ? *command.plan_file + ": " : "standard input: "),
                                       plan, command.options.layout, command.layout_asked, &command.options.note));
        // the options' fabrics over the saved quilt's
        for (const auto &[number, fabric] : command.fabrics)
            fabrics[number] = fabric;
        if (command.block) {
            read_surround(command, command.options.surround);
            check(quiltcut::surround_problem(command.options.surround, command.options.layout));
            command.options.finished = *command.block;
            command.options.table = fabric_table(plan, command.options.layout, fabrics, command);
        }
        quiltdraw::Drawing drawing = quiltdraw::draw(plan, fabrics, command.options);
        check(drawing.error);
        if (!drawing.warning.empty())
            std::cerr << "quiltsvg: warning: " << drawing.warning << "\n";
        std::cout << drawing.svg << std::flush;
        if (!std::cout)
            throw Failure{"cannot write the picture"};
    } catch (const Failure &f) {
        std::cerr << "quiltsvg: " << f.why << "\n";
        return 1;
    } catch (const std::bad_alloc &) {
        std::cerr << "quiltsvg: not enough memory\n";
        return 1;
    } catch (const std::exception &e) {
        std::cerr << "quiltsvg: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
