/* scatter.c: the first stage under the quilter's rules. Each block that lies too close to one of
   its class trades places with the best of a few free cells drawn at random, the one that leaves
   the fewest such pairs, until none is left or the swaps run out. */
#include "grid.h"
#include "scatter.h"

/* The free cells drawn for each clashing block. */
#define DRAWS 8

/* The state of the first stage: per cell the blocks of its class near it (clash), the free
   cells, and the clashing free cells as a set, with each one's place in it (-1 outside). */
struct scatter {
    int *grid;
    const struct layout *l;
    int *clash, *free, *set, *place, *near;
    int frees, clashing;
};

int alike(const int *grid, const struct layout *l, int c, int v, int skip, int *near)
{
    int n = around(l, c, near), i, same = 0;

    for (i = 0; i < n; i++)
        same += near[i] != skip && grid[near[i]] == v;
    return same;
}

/* Puts free cell c into the set of clashing cells or takes it out, as its clash says. */
static void mark(struct scatter *s, int c)
{
    int last;

    if (placedin(s->l, c) != FREE)
        return;
    if (s->clash[c] > 0 && s->place[c] < 0) {
        s->place[c] = s->clashing;
        s->set[s->clashing++] = c;
    } else if (s->clash[c] == 0 && s->place[c] >= 0) {
        last = s->set[--s->clashing];
        s->set[s->place[c]] = last;
        s->place[last] = s->place[c];
        s->place[c] = -1;
    }
}

/* Adds (step 1) or takes away (step -1) the pairs that cell c's block makes with its class. */
static void count(struct scatter *s, int c, int step)
{
    int n = around(s->l, c, s->near), i, e;

    for (i = 0; i < n; i++) {
        e = s->near[i];
        if (s->grid[e] == s->grid[c]) {
            s->clash[e] += step;
            s->clash[c] += step;
            mark(s, e);
        }
    }
    mark(s, c);
}

/* Swaps the blocks of cells i and r and brings the clashes up to date. */
static void trade(struct scatter *s, int i, int r)
{
    int kept;

    count(s, i, -1);
    kept = s->grid[i];
    s->grid[i] = FREE;
    count(s, r, -1);
    s->grid[i] = s->grid[r];
    s->grid[r] = kept;
    count(s, i, 1);
    count(s, r, 1);
}

/* How many more pairs of a class a swap of cells i and r would leave: negative for fewer. */
static int gain(struct scatter *s, int i, int r)
{
    int a = s->grid[i], b = s->grid[r];

    if (a == b)
        return 0;
    return alike(s->grid, s->l, i, b, r, s->near) + alike(s->grid, s->l, r, a, i, s->near) - s->clash[i] - s->clash[r];
}

wide scatter(int *grid, const struct layout *l, wide bound)
{
    struct scatter s;
    int c, i, r, best, k, g, least;
    wide swaps;

    s.grid = grid;
    s.l = l;
    s.clash = allocate((wide)4 * l->size + reach(l));
    if (s.clash == NULL)
        return -2;
    s.free = s.clash + l->size;
    s.set = s.free + l->size;
    s.place = s.set + l->size;
    s.near = s.place + l->size;
    s.frees = s.clashing = 0;
    for (c = 0; c < l->size; c++) {
        s.place[c] = -1;
        if (placedin(l, c) == FREE)
            s.free[s.frees++] = c;
    }
    for (c = 0; c < l->size; c++)
        if (grid[c] != HOLE) {
            s.clash[c] = alike(grid, l, c, grid[c], -1, s.near);
            mark(&s, c);
        }
    for (swaps = 0; s.clashing > 0 && swaps < bound; swaps++) {
        i = s.set[rnd(s.clashing) - 1];
        for (best = -1, least = 0, k = 0; k < DRAWS; k++) {
            r = s.free[rnd(s.frees) - 1];
            g = gain(&s, i, r);
            if (best < 0 || g < least) {
                best = r;
                least = g;
            }
        }
        trade(&s, i, best);
    }
    free(s.clash);
    return s.clashing > 0 ? -1 : swaps;
}

