/* grid.h: the engine's bottom layer, the primitives that every stage shares (grid.c). It calls
   nothing of the engine's own; everything above may call it. */
#ifndef GRID_H
#define GRID_H

#include "quiltconf.h"

/* A random whole number from 1 to max, from one rand() call. */
int rnd(int max);

/* Whether cell i, in column c, has a neighbour of its own pattern. */
int clashes(const int *quilt, int size, int width, int i, int c);

/* The first clashing cell at or after cell from, or size when there is none. */
int clash(const int *quilt, int size, int width, int from);

/* The run-th term of the Luby sequence 1, 1, 2, 1, 1, 2, 4, ...: the budgets of restarts, for the
   complete search and the learning search alike. */
wide luby(wide run);

/* The next part of one allocation, from *at on, n things of each bytes, moving *at past them: the
   parts come largest things first, so that each starts at a multiple of the size of what it
   holds. */
char *carve(char **at, wide n, int each);

#endif
