/* tabu.c: the first stage under the quilter's rules for quilts of up to a few thousand blocks. Each
   step makes the best swap of a clashing free block, one of a few drawn at random, with any free
   block of another class: the swap that leaves the fewest pairs of a class too close. The two
   blocks may not go back to their old classes for a while (a tabu) unless that leaves fewer pairs
   than ever before, so the search walks on out of a local best instead of circling in it. It goes
   on where it stopped each time it is called; near the bounds it finds arrangements that the
   swaps of scatter.c and the learning search take seconds over. */
#include "grid.h"
#include "tabu.h"

/* The largest quilt that the stage takes, in free cells and in counts of cells times classes: each
   step weighs every free cell, and the counts take memory. */
#define TABUCELLS 2500
#define TABUCOUNTS 1000000L

/* The clashing blocks that a step weighs, drawn at random where more clash. */
#define CANDIDATES 8

struct tabu {
    int *grid;
    const struct layout *l;
    int n;
    int *near;          /* per cell and class: how many blocks of the class the cell touches */
    wide *until;        /* per cell and class: the step from which the cell may take the class again */
    int *free, frees;
    int *clashing;      /* the free cells whose blocks clash, this step */
    int *around;
    int pairs, least;   /* the pairs of a class too close, now and at the fewest */
    wide step;
};

static int *nearof(struct tabu *t, int c)
{
    return t->near + (wide)c * t->n;
}

/* Brings the counts of c's neighbours up to date for c's block changing from class a to b. */
static void moved(struct tabu *t, int c, int a, int b)
{
    int k = around(t->l, c, t->around), i;

    for (i = 0; i < k; i++) {
        nearof(t, t->around[i])[a]--;
        nearof(t, t->around[i])[b]++;
    }
}

/* How many more pairs too close swapping free cells i and r would leave: negative for fewer. */
static int change(struct tabu *t, int i, int r)
{
    int a = t->grid[i], b = t->grid[r], next = touch(t->l, i, r);

    return nearof(t, i)[b] - next + nearof(t, r)[a] - next - nearof(t, i)[a] - nearof(t, r)[b];
}

/* Whether the swap of i and r is barred: either block would go back to a class it left lately,
   and the swap would not leave fewer pairs than ever. */
static int barred(struct tabu *t, int i, int r, int g)
{
    return (t->until[(wide)i * t->n + t->grid[r]] > t->step || t->until[(wide)r * t->n + t->grid[i]] > t->step) &&
           t->pairs + g >= t->least;
}

/* The free cells whose blocks clash, into t->clashing: their number. */
static int gather(struct tabu *t)
{
    int k, c, n = 0;

    for (k = 0; k < t->frees; k++) {
        c = t->free[k];
        if (nearof(t, c)[t->grid[c]] > 0)
            t->clashing[n++] = c;
    }
    return n;
}

/* One step: the best swap that is not barred, of a few clashing blocks with every free block, ties
   broken at random; nothing when every swap is barred. */
static void stepon(struct tabu *t)
{
    int clashing = gather(t), k, j, c, i, r, g, best = 0, bi = -1, br = -1, ties = 0, a, b;

    for (k = 0; k < clashing && k < CANDIDATES; k++) {
        j = k + rnd(clashing - k) - 1;
        i = t->clashing[j];
        t->clashing[j] = t->clashing[k];
        t->clashing[k] = i;
        for (c = 0; c < t->frees; c++) {
            r = t->free[c];
            if (t->grid[r] == t->grid[i])
                continue;
            g = change(t, i, r);
            if (barred(t, i, r, g))
                continue;
            if (bi < 0 || g < best) {
                best = g;
                bi = i;
                br = r;
                ties = 1;
            } else if (g == best && rnd(++ties) == 1) {
                bi = i;
                br = r;
            }
        }
    }
    if (bi < 0)
        return;
    a = t->grid[bi];
    b = t->grid[br];
    moved(t, bi, a, b);
    moved(t, br, b, a);
    t->grid[bi] = b;
    t->grid[br] = a;
    /* the tabu lasts longer while more blocks clash */
    t->until[(wide)bi * t->n + a] = t->until[(wide)br * t->n + b] = t->step + clashing * 6 / 10 + rnd(10);
    t->pairs += best;
    if (t->pairs < t->least)
        t->least = t->pairs;
}

struct tabu *tabunew(int *grid, const struct layout *l, int classes)
{
    struct tabu *t;
    int c, k, i;

    if (l->size > TABUCELLS || (wide)l->size * classes > TABUCOUNTS)
        return NULL;
    t = (struct tabu *)malloc(sizeof(struct tabu));
    if (t == NULL)
        return NULL;
    t->near = (int *)calloc((size_t)l->size * classes, sizeof(int));
    t->until = (wide *)calloc((size_t)l->size * classes, sizeof(wide));
    t->free = allocate((wide)2 * l->size + reach(l));
    if (t->near == NULL || t->until == NULL || t->free == NULL) {
        tabufree(t);
        return NULL;
    }
    t->grid = grid;
    t->l = l;
    t->n = classes;
    t->clashing = t->free + l->size;
    t->around = t->clashing + l->size;
    t->frees = t->pairs = 0;
    t->step = 0;
    for (c = 0; c < l->size; c++) {
        if (placedin(l, c) == FREE)
            t->free[t->frees++] = c;
        if (grid[c] == HOLE)
            continue;
        k = around(l, c, t->around);
        for (i = 0; i < k; i++)
            nearof(t, c)[grid[t->around[i]]]++;
    }
    for (c = 0; c < l->size; c++)
        if (grid[c] != HOLE)
            t->pairs += nearof(t, c)[grid[c]];
    t->pairs /= 2;
    t->least = t->pairs;
    return t;
}

int tabusteps(struct tabu *t, wide steps)
{
    for (; t->pairs > 0 && steps > 0; steps--, t->step++)
        stepon(t);
    return t->pairs == 0;
}

void tabufree(struct tabu *t)
{
    if (t == NULL)
        return;
    free(t->near);
    free(t->until);
    free(t->free);
    free(t);
}
