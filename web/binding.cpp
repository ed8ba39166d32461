// binding.cpp: the page's way into the engine and the picture writer. Turns the page's numbers
// into the same calls that the console dialogue makes, in the same order, and hands back the
// status, the grid and the reason; and has quiltsvg's drawing code draw the plan.
#include <limits.h>
#include <stdlib.h>
#include <string>
#include "../engine/quilt.h"
#include "../picture/quiltdraw.h"
#include "binding.h"

namespace {

quiltdraw::Drawing drawn;  // the last picture, until the page has read it
std::string colour;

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

int plan(int height, int width, const int *pieces, int patterns, unsigned seed, int **grid, char *why)
{
    int *quilt, size, p, k, at = 0, status;
    wide total = 0;

    *grid = NULL;
    if ((wide)height * width > MAXCELLS)
        return TOOLARGE;
    size = height * width;
    quilt = allocate(size);
    if (quilt == NULL)
        return NOMEMORY;
    for (p = 0; p < patterns; p++)
        total += pieces[p];
    if (total != size || !feasible(pieces, patterns, size, width, why)) {
        free(quilt);
        return total != size ? WRONGTOTAL : IMPOSSIBLE;
    }
    for (p = 0; p < patterns; p++)
        for (k = 0; k < pieces[p]; k++)
            quilt[at++] = p;
    srand(seed);
    status = arrange(quilt, size, width);
    if (status == ARRANGED) {
        *grid = quilt;
        return ARRANGED;
    }
    if (status == IMPOSSIBLE)
        unarranged(size, width, why);
    free(quilt);
    return status;
}

const char *palettecolour(int n)
{
    const std::vector<quiltdraw::Rgb> &all = quiltdraw::palette();
    colour = n >= 1 && n <= (int)all.size() ? quiltdraw::hex(all[(size_t)n - 1]) : "";
    return colour.c_str();
}

int picture(const int *cells, int height, int width, const char *fabrics)
{
    quiltdraw::Plan grid((size_t)height, std::vector<int>((size_t)width));
    quiltdraw::Fabrics given;
    int r, c;

    drawn = quiltdraw::Drawing();
    if (height == 0 || width == 0) {
        drawn.error = "a quilt without blocks has no picture";
        return 0;
    }
    for (r = 0; r < height; r++)
        for (c = 0; c < width; c++)
            grid[(size_t)r][(size_t)c] = cells[r * width + c];
    drawn.error = quiltdraw::read_fabrics(fabrics, given);
    if (drawn.error.empty())
        drawn = quiltdraw::draw(grid, given, quiltdraw::Options());
    return drawn.error.empty();
}

const char *drawing(int part)
{
    return (part == 0 ? drawn.svg : part == 1 ? drawn.warning : drawn.error).c_str();
}
}
