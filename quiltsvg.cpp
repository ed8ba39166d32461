// quiltsvg: draws a quilt plan, as printed by quilt, as an SVG picture with a legend.
// Reads a saved session (or only the grid lines) from the file named on the command line or from
// standard input, and writes the SVG to standard output.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char *const usage =
    "usage: quiltsvg [FILE]\n"
    "Draws the quilt plan in FILE (a saved quilt session, or only its grid lines), or in standard\n"
    "input, as an SVG picture on standard output: one square per block, a colour per pattern,\n"
    "its number inside, and a legend with each pattern's count of blocks.\n";

// The Okabe-Ito palette: eight colours that stay apart for the common kinds of colour blindness.
const char *const palette[] = {"#E69F00", "#56B4E9", "#009E73", "#F0E442",
                               "#0072B2", "#D55E00", "#CC79A7", "#000000"};
const int colours = 8;
const int cell = 40;    // side of a block, in pixels
const int margin = 10;  // around the drawing

using Grid = std::vector<std::vector<int>>;

struct Failure {
    std::string why;
};

// The grid lines of a session: those after the heading and its rule, or every line when there is
// no heading. Blank lines around the grid are dropped; CR LF line ends are taken as LF.
std::vector<std::string> grid_lines(std::istream &in)
{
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
                throw Failure{"the heading is not followed by its line of hyphens"};
            continue;
        }
        lines.push_back(line);
    }
    // a session without the heading has no plan, unless it holds nothing but the grid
    if (!heading)
        for (const std::string &l : lines)
            if (l.find_first_not_of("0123456789 \t") != std::string::npos)
                throw Failure{"no quilt pattern found (no \"HERE IS YOUR QUILT PATTERN\" heading)"};
    while (!lines.empty() && lines.back().find_first_not_of(" \t") == std::string::npos)
        lines.pop_back();
    size_t first = 0;
    while (first < lines.size() && lines[first].find_first_not_of(" \t") == std::string::npos)
        first++;
    return std::vector<std::string>(lines.begin() + (long)first, lines.end());
}

Grid parse(std::istream &in)
{
    Grid grid;
    for (const std::string &line : grid_lines(in)) {
        std::istringstream words(line);
        std::vector<int> row;
        std::string word;
        while (words >> word) {
            if (word.find_first_not_of("0123456789") != std::string::npos || word.size() > 9 ||
                std::stoi(word) == 0)
                throw Failure{"row " + std::to_string(grid.size() + 1) + " holds \"" + word +
                              "\", not a pattern number (those start at 1)"};
            row.push_back(std::stoi(word));
        }
        if (row.empty())
            throw Failure{"row " + std::to_string(grid.size() + 1) + " of the grid is empty"};
        if (!grid.empty() && row.size() != grid[0].size())
            throw Failure{"row " + std::to_string(grid.size() + 1) + " has " + std::to_string(row.size()) +
                          " blocks, but row 1 has " + std::to_string(grid[0].size())};
        grid.push_back(row);
    }
    if (grid.empty())
        throw Failure{"the quilt pattern has no rows"};
    return grid;
}

std::string fill(int pattern)
{
    return palette[(pattern - 1) % colours];
}

// Dark text on light colours, light on dark ones, by relative luminance.
std::string ink(int pattern)
{
    unsigned rgb = std::stoul(fill(pattern).substr(1), nullptr, 16);
    double lum = 0;
    const double weight[] = {0.2126, 0.7152, 0.0722};
    for (int k = 0; k < 3; k++) {
        double v = ((rgb >> (16 - 8 * k)) & 0xFF) / 255.0;
        v = v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        lum += weight[k] * v;
    }
    return lum > 0.179 ? "#000000" : "#FFFFFF";
}

// A block of pattern at (x, y), side s: its colour, and past the palette's first round a second
// cue, a dot for the second round, stripes for the third, both for the fourth; the centre of the
// square always shows the plain colour.
void block(std::ostringstream &svg, int pattern, int x, int y, int s, bool number)
{
    int round = (pattern - 1) / colours % 4;
    svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << s << "\" height=\"" << s << "\" fill=\""
        << fill(pattern) << "\" stroke=\"#444444\" stroke-width=\"1\"/>\n";
    if (round & 1)
        svg << "<circle cx=\"" << x + s / 4 << "\" cy=\"" << y + s / 4 << "\" r=\"" << s / 9 << "\" fill=\""
            << ink(pattern) << "\"/>\n";
    if (round & 2)
        for (int k = 1; k <= 3; k++)
            svg << "<line x1=\"" << x + s - k * s / 8 << "\" y1=\"" << y << "\" x2=\"" << x + s << "\" y2=\""
                << y + k * s / 8 << "\" stroke=\"" << ink(pattern) << "\" stroke-width=\"1.5\"/>\n";
    if (number)
        svg << "<text x=\"" << x + s / 2 << "\" y=\"" << y + s - s / 8 << "\" font-size=\"" << s / 3
            << "\" text-anchor=\"middle\" fill=\"" << ink(pattern) << "\">" << pattern << "</text>\n";
}

std::string picture(const Grid &grid)
{
    int rows = (int)grid.size(), cols = (int)grid[0].size();
    std::map<int, int> count;
    for (const auto &row : grid)
        for (int v : row)
            count[v]++;
    int legend = 24 + 22 * (int)count.size();
    int width = std::max(2 * margin + cols * cell, 2 * margin + 260);
    int height = 2 * margin + rows * cell + 20 + legend;
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << " " << height << "\" font-family=\"sans-serif\">\n"
        << "<title>Quilt plan, " << rows << " x " << cols << " blocks</title>\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n";
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++)
            block(svg, grid[r][c], margin + c * cell, margin + r * cell, cell, true);
    int y = margin + rows * cell + 20;
    svg << "<text x=\"" << margin << "\" y=\"" << y + 12 << "\" font-size=\"14\" fill=\"#000000\">Quilt of "
        << rows << " x " << cols << " blocks</text>\n";
    y += 24;
    for (const auto &[pattern, blocks] : count) {
        block(svg, pattern, margin, y, 18, false);
        svg << "<text x=\"" << margin + 26 << "\" y=\"" << y + 14 << "\" font-size=\"13\" fill=\"#000000\">Pattern "
            << pattern << ": " << blocks << (blocks == 1 ? " block" : " blocks") << "</text>\n";
        y += 22;
    }
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) {
        std::cout << usage;
        return 0;
    }
    if (argc > 2) {
        std::cerr << "quiltsvg: one file at most\n" << usage;
        return 1;
    }
    try {
        std::string svg;
        if (argc == 2) {
            std::ifstream file(argv[1]);
            if (!file)
                throw Failure{std::string("cannot read ") + argv[1]};
            svg = picture(parse(file));
        } else {
            svg = picture(parse(std::cin));
        }
        std::cout << svg << std::flush;
        if (!std::cout)
            throw Failure{"cannot write the picture"};
    } catch (const Failure &f) {
        std::cerr << "quiltsvg: " << f.why << "\n";
        return 1;
    }
    return 0;
}
