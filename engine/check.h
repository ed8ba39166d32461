/* check.h: the bounds that every arrangement obeys and the rule for four patterns (check.c), for
   the complete search and the tests; front ends use feasible and unarranged, in engine.h. */
#ifndef CHECK_H
#define CHECK_H

#include "quiltconf.h"

/* What overflows found: the pieces of the patterns that overflow, the room they have, and the
   three patterns with the most pieces, the most first. */
struct excess {
    wide pieces, room;
    int which[3];
};

/* How many blocks of any k patterns the cells of a height x width quilt from (row, col) on, in
   row order, hold without two of a pattern touching, counted by 2 x 2 squares. */
wide holdsfrom(int height, int width, int row, int col, int k);

/* The three largest counts, top[0] >= top[1] >= top[2], with their patterns in which[]. */
void topthree(const int *count, int patterns, wide *top, int *which);

/* Whether the counts fit the cells from cell n on: the number of patterns (1 to 3) that together
   overflow the room that the bounds give them, with the figures in *e, or 0. */
int overflows(const int *count, int patterns, int height, int width, int n, struct excess *e);

/* Whether exactly four patterns have pieces, on a quilt at least 2 x 2 where their rule holds;
   if so, which they are and their counts. */
int four(const int *pieces, int patterns, int height, int width, int *which, wide *count);

/* How many of the twelve layouts of four patterns suit these counts. */
int ways(const wide *count, int height, int width);

/* Lays four patterns out in a random one of the layouts that suit their counts. */
void alternate(int *quilt, int size, int width, const int *which, const wide *count);

#endif
