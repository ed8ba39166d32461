/* layout.c: the engine's rule of who touches whom, on a grid of square blocks: within distance
   of each other as a king moves. Holes hold no block and touch nothing. */
#include "layout.h"

void layoutof(struct layout *l, int kind, int size, int width, int distance, const int *cell)
{
    l->kind = kind;
    l->size = size;
    l->width = width;
    l->height = width > 0 ? size / width : 0;
    l->distance = distance;
    l->cell = cell;
}

int reach(const struct layout *l)
{
    int span = 2 * l->distance + 1;

    return span * span - 1;
}

int given(const struct layout *l, int c)
{
    return l->cell == 0 ? FREE : l->cell[c];
}

int around(const struct layout *l, int c, int *out)
{
    int d = l->distance, r = c / l->width, col = c % l->width, r0, r1, c0, c1, i, j, n = 0;

    r0 = r - d < 0 ? 0 : r - d;
    r1 = r + d >= l->height ? l->height - 1 : r + d;
    c0 = col - d < 0 ? 0 : col - d;
    c1 = col + d >= l->width ? l->width - 1 : col + d;
    for (i = r0; i <= r1; i++)
        for (j = c0; j <= c1; j++)
            if ((i != r || j != col) && given(l, i * l->width + j) != HOLE)
                out[n++] = i * l->width + j;
    return n;
}

int touch(const struct layout *l, int a, int b)
{
    int dr = a / l->width - b / l->width, dc = a % l->width - b % l->width;

    dr = dr < 0 ? -dr : dr;
    dc = dc < 0 ? -dc : dc;
    return a != b && dr <= l->distance && dc <= l->distance;
}

int side(const struct layout *l)
{
    return l->distance + 1;
}

int splitsof(const struct layout *l)
{
    return side(l) * side(l);
}

int groupsof(const struct layout *l, int s)
{
    int d = side(l), down = s / d, across = s % d;

    return (l->height + down + d - 1) / d * ((l->width + across + d - 1) / d);
}

int groupof(const struct layout *l, int s, int c)
{
    int d = side(l), down = s / d, across = s % d;

    return (c / l->width + down) / d * ((l->width + across + d - 1) / d) + (c % l->width + across) / d;
}

int groupmost(const struct layout *l)
{
    return side(l) * side(l);
}
