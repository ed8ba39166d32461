/* layouts.c: what each layout is for the front ends, in one table: its name and words, the shape
   of its rows and the outline of its blocks. Who touches whom is layout.c's alone. The DOS build,
   whose console knows the square grid only, leaves this file out. */
#include <string.h>
#include "layout.h"
#include "twins.h"

static const struct layoutfacts facts[LAYOUTS] = {
    {"square", "blocks", "blocks", "Each block touches the eight around it, corners included.", OUTLINESQUARE,
     SHIFTNONE, 0},
    {"offset-rows", "blocks", "blocks, offset rows",
     "Bricks: every second row half a block to the right; a block touches two in its row, two above and two below.",
     OUTLINESQUARE, SHIFTROWS, 0},
    {"offset-columns", "blocks", "blocks, offset columns",
     "Every second column half a block lower; a block touches two in its column and two on each side.", OUTLINESQUARE,
     SHIFTCOLUMNS, 0},
    {"hexagons", "hexagons", "hexagons",
     "Hexagons with a point at the top; each touches six, so three patterns can be enough.", OUTLINEHEXAGON, SHIFTROWS,
     0},
    {"on-point", "blocks", "blocks on point",
     "On point: as many long rows as the height, of as many blocks as the width, with a short row between each two.",
     OUTLINETURNED, SHIFTROWS, 1},
};

const struct layoutfacts *layoutfacts(int layout)
{
    return layout >= 0 && layout < LAYOUTS ? &facts[layout] : NULL;
}

int layoutnamed(const char *name)
{
    int k;

    for (k = 0; k < LAYOUTS && strcmp(facts[k].name, name) != 0; k++)
        ;
    return k < LAYOUTS ? k : -1;
}

wide layoutrows(int layout, int height)
{
    return layoutfacts(layout) != NULL && layoutfacts(layout)->shortrows && height > 0 ? 2 * (wide)height - 1
                                                                                       : (wide)height;
}

int layoutrowlength(int layout, int width, int r)
{
    return layoutfacts(layout) != NULL && layoutfacts(layout)->shortrows && r % 2 == 1 && width > 0 ? width - 1
                                                                                                   : width;
}

int layoutheight(int layout, int rows)
{
    return layoutfacts(layout) != NULL && layoutfacts(layout)->shortrows ? (rows + 1) / 2 : rows;
}

wide rowcells(int layout, int height, int width)
{
    return height > 0 && width > 0 && layoutfacts(layout) != NULL && layoutfacts(layout)->shortrows
        ? (wide)height * width + (wide)(height - 1) * (width - 1)
        : (wide)height * width;
}

wide gridcells(int layout, int height, int width)
{
    return layoutrows(layout, height) * width;
}

int layoutquilt(int layout, int height, int width)
{
    return layoutfacts(layout) != NULL && height >= 0 && width >= 0 && gridcells(layout, height, width) <= MAXCELLS;
}

int layoutreach(int layout, int distance)
{
    struct layout l;

    if (layoutfacts(layout) == NULL || distance < 1 || distance > DISTANCEMOST)
        return 0;
    layoutof(&l, layout, 0, 1, distance, NULL);
    return reach(&l);
}

/* Cell c of the layout's rows in the engine's grid, width to a row: on point each short row's
   cells come after a full row of width. */
static int gridcell(int layout, int width, int c)
{
    int pair = 2 * width - 1;

    return layoutfacts(layout)->shortrows ? c / pair * 2 * width + c % pair : c;
}

/* And the other way round: a cell of the grid, never the padding, in the layout's rows. */
static int rowcell(int layout, int width, int g)
{
    return layoutfacts(layout)->shortrows ? g / (2 * width) * (2 * width - 1) + g % (2 * width) : g;
}

int layoutaround(int layout, int height, int width, int distance, int c, int *out)
{
    struct layout l;
    int n, i;

    if (!layoutquilt(layout, height, width) || width == 0 || layoutreach(layout, distance) == 0 || c < 0
        || c >= rowcells(layout, height, width))
        return 0;
    layoutof(&l, layout, (int)gridcells(layout, height, width), width, distance, NULL);
    n = around(&l, gridcell(layout, width, c), out);
    for (i = 0; i < n; i++)
        out[i] = rowcell(layout, width, out[i]);
    return n;
}

/* The seams on the setting's own grid, which twins.c's groups and layoutseams share. */
int seamsof(const struct layout *l, int c, int *out)
{
    struct layout one = *l;
    int near[8], n, i, m = 0, r = c / l->width, e;

    one.distance = 1;
    for (n = around(&one, c, near), i = 0; i < n; i++) {
        e = near[i];
        if (l->kind == SQUARE ? e / l->width == r || e % l->width == c % l->width
            : l->kind == ONPOINT ? e / l->width == r - 1 || e / l->width == r + 1
                                 : 1)
            out[m++] = e;
    }
    return m;
}

int layoutseams(int layout, int height, int width, int c, int *out)
{
    struct layout l;
    int n, i;

    if (!layoutquilt(layout, height, width) || width == 0 || c < 0 || c >= rowcells(layout, height, width))
        return 0;
    layoutof(&l, layout, (int)gridcells(layout, height, width), width, 1, NULL);
    n = seamsof(&l, gridcell(layout, width, c), out);
    for (i = 0; i < n; i++)
        out[i] = rowcell(layout, width, out[i]);
    return n;
}
