/* engine.h: what the engine's own files share, and what its tests and benchmark look at inside.
   Front ends use quilt.h alone. */
#ifndef ENGINE_H
#define ENGINE_H

/* arrange.c: the draw, the scan and the first stage */

/* A random whole number from 1 to max, from one rand() call. */
int rnd(int max);

/* Whether cell i, in column c, has a neighbour of its own pattern. */
int clashes(const int *quilt, int size, int width, int i, int c);

/* The first clashing cell at or after cell from, or size when there is none. */
int clash(const int *quilt, int size, int width, int from);

/* The first stage: repeatedly swaps the first clashing cell with a random cell, exactly as a
   search that rescans the grid from cell 0 after every swap would. Returns the number of swaps,
   or -1 when bound swaps left a clash. */
wide shuffle(int *quilt, int size, int width, wide bound);

/* check.c: bounds and the four-pattern rule */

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
void largest(const int *count, int patterns, wide *top, int *which);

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

/* search.c: the complete search */

/* Whether pattern v may go into cell i, whose neighbours before it in row order are placed. */
int fits(const int *quilt, int width, int i, int v);

/* The run-th term of the Luby sequence 1, 1, 2, 1, 1, 2, 4, ...: the budgets of restarts. */
wide luby(wide run);

/* Arranges the grid for certain or proves that no arrangement exists: ARRANGED, IMPOSSIBLE or
   NOMEMORY, as arrange. */
int complete(int *quilt, int size, int width);

#endif
