/* seek.h: backtracking under the quilter's rules (seek.c), which ends for certain. */
#ifndef SEEK_H
#define SEEK_H

#include "layout.h"

/* Fills the free cells of grid with count[j] blocks of each of classes classes in all (placed
   ones among them) so that no two of a class lie too close, trying the classes of each cell in
   an order that key sets, for about budget steps: ARRANGED, IMPOSSIBLE once every way has been
   tried, -1 when the budget ran out, or NOMEMORY. Only ARRANGED leaves the free cells filled. */
int seek(int *grid, const struct layout *l, const int *count, int classes, unsigned long key, wide budget);

#endif
