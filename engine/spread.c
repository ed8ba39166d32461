/* spread.c: how evenly the fabrics lie over a quilt, and the swaps that even them out. A patch is
   a block with every block within so many steps of it; only patches that lie wholly inside the
   quilt and hold no cell without a block count. In a patch, a pattern's share is its pieces times
   the patch's blocks over the quilt's, and a family's likewise, counted as one; the spread figure
   is the largest difference between what a patch holds of a pattern or family and its share. */
#include "grid.h"
#include "reason.h"
#include "scatter.h"
#include "spread.h"

/* The most counts, patches times patterns and families, that the evening out keeps; and the
   rise in cost that a swap may make and still be taken, for the rounding of sums that are equal. */
#define SPREADROOM ((wide)1 << 22)
#define SPREADEVEN 1e-9

/* The largest figure that the words write. */
#define SPREADLARGEST 1e9

/* The blocks of the patches that the budgets of the tries are set for: 5 x 5. */
#define SPREADPATCH 25

/* The counts that a look over them all takes for the cost of one swap tried. */
#define SPREADSCAN 64

/* The counts beyond the target listed at a time for the aimed swaps, and the draws of a cell for
   one of them. */
#define SPREADWRONG 1024
#define SPREADDRAWS 16

/* The swaps tried for one level of the target, at most: so many per free block, and a floor for
   small quilts. */
#ifndef SPREADLEVEL
#define SPREADLEVEL 1000
#endif
#define SPREADFLOOR 100000L

/* The patches of a quilt and what they count: each pattern with pieces is a group, and so is each
   family of two or more of them. */
struct patches {
    struct layout l;            /* the quilt's layout, its distance the patches' radius */
    int n, groups, m;           /* the patches, the groups, and the blocks of a patch */
    int *centre;                /* per cell: the index of the patch around it, or -1 */
    int *cellof;                /* per patch: the cell at its centre */
    int *own, *kin;             /* per pattern: its group, and its family's (-1 for none) */
    int *rank;                  /* the groups, the largest share first */
    int *mark, *held;           /* per group: the patch last counted, and its blocks there */
    int *near, *touched;        /* the cells of one patch, and the groups they hold */
    int *count;                 /* per patch and group, for the evening out; NULL until then */
    double *share;              /* per group */
    double *cost;               /* per group and count from 0 to m, for the evening out */
};

static void patchesfree(struct patches *p)
{
    free(p->centre);
    free(p->share);
    free(p->count);
    free(p->cost);
    p->centre = p->count = NULL;
    p->share = p->cost = NULL;
}

/* The groups in rank, the largest share first (there are few, and this runs once). */
static void rankshares(struct patches *p)
{
    int i, j, kept;

    for (i = 0; i < p->groups; i++)
        p->rank[i] = i;
    for (i = 1; i < p->groups; i++)
        for (j = i; j > 0 && p->share[p->rank[j]] > p->share[p->rank[j - 1]]; j--) {
            kept = p->rank[j];
            p->rank[j] = p->rank[j - 1];
            p->rank[j - 1] = kept;
        }
}

/* Each pattern's group and its family's, with their shares: blocks[q] pieces of pattern q. */
static void sharesof(struct patches *p, const struct classes *k, const int *blocks)
{
    int q, total = 0, *members = p->mark, *family = p->held;

    for (q = 0; q < k->n; q++)
        members[q] = 0;
    for (p->groups = 0, q = 0; q < k->patterns; q++) {
        p->own[q] = blocks[q] > 0 ? p->groups++ : -1;
        if (blocks[q] > 0) {
            members[k->of[q]]++;
            total += blocks[q];
        }
    }
    for (q = 0; q < k->n; q++)
        family[q] = members[q] > 1 ? p->groups++ : -1;
    for (q = 0; q < p->groups; q++)
        p->share[q] = 0;
    for (q = 0; q < k->patterns; q++) {
        p->kin[q] = blocks[q] > 0 ? family[k->of[q]] : -1;
        if (blocks[q] > 0)
            p->share[p->own[q]] = (double)blocks[q] * p->m / total;
        if (p->kin[q] >= 0)
            p->share[p->kin[q]] += (double)blocks[q] * p->m / total;
    }
    for (q = 0; q < p->groups; q++)
        p->mark[q] = -1;
    rankshares(p);
}

