/* layouts.c: what each layout is for the front ends, in one table: its name and words, the shape
   of its rows and the outline of its blocks. Who touches whom is layout.c's alone. The DOS build,
   whose console knows the square grid only, leaves this file out. */
#include <string.h>
#include "engine.h"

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

int layoutrows(int layout, int height)
{
    return layoutfacts(layout) != NULL && layoutfacts(layout)->shortrows && height > 0 ? 2 * height - 1 : height;
}

int layoutrowlength(int layout, int width, int r)
{
    return layoutfacts(layout) != NULL && layoutfacts(layout)->shortrows && r % 2 == 1 && width > 0 ? width - 1
                                                                                                   : width;
}

wide rowcells(int layout, int height, int width)
{
    return height > 0 && width > 0 && layoutfacts(layout) != NULL && layoutfacts(layout)->shortrows
        ? (wide)height * width + (wide)(height - 1) * (width - 1)
        : (wide)height * width;
}

wide gridcells(int layout, int height, int width)
{
    return (wide)layoutrows(layout, height) * width;
}
