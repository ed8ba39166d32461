// binding.cpp: the page's way into the engine and the picture writer. Turns the page's numbers
// into the same calls that the console dialogue makes, in the same order, with the quilter's rules
// beyond the dialogue's, and hands back the status, the grid and the reason; and has quiltsvg's
// drawing code draw the plan. The page holds a quilt on point as its rows, alternately width and
// width - 1 blocks long; the engine holds it padded to rows of width cells, the last cell of each
// short row no cell.
#include <limits.h>
#ifdef __EMSCRIPTEN__
#include <malloc.h>
#endif
#include <stdlib.h>
#include <map>
#include <string>
#include "../engine/quilt.h"
#include "../picture/quiltcut.h"
#include "../picture/quiltdraw.h"
#include "binding.h"

namespace {

quiltdraw::Drawing drawn;  // the last picture, until the page has read it
std::string colour;
std::map<int, std::string> photos;  // by pattern, for the next picture

// Puts the holes and the blocks placed by hand into quilt and pins them, counting the blocks off
// their patterns' pieces in left: the cells that hold a block.
int placefixed(int *quilt, signed char *pinned, int *left, const int *fixed, int size)
{
    int c, blocks = size;

    for (c = 0; c < size; c++)
        if (fixed[c] != 0) {
            pinned[c] = 1;
            quilt[c] = fixed[c] < 0 ? HOLE : fixed[c] - 1;
            if (fixed[c] < 0)
                blocks--;
            else
                left[fixed[c] - 1]--;
        }
    return blocks;
}

// Pours the pieces left of each pattern into the unpinned cells, in pattern order and row order,
// never past the grid's end.
void pour(int *quilt, const signed char *pinned, const int *left, int patterns, int size)
{
    int c = 0, p, k;

    for (p = 0; p < patterns; p++)
        for (k = 0; k < left[p]; k++, c++) {
            while (c < size && pinned != NULL && pinned[c])
                c++;
            if (c == size)
                return;
            quilt[c] = p;
        }
}

// Whether some pattern has more blocks placed by hand than pieces.
int overfixed(const int *left, int patterns)
{
    int p;

    for (p = 0; p < patterns && left[p] >= 0; p++)
        ;
    return p < patterns;
}

// The checks and the search on grids allocated for them: left has room for a count per pattern,
// and pinned for a mark per cell when cells are fixed.
int settle(int *quilt, signed char *pinned, int *left, const int *pieces, int patterns, int size, int width,
           unsigned seed, int distance, const int *family, const int *fixed, int layout, int spread, char *why)
{
    struct rules r = {distance, family, pinned, layout, spread};
    wide total = 0;
    int p, blocks = size, status;

    for (p = 0; p < patterns; p++) {
        total += pieces[p];
        left[p] = pieces[p];
    }
    if (fixed != NULL)
        blocks = placefixed(quilt, pinned, left, fixed, size);
    if (total != blocks)
        return WRONGTOTAL;
    if (!feasibleunder(quilt, pieces, patterns, size, width, &r, why))
        return IMPOSSIBLE;
    // feasibleunder rejects more blocks placed by hand than pieces, unless it lacked the memory
    // for its checks
    if (overfixed(left, patterns))
        return NOMEMORY;
    pour(quilt, pinned, left, patterns, size);
    srand(seed);
    status = arrangeunder(quilt, patterns, size, width, &r);
    if (status == IMPOSSIBLE)
        unarrangedunder(pieces, patterns, size, width, &r, why);
    return status;
}

// Whether cell c of the engine's grid, width to a row, is the padding at the end of a short row
// on point.
bool padding(int layout, int c, int width)
{
    return layout == ONPOINT && c / width % 2 == 1 && c % width == width - 1;
}

// The cells of the engine's grid for the page's cells of a quilt in layout: rows of width, on
// point 2 height - 1 of them.
wide engineCells(int layout, int height, int width)
{
    return layout == ONPOINT ? (height > 0 ? 2 * (wide)height - 1 : 0) * width : (wide)height * width;
}

// The page's fixed cells (NULL for none) on the engine's grid of size cells: its values in row
// order, 0 where none are given, and -1 in the padding on point; NULL when there is no room. On
// point every grid has its padding fixed, given cells or not.
int *engineFixed(const int *fixed, int layout, int size, int width)
{
    int *out, c, k = 0;

    if (fixed == NULL && layout != ONPOINT)
        return NULL;
    out = allocate(size > 0 ? size : 1);
    for (c = 0; out != NULL && c < size; c++)
        out[c] = padding(layout, c, width) ? -1 : fixed != NULL ? fixed[k++] : 0;
    return out;
}

// Leaves the padding out of the engine's grid of size cells, in place.
void compact(int *quilt, int layout, int size, int width)
{
    int c, k = 0;

    for (c = 0; c < size; c++)
        if (!padding(layout, c, width))
            quilt[k++] = quilt[c];
}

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
    return WHYSIZE;
}

