/* twins.h: patterns with rules of their own (twins.c): a distance between twins other than the
   quilt's, down to 0, where twins may touch, in groups of at most so many blocks joined by seams.
   The quilt's distance still parts the patterns of one family. Such descriptions are planned
   pattern by pattern rather than class by class: a first stage of swaps, then a learning search
   over "cell c holds pattern p" on the solver's core, which answers for certain. */
#ifndef TWINS_H
#define TWINS_H

#include "layout.h"

/* Pattern p's distance from its twins under r, and the most blocks it may join by seams (0 for
   no limit, or where its twins may not touch). */
int twinsof(const struct rules *r, int p);
int groupcap(const struct rules *r, int p);

/* Whether some pattern with pieces has a rule of its own: a distance other than the quilt's, or
   a group. */
int ownrules(const int *blocks, int patterns, const struct rules *r);

/* The cells that cell c shares a seam with, on l's setting: the four at the sides on the square
   grid, all six that touch in offset rows, offset columns and hexagons, and on point the four in
   the rows next to its own. Their number, in index order into out (room for 6). In layouts.c,
   beside layoutseams, which the picture's programs link without the search. */
int seamsof(const struct layout *l, int c, int *out);

/* The blocks of pattern p joined to cell c by seams through cells of p, c counted as one of them
   whatever it holds, up to limit of them: their number. */
int joined(const struct layout *l, const int *grid, int c, int p, int limit);

/* Marks each block of grid (patterns, HOLE where there is no block) under r: marks[c] TWINNEAR
   where a twin lies within its distance, KINNEAR where a block of another pattern of its family
   lies within the quilt's, OVERGROUP (engine.h) where it lies in a group of more blocks than its
   rule allows; the blocks marked, or -1 without memory. */
int ownmarks(const int *grid, int size, int width, const struct rules *r, signed char *marks);

/* As arrangeunder, for descriptions with rules of their own: the blocks of the grid's free cells
   rearranged, each pattern's own rule kept. ARRANGED, IMPOSSIBLE or NOMEMORY; where most is more
   than 0, within runs whose terms of the Luby sequence add up to at most most, with -1 when they
   run out, and the plan unmixed. */
int arrangeowned(int *quilt, int patterns, int size, int width, const struct rules *r, wide most);

#endif
