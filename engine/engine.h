/* engine.h: the planner's engine (engine/), as its front ends see it.
   A quilt grid is size cells, width to a row, each holding a pattern index from 0. */
#ifndef ENGINE_H
#define ENGINE_H

#include "quiltconf.h"

/* What arrange reports. */
#define ARRANGED 0
#define IMPOSSIBLE 1
#define NOMEMORY 2

/* Room for the longest reason that the engine writes, with its final NUL. */
#define WHYSIZE 256

/* Room for n integers, zeroed; NULL when there is none, or when n exceeds the largest quilt.
   Release it with free. */
int *allocate(wide n);

/* Whether the pieces of each pattern, adding up to size, can be arranged on a quilt of size
   blocks, width to a row, as far as the checks before the search can tell: 1, or 0 with the
   reason written into why (WHYSIZE bytes), for example "pattern 2 has 7 pieces, but ...". */
int feasible(const int *blocks, int patterns, int size, int width, char *why);

/* Rearranges the grid in place until no block touches a twin of its own pattern in any of the
   eight directions: ARRANGED; IMPOSSIBLE when the search proves that no arrangement exists, the
   grid then being some arrangement of the same blocks; or NOMEMORY. Draws from rand(), which the
   caller seeds. */
int arrange(int *quilt, int size, int width);

/* The reason for an IMPOSSIBLE from arrange, written into why (WHYSIZE bytes). */
void unarranged(int size, int width, char *why);

/* The quilter's rules beyond "no block touches a twin", for the front ends that offer them (the
   console offers none, and the DOS build leaves them out):
   distance  twins lie more than distance blocks apart as a king moves, at least distance blocks
             between them in every direction: 1, today's rule, keeps them from touching;
   family    per pattern, its family from 1, or 0 for none: blocks of one family keep from one
             another the distance that twins keep; NULL for no families;
   placed    per cell, 1 where the grid's block was placed by hand and never moves, or where the
             cell holds no block (HOLE); NULL for none;
   layout    how the blocks are set, and so who touches whom (one of the settings below);
   spread    0, or the radius in steps, from 1 to SPREADMOST, of the patches over which the plan
             spreads each pattern and family evenly (spreadfigure);
   twins     NULL, or per pattern TWINSQUILT for the quilt's distance, or its own distance between
             twins from 0 to DISTANCEMOST: its twins lie more than that apart, and at 0 may touch;
             blocks of two patterns of one family keep the quilt's distance all the same;
   group     NULL, or per pattern 0, or for a pattern whose own distance is 0 the most blocks, from
             2 to GROUPMOST, that may join one another by shared seams (layoutseams): its blocks
             that touch by seams form groups of at most that many.
   The grid holds HOLE in each cell without a block; the pieces add up to the other cells.
   Own rules are planned by a search of their own, which spreads nothing. */
#define HOLE (-1)
#define TWINSQUILT (-1)
#define GROUPMOST 5
struct rules {
    int distance;
    const int *family;
    const signed char *placed;
    int layout;
    int spread;
    const int *twins;
    const int *group;
};

/* The settings. Each is a grid of size cells, width to a row; "touches" is one step.
   SQUARE         rows of square blocks: a block touches the 8 around it, as a king moves;
   OFFSETROWS     every second row (rows 1, 3, ...) half a block to the right: a block touches its
                  left and right neighbours and the two above and the two below whose sides it
                  shares, (r -+ 1, c - 1) and (r -+ 1, c) in an even row r, (r -+ 1, c) and
                  (r -+ 1, c + 1) in an odd one;
   HEXAGONS       hexagons with a point at the top in such rows: the neighbours of OFFSETROWS;
   OFFSETCOLUMNS  OFFSETROWS turned: every second column half a block lower;
   ONPOINT        squares stood on a corner: height long rows of width blocks with a short row of
                  width - 1 between every two, its block c between blocks c and c + 1 of the long
                  rows. The grid has 2 height - 1 rows of width cells; the last cell of each short
                  (odd) row is no cell: the grid holds HOLE there, and the engine takes it for no
                  cell whether or not it is placed, never for a cell given in advance. A block
                  touches the four whose sides it shares, in the rows next to its own, and the four
                  at its corners: its neighbours in its row and the blocks two rows up and down.
   Twins, and blocks of one family, lie more than distance steps apart. */
#define SQUARE 0
#define OFFSETROWS 1
#define OFFSETCOLUMNS 2
#define HEXAGONS 3
#define ONPOINT 4
#define LAYOUTS 5

