/* rules.c: the engine's top under the quilter's rules, arrangeunder: the rules reduced to
   classes, the first stage under them, and where it gives up, restarts of the complete search
   under them; then the patterns of each class share out its cells at random. */
#include "grid.h"
#include "classes.h"
#include "learn.h"
#include "scatter.h"
#include "seek.h"
#include "spread.h"
#include "tabu.h"
#include "twins.h"

/* The first stage's swaps: so many per block, and a floor for small quilts; or where the tabu
   search takes the quilt, TABUSTEPS steps per block in the first run and one step per TABULATER
   blocks in each later one, where the learning search, which proves, gets the time. */
#define SWAPSPERCELL 4
#define SWAPFLOOR 500L
#define TABUSTEPS 2
#define TABULATER 8

/* The walk that mixes a plan, so that it looks drawn at random from every plan that keeps the
   rules: MIXMOVES swaps made per block, or where few swaps keep the rules MIXTRIES tried per block
   and MIXCAP at most. And the evening out of a spread plan: SPREADTRIES swaps tried per block, and
   SPREADCAP at most. */
#ifndef MIXMOVES
#define MIXMOVES 20
#endif
#define MIXTRIES 8000
#define MIXCAP ((wide)1 << 23)
#define SPREADTRIES 3000
#ifndef SPREADCAP
#define SPREADCAP ((wide)1 << 21)
#endif

/* Restarts of the complete search: the learning search with so many steps per block times the
   Luby sequence, or where it has no room, the backtracking with a quarter of them. */
#define LEARNSTEP 64
#define SEEKSTEP 16

/* Whether the grid of classes is a plan: each class's blocks, placed ones in place, none too
   close to one of its class. */
static int settled(const int *grid, const struct classes *k, int *near)
{
    const struct layout *l = &k->layout;
    int c, j, right = 1;
    wide *seen = (wide *)calloc((size_t)k->n + 1, sizeof(wide));

    if (seen == NULL)
        return 0;
    for (c = 0; c < l->size && right; c++) {
        right = placedin(l, c) == FREE ? grid[c] >= 0 && grid[c] < k->n : grid[c] == placedin(l, c);
        if (right && grid[c] != HOLE) {
            seen[grid[c]]++;
            right = alike(grid, l, c, grid[c], -1, near) == 0;
        }
    }
    for (j = 0; j < k->n && right; j++)
        right = seen[j] == k->count[j];
    free(seen);
    return right;
}

/* Backtracks from the placed cells of grid with budget steps; on ARRANGED, grid is the plan. */
static int backtrack(int *grid, const struct classes *k, int *work, wide budget)
{
    const struct layout *l = &k->layout;
    int c, found;

    for (c = 0; c < l->size; c++)
        work[c] = placedin(l, c) == FREE ? FREE : grid[c];
    found = seek(work, l, k->count, k->n, ((unsigned long)rand() << 16) ^ (unsigned long)rand(), budget);
    for (c = 0; found == ARRANGED && c < l->size; c++)
        grid[c] = work[c];
    return found;
}

/* The first stage of a run: the tabu search going on where it stopped, or where it does not take
   the quilt, a fresh pour, the lattices in another order, and swaps. As scatter: the swaps made,
   -1 when a clash is left, -2 when there was no memory. */
static wide firststage(int *grid, const struct classes *k, struct tabu *t, wide run)
{
    const struct layout *l = &k->layout;
    wide bound = SWAPSPERCELL * (wide)l->size;

    if (t != NULL)
        return tabusteps(t, run == 1 ? TABUSTEPS * (wide)l->size : (wide)l->size / TABULATER + 1) ? 0 : -1;
    if (run > 1 && !pourunder(grid, l, k->count, k->n))
        return -2;
    return scatter(grid, l, bound < SWAPFLOOR ? SWAPFLOOR : bound);
}

/* Arranges the classes of the grid's blocks on k's layout: ARRANGED, IMPOSSIBLE or NOMEMORY. Each
   run's learning search starts from where that run's first stage stopped, which nearly fits. It
   leaves symmetry alone: on the descriptions near the bounds, where it is slow to find
   arrangements rather than to prove there are none, a search that broke symmetry from its 15th
   run and backtracking beside it answered fewer within a few seconds. */