/* The patches of radius steps over k's quilt, whose pieces are blocks: 1, or 0 without memory. */
static int patchesof(struct patches *p, const struct classes *k, const int *blocks, int radius)
{
    const struct layout *l = &k->layout;
    int c, most = k->patterns + k->n + 1;

    layoutof(&p->l, l->kind, l->size, l->width, radius, l->cell);
    p->m = reach(&p->l) + 1;
    p->count = NULL;
    p->cost = NULL;
    p->centre = allocate(2 * (wide)l->size + 2 * (wide)k->patterns + 3 * (wide)most + 3 * (wide)p->m);
    p->share = (double *)calloc((size_t)most, sizeof(double));
    if (p->centre == NULL || p->share == NULL) {
        patchesfree(p);
        return 0;
    }
    p->cellof = p->centre + l->size;
    p->own = p->cellof + l->size;
    p->kin = p->own + k->patterns;
    p->rank = p->kin + k->patterns;
    p->mark = p->rank + most;
    p->held = p->mark + most;
    p->near = p->held + most;
    p->touched = p->near + p->m;
    sharesof(p, k, blocks);
    for (p->n = 0, c = 0; c < l->size; c++) {
        p->centre[c] = placedin(l, c) != HOLE && around(&p->l, c, p->near) == p->m - 1 ? p->n++ : -1;
        if (p->centre[c] >= 0)
            p->cellof[p->centre[c]] = c;
    }
    return 1;
}

/* Counts group g once more in patch n, noting it among the touched: the touched groups so far. */
static int tick(struct patches *p, int n, int g, int touched)
{
    if (g < 0)
        return touched;
    if (p->mark[g] != n) {
        p->mark[g] = n;
        p->held[g] = 0;
        p->touched[touched++] = g;
    }
    p->held[g]++;
    return touched;
}

static double gap(double a, double b)
{
    return a > b ? a - b : b - a;
}

/* The spread figure of quilt over the patches. */
static double worstof(struct patches *p, const int *quilt)
{
    int c, n, i, cells, touched;
    double worst = 0;

    for (c = 0; c < p->l.size; c++) {
        if ((n = p->centre[c]) < 0)
            continue;
        cells = around(&p->l, c, p->near);
        p->near[cells++] = c;
        for (touched = 0, i = 0; i < cells; i++) {
            touched = tick(p, n, p->own[quilt[p->near[i]]], touched);
            touched = tick(p, n, p->kin[quilt[p->near[i]]], touched);
        }
        for (i = 0; i < touched; i++)
            if (gap((double)p->held[p->touched[i]], p->share[p->touched[i]]) > worst)
                worst = gap((double)p->held[p->touched[i]], p->share[p->touched[i]]);
        /* the largest share of a group that the patch lacks */
        for (i = 0; i < p->groups && p->mark[p->rank[i]] == n; i++)
            ;
        if (i < p->groups && p->share[p->rank[i]] > worst)
            worst = p->share[p->rank[i]];
    }
    return worst;
}

int spreadfigure(const int *quilt, int patterns, int size, int width, const struct rules *r, int radius,
                 double *worst)
{
    struct rules holes;
    struct classes k;
    struct patches p;
    signed char *placed = (signed char *)calloc((size_t)(size > 0 ? size : 1), (size_t)1);
    int *blocks = allocate((wide)patterns), c, found = -1;

    if (radius < 1 || radius > SPREADMOST) {
        free(placed);
        free(blocks);
        return -1;
    }
    holes.distance = 1;
    holes.family = r != NULL ? r->family : NULL;
    holes.placed = placed;
    holes.layout = r != NULL ? r->layout : SQUARE;
    holes.spread = 0;
    holes.twins = NULL;
    holes.group = NULL;
    if (placed != NULL && blocks != NULL && width > 0) {
        for (c = 0; c < size; c++)
            placed[c] = quilt[c] == HOLE;
        tallypieces(quilt, size, blocks);
        if (classesof(&k, quilt, blocks, patterns, size, width, &holes)) {
            if (patchesof(&p, &k, blocks, radius)) {
                found = p.n > 0;
                *worst = found ? worstof(&p, quilt) : 0;
                patchesfree(&p);
            }
            classesfree(&k);
        }
    } else if (placed != NULL && blocks != NULL) {
        found = 0;
    }
    free(blocks);
    free(placed);
    return found;
}

