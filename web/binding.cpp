// binding.cpp: the page's way into the engine and the picture writer. Turns the page's numbers
// into the same calls that the console dialogue makes, in the same order, with the quilter's rules
// beyond the dialogue's, and hands back the status, the grid and the reason; and has quiltsvg's
// drawing code draw the plan.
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
           unsigned seed, int distance, const int *family, const int *fixed, char *why)
{
    struct rules r = {distance, family, pinned, SQUARE};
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
    return planunder(height, width, pieces, patterns, seed, 1, NULL, NULL, grid, why);
}

int planunder(int height, int width, const int *pieces, int patterns, unsigned seed, int distance,
              const int *family, const int *fixed, int **grid, char *why)
{
    int *quilt, *left, size, status;
    signed char *pinned = NULL;

    *grid = NULL;
    if ((wide)height * width > MAXCELLS)
        return TOOLARGE;
    size = height * width;
    quilt = allocate(size);
    left = allocate(patterns);
    if (fixed != NULL)
        pinned = (signed char *)calloc((size_t)(size > 0 ? size : 1), 1);
    if (quilt == NULL || left == NULL || (fixed != NULL && pinned == NULL))
        status = NOMEMORY;
    else
        status = settle(quilt, pinned, left, pieces, patterns, size, width, seed, distance, family, fixed, why);
    free(pinned);
    free(left);
    if (status == ARRANGED) {
        *grid = quilt;
        return ARRANGED;
    }
    free(quilt);
    return status;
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

int picture(const int *cells, int height, int width, const char *fabrics)
{
    quiltdraw::Plan grid((size_t)height, std::vector<int>((size_t)width));
    quiltdraw::Fabrics given;
    int r, c;

    drawn = quiltdraw::Drawing();
    if (height == 0 || width == 0)
        drawn.error = "a quilt without blocks has no picture";
    for (r = 0; r < height; r++)
        for (c = 0; c < width; c++)
            grid[(size_t)r][(size_t)c] = cells[r * width + c];
    if (drawn.error.empty())
        drawn.error = quiltdraw::read_fabrics(fabrics, given);
    if (drawn.error.empty())
        drawn.error = add_photos(given);
    if (drawn.error.empty())
        drawn = quiltdraw::draw(grid, given, quiltdraw::Options());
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
