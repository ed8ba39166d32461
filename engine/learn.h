/* learn.h: the engine's learning search (learn.c), a conflict-driven search over "cell c holds pattern p" that
   learns a clause from each dead end; for the complete search and for the tests that look inside. */
#ifndef LEARN_H
#define LEARN_H

#include "quiltconf.h"

struct learn;
struct layout;

/* A learning search for count[p] blocks of each of patterns patterns (none of them zero) on the
   quilt that layout describes (see layout.h), on any setting: its cells, who touches whom, its
   splits into groups of cells that all touch, its distance, and the cells it places, holes
   (which hold no block) or blocks of one of the patterns, those blocks counted in count[] too,
   which adds up to the cells that are not holes. Inside memory of at most room bytes (the build's
   share): NULL when that is too little, when the search would not fit the build's int, or when a
   group of one of the layout's splits would have more than 254 cells.
   Options, any of the flags below. The first two have it look at only some of each family of
   arrangements that differ by the renamings or the mirror images they name, one at least, so that
   whether one exists stays the same; the others are never found:
   LEARNPEERS   patterns of equal counts (peers) renamed, of those with no block placed:
                only the arrangements in which each appears first, in row order, before the next
                of its count;
   LEARNMIRRORS the quilt mirrored left to right, top to bottom or both, where the setting looks
                the same in its mirror images (layout.h's mirror) and the layout holds no cell
                for good: only the arrangements whose cells of the largest pattern (the
                largest of no peers, with LEARNPEERS) read, in row order, no smaller than those of
                their mirror images;
   LEARNHOLDS   the search also counts, with variables of its own, how many blocks hold each
                pattern where few do or few lack it: fewer dead ends, each dearer, which pays
                where a proof that no arrangement exists takes long. */
#define LEARNPEERS 1
#define LEARNMIRRORS 2
#define LEARNHOLDS 4
struct learn *learnnew(const int *count, int patterns, const struct layout *layout, int options, wide room);

void learnfree(struct learn *l);

/* Takes the grid's patterns (compact indices, HOLE in the holes) as the values that the search
   tries first, and what they make of the variables it counts with; mirrored and renamed first to
   fit the symmetry that the search was asked to break. */
void learnphase(struct learn *l, const int *grid);

/* Searches on for about budget more steps (a step sets one literal and follows it up), from the
   root, with all that it has learned so far: ARRANGED with the grid filled in (compact indices),
   IMPOSSIBLE when every arrangement has been ruled out, or -1 when the budget ran out. The grid
   holds HOLE in the holes, and the cells placed keep their patterns. */
int learnrun(struct learn *l, wide budget, int *grid);

/* What the tests look at inside. A literal is 2 v for "v holds", 2 v + 1 for "v does not"; a
   variable v is "cell c holds pattern p" (LEARNCELL), "the c-th block of the fixed split holds
   pattern p" (LEARNBLOCK), or one that the search adds to count with (LEARNAUX), as
   learnliteral tells. */
#define LEARNCELL 0
#define LEARNBLOCK 1
#define LEARNAUX 2
int learnliteral(const struct learn *l, int lit, int *c, int *p, int *holds);

/* Whether literal lit holds in the arrangement grid; the variables that the search adds to count
   with (LEARNAUX) take the values that their meaning gives them there. */
int learnholds(const struct learn *l, int lit, const int *grid);

/* The cells of block b of the fixed split, the layout's split 0 (on the square grid, squares of
   distance + 1 cells a side anchored at the top left) with its groups of no cell left out, each
   of which holds at most one block of a pattern: their number, in row order, with the cells in
   cells[], room for the layout's groupmost. */
int learnblock(const struct learn *l, int b, int *cells);

/* Calls seen(context, lits, n) with every clause that the search learns. */
void learnwatch(struct learn *l, void (*seen)(void *, const int *, int), void *context);

/* Rules out the arrangement in grid (HOLE in the holes), as if it clashed, so that a further
   learnrun looks for another: 1, or 0 when there was no room for the clause. */
int learnexclude(struct learn *l, const int *grid);

/* Statistics: conflicts, decisions, propagations so far; learned clauses kept now. */
void learnstats(const struct learn *l, wide *figures);

#endif
