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

/* The patches of a quilt and what they count: each pattern with pieces is a group, and so is each
   family of two or more of them. */
struct patches {
    struct layout l;            /* the quilt's layout, its distance the patches' radius */
    int n, groups, m;           /* the patches, the groups, and the blocks of a patch */
    int *centre;                /* per cell: the index of the patch around it, or -1 */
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
static void groupsof(struct patches *p, const struct classes *k, const int *blocks)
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
    int c, most = k->patterns + k->n + 1, *at;

    layoutof(&p->l, l->kind, l->size, l->width, radius, l->cell);
    p->m = reach(&p->l) + 1;
    p->count = NULL;
    p->cost = NULL;
    p->centre = allocate((wide)l->size + 2 * (wide)k->patterns + 3 * (wide)most + 3 * (wide)p->m);
    p->share = (double *)calloc((size_t)most, sizeof(double));
    if (p->centre == NULL || p->share == NULL) {
        patchesfree(p);
        return 0;
    }
    at = p->centre + l->size;
    p->own = at;
    p->kin = p->own + k->patterns;
    p->rank = p->kin + k->patterns;
    p->mark = p->rank + most;
    p->held = p->mark + most;
    p->near = p->held + most;
    p->touched = p->near + p->m;
    groupsof(p, k, blocks);
    for (p->n = 0, c = 0; c < l->size; c++)
        p->centre[c] = given(l, c) != HOLE && around(&p->l, c, p->near) == p->m - 1 ? p->n++ : -1;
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
            if (gap(p->held[p->touched[i]], p->share[p->touched[i]]) > worst)
                worst = gap(p->held[p->touched[i]], p->share[p->touched[i]]);
        /* the largest share of a group that the patch lacks */
        for (i = 0; i < p->groups && p->mark[p->rank[i]] == n; i++)
            ;
        if (i < p->groups && p->share[p->rank[i]] > worst)
            worst = p->share[p->rank[i]];
    }
    return worst;
}

/* The pieces of each pattern in the grid, into blocks. */
static void tallied(const int *quilt, int size, int *blocks)
{
    int c;

    for (c = 0; c < size; c++)
        if (quilt[c] != HOLE)
            blocks[quilt[c]]++;
}

int spreadfigure(const int *quilt, int patterns, int size, int width, const struct rules *r, int radius,
                 double *worst)
{
    struct rules holes;
    struct classes k;
    struct patches p;
    signed char *pinned = (signed char *)calloc((size_t)(size > 0 ? size : 1), 1);
    int *blocks = allocate((wide)patterns), c, found = -1;

    holes.distance = 1;
    holes.family = r != NULL ? r->family : NULL;
    holes.pinned = pinned;
    holes.layout = r != NULL ? r->layout : SQUARE;
    holes.spread = 0;
    if (pinned != NULL && blocks != NULL && width > 0) {
        for (c = 0; c < size; c++)
            pinned[c] = quilt[c] == HOLE;
        tallied(quilt, size, blocks);
        if (classesof(&k, quilt, blocks, patterns, size, width, &holes)) {
            if (patchesof(&p, &k, blocks, radius)) {
                found = p.n > 0;
                *worst = found ? worstof(&p, quilt) : 0;
                patchesfree(&p);
            }
            classesfree(&k);
        }
    } else if (pinned != NULL && blocks != NULL) {
        found = 0;
    }
    free(blocks);
    free(pinned);
    return found;
}

/* The cost of count blocks of a group whose share is share: steep, so that the largest gaps go
   first, and the sum of the squares among gaps alike. */
static double costof(int count, double share)
{
    double d = gap(count, share), square = d * d;

    return square * square * square + square;
}

/* The counts per patch and group, and their costs: 1, or 0 where they take too much room. */
static int countsof(struct patches *p, const int *quilt)
{
    int c, n, i, g, cells;

    if ((wide)p->n * p->groups > SPREADROOM)
        return 0;
    p->count = allocate((wide)p->n * p->groups);
    p->cost = (double *)malloc((size_t)p->groups * (size_t)(p->m + 1) * sizeof(double));
    if (p->count == NULL || p->cost == NULL)
        return 0;
    for (g = 0; g < p->groups; g++)
        for (i = 0; i <= p->m; i++)
            p->cost[g * (p->m + 1) + i] = costof(i, p->share[g]);
    for (c = 0; c < p->l.size; c++) {
        if ((n = p->centre[c]) < 0)
            continue;
        cells = around(&p->l, c, p->near);
        p->near[cells++] = c;
        for (i = 0; i < cells; i++) {
            if (p->own[quilt[p->near[i]]] >= 0)
                p->count[n * p->groups + p->own[quilt[p->near[i]]]]++;
            if (p->kin[quilt[p->near[i]]] >= 0)
                p->count[n * p->groups + p->kin[quilt[p->near[i]]]]++;
        }
    }
    return 1;
}