/* The largest distance that the engine takes. */
#define DISTANCEMOST 16

/* What each layout is, for the front ends (layouts.c), beside who touches whom, which the engine
   alone answers: its name, as the page, the saved quilt and the programs write it; its blocks in
   the quilter's words; what follows the size in a picture's legend ("8 x 10 blocks, offset rows");
   what a block touches, for the page's hint; the outline of a block; which lines are set half a
   block along; and whether every second row is a block short, as on point, where the engine's grid
   pads each such row to the width with a cell that is no cell. */
#define OUTLINESQUARE 0
#define OUTLINEHEXAGON 1
#define OUTLINETURNED 2
#define SHIFTNONE 0
#define SHIFTROWS 1
#define SHIFTCOLUMNS 2
struct layoutfacts {
    const char *name;
    const char *blocks;
    const char *size;
    const char *touches;
    int outline;
    int shift;
    int shortrows;
};

/* The facts of a layout (SQUARE ...), or NULL for a number that is none. */
const struct layoutfacts *layoutfacts(int layout);

/* The layout of that name, or -1 for a name that is none. */
int layoutnamed(const char *name);

/* The rows of a quilt of height blocks in a layout, and the cells of row r (from 0) of a quilt of
   width blocks: height rows of width, or on point 2 height - 1 rows, width and width - 1 long by
   turns. The rows are wide, as twice the largest height is past the range of int. layoutheight
   goes back from the rows to the height: rows, or on point (rows + 1) / 2. */
wide layoutrows(int layout, int height);
int layoutrowlength(int layout, int width, int r);
int layoutheight(int layout, int rows);

/* Whether a quilt of height x width blocks (0 or more) in a layout is one that the engine holds: a
   layout that is one, and a grid of at most MAXCELLS cells. */
int layoutquilt(int layout, int height, int width);

/* The cells that cell c of a quilt of height x width blocks in a layout touches within distance
   steps (1 to DISTANCEMOST), cells counted in row order over the layout's rows: their number, in
   index order into out, which has room for layoutreach(layout, distance); 0 for a quilt, cell or
   distance that is none, and layoutreach 0 for a layout or distance that is none. */
int layoutaround(int layout, int height, int width, int distance, int c, int *out);
int layoutreach(int layout, int distance);

/* Marks each block of a plan in the layout's rows (pattern numbers from 1 of patterns patterns, 0
   for a cell without a block) that lies within distance steps of a twin or of a block of another
   pattern of its family (family NULL or per pattern its family from 1), with the steps that judge a
   plan: marks[c] per cell TWINNEAR, KINNEAR, both, or 0; the blocks marked, or -1 without memory or
   for a quilt, distance or cell that is none. */
#define TWINNEAR 1
#define KINNEAR 2
int closeblocks(const int *cells, int height, int width, int layout, int distance, const int *family, int patterns,
                signed char *marks);

/* As closeblocks, with the patterns' own rules as a request takes them (twins and group NULL, or
   per pattern from 1 less one): twins within their own distance are TWINNEAR, and each block of a
   group of more blocks than its pattern may join is OVERGROUP too. */
#define OVERGROUP 4
int closeblocksunder(const int *cells, int height, int width, int layout, int distance, const int *family,
                     const int *twins, const int *group, int patterns, signed char *marks);

/* The cells that cell c of a quilt of height x width blocks in a layout shares a seam with (as
   the rules' groups join them: the sides of a square, all six sides beside it in offset rows,
   offset columns and hexagons, the four sides on point), in index order over the layout's rows
   into out (room for 6): their number, 0 for a quilt or cell that is none. */
int layoutseams(int layout, int height, int width, int c, int *out);

/* The cells of the layout's rows, and of the engine's grid, whose short rows on point end in a
   cell that is no cell. */
wide rowcells(int layout, int height, int width);
wide gridcells(int layout, int height, int width);

/* As feasible, arrange and unarranged, under rules with distance from 1 to DISTANCEMOST, for
   blocks[p] pieces of each of patterns patterns (the placed blocks among them) adding up to the
   cells that hold a block. feasibleunder reads only the placed cells of quilt: their patterns, or
   HOLE. arrangeunder takes the grid with every placed cell in place and the rest of the pieces in
   the other cells. NULL rules, or rules that ask nothing beyond today's, give exactly what
   feasible, arrange and unarranged give. */
