/* search.h: the complete search (search.c), above the checks, the learning search and the grid's
   primitives; arrange calls it where the first stage gives up. */
#ifndef SEARCH_H
#define SEARCH_H

/* Whether pattern v may go into cell i, whose neighbours before it in row order are placed. */
int fits(const int *quilt, int width, int i, int v);

/* Arranges the grid for certain or proves that no arrangement exists: ARRANGED, IMPOSSIBLE or
   NOMEMORY, as arrange. */
int complete(int *quilt, int size, int width);

#endif
