/* quilt.h: the planner's engine (engine/), as its front ends see it.
   A quilt grid is size cells, width to a row, each holding a pattern index from 0. */
#ifndef QUILT_H
#define QUILT_H

#include "quiltconf.h"

/* What arrange reports. */
#define ARRANGED 0
#define IMPOSSIBLE 1
#define NOMEMORY 2

/* Room for the longest reason that the engine writes, with its final NUL. */
#define WHYSIZE 256

/* Room for n integers, zeroed; NULL when there is none, or when n exceeds the largest quilt.
   Release it with free. */
int *allocate(wide n);

/* Whether the pieces of each pattern, adding up to size, can be arranged on a quilt of size
   blocks, width to a row, as far as the checks before the search can tell: 1, or 0 with the
   reason written into why (WHYSIZE bytes), for example "pattern 2 has 7 pieces, but ...". */
int feasible(const int *blocks, int patterns, int size, int width, char *why);

/* Rearranges the grid in place until no block touches a twin of its own pattern in any of the
   eight directions: ARRANGED; IMPOSSIBLE when the search proves that no arrangement exists, the
   grid then being some arrangement of the same blocks; or NOMEMORY. Draws from rand(), which the
   caller seeds. */
int arrange(int *quilt, int size, int width);

/* The reason for an IMPOSSIBLE from arrange, written into why (WHYSIZE bytes). */
void unarranged(int size, int width, char *why);

#endif
