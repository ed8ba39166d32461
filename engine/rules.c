/* rules.c: the engine's top under the quilter's rules, arrangeunder: the rules reduced to
   classes, the first stage under them, and where it gives up, restarts of the complete search
   under them; then the patterns of each class share out its cells at random. */
#include "grid.h"
#include "classes.h"
#include "scatter.h"
#include "seek.h"

/* The first stage's swaps: so many per block, and a floor for small quilts. */
#define SWAPSPERCELL 4
#define SWAPFLOOR 500L

/* Restarts of the backtracking, each with so many steps per block times the Luby sequence. */
#define SEEKSTEP 16

/* The pieces of each pattern in the grid, into blocks. */
static void tally(const int *quilt, int size, int *blocks)
{
    int c;

    for (c = 0; c < size; c++)
        if (quilt[c] != HOLE)
            blocks[quilt[c]]++;
}

/* Arranges the classes of the grid's blocks on k's layout: ARRANGED, IMPOSSIBLE or NOMEMORY. */
static int classify(int *grid, const struct classes *k)
{
    const struct layout *l = &k->layout;
    wide bound = SWAPSPERCELL * (wide)l->size, run, swaps;
    int *work = allocate((wide)l->size), c, found = -1;

    if (work == NULL)
        return NOMEMORY;
    swaps = scatter(grid, l, bound < SWAPFLOOR ? SWAPFLOOR : bound);
    if (swaps == -2)
        found = NOMEMORY;
    else if (swaps >= 0)
        found = ARRANGED;
    for (run = 1; found < 0; run++) {
        for (c = 0; c < l->size; c++)
            work[c] = given(l, c) == FREE ? FREE : grid[c];
        found = seek(work, l, k->count, k->n, ((unsigned long)rand() << 16) ^ (unsigned long)rand(),
                     (wide)SEEKSTEP * l->size * luby(run));
        if (found == ARRANGED)
            for (c = 0; c < l->size; c++)
                grid[c] = work[c];
    }
    free(work);
    if (found == ARRANGED)
        stirunder(grid, l, (wide)2 * l->size);
    return found;
}

/* Shares out the cells of each class among its patterns' free blocks at random: the blocks that
   quilt held in its free cells go back into the free cells that grid gives their class. */
static void shareout(int *quilt, const int *grid, const struct classes *k, int *pool)
{
    const struct layout *l = &k->layout;
    int *start = pool + l->size, c, j, i, at, kept;

    for (j = 0; j <= k->n; j++)
        start[j] = 0;
    for (c = 0; c < l->size; c++)
        if (given(l, c) == FREE)
            start[k->of[quilt[c]] + 1]++;
    for (j = 0; j < k->n; j++)
        start[j + 1] += start[j];
    for (c = 0; c < l->size; c++)
        if (given(l, c) == FREE)
            pool[start[k->of[quilt[c]]]++] = quilt[c];
    /* start[j] is now the end of class j's blocks; shuffle each class's share */
    for (at = 0, j = 0; j < k->n; at = start[j++])
        for (i = start[j] - 1; i > at; i--) {
            c = at + rnd(i - at + 1) - 1;
            kept = pool[i];
            pool[i] = pool[c];
            pool[c] = kept;
        }
    for (j = k->n - 1; j > 0; j--)
        start[j] = start[j - 1];
    start[0] = 0;
    for (c = 0; c < l->size; c++)
        if (given(l, c) == FREE)
            quilt[c] = pool[start[grid[c]]++];
}

int arrangeunder(int *quilt, int patterns, int size, int width, const struct rules *r)
{
    struct classes k;
    int *blocks, *grid, c, found;

    blocks = allocate((wide)patterns);
    if (blocks == NULL)
        return NOMEMORY;
    tally(quilt, size, blocks);
    if (ruleless(blocks, patterns, size, r)) {
        free(blocks);
        return arrange(quilt, size, width);
    }
    grid = allocate((wide)2 * size + patterns + 2);
    if (grid == NULL || !classesof(&k, quilt, blocks, patterns, size, width, r)) {
        free(grid);
        free(blocks);
        return NOMEMORY;
    }
    for (c = 0; c < size; c++)
        grid[c] = quilt[c] == HOLE ? HOLE : k.of[quilt[c]];
    found = classify(grid, &k);
    if (found == ARRANGED)
        shareout(quilt, grid, &k, grid + size);
    classesfree(&k);
    free(grid);
    free(blocks);
    return found;
}
