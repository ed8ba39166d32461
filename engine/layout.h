/* layout.h: the engine's rule of who touches whom (layout.c), at the bottom beside the grid's
   primitives. One layout today: square blocks in rows and columns, where two blocks touch when
   they lie at most distance apart as a king moves (distance 1: side by side, above or below, or
   corner to corner). Another layout, rows offset by half a block or hexagons, would be another
   rule behind these functions; the stages above ask them alone who touches whom. */
#ifndef LAYOUT_H
#define LAYOUT_H

#include "quilt.h"

/* In a layout's cell[], beside HOLE and the indices of blocks placed for good: a cell whose block
   the search chooses. */
#define FREE (-2)

struct layout {
    int size, width, height;
    int distance;               /* twins lie more than distance apart */
    const int *cell;            /* per cell: FREE, HOLE, or the index of a block placed there for
                                   good; NULL where every cell is FREE */
};

/* The layout of a quilt of size cells, width (from 1) to a row, whose twins lie more than distance
   (from 1) apart, with the cells held for good in cell[], or NULL for none. */
void layoutof(struct layout *l, int size, int width, int distance, const int *cell);

/* The most cells that one cell can touch: the room that around needs. */
int reach(const struct layout *l);

/* The cells that cell c touches, holes left out, in index order into out: their number. */
int around(const struct layout *l, int c, int *out);

/* Whether cells a and b, both holding blocks, touch. */
int touch(const struct layout *l, int a, int b);

/* The side of the squares whose cells all touch one another, anchored at the top left: the quilt
   splits into such squares (smaller at the right and bottom edges), each of which takes at most
   one block of a pattern. */
int side(const struct layout *l);

/* What cell c holds for good: FREE, HOLE or an index. */
int given(const struct layout *l, int c);

#endif
