/* scatter.h: the first stage under the quilter's rules, and the stir that follows any stage
   (scatter.c), on a grid of classes laid out by a layout. */
#ifndef SCATTER_H
#define SCATTER_H

#include "layout.h"

/* Pours the free cells' blocks, count[j] of each of classes classes less the placed ones, the
   most first, into the cells of the layout's lattices, one lattice after another: blocks
   of a class then lie apart but where a class spills from one lattice into the next, or meets a
   placed block. 1, or 0 when there was no memory. */
int pourunder(int *grid, const struct layout *l, const int *count, int classes);

/* Swaps blocks of free cells, each clashing block with the best of a few drawn at random, until no
   block lies too close to one of its class: the swaps made, -1 when bound swaps left a clash, or
   -2 when there was no memory. */
wide scatter(int *grid, const struct layout *l, wide bound);

/* A quick generator of the long walks' own, seeded from rand(), so that the plan number still
   gives the plan: the C library's rand() takes a lock at every draw, which the walks, millions of
   draws long, would spend most of their time on. */
struct draws {
    unsigned long x;
};
void drawsfrom(struct draws *d);

/* A whole number from 1 to max, as rnd. */
int drawn(struct draws *d, int max);

/* The walk that mixes a plan: random swaps of free cells' blocks, each made only where it keeps
   the grid clear, until moves of them are made or tries are tried: the swaps made. Every swap
   can be undone by another, so a long walk reaches each plan that it can reach as often. */
wide mixunder(int *grid, const struct layout *l, wide moves, wide tries);

/* How many of cell c's neighbours, cell skip aside, hold class v. */
int alike(const int *grid, const struct layout *l, int c, int v, int skip, int *near);

#endif