/* The evening out, which works level by level: the figure's target is lowered to the next gap
   that some count can make, and swaps that make no patch worse bring every count within it; where
   the swaps run out first, the plan of the last target met stands. A count beyond the target costs
   1 and its excess, and a count within it nothing, so that the swaps roam freely among plans that
   meet it as far as they do. */
struct evening {
    struct patches *p;
    int *quilt, *grid, *cells, *wrong, *best;
    int *ball, *balls;          /* per cell: the cells within the radius, itself first, at ball[c] in
                                   balls, up to ball[c + 1] */
    int *stamp, stamps;         /* per cell: the last swap that marked it near the other cell */
    const struct classes *k;
    struct draws d;
    int frees, wrongs;
    wide over;                  /* counts beyond the target */
    double target;
    signed char *beyond;        /* per group and count from 0 to m: whether it lies beyond */
};

static double costof(struct evening *e, int count, double share)
{
    double d = gap((double)count, share);

    return d > e->target + SPREADEVEN ? 1 + d - e->target : 0;
}

/* The counts per patch and group: 1, or 0 where they take too much room. */
static int countsof(struct patches *p, const int *quilt)
{
    int c, n, i, cells, q;

    if ((wide)p->n * p->groups > SPREADROOM)
        return 0;
    p->count = allocate((wide)p->n * p->groups);
    p->cost = (double *)malloc((size_t)p->groups * (size_t)(p->m + 1) * sizeof(double));
    if (p->count == NULL || p->cost == NULL)
        return 0;
    for (c = 0; c < p->l.size; c++) {
        if ((n = p->centre[c]) < 0)
            continue;
        cells = around(&p->l, c, p->near);
        p->near[cells++] = c;
        for (i = 0; i < cells; i++) {
            q = quilt[p->near[i]];
            p->count[(wide)n * p->groups + p->own[q]]++;
            if (p->kin[q] >= 0)
                p->count[(wide)n * p->groups + p->kin[q]]++;
        }
    }
    return 1;
}

/* Sets the target, the costs and the flags beyond it, and counts the counts beyond it. */
static void aim(struct evening *e, double target)
{
    struct patches *p = e->p;
    int g, i;
    wide n;

    e->target = target;
    for (g = 0; g < p->groups; g++)
        for (i = 0; i <= p->m; i++) {
            p->cost[g * (p->m + 1) + i] = costof(e, i, p->share[g]);
            e->beyond[g * (p->m + 1) + i] = gap((double)i, p->share[g]) > target + SPREADEVEN;
        }
    for (e->over = 0, n = 0; n < (wide)p->n * p->groups; n++)
        e->over += e->beyond[n % p->groups * (p->m + 1) + p->count[n]];
}

/* The largest gap that a count makes below level, or -1 where none does. */
static double below(const struct patches *p, double level)
{
    int g, i;
    double next = -1;

    for (g = 0; g < p->groups; g++)
        for (i = 0; i <= p->m; i++)
            if (gap((double)i, p->share[g]) < level - SPREADEVEN && gap((double)i, p->share[g]) > next)
                next = gap((double)i, p->share[g]);
    return next;
}

/* The figure from the counts. */
static double counted(const struct patches *p)
{
    wide n;
    double worst = 0;

    for (n = 0; n < (wide)p->n * p->groups; n++)
        if (gap((double)p->count[n], p->share[n % p->groups]) > worst)
            worst = gap((double)p->count[n], p->share[n % p->groups]);
    return worst;
}

