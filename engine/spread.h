/* spread.h: the evening out of the fabrics over a quilt's patches (spread.c), after a plan is
   found under the quilter's rules. */
#ifndef SPREAD_H
#define SPREAD_H

#include "classes.h"

/* Brings the spread figure over the patches of radius steps down, level by level, by about tries
   swaps of free cells' blocks drawn at random or aimed at the patches beyond the level, each made
   only where it keeps every block of the classes in grid clear of its class and leaves no more
   counts beyond the level. quilt holds the patterns, grid their classes; both change together.
   Where the counts of every patch and group would take more than a few million entries, the plan
   stays as it is. */
void spreadunder(int *quilt, int *grid, const struct classes *k, int radius, wide tries);

#endif
