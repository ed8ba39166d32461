/* classes.h: the quilter's rules reduced to what the stages take (classes.c). Patterns of one
   family keep the distance of twins from one another, so each family is one class, and so is each
   pattern of none; the stages arrange classes on a layout, and the patterns of a class share out
   its cells at the end. */
#ifndef CLASSES_H
#define CLASSES_H

#include "engine.h"
#include "layout.h"

struct classes {
    int n;                      /* the classes with pieces */
    int patterns;
    int *of;                    /* per pattern: its class, or -1 where it has no pieces */
    int *count;                 /* per class: its blocks, the placed ones among them */
    int *cell;                  /* per cell: FREE, HOLE or the class of its placed block */
    struct layout layout;
};

/* Pattern p's family under the rules (none for r NULL), or 0. */
int familyof(const struct rules *r, int p);

/* Whether two patterns with pieces are of one family. */
int kinship(const int *blocks, int patterns, const struct rules *r);

/* Adds the pieces of each pattern in a grid of size cells (HOLE in those without a block) to
   blocks. */
void tallypieces(const int *quilt, int size, int *blocks);

/* Whether some cell of the quilt is placed. */
int anyplaced(int size, const struct rules *r);

/* Whether the rules ask nothing beyond "no block touches a twin" on the square grid: no rules, or
   the square setting at distance 1, no two patterns with pieces in one family, no cell placed, no
   pattern with a rule of its own. */
int ruleless(const int *blocks, int patterns, int size, const struct rules *r);

/* The classes of the pieces in blocks under rules, with the placed cells of quilt: 1, or 0 when
   there is no memory. Every placed block's pattern must have pieces. Release with classesfree. */
int classesof(struct classes *k, const int *quilt, const int *blocks, int patterns, int size, int width,
              const struct rules *r);

void classesfree(struct classes *k);

/* As arrangeunder, within runs whose terms of the Luby sequence add up to at most most (1 or
   more), the plan unmixed: ARRANGED, IMPOSSIBLE, NOMEMORY, or -1 when the runs ran out. For the
   hints, which try changes of a description that cannot be planned. */
int arrangewithin(int *quilt, int patterns, int size, int width, const struct rules *r, wide most);

/* Whether cell c is placed: its block, or its being without one, is given. */
int placedcell(const struct rules *r, int c);

#endif
