/* layout.h: the engine's rule of who touches whom (layout.c), at the bottom beside the grid's
   primitives, for every setting (engine.h): two blocks touch when they lie at most distance steps
   apart, a step going from a block to one that it touches. The stages above ask these functions
   alone who touches whom. */
#ifndef LAYOUT_H
#define LAYOUT_H

#include "engine.h"

/* In a layout's cell[], beside HOLE and the indices of blocks placed for good: a cell whose block
   the search chooses. */
#define FREE (-2)

struct layout {
    int kind;                   /* the setting: SQUARE, OFFSETROWS, ... (engine.h) */
    int size, width, height;
    int distance;               /* twins lie more than distance apart */
    const int *cell;            /* per cell: FREE, HOLE, or the index of a block placed there,
                                   good; NULL where every cell is FREE */
};

/* The layout of a quilt in setting kind of size cells, width (from 1) to a row, whose twins lie
   more than distance (from 1) steps apart, with the cells placed in cell[], or NULL for
   none. */
void layoutof(struct layout *l, int kind, int size, int width, int distance, const int *cell);

/* The most cells that one cell can touch: the room that around needs. */
int reach(const struct layout *l);

/* The cells that cell c touches, holes left out, in index order into out: their number. */
int around(const struct layout *l, int c, int *out);

/* Whether some cell that cell c touches, cell skip aside, holds v in grid: the test of a swap, which
   stops at the first such cell. */
int nearby(const struct layout *l, const int *grid, int c, int v, int skip);

/* Whether cells a and b, both holding blocks, touch. */
int touch(const struct layout *l, int a, int b);

/* On SQUARE, the side of the squares whose cells all touch one another, anchored at the top left:
   the quilt splits into such squares (smaller at the right and bottom edges), each of which takes
   at most one block of a pattern. */
int side(const struct layout *l);

/* Whether cell c of the grid is no cell of the setting: the last of each short row on point. */
int nocell(const struct layout *l, int c);

/* What cell c places: FREE, HOLE or an index; HOLE too for the cell that ends each short
   row on point, which is no cell. */
int placedin(const struct layout *l, int c);

/* The ways of splitting the quilt into groups of cells that all touch one another, each of which
   takes at most one block of a pattern: splitsof(l) of them, split 0 the fixed one, anchored at
   the top left. Split s has groupsof(l, s) groups, some of them empty; cell c, hole or not, lies
   in group groupof(l, s, c); no group has more than groupmost(l) cells. On SQUARE, split
   down * side + across takes the squares of side() cells a side shifted down and across by so
   many, their group (r + down) / side * across' + (c + across) / side for the cell in row r and
   column c, where across' = (width + across + side - 1) / side. ONPOINT takes such squares in
   its turned coordinates, and after them pinwheels of four regions whose squares each fit one
   edge of the quilt, the edge cutting them in half; the six-neighbour settings take hexagons or cut triangles, groupmost(l)
   cells each, in as many splits, the translates of one tiling, and at distance 1 six splits more
   into triangles in bands of two rows. */
int splitsof(const struct layout *l);
int groupsof(const struct layout *l, int s);
int groupof(const struct layout *l, int s, int c);
int groupmost(const struct layout *l);

/* The cell that cell c shows in mirror image g of the quilt: 0 itself; 1 left to right, 2 top to
   bottom, 3 both, where the setting looks the same in them (SQUARE), and -1 on the others. */
int mirror(const struct layout *l, int g, int c);
/* Which of latticesof(l) lattices cell c lies in: the cells of one lattice lie more than distance
   steps apart, so each group of a split holds at most one cell of each lattice. */
int latticesof(const struct layout *l);
int latticeof(const struct layout *l, int c);

#endif