static int classify(int *grid, const struct classes *k, wide most)
{
    const struct layout *l = &k->layout;
    wide run, swaps, spent = 0;
    int *work = allocate((wide)l->size + reach(l)), found = -1;
    struct learn *learner = NULL;
    struct tabu *t = NULL;

    if (work == NULL || !pourunder(grid, l, k->count, k->n)) {
        free(work);
        return NOMEMORY;
    }
    t = tabunew(grid, l, k->n);
    for (run = 1; found < 0 && (most == 0 || (spent += luby(run)) <= most); run++) {
        swaps = firststage(grid, k, t, run);
        if (swaps != -1) {
            found = swaps >= 0 ? ARRANGED : NOMEMORY;
            break;
        }
        if (run == 1)
            learner = learnnew(k->count, k->n, l, 0, LEARNROOM);
        if (learner != NULL) {
            learnphase(learner, grid);
            found = learnrun(learner, (wide)LEARNSTEP * l->size * luby(run), grid);
            if (found == ARRANGED && !settled(grid, k, work)) {
                /* never happens; but a wrong plan must never come out, and the grid that the
                   tabu search worked on is gone: each run pours afresh from now on */
                learnfree(learner);
                learner = NULL;
                tabufree(t);
                t = NULL;
                found = -1;
            }
        }
        if (found < 0 && learner == NULL)
            found = backtrack(grid, k, work, (wide)SEEKSTEP * l->size * luby(run));
    }
    tabufree(t);
    learnfree(learner);
    free(work);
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
        if (placedin(l, c) == FREE)
            start[k->of[quilt[c]] + 1]++;
    for (j = 0; j < k->n; j++)
        start[j + 1] += start[j];
    for (c = 0; c < l->size; c++)
        if (placedin(l, c) == FREE)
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
        if (placedin(l, c) == FREE)
            quilt[c] = pool[start[grid[c]]++];
}

/* Mixes the plan of classes in grid by the walk, shares out each class's cells among its
   patterns, and evens the patterns out where r asks for it. */
static void finish(int *quilt, int *grid, const struct classes *k, const struct rules *r)
{
    const struct layout *l = &k->layout;

    mixunder(grid, l, (wide)MIXMOVES * l->size,
             (wide)MIXTRIES * l->size < MIXCAP ? (wide)MIXTRIES * l->size : MIXCAP);
    shareout(quilt, grid, k, grid + l->size);
    if (r != NULL && r->spread > 0 && r->spread <= SPREADMOST)
        spreadunder(quilt, grid, k, r->spread,
                    (wide)SPREADTRIES * l->size < SPREADCAP ? (wide)SPREADTRIES * l->size : SPREADCAP);
}

/* As arrangeunder; where most is more than 0, within runs whose terms of the Luby sequence add up
   to at most most, and without the console's first stage, with -1 when they run out; the plan
   then comes unmixed. */
static int arrangeruns(int *quilt, int patterns, int size, int width, const struct rules *r, wide most)
{
    struct classes k;
    int *blocks, *grid, c, found, plain;

    blocks = allocate((wide)patterns);
    if (blocks == NULL)
        return NOMEMORY;
    tallypieces(quilt, size, blocks);
    if (ownrules(blocks, patterns, r)) {
        free(blocks);
        return arrangeowned(quilt, patterns, size, width, r, most);
    }
    plain = most == 0 && ruleless(blocks, patterns, size, r);
    found = plain ? arrange(quilt, size, width) : ARRANGED;
    grid = found == ARRANGED ? allocate((wide)2 * size + patterns + 2) : NULL;
    if (grid == NULL || !classesof(&k, quilt, blocks, patterns, size, width, r)) {
        /* a plan found without the rules stands as it is, unmixed */
        free(grid);
        free(blocks);
        return plain ? found : NOMEMORY;
    }
    for (c = 0; c < size; c++)
        grid[c] = quilt[c] == HOLE ? HOLE : k.of[quilt[c]];
    if (!plain)
        found = classify(grid, &k, most);
    if (found == ARRANGED && most == 0)
        finish(quilt, grid, &k, r);
    classesfree(&k);
    free(grid);
    free(blocks);
    return found;
}

int arrangeunder(int *quilt, int patterns, int size, int width, const struct rules *r)
{
    return arrangeruns(quilt, patterns, size, width, r, (wide)0);
}

int arrangewithin(int *quilt, int patterns, int size, int width, const struct rules *r, wide most)
{
    return arrangeruns(quilt, patterns, size, width, r, most > 0 ? most : 1);
}
