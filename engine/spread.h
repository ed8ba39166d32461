/* spread.h: the evening out of the fabrics over a quilt's patches (spread.c), after a plan is
   found under the quilter's rules. */
#ifndef SPREAD_H
#define SPREAD_H

#include "classes.h"

/* Brings the spread figure over the patches of radius steps down, and the sum of the squares of
   the gaps with it, by tries swaps of free cells' blocks drawn at random, each made only where it
   keeps every block of the classes in grid clear of its class and the quilt no less even. quilt
   holds the patterns, grid their classes; both change together. */
void spreadunder(int *quilt, int *grid, const struct classes *k, int radius, wide tries);

#endif