/* Group g's count in patch n changed by step: the change in cost, or where apply is set, none,
   the count changed. */
static double shift(struct evening *e, int n, int g, int step, int apply)
{
    struct patches *p = e->p;
    int *count, at;

    if (g < 0)
        return 0;
    count = p->count + (wide)n * p->groups + g;
    at = g * (p->m + 1) + *count;
    if (!apply)
        return p->cost[at + step] - p->cost[at];
    e->over += e->beyond[at + step] - e->beyond[at];
    *count += step;
    return 0;
}

/* A block of pattern from gives way to one of pattern to in patch n: as shift. */
static double trade(struct evening *e, int n, int from, int to, int apply)
{
    struct patches *p = e->p;
    double change = shift(e, n, p->own[from], -1, apply) + shift(e, n, p->own[to], 1, apply);

    if (p->kin[from] != p->kin[to])
        change += shift(e, n, p->kin[from], -1, apply) + shift(e, n, p->kin[to], 1, apply);
    return change;
}

/* Marks the cells within the radius of cell c: the mark. */
static int markball(struct evening *e, int c)
{
    int i;

    e->stamps++;
    for (i = e->ball[c]; i < e->ball[c + 1]; i++)
        e->stamp[e->balls[i]] = e->stamps;
    return e->stamps;
}

/* The patches that hold cell i but not the cells marked with mark: pattern from gives way to
   pattern to in each, as shift. */
static double exchange(struct evening *e, int i, int mark, int from, int to, int apply)
{
    struct patches *p = e->p;
    int k, c;
    double change = 0;

    for (k = e->ball[i]; k < e->ball[i + 1]; k++) {
        c = e->balls[k];
        if (p->centre[c] >= 0 && e->stamp[c] != mark)
            change += trade(e, p->centre[c], from, to, apply);
    }
    return change;
}

/* What swapping the blocks of cells i and j does to the patches around them, as shift. */
static double swapcost(struct evening *e, int i, int j, int apply)
{
    int a = e->quilt[i], b = e->quilt[j];
    double change = exchange(e, i, markball(e, j), a, b, apply);

    return change + exchange(e, j, markball(e, i), b, a, apply);
}

/* Whether swapping the blocks of free cells i and j keeps every block of grid's classes clear of
   its class. */
static int clear(const int *grid, const struct classes *k, int i, int j)
{
    return grid[i] == grid[j]
        || (!nearby(&k->layout, grid, i, grid[j], j) && !nearby(&k->layout, grid, j, grid[i], i));
}

/* Swaps the blocks of free cells i and j where that keeps every rule and makes no patch worse. */
static void attempt(struct evening *e, int i, int j)
{
    int kept, *quilt = e->quilt;

    if (quilt[i] == quilt[j] || !clear(e->grid, e->k, i, j))
        return;
    if (swapcost(e, i, j, 0) > SPREADEVEN)
        return;
    swapcost(e, i, j, 1);
    kept = quilt[i];
    quilt[i] = quilt[j];
    quilt[j] = kept;
    kept = e->grid[i];
    e->grid[i] = e->grid[j];
    e->grid[j] = kept;
}

/* Whether pattern q counts in group g. */
static int among(const struct patches *p, int q, int g)
{
    return p->own[q] == g || p->kin[q] == g;
}

/* Lists up to SPREADWRONG counts beyond the target, as patch * groups + group, from a place drawn
   at random on. */
static void listwrong(struct evening *e)
{
    struct patches *p = e->p;
    wide all = (wide)p->n * p->groups, from = (wide)(drawn(&e->d, p->n) - 1) * p->groups, i, n;

    for (e->wrongs = 0, i = 0; i < all && e->wrongs < SPREADWRONG; i++) {
        n = (from + i) % all;
        if (e->beyond[n % p->groups * (p->m + 1) + p->count[n]])
            e->wrong[e->wrongs++] = (int)n;
    }
}

/* A free cell of patch n (around cell c) that holds group g, or where in is 0 one that does not;
   -1 where the draws find none. */