/* Group g's count in patch n changed by step: the change in cost, or where apply is set, none,
   the count changed. */
static double shift(struct patches *p, int n, int g, int step, int apply)
{
    int *count;

    if (g < 0)
        return 0;
    count = p->count + (wide)n * p->groups + g;
    if (apply) {
        *count += step;
        return 0;
    }
    return p->cost[g * (p->m + 1) + *count + step] - p->cost[g * (p->m + 1) + *count];
}

/* A block of pattern from gives way to one of pattern to in patch n: as shift. */
static double trade(struct patches *p, int n, int from, int to, int apply)
{
    double change = shift(p, n, p->own[from], -1, apply) + shift(p, n, p->own[to], 1, apply);

    if (p->kin[from] != p->kin[to])
        change += shift(p, n, p->kin[from], -1, apply) + shift(p, n, p->kin[to], 1, apply);
    return change;
}

/* The patches that hold cell i but not cell j, whose cells around lie in ball (cells of them):
   pattern from gives way to pattern to in each, as shift. */
static double exchange(struct patches *p, const int *ball, int cells, int j, int from, int to, int apply)
{
    int i, e;
    double change = 0;

    for (i = 0; i < cells; i++) {
        e = ball[i];
        if (p->centre[e] >= 0 && e != j && !touch(&p->l, e, j))
            change += trade(p, p->centre[e], from, to, apply);
    }
    return change;
}

/* Whether swapping the blocks of free cells i and j keeps every block of grid's classes clear of
   its class. */
static int clear(const int *grid, const struct classes *k, int i, int j, int *near)
{
    return grid[i] == grid[j]
        || (alike(grid, &k->layout, i, grid[j], j, near) == 0 && alike(grid, &k->layout, j, grid[i], i, near) == 0);
}

void spreadunder(int *quilt, int *grid, const struct classes *k, int radius, wide tries)
{
    struct patches p;
    const struct layout *l = &k->layout;
    int *blocks = allocate((wide)k->patterns), *cells = NULL, *ball, *other, *near, frees = 0, found, c, i, j, n, m, kept;

    if (blocks == NULL)
        return;
    tallied(quilt, l->size, blocks);
    found = patchesof(&p, k, blocks, radius);
    free(blocks);
    if (!found)
        return;
    cells = allocate((wide)l->size + 2 * (wide)p.m + reach(l));
    if (cells == NULL) {
        patchesfree(&p);
        return;
    }
    ball = cells + l->size;
    other = ball + p.m;
    near = other + p.m;
    for (c = 0; c < l->size; c++)
        if (given(l, c) == FREE)
            cells[frees++] = c;
    if (p.n > 0 && frees > 1 && countsof(&p, quilt))
        for (; tries > 0; tries--) {
            i = cells[rnd(frees) - 1];
            j = cells[rnd(frees) - 1];
            if (quilt[i] == quilt[j] || !clear(grid, k, i, j, near))
                continue;
            n = around(&p.l, i, ball);
            ball[n++] = i;
            m = around(&p.l, j, other);
            other[m++] = j;
            if (exchange(&p, ball, n, j, quilt[i], quilt[j], 0) + exchange(&p, other, m, i, quilt[j], quilt[i], 0)
                > SPREADEVEN)
                continue;
            exchange(&p, ball, n, j, quilt[i], quilt[j], 1);
            exchange(&p, other, m, i, quilt[j], quilt[i], 1);
            kept = quilt[i];
            quilt[i] = quilt[j];
            quilt[j] = kept;
            kept = grid[i];
            grid[i] = grid[j];
            grid[j] = kept;
        }
    patchesfree(&p);
    free(cells);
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
    wide hundredths = (wide)(worst * 100 + 0.5);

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
    put(out, at, (wide)(worst * 100 + 0.5) == 100 ? " block" : " blocks");
}
