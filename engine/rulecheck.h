/* rulecheck.h: the checks before the search under the quilter's rules (rulecheck.c), with their
   reasons; front ends call feasibleunder and unarrangedunder, in quilt.h. */
#ifndef RULECHECK_H
#define RULECHECK_H

#include "classes.h"

/* How many blocks of the k classes marked in set the cells of layout l can hold, with no two
   blocks of a class in one side x side square of any split (the least over the splits). */
wide squaresroom(const struct classes *k, const signed char *set, int n);

#endif