int largestdistance(void)
{
    return DISTANCEMOST;
}

int plan(int height, int width, const int *pieces, int patterns, unsigned seed, int **grid, char *why)
{
    return planunder(height, width, pieces, patterns, seed, 1, NULL, NULL, SQUARE, 0, grid, why);
}

int planunder(int height, int width, const int *pieces, int patterns, unsigned seed, int distance,
              const int *family, const int *fixed, int layout, int spread, int **grid, char *why)
{
    int *quilt, *left, *given, size, status;
    signed char *pinned = NULL;
    bool pins = fixed != NULL || layout == ONPOINT;

    *grid = NULL;
    if (engineCells(layout, height, width) > MAXCELLS)
        return TOOLARGE;
    size = (int)engineCells(layout, height, width);
    quilt = allocate(size);
    left = allocate(patterns);
    given = engineFixed(fixed, layout, size, width);
    if (given != NULL)
        pinned = (signed char *)calloc((size_t)(size > 0 ? size : 1), 1);
    if (quilt == NULL || left == NULL || (pins && (given == NULL || pinned == NULL)))
        status = NOMEMORY;
    else
        status = settle(quilt, pinned, left, pieces, patterns, size, width, seed, distance, family, given, layout,
                        spread, why);
    free(pinned);
    free(given);
    free(left);
    if (status == ARRANGED) {
        compact(quilt, layout, size, width);
        *grid = quilt;
        return ARRANGED;
    }
    free(quilt);
    return status;
}

double spreadof(const int *cells, int height, int width, int layout, const int *family, int patterns, int radius)
{
    struct rules r = {1, family, NULL, layout, 0};
    wide cellcount = engineCells(layout, height, width);
    int size = cellcount > MAXCELLS ? 0 : (int)cellcount, c, k = 0, found;
    int *quilt = cellcount > MAXCELLS ? NULL : allocate(size);
    double worst = 0;

    if (quilt == NULL)
        return -2;
    for (c = 0; c < size; c++)
        if (padding(layout, c, width))
            quilt[c] = HOLE;
        else
            quilt[c] = cells[k++] - 1;  /* 0, a cell without a block, is HOLE */
    found = spreadfigure(quilt, patterns, size, width, &r, radius, &worst);
    free(quilt);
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
    int r, c, rows = layout == ONPOINT && height > 0 ? 2 * height - 1 : height, k = 0;

    drawn = quiltdraw::Drawing();
    if (height == 0 || width == 0)
        drawn.error = "a quilt without blocks has no picture";
    for (r = 0; drawn.error.empty() && r < rows; r++) {
        grid.emplace_back((size_t)(layout == ONPOINT && r % 2 == 1 ? width - 1 : width));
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
    quilt.layout = layout < 0 || layout >= SETTINGS ? SQUARE : layout;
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

#ifdef __EMSCRIPTEN__
int heapused(void)
{
    return mallinfo().uordblks;
}
#endif
}