int feasibleunder(const int *quilt, const int *blocks, int patterns, int size, int width, const struct rules *r,
                  char *why);
int arrangeunder(int *quilt, int patterns, int size, int width, const struct rules *r);
void unarrangedunder(const int *blocks, int patterns, int size, int width, const struct rules *r, char *why);

/* The largest radius of the patches over which a plan spreads its patterns. */
#define SPREADMOST 3

/* How evenly a quilt's patterns lie over its patches of radius steps (1 to SPREADMOST), on the
   setting and with the families of r (NULL for the square grid without families): a patch is a
   block with every block within radius steps of it, counted only where it lies wholly inside the
   quilt and holds no cell without a block (HOLE). A pattern's share of a patch is its blocks in
   the quilt times the patch's blocks over the quilt's blocks; a family's likewise, counted as one.
   1 with the spread figure in *worst, the largest difference between what a patch holds of a
   pattern or family and its share; 0 where no patch lies whole; -1 without memory. */
int spreadfigure(const int *quilt, int patterns, int size, int width, const struct rules *r, int radius,
                 double *worst);

/* A patch of radius steps on a setting in the quilter's words, into out (WHYSIZE bytes): "5 x 5
   blocks" on the square grid and on point, "19 hexagons", "19 blocks" in offset rows or columns. */
void patchwords(int layout, int radius, char *out);

/* The line that goes with a plan spread over patches of radius steps, into out (WHYSIZE bytes):
   "Spread: every 5 x 5 patch holds each pattern's share to within 1.2 blocks", or "Spread: every
   patch of 19 hexagons ..."; where found is 0, "Spread: the quilt is too small for a whole 5 x 5
   patch". */
void spreadline(int layout, int radius, int found, double worst, char *out);

/* Planning requests, as the page and the terminal planner make them (request.c): the description
   with its rules in the setting's rows, checked, placed, poured and planned, and the outcome in the
   quilter's words. The console dialogue makes its own calls of the engine. What a request reports
   beyond arrange's results: the checks made before the engine plans. */
#define TOOLARGE 3
#define WRONGTOTAL 4
#define BADREQUEST 5

/* A quilt of height x width blocks, on point its long rows and the blocks in each; pieces[p] of
   each of patterns patterns, every number 0 or more; the draw's seed; twins more than distance
   apart (1 to DISTANCEMOST); family NULL or per pattern its family from 1 (0 for none); placed NULL
   or per cell of the setting's rows 0 where the search places a block, a pattern number from 1 for
   a block placed there in the description, or -1 for a cell without a block; the setting (SQUARE
   ...); spread 0 or the radius of the patches over which the plan spreads its patterns evenly;
   twins and group NULL or per pattern as the rules take them. The setting's rows are height rows
   of width, or on point 2 height - 1 rows, width and width - 1 long by turns. */
struct request {
    int height, width;
    const int *pieces;
    int patterns;
    unsigned seed;
    int distance;
    const int *family;
    const int *placed;
    int layout;
    int spread;
    const int *twins;
    const int *group;
};

/* What a request gives: status ARRANGED with grid, the plan in the setting's rows as pattern
   numbers from 1 and 0 in each cell without a block (the caller frees it); or IMPOSSIBLE,
   NOMEMORY, TOOLARGE, WRONGTOTAL or BADREQUEST (a layout, a size, a placed cell or a pattern's own
   rule that is none,
   which the front ends' checks never let through) with the quilter's sentence in why, such as "No arrangement is
   possible: pattern 2 has ...". */
struct outcome {
    int status;
    int *grid;
    char why[2 * WHYSIZE];
    char hint[WHYSIZE];
};


/* Checks and plans a request, drawing from its seed, with the dialogue's checks in the dialogue's
   order: the quilt's size, the total, the checks before the search, then the search. Where it
   cannot be planned (IMPOSSIBLE), hint names the nearest change that plans, which has been planned
   (within a few runs of the search, each change), or is empty: in this order, the most pieces of
   one of the largest patterns that the checks allow, its other pieces shared among the other
   patterns; one block fewer between twins; the largest pattern's twins touching in pairs; a family
   with fewer pieces. */
void planrequest(const struct request *q, struct outcome *o);

/* The spread figure of a plan in the setting's rows, as a request's grid (pattern numbers from 1,
   0 for no block), over patches of radius steps, with family as a request takes it: as
   spreadfigure. */
int rowsfigure(const int *cells, int height, int width, int layout, const int *family, int patterns, int radius,
               double *worst);

#endif
