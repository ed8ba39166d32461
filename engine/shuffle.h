/* shuffle.h: the engine's first stage (shuffle.c), on the grid's primitives. */
#ifndef SHUFFLE_H
#define SHUFFLE_H

#include "quiltconf.h"

/* Repeatedly swaps the first clashing cell with a random cell, exactly as a search that rescans
   the grid from cell 0 after every swap would. Returns the number of swaps, or -1 when bound
   swaps left a clash. */
wide shuffle(int *quilt, int size, int width, wide bound);

#endif