static int drawnear(struct evening *e, int c, int g, int in)
{
    int cells = e->ball[c + 1] - e->ball[c], k, x;

    for (k = 0; k < SPREADDRAWS; k++) {
        x = e->balls[e->ball[c] + drawn(&e->d, cells) - 1];
        if (placedin(&e->k->layout, x) == FREE && among(e->p, e->quilt[x], g) == in)
            return x;
    }
    return -1;
}

/* A free cell anywhere that holds group g, or where in is 0 one that does not; -1 where the draws
   find none. */
static int drawany(struct evening *e, int g, int in)
{
    int k, x;

    for (k = 0; k < SPREADDRAWS; k++) {
        x = e->cells[drawn(&e->d, e->frees) - 1];
        if (among(e->p, e->quilt[x], g) == in)
            return x;
    }
    return -1;
}

/* One swap aimed at a count beyond the target: a block of its group out of its patch where the
   patch holds too many, or one into it where too few, traded with a patch listed as wrong the other
   way for the same group where the draws find one, else with any cell. */
static void mend(struct evening *e)
{
    struct patches *p = e->p;
    int n = e->wrong[drawn(&e->d, e->wrongs) - 1], g = n % p->groups, many = p->count[n] > p->share[g], i, j, k, o;

    i = drawnear(e, p->cellof[n / p->groups], g, many);
    for (j = -1, k = 0; j < 0 && k < SPREADDRAWS; k++) {
        o = e->wrong[drawn(&e->d, e->wrongs) - 1];
        if (o % p->groups == g && (p->count[o] > p->share[g]) != many)
            j = drawnear(e, p->cellof[o / p->groups], g, !many);
    }
    if (j < 0)
        j = drawany(e, g, !many);
    if (i >= 0 && j >= 0)
        attempt(e, i, j);
}

/* Goes on for up to *tries swaps tried, half of them aimed, until no count lies beyond the
   target: whether none does. */
static int meet(struct evening *e, wide *tries)
{
    wide t;

    for (t = 0; e->over > 0 && *tries > 0; t++, (*tries)--) {
        if (t % e->frees == 0) {
            /* a look over every count costs as much as a swap per SPREADSCAN counts */
            listwrong(e);
            *tries -= (wide)e->p->n * e->p->groups / SPREADSCAN;
        }
        if (t % 2 == 0 && e->wrongs > 0)
            mend(e);
        else
            attempt(e, e->cells[drawn(&e->d, e->frees) - 1], e->cells[drawn(&e->d, e->frees) - 1]);
    }
    return e->over == 0;
}

/* Lowers the target from level to level while the swaps meet it, each level within its share of
   the tries; the quilt ends with the plan of the last target met. */
static void even(struct evening *e, wide tries)
{
    struct patches *p = e->p;
    int c;
    double level = counted(p);
    wide left, most = (wide)SPREADLEVEL * e->frees < SPREADFLOOR ? SPREADFLOOR : (wide)SPREADLEVEL * e->frees;

    for (c = 0; c < p->l.size; c++)
        e->best[c] = e->quilt[c];
    while ((level = below(p, level)) >= 0) {
        aim(e, level);
        tries -= 2 * (wide)p->n * p->groups / SPREADSCAN;
        left = tries < most ? tries : most;
        tries -= left;
        if (!meet(e, &left))
            break;
        tries += left;
        for (c = 0; c < p->l.size; c++)
            e->best[c] = e->quilt[c];
        /* the levels between the one met and the figure now need no swaps */
        level = counted(p);
    }
    for (c = 0; c < p->l.size; c++) {
        e->quilt[c] = e->best[c];
        if (e->quilt[c] != HOLE)
            e->grid[c] = e->k->of[e->quilt[c]];
    }
}

/* The cells within the radius of each cell, into e's balls: 1, or 0 without memory. */
static int ballsof(struct evening *e)
{
    struct patches *p = e->p;
    int c, n, size = p->l.size;

    e->balls = allocate((wide)size * p->m);
    if (e->balls == NULL)
        return 0;
    for (n = 0, c = 0; c < size; c++) {
        e->ball[c] = n;
        e->balls[n] = c;
        n += 1 + around(&p->l, c, e->balls + n + 1);
    }
    e->ball[size] = n;
    return 1;
}