/* xorshift on 32 bits: x must never be 0 */
void drawsfrom(struct draws *d)
{
    d->x = ((((unsigned long)rand() << 16) ^ (unsigned long)rand()) & 0xffffffffUL) | 1UL;
}

int drawn(struct draws *d, int max)
{
    unsigned long x = d->x;

    x ^= (x << 13) & 0xffffffffUL;
    x ^= x >> 17;
    x ^= (x << 5) & 0xffffffffUL;
    d->x = x;
    /* the top 24 bits scaled to max, as rnd scales a fraction; past 2^24, all 32 of them, so that
       every cell can be drawn */
    if ((wide)max <= (wide)1 << 24)
        return (int)(((wide)(x >> 8) * max) >> 24) + 1;
    return (int)(((wide)x * max) >> 32) + 1;
}

wide mixunder(int *grid, const struct layout *l, wide moves, wide tries)
{
    struct draws d;
    int *cells = allocate((wide)l->size), frees = 0, c, i, r, kept;
    wide made = 0;

    if (cells == NULL)
        return 0;
    drawsfrom(&d);
    for (c = 0; c < l->size; c++)
        if (placedin(l, c) == FREE)
            cells[frees++] = c;
    for (; frees > 1 && made < moves && tries > 0; tries--) {
        i = cells[drawn(&d, frees) - 1];
        r = cells[drawn(&d, frees) - 1];
        if (grid[i] == grid[r] || nearby(l, grid, i, grid[r], r) || nearby(l, grid, r, grid[i], i))
            continue;
        kept = grid[i];
        grid[i] = grid[r];
        grid[r] = kept;
        made++;
    }
    free(cells);
    return made;
}

int pourunder(int *grid, const struct layout *l, const int *count, int classes)
{
    int lattices = latticesof(l), *left = allocate((wide)classes + 3 * (wide)lattices + l->size + 1);
    int *order, *room, *start, *cells, c, j, best, k, kept, i;

    if (left == NULL)
        return 0;
    order = left + classes;
    room = order + lattices;
    start = room + lattices;
    cells = start + lattices + 1;
    for (j = 0; j < classes; j++)
        left[j] = count[j];
    for (k = 0; k <= lattices; k++)
        start[k] = 0;
    for (c = 0; c < l->size; c++) {
        if (placedin(l, c) >= 0)
            left[placedin(l, c)]--;
        if (placedin(l, c) == FREE)
            start[latticeof(l, c) + 1]++;
    }
    /* the free cells by lattice, each lattice's in index order */
    for (k = 0; k < lattices; k++) {
        room[k] = start[k + 1];
        start[k + 1] += start[k];
    }
    for (c = 0; c < l->size; c++)
        if (placedin(l, c) == FREE)
            cells[start[latticeof(l, c)]++] = c;
    for (k = lattices; k > 0; k--)
        start[k] = start[k - 1];
    start[0] = 0;
    /* the lattices in a random order, then the largest first, so that the classes with the most
       blocks, which may need a lattice each, get the largest */
    for (k = 0; k < lattices; k++) {
        j = rnd(k + 1) - 1;
        order[k] = order[j];
        order[j] = k;
    }
    for (k = 1; k < lattices; k++)
        for (j = k; j > 0 && room[order[j]] > room[order[j - 1]]; j--) {
            kept = order[j];
            order[j] = order[j - 1];
            order[j - 1] = kept;
        }
    for (best = 0, k = 0; k < lattices; k++)
        for (i = start[order[k]]; i < start[order[k]] + room[order[k]]; i++) {
            /* the class with the most blocks left, until it has none */
            if (left[best] == 0)
                for (j = 0; j < classes; j++)
                    if (left[j] > left[best])
                        best = j;
            grid[cells[i]] = best;
            left[best]--;
        }
    free(left);
    return 1;
}
