/* tabu.h: the first stage under the quilter's rules for small quilts, a tabu search over swaps
   (tabu.c), on a grid of classes laid out by a layout. */
#ifndef TABU_H
#define TABU_H

#include "layout.h"

struct tabu;

/* A tabu search that swaps the blocks of grid's free cells, classes classes, working on grid in
   place until tabufree; NULL where the quilt is too large for it or there was no memory. */
struct tabu *tabunew(int *grid, const struct layout *l, int classes);

/* Goes on for up to steps more swaps: 1 once no block lies too close to one of its class, else 0. */
int tabusteps(struct tabu *t, wide steps);

void tabufree(struct tabu *t);

#endif