void spreadunder(int *quilt, int *grid, const struct classes *k, int radius, wide tries)
{
    struct patches p;
    struct evening e;
    const struct layout *l = &k->layout;
    int *blocks = allocate((wide)k->patterns), found, c;

    if (blocks == NULL)
        return;
    tallypieces(quilt, l->size, blocks);
    found = patchesof(&p, k, blocks, radius);
    free(blocks);
    if (!found)
        return;
    e.p = &p;
    e.quilt = quilt;
    e.grid = grid;
    e.k = k;
    e.balls = NULL;
    e.cells = allocate(4 * (wide)l->size + 1 + SPREADWRONG);
    e.beyond = (signed char *)malloc((size_t)p.groups * (size_t)(p.m + 1));
    if (e.cells != NULL && e.beyond != NULL && p.n > 0 && countsof(&p, quilt)) {
        e.best = e.cells + l->size;
        e.stamp = e.best + l->size;
        e.ball = e.stamp + l->size;
        e.wrong = e.ball + l->size + 1;
        for (e.frees = 0, c = 0; c < l->size; c++) {
            e.stamp[c] = 0;
            if (placedin(l, c) == FREE)
                e.cells[e.frees++] = c;
        }
        e.stamps = 0;
        e.wrongs = 0;
        drawsfrom(&e.d);
        /* a swap costs as many counts as its patches hold blocks: larger patches, fewer tries */
        if (p.m > SPREADPATCH)
            tries = tries / p.m * SPREADPATCH;
        if (e.frees > 1 && ballsof(&e))
            even(&e, tries);
    }
    free(e.balls);
    free(e.beyond);
    free(e.cells);
    patchesfree(&p);
}

void patchwords(int layout, int radius, char *out)
{
    int at;

    if (layout == SQUARE || layout == ONPOINT) {
        at = putnumber(out, 0, (wide)(2 * radius + 1));
        at = put(out, at, " x ");
        at = putnumber(out, at, (wide)(2 * radius + 1));
        put(out, at, " blocks");
    } else {
        at = putnumber(out, 0, (wide)(3 * radius * (radius + 1) + 1));
        put(out, at, layout == HEXAGONS ? " hexagons" : " blocks");
    }
}

/* Appends "5 x 5 patch" on the square grid and on point, else "patch of 19 hexagons". */
static int putpatch(char *out, int at, int layout, int radius)
{
    char words[WHYSIZE];
    int i;

    patchwords(layout, radius, words);
    if (layout == SQUARE || layout == ONPOINT) {
        for (i = 0; words[i] != ' ' || words[i + 1] != 'b'; i++)
            ;
        words[i] = '\0';
        return put(out, put(out, at, words), " patch");
    }
    return put(out, put(out, at, "patch of "), words);
}

/* Appends worst to two decimals, without trailing zeros. */
static int putfigure(char *out, int at, double worst)
{
    /* no figure is larger than a patch's blocks; a larger one is cut so that it fits a wide */
    wide hundredths = (wide)((worst < SPREADLARGEST ? worst : SPREADLARGEST) * 100 + 0.5);

    at = putnumber(out, at, hundredths / 100);
    if (hundredths % 100 != 0) {
        at = put(out, at, ".");
        at = putnumber(out, at, hundredths % 100 / 10);
        if (hundredths % 10 != 0)
            at = putnumber(out, at, hundredths % 10);
    }
    return at;
}

void spreadline(int layout, int radius, int found, double worst, char *out)
{
    int at = put(out, 0, "Spread: ");

    if (!found) {
        at = put(out, at, "the quilt is too small for a whole ");
        putpatch(out, at, layout, radius);
        return;
    }
    at = put(out, at, "every ");
    at = putpatch(out, at, layout, radius);
    at = put(out, at, " holds each pattern's share to within ");
    at = putfigure(out, at, worst);
    put(out, at, worst >= 0.995 && worst < 1.005 ? " block" : " blocks");
}
