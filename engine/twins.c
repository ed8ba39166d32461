/* twins.c: descriptions in which patterns keep rules of their own. A pattern's twins lie more than
   its own distance apart, or at distance 0 may touch, in groups of at most so many blocks joined by
   seams; two patterns of one family keep the quilt's distance. Such rules are no classes' (a
   family no longer acts as one pattern), so these stages arrange patterns:
   - a first stage of swaps: each block that breaks its rule trades places with the best of a few
     blocks drawn at random, weighed by the twins too close and the blocks past its group's size;
   - where it leaves blocks breaking their rules, a dense start: the crowded patterns laid by
     sweeps along rows, columns, diagonals and steeper lines, and the first stage again from it;
   - where that leaves blocks breaking their rules, a learning search over "cell c holds pattern
     p" on the solver's core, which propagates the rules itself: one pattern a cell, no twin
     within the pattern's distance, no kin within the quilt's, each pattern's count both ways, and
     for a pattern with groups, no connected set of K + 1 cells all of it (a cell is ruled out as
     soon as it would join groups past K, which is unit propagation over every such set). It
     starts from the first stage's grid and ends for certain;
   - a walk of random swaps that keep every rule mixes the plan. */
#include "classes.h"
#include "grid.h"
#include "scatter.h"
#include "solver.h"
#include "twins.h"

/* The first stage: swaps tried per free block, at least FIRSTFLOOR, each weighing CANDIDATES
   blocks drawn at random. The walk that mixes a plan: OWNMIXMOVES swaps made per block, or MIXTRIES
   tried per block and MIXCAP at most. The learning search: steps between looks at nothing (it
   runs for LEARNSTEP steps a block times the Luby sequence, between runs of the first stage; TRYSTEP
   and FIRSTLATER tries a block from the first run on where the runs are counted, as a hint's
   are), and the room it takes for learned clauses at least and at most, in ints. */
#define FIRSTSWAPS 100
#define FIRSTFLOOR 2000L
#define FIRSTLATER 4
#define CANDIDATES 32
#define TENURE 8
#define CROWDED 500
#define OWNMIXMOVES 20
#define MIXTRIES 2000
#define MIXCAP ((wide)1 << 22)
#define LEARNSTEP 1024
#define TRYSTEP 64
#define ARENALEAST ((wide)1 << 14)
#define ARENAMOST ((wide)1 << 22)
#define COUNTERROOM ((wide)1 << 18)

/* The most blocks that joined counts past: twice the largest group, and the cell itself. */
#define JOINMOST (2 * GROUPMOST + 2)

int twinsof(const struct rules *r, int p)
{
    return r->twins == NULL || r->twins[p] == TWINSQUILT ? r->distance : r->twins[p];
}

int groupcap(const struct rules *r, int p)
{
    return r->group == NULL || twinsof(r, p) != 0 ? 0 : r->group[p];
}

int ownrules(const int *blocks, int patterns, const struct rules *r)
{
    int p;

    for (p = 0; r != NULL && p < patterns; p++)
        if (blocks[p] > 0 && (twinsof(r, p) != r->distance || groupcap(r, p) > 0))
            return 1;
    return 0;
}

/* The cells joined to cell c through cells for which in(context, e) holds, c first and then in
   the order found, so that every prefix is joined too, up to limit: their number. */
static int gather(const struct layout *l, int c, int limit, int (*in)(const void *, int), const void *context,
                  int *set)
{
    int n = 1, i, k, m, j, e, seam[6];

    set[0] = c;
    for (i = 0; i < n && n < limit; i++)
        for (m = seamsof(l, set[i], seam), k = 0; k < m && n < limit; k++) {
            e = seam[k];
            for (j = 0; j < n && set[j] != e; j++)
                ;
            if (j == n && in(context, e))
                set[n++] = e;
        }
    return n;
}

/* What gather asks of a grid: whether cell e holds the pattern looked for. */
struct holding {
    const int *grid;
    int p;
};

static int holds(const void *context, int e)
{
    const struct holding *h = (const struct holding *)context;

    return h->grid[e] == h->p;
}

int joined(const struct layout *l, const int *grid, int c, int p, int limit)
{
    struct holding h;
    int set[JOINMOST];

    h.grid = grid;
    h.p = p;
    return gather(l, c, limit < JOINMOST ? limit : JOINMOST, holds, &h, set);
}

/* ---- the rules on a grid ---- */

/* The setting at every distance that the rules use, and room for the cells around one. */
struct own {
    const struct rules *r;
    struct layout at[DISTANCEMOST + 1];
    int reach, *near;
};

/* 1, or 0 without memory; release near with free. */
static int ownof(struct own *o, int size, int width, const int *cell, const struct rules *r)
{
    int d;

    o->r = r;
    for (d = 0; d <= DISTANCEMOST; d++)
        layoutof(&o->at[d], r->layout, size, width, d > 0 ? d : 1, cell);
    o->reach = reach(&o->at[DISTANCEMOST]);
    o->near = allocate((wide)o->reach);
    return o->near != NULL;
}

/* The twins of cell c's block within its distance, and the blocks of other patterns of its family
   within the quilt's: their number, or where all is 0, 1 at the first. */
static int crowding(const struct own *o, const int *grid, int c, int all, int *kin)
{
    const struct rules *r = o->r;
    int p = grid[c], d = twinsof(r, p), f = familyof(r, p), n, i, e, found = 0;

    *kin = 0;
    if (d > 0) {
        if (!all && nearby(&o->at[d], grid, c, p, -1))
            return 1;
        for (n = all ? around(&o->at[d], c, o->near) : 0, i = 0; i < n; i++)
            found += grid[o->near[i]] == p;
    }
    for (n = f != 0 ? around(&o->at[r->distance], c, o->near) : 0, i = 0; i < n && (all || *kin == 0); i++) {
        e = o->near[i];
        *kin += grid[e] >= 0 && grid[e] != p && familyof(r, grid[e]) == f;
    }
    return found + *kin;
}

/* How far cell c's block is from its rules: its blocks too close, and the blocks by which its
   group is too large. */
static int weight(const struct own *o, const int *grid, int c)
{
    int kin, k = groupcap(o->r, grid[c]), w = crowding(o, grid, c, 1, &kin), g;

    if (k > 0 && (g = joined(&o->at[1], grid, c, grid[c], 2 * k + 1)) > k)
        w += g - k;
    return w;
}

/* Whether cell c's block keeps its rules. */
static int keeps(const struct own *o, const int *grid, int c)
{
    int kin, k = groupcap(o->r, grid[c]);

    return crowding(o, grid, c, 0, &kin) == 0 && (k == 0 || joined(&o->at[1], grid, c, grid[c], k + 1) <= k);
}

int ownmarks(const int *grid, int size, int width, const struct rules *r, signed char *marks)
{
    struct own o;
    int kin, k, c, marked = 0;

    if (!ownof(&o, size, width, NULL, r))
        return -1;
    for (c = 0; c < size; c++) {
        marks[c] = 0;
        if (grid[c] == HOLE)
            continue;
        k = groupcap(r, grid[c]);
        if (crowding(&o, grid, c, 1, &kin) > kin)
            marks[c] |= TWINNEAR;
        if (kin > 0)
            marks[c] |= KINNEAR;
        if (k > 0 && joined(&o.at[1], grid, c, grid[c], k + 1) > k)
            marks[c] |= OVERGROUP;
        marked += marks[c] != 0;
    }
    free(o.near);
    return marked;
}

/* ---- the first stage ---- */

static void exchange(int *grid, int a, int b)
{
    int kept = grid[a];

    grid[a] = grid[b];
    grid[b] = kept;
}

/* The farthest that a swap can change whether a block keeps its rules. */
static int influence(const struct rules *r, int patterns)
{
    int p, most = r->distance;

    for (p = 0; p < patterns; p++) {
        most = twinsof(r, p) > most ? twinsof(r, p) : most;
        most = groupcap(r, p) > most ? groupcap(r, p) : most;
    }
    return most < DISTANCEMOST ? most : DISTANCEMOST;
}

/* Suspects: the free cells whose blocks may break their rules, each listed once. */
struct suspects {
    int *list, n;
    signed char *in;
};

static void suspect(struct suspects *u, const struct layout *l, int c)
{
    if (placedin(l, c) == FREE && !u->in[c]) {
        u->in[c] = 1;
        u->list[u->n++] = c;
    }
}

/* Swaps the free blocks of grid, nfree of them in free, for at most budget tries: 1 when every
   block keeps its rules, 0 when some does not, -1 without memory. Each try takes a block that may
   break its rules and, where it does, the best swap of it with CANDIDATES blocks drawn at random,
   even a worse one, so that the walk goes on out of a local best; the two blocks then stay put for
   a while (TENURE steps and up to as many more), so that it does not circle back. */
static int firststage(const struct own *o, int *grid, const int *free_, int nfree, int patterns, wide budget,
                      struct draws *dr)
{
    const struct layout *l = &o->at[1];
    struct layout wide_ = o->at[influence(o->r, patterns)];
    struct suspects u;
    int *near = allocate((wide)reach(&wide_)), i, t, c, e, best, w, cost, least, n, m, settled;
    wide tries, *until = (wide *)calloc((size_t)l->size + 1, sizeof(wide));

    u.list = allocate((wide)l->size);
    u.in = (signed char *)calloc((size_t)l->size + 1, (size_t)1);
    if (near == NULL || u.list == NULL || u.in == NULL || until == NULL) {
        free(near);
        free(u.list);
        free(u.in);
        free(until);
        return -1;
    }
    for (u.n = 0, i = 0; i < nfree; i++)
        suspect(&u, l, free_[i]);
    for (tries = 0; u.n > 0 && tries < budget; tries++) {
        i = drawn(dr, u.n) - 1;
        c = u.list[i];
        u.list[i] = u.list[--u.n];
        u.in[c] = 0;
        if ((w = weight(o, grid, c)) == 0)
            continue;
        for (best = -1, least = 0, t = 0; t < CANDIDATES; t++) {
            e = free_[drawn(dr, nfree) - 1];
            if (grid[e] == grid[c] || until[e] > tries)
                continue;
            cost = -w - weight(o, grid, e);
            exchange(grid, c, e);
            cost += weight(o, grid, c) + weight(o, grid, e);
            exchange(grid, c, e);
            if (best < 0 || cost < least) {
                best = e;
                least = cost;
            }
        }
        if (best >= 0 && (until[c] <= tries || least < 0)) {
            exchange(grid, c, best);
            until[c] = until[best] = tries + TENURE + drawn(dr, TENURE);
            for (m = around(&wide_, best, near), n = 0; n < m; n++)
                suspect(&u, l, near[n]);
            for (m = around(&wide_, c, near), n = 0; n < m; n++)
                suspect(&u, l, near[n]);
            suspect(&u, l, best);
        }
        suspect(&u, l, c);
    }
    for (settled = 1, c = 0; c < l->size && settled; c++)
        settled = grid[c] == HOLE || keeps(o, grid, c);
    free(near);
    free(u.list);
    free(u.in);
    free(until);
    return settled;
}

/* ---- a dense start ---- */

/* The slopes of the lines along which a dense start sweeps: cells by rows down times a and
   columns across times b, the rows, the columns, the diagonals and the steeper lines that the
   close packings of rules at larger distances follow. */
static const signed char slopes[][2] = {
    {1, 0}, {0, 1}, {1, 1}, {1, -1}, {1, 2}, {2, 1}, {1, -2}, {2, -1}, {2, 3}, {3, 2}, {2, -3}, {3, -2}
};

#define SLOPES ((int)(sizeof slopes / sizeof slopes[0]))

/* The cells of the layout along the lines of slope k, each line in index order: into cells,
   all of them; spare has room for the lines, 3 (height + width) ints. */
static void ordered(const struct layout *l, int k, int *cells, int *spare)
{
    int a = slopes[k][0], b = slopes[k][1], w = l->width, lines, low, c, key;

    low = b < 0 ? b * (w - 1) : 0;
    lines = a * (l->height - 1) + (b < 0 ? -b : b) * (w - 1) + 2;
    for (key = 0; key < lines; key++)
        spare[key] = 0;
    for (c = 0; c < l->size; c++)
        spare[a * (c / w) + b * (c % w) - low + 1]++;
    for (key = 1; key < lines; key++)
        spare[key] += spare[key - 1];
    for (c = 0; c < l->size; c++)
        cells[spare[a * (c / w) + b * (c % w) - low]++] = c;
}

/* Gives pattern p each cell of order, n cells taken forward or backward, that is free and still
   empty (HOLE in grid) where the block keeps its rules, up to most blocks: the cells given, in
   taken, and their number. The grid is left as it was. */
static int sweep(const struct own *o, int *grid, const int *order, int n, int backward, int p, int most,
                 int *taken)
{
    const struct layout *l = &o->at[1];
    int i, c, m = 0;

    for (i = 0; i < n && m < most; i++) {
        c = order[backward ? n - 1 - i : i];
        if (placedin(l, c) != FREE || grid[c] != HOLE)
            continue;
        grid[c] = p;
        if (keeps(o, grid, c))
            taken[m++] = c;
        else
            grid[c] = HOLE;
    }
    for (i = 0; i < m; i++)
        grid[taken[i]] = HOLE;
    return m;
}

/* Lays the free blocks of the patterns that keep a rule, the most crowded first, each where a
   sweep in one of the orders fits the most of them, those past its count left out at random; and
   then the rest of the blocks at random into the cells left. Near the most blocks that a rule
   allows, the sweeps find the close packings that swaps drawn at random seldom reach, and a
   block left out breaks no rule. 1, or -1 without memory. */
static int densestart(const struct own *o, int *grid, const int *free_, int nfree, int patterns, struct draws *dr)
{
    const struct layout *l = &o->at[1];
    int *need = allocate((wide)2 * patterns), *order = allocate((wide)l->size + 3 * ((wide)l->height + l->width));
    int *taken = allocate((wide)3 * nfree);
    int *crowding, *best, *left, p, q, k, m, i, most, ways, made;

    if (need == NULL || order == NULL || taken == NULL) {
        free(need);
        free(order);
        free(taken);
        return -1;
    }
    crowding = need + patterns;
    best = taken + nfree;
    left = best + nfree;
    for (p = 0; p < 2 * patterns; p++)
        need[p] = 0;
    for (i = 0; i < nfree; i++) {
        need[grid[free_[i]]]++;
        left[i] = grid[free_[i]];
        grid[free_[i]] = HOLE;
    }
    /* the crowding of a pattern: its blocks in thousandths of what one sweep fits; the patterns
       crowded to CROWDED or more are swept, the most crowded first */
    ordered(l, 0, order, order + l->size);
    for (p = 0; p < patterns; p++)
        if (need[p] > 0 && (twinsof(o->r, p) > 0 || groupcap(o->r, p) > 0))
            crowding[p] = (int)((wide)1000 * need[p] / (sweep(o, grid, order, l->size, 0, p, nfree, taken) + 1));
    for (p = 0; p < patterns; p++)
        crowding[p] = crowding[p] >= CROWDED ? crowding[p] : 0;
    for (;;) {
        for (q = -1, p = 0; p < patterns; p++)
            q = crowding[p] > 0 && (q < 0 || crowding[p] > crowding[q]) ? p : q;
        if (q < 0)
            break;
        crowding[q] = 0;
        for (most = 0, ways = 0; ways < 2 * SLOPES; ways++) {
            ordered(l, ways / 2, order, order + l->size);
            if ((m = sweep(o, grid, order, l->size, ways % 2, q, nfree, taken)) > most) {
                most = m;
                for (i = 0; i < m; i++)
                    best[i] = taken[i];
            }
        }
        for (made = 0; made < need[q] && made < most; made++) {
            k = made + drawn(dr, most - made) - 1;
            grid[best[k]] = q;
            best[k] = best[made];
        }
        need[q] -= made;
    }
    for (m = 0, p = 0; p < patterns; p++)
        for (k = 0; k < need[p]; k++)
            left[m++] = p;
    for (i = m - 1; i > 0; i--) {
        k = drawn(dr, i + 1) - 1;
        p = left[i];
        left[i] = left[k];
        left[k] = p;
    }
    for (k = 0, i = 0; i < nfree; i++)
        if (grid[free_[i]] == HOLE)
            grid[free_[i]] = left[k++];
    free(need);
    free(order);
    free(taken);
    return 1;
}

/* The first stage again from a dense start, for at most budget tries: as firststage, the grid
   and the draws put back as they were where blocks still break their rules, so that the search
   then goes on as it would have without it. */
static int densely(const struct own *o, int *grid, const int *free_, int nfree, int patterns, wide budget,
                   const struct draws *dr)
{
    int *kept = allocate((wide)nfree), i, found;
    struct draws own = *dr;

    if (kept == NULL)
        return -1;
    for (i = 0; i < nfree; i++)
        kept[i] = grid[free_[i]];
    if ((found = densestart(o, grid, free_, nfree, patterns, &own)) > 0)
        found = firststage(o, grid, free_, nfree, patterns, budget, &own);
    for (i = 0; found == 0 && i < nfree; i++)
        grid[free_[i]] = kept[i];
    free(kept);
    return found;
}

/* ---- the learning search ---- */

/* The encoding: variable c * P + j is "cell c holds the j-th pattern with pieces". A reason of the
   solver is NIL, a clause, or -2 - code, for a code: below 2 V a literal that implied this one
   alone; then a cell whose last pattern this is; then a cell and pattern (a variable) that would
   join groups past their size; then a pattern whose count is full, and one that needs all its
   cells left. */
struct ownlearn {
    struct solver s;            /* the core, first: its hooks are given the record itself */
    const struct own *o;
    int size, P, cells, vars;
    int *pat, *count;           /* per j: its pattern and its pieces */
    int *encoded;               /* per j: its counts written as counters (see counters), which
                                   then propagate them with short reasons in place of the natives */
    int *ntrue, *nfalse;        /* per j: cells that hold it, and cells that do not */
    int *done;                  /* per j: bit 1 once its full count has ruled out its other cells,
                                   bit 2 once its cells left have been given it, until the count
                                   falls back */
    int *cellfree;              /* per cell: patterns still open to it */
    void *memory;
};

#define X(L, c, j) (2 * ((c) * (L)->P + (j)))

static int ishole(const struct ownlearn *L, int c)
{
    return placedin(&L->o->at[1], c) == HOLE;
}

static int codeofcell(const struct ownlearn *L, int c)
{
    return -2 - (2 * L->vars + c);
}

static int codeofgroup(const struct ownlearn *L, int v)
{
    return -2 - (2 * L->vars + L->size + v);
}

static int codeofcount(const struct ownlearn *L, int j, int low)
{
    return -2 - (3 * L->vars + L->size + 2 * j + low);
}

static void tally(void *owner, int lit, int step)
{
    struct ownlearn *L = (struct ownlearn *)owner;
    int v = lit >> 1, c = v / L->P, j = v % L->P;

    if (v >= L->vars || ishole(L, c))
        return;
    if (lit & 1) {
        L->cellfree[c] += step;
        if ((L->nfalse[j] -= step) < L->cells - L->count[j])
            L->done[j] &= ~2;
    } else if ((L->ntrue[j] -= step) < L->count[j])
        L->done[j] &= ~1;
}

/* What gather asks of the search: whether cell e holds pattern j, set before trail place limit. */
struct setting {
    const struct ownlearn *L;
    int j, limit;
};

static int sethere(const void *context, int e)
{
    const struct setting *t = (const struct setting *)context;
    int v = e * t->L->P + t->j;

    return t->L->s.value[v] > 0 && t->L->s.place[v] < t->limit;
}

/* The cells joined to cell c by cells that hold pattern j, set before place limit, up to limit. */
static int group(const struct ownlearn *L, int c, int j, int limit, int place, int *set)
{
    struct setting t;

    t.L = L;
    t.j = j;
    t.limit = place;
    return gather(&L->o->at[1], c, limit, sethere, &t, set);
}

/* Writes into out the literals of pattern j's cells that are set before place limit, holding
   (want the negations) or not (their positive literals), up to n of them: their number. */
static int settled(const struct ownlearn *L, int j, int holding, int limit, int n, int *out)
{
    int c, m = 0, v;

    for (c = 0; c < L->size && m < n; c++) {
        v = c * L->P + j;
        if (!ishole(L, c) && L->s.value[v] == (holding ? 1 : -1) && L->s.place[v] < limit)
            out[m++] = 2 * v + (holding ? 1 : 0);
    }
    return m;
}

static int explain(void *owner, int reason, int lit, int limit, int *out)
{
    struct ownlearn *L = (struct ownlearn *)owner;
    int code = -2 - reason, v = lit >> 1, j = v % L->P, n = 0, q, m, i, set[GROUPMOST + 1];

    if (code < 2 * L->vars) {
        out[0] = code ^ 1;
        return 1;
    }
    code -= 2 * L->vars;
    if (code < L->size) {
        for (q = 0; q < L->P; q++)
            if (q != j)
                out[n++] = X(L, code, q);
        return n;
    }
    code -= L->size;
    if (code < L->vars) {
        m = group(L, code / L->P, j, groupcap(L->o->r, L->pat[j]) + 1, limit, set);
        for (i = 1; i < m; i++)
            out[n++] = X(L, set[i], j) + 1;
        return n;
    }
    code -= L->vars;
    j = code / 2;
    return code % 2 == 0 ? settled(L, j, 1, limit, L->count[j], out)
                         : settled(L, j, 0, limit, L->cells - L->count[j], out);
}

/* Sets the literal for reason: 0, or 1 at a conflict. */
#define IMPLY(L, lit, reason) (solverimply(&(L)->s, (lit), (reason), clause, size))

/* Pattern j's count overflows: its clause, of limit + 1 cells that hold it or that lack it. */
static int overflow(struct ownlearn *L, int j, int holding, int limit, const int **clause, int *size)
{
    *clause = L->s.why;
    *size = settled(L, j, holding, L->s.assigned, limit + 1, L->s.why);
    return 1;
}

/* Pattern j with groups now holds cell c: a group past its size is a conflict, and each open cell
   beside the group that would join groups past it is ruled out. */
static int grouped(struct ownlearn *L, int c, int j, const int **clause, int *size)
{
    int k = groupcap(L->o->r, L->pat[j]), set[GROUPMOST + 1], more[GROUPMOST + 1], seam[6], m, i, n, s, e;

    m = group(L, c, j, k + 1, L->s.assigned + 1, set);
    if (m > k) {
        *clause = L->s.why;
        for (*size = 0, i = 0; i < m; i++)
            L->s.why[(*size)++] = X(L, set[i], j) + 1;
        return 1;
    }
    for (i = 0; i < m; i++)
        for (n = seamsof(&L->o->at[1], set[i], seam), s = 0; s < n; s++) {
            e = seam[s];
            if (LITVALUE(&L->s, X(L, e, j)) == 0 && group(L, e, j, k + 1, L->s.assigned + 1, more) > k
                && IMPLY(L, X(L, e, j) + 1, codeofgroup(L, e * L->P + j)))
                return 1;
        }
    return 0;
}

/* Cell c holds pattern j: nothing else there, no twin within its distance, no kin within the
   quilt's, its count, its groups. */
static int holding(struct ownlearn *L, int lit, const int **clause, int *size)
{
    const struct rules *r = L->o->r;
    int v = lit >> 1, c = v / L->P, j = v % L->P, p = L->pat[j], d = twinsof(r, p), f = familyof(r, p), q, i, n, e;
    int cause = -2 - lit, *near = L->o->near;

    for (q = 0; q < L->P; q++)
        if (q != j && IMPLY(L, X(L, c, q) + 1, cause))
            return 1;
    for (n = d > 0 ? around(&L->o->at[d], c, near) : 0, i = 0; i < n; i++)
        if (IMPLY(L, X(L, near[i], j) + 1, cause))
            return 1;
    for (n = f != 0 ? around(&L->o->at[r->distance], c, near) : 0, i = 0; i < n; i++)
        for (e = near[i], q = 0; q < L->P; q++)
            if (q != j && familyof(r, L->pat[q]) == f && IMPLY(L, X(L, e, q) + 1, cause))
                return 1;
    if (L->ntrue[j] > L->count[j] && !(L->encoded[j] & 1))
        return overflow(L, j, 1, L->count[j], clause, size);
    if (L->ntrue[j] == L->count[j] && !(L->encoded[j] & 1) && !(L->done[j] & 1)) {
        L->done[j] |= 1;
        for (e = 0; e < L->size; e++)
            if (LITVALUE(&L->s, X(L, e, j)) == 0 && IMPLY(L, X(L, e, j) + 1, codeofcount(L, j, 0)))
                return 1;
    }
    return groupcap(r, p) > 0 && grouped(L, c, j, clause, size);
}

/* Cell c lacks pattern j: its last pattern, and j's cells left. */
static int lacking(struct ownlearn *L, int lit, const int **clause, int *size)
{
    int v = lit >> 1, c = v / L->P, j = v % L->P, q, e, room = L->cells - L->count[j];

    if (L->cellfree[c] == 0) {
        *clause = L->s.why;
        for (*size = 0, q = 0; q < L->P; q++)
            L->s.why[(*size)++] = X(L, c, q);
        return 1;
    }
    if (L->cellfree[c] == 1) {
        for (q = 0; LITVALUE(&L->s, X(L, c, q)) < 0; q++)
            ;
        if (IMPLY(L, X(L, c, q), codeofcell(L, c)))
            return 1;
    }
    if (L->nfalse[j] > room && !(L->encoded[j] & 2))
        return overflow(L, j, 0, room, clause, size);
    if (L->nfalse[j] == room && !(L->encoded[j] & 2) && !(L->done[j] & 2)) {
        L->done[j] |= 2;
        for (e = 0; e < L->size; e++)
            if (!ishole(L, e) && LITVALUE(&L->s, X(L, e, j)) == 0 && IMPLY(L, X(L, e, j), codeofcount(L, j, 1)))
                return 1;
    }
    return 0;
}

static int native(void *owner, int lit, const int **clause, int *size)
{
    struct ownlearn *L = (struct ownlearn *)owner;

    if (lit >> 1 >= L->vars || ishole(L, (lit >> 1) / L->P))
        return 0;
    return lit & 1 ? lacking(L, lit, clause, size) : holding(L, lit, clause, size);
}

static void learnerfree(struct ownlearn *L)
{
    if (L != NULL)
        free(L->memory);
    free(L);
}

/* "At most k of the n literals lits hold", written as a sequential counter over variables from
   base on, s(i, j) = base + i k + j holding when at least j + 1 of the first i + 1 hold: 1, or 0
   when there was no room. The search learns through its variables how many have happened so far,
   which the count's own propagation cannot say. */
static int counter(struct solver *s, const int *lits, int n, int k, int base)
{
    int i, j, c[3];

#define S(i, j) (2 * (base + (i) * k + (j)))
    c[0] = lits[0] ^ 1;
    c[1] = S(0, 0);
    if (solveraxiom(s, c, 2))
        return 0;
    for (j = 1; j < k; j++) {
        c[0] = S(0, j) + 1;
        solveraxiom(s, c, 1);
    }
    for (i = 1; i < n; i++) {
        c[0] = lits[i] ^ 1;
        c[1] = S(i, 0);
        if (solveraxiom(s, c, 2))
            return 0;
        c[0] = S(i - 1, 0) + 1;
        if (solveraxiom(s, c, 2))
            return 0;
        for (j = 1; j < k; j++) {
            c[0] = lits[i] ^ 1;
            c[1] = S(i - 1, j - 1) + 1;
            c[2] = S(i, j);
            if (solveraxiom(s, c, 3))
                return 0;
            c[0] = S(i - 1, j) + 1;
            c[1] = S(i, j);
            if (solveraxiom(s, c, 2))
                return 0;
        }
        c[0] = lits[i] ^ 1;
        c[1] = S(i - 1, k - 1) + 1;
        if (solveraxiom(s, c, 2))
            return 0;
    }
#undef S
    return 1;
}

/* The counts written as counters too, the cheapest first, while their variables stay within
   COUNTERROOM: per j, bit 1 for "at most count[j] cells hold it", bit 2 for "at most cells less
   count[j] lack it", in written[]; their variables in all. */
static wide counters(const int *count, int P, int cells, int *written)
{
    wide total = 0, cost, cheapest;
    int j, dir, k, bj, bdir;

    for (j = 0; j < P; j++)
        written[j] = 0;
    for (;;) {
        for (bj = -1, bdir = 0, cheapest = 0, j = 0; j < P; j++)
            for (dir = 1; dir <= 2; dir++) {
                k = dir == 1 ? count[j] : cells - count[j];
                cost = (wide)k * cells;
                if (!(written[j] & dir) && k > 0 && k < cells && total + cost <= COUNTERROOM
                    && (bj < 0 || cost < cheapest)) {
                    bj = j;
                    bdir = dir;
                    cheapest = cost;
                }
            }
        if (bj < 0)
            return total;
        written[bj] |= bdir;
        total += cheapest;
    }
}

/* Takes grid's patterns as the values that the search tries first. */
static void phases(struct ownlearn *L, const int *grid)
{
    int c, j, v;

    for (c = 0; c < L->size; c++)
        for (j = 0; j < L->P; j++) {
            v = c * L->P + j;
            L->s.flags[v] = (unsigned char)(grid[c] == L->pat[j] ? L->s.flags[v] | PHASE : L->s.flags[v] & ~PHASE);
        }
}

/* A learning search for the patterns with pieces in count[] (patterns of them) on o's setting:
   NULL without room. */
static struct ownlearn *learner(const struct own *o, const int *count, int patterns)
{
    const struct layout *l = &o->at[1];
    struct ownlearn *L = (struct ownlearn *)calloc((size_t)1, sizeof(struct ownlearn));
    int P = 0, p, c, j, lit, cells = 0, n, k, dir, base, *lits = NULL, *written = allocate(2 * (wide)patterns);
    wide xvars, aux, vars, why, fixed, arena;
    char *at;

    for (p = 0; p < patterns; p++)
        if (count[p] > 0)
            written[patterns + P++] = count[p];
    for (c = 0; c < l->size; c++)
        cells += placedin(l, c) != HOLE;
    xvars = (wide)l->size * P;
    aux = written == NULL ? 0 : counters(written + patterns, P, cells, written);
    vars = xvars + aux;
    why = (wide)l->size + P + 2;
    fixed = solverfixed(vars, why) + (wide)sizeof(int) * (6 * (wide)P + l->size);
    arena = (LEARNROOM - fixed) / (wide)sizeof(int);
    arena = arena < ARENAMOST + 4 * aux ? arena : ARENAMOST + 4 * aux;
    if (L == NULL || written == NULL || P == 0 || arena < ARENALEAST + 4 * aux
        || 4 * vars + l->size > (wide)(INT_MAX / 2) || (lits = allocate((wide)cells)) == NULL
        || (L->memory = malloc((size_t)(fixed + arena * (wide)sizeof(int)))) == NULL) {
        free(written);
        free(lits);
        free(L);
        return NULL;
    }
    at = (char *)L->memory;
    solvercarve(&L->s, &at, (int)vars, (int)why, (int)arena);
    L->pat = (int *)carve(&at, (wide)P, (int)sizeof(int));
    L->count = (int *)carve(&at, (wide)P, (int)sizeof(int));
    L->ntrue = (int *)carve(&at, (wide)P, (int)sizeof(int));
    L->nfalse = (int *)carve(&at, (wide)P, (int)sizeof(int));
    L->encoded = (int *)carve(&at, (wide)P, (int)sizeof(int));
    L->done = (int *)carve(&at, (wide)P, (int)sizeof(int));
    L->cellfree = (int *)carve(&at, (wide)l->size, (int)sizeof(int));
    L->o = o;
    L->size = l->size;
    L->P = P;
    L->vars = (int)xvars;
    L->cells = cells;
    L->s.owner = L;
    L->s.tally = tally;
    L->s.native = native;
    L->s.explain = explain;
    L->s.dear = codeofcount(L, 0, 0) + 1;
    for (j = 0, p = 0; p < patterns; p++)
        if (count[p] > 0) {
            L->pat[j] = p;
            L->encoded[j] = written[j];
            L->done[j] = L->ntrue[j] = L->nfalse[j] = 0;
            L->count[j++] = count[p];
        }
    for (c = 0; c < l->size; c++) {
        L->cellfree[c] = P;
        for (j = 0; j < P; j++) {
            lit = X(L, c, j);
            if (ishole(L, c) || (placedin(l, c) >= 0 && placedin(l, c) != L->pat[j]))
                solverassign(&L->s, lit + 1, NIL);
            else if (placedin(l, c) >= 0)
                solverassign(&L->s, lit, NIL);
        }
    }
    for (base = (int)xvars, j = 0; j < P; j++)
        for (dir = 1; dir <= 2; dir++) {
            if (!(written[j] & dir))
                continue;
            for (n = 0, c = 0; c < l->size; c++)
                if (!ishole(L, c))
                    lits[n++] = X(L, c, j) + (dir == 2);
            k = dir == 1 ? L->count[j] : cells - L->count[j];
            if (!counter(&L->s, lits, n, k, base)) {
                free(written);
                free(lits);
                learnerfree(L);
                return NULL;
            }
            base += n * k;
        }
    free(written);
    free(lits);
    return L;
}

/* The learning search for about budget steps more: ARRANGED with grid filled in, IMPOSSIBLE, or
   -1 when the budget ran out. */
static int learned(struct ownlearn *L, wide budget, int *grid)
{
    int found, c, j;

    if (L->s.unsat)
        return IMPOSSIBLE;
    found = solverrun(&L->s, budget);
    if (found <= 0)
        return found < 0 ? -1 : IMPOSSIBLE;
    for (c = 0; c < L->size; c++)
        for (j = 0; j < L->P; j++)
            if (L->s.value[c * L->P + j] > 0)
                grid[c] = L->pat[j];
    solverbacktrack(&L->s, 0);
    return ARRANGED;
}


/* ---- the whole ---- */

/* Whether grid is a plan: the placed cells in place, count[p] blocks of each pattern, each
   keeping its rules. */
static int plan(const struct own *o, const int *grid, const int *count, int patterns, int *seen)
{
    const struct layout *l = &o->at[1];
    int c, p, right = 1;

    for (p = 0; p < patterns; p++)
        seen[p] = 0;
    for (c = 0; c < l->size && right; c++) {
        right = placedin(l, c) == FREE ? grid[c] >= 0 && grid[c] < patterns : grid[c] == placedin(l, c);
        if (right && grid[c] != HOLE) {
            seen[grid[c]]++;
            right = keeps(o, grid, c);
        }
    }
    for (p = 0; p < patterns && right; p++)
        right = seen[p] == count[p];
    return right;
}

/* The walk that mixes a plan: swaps of two free blocks that keep every rule. */
static void mix(const struct own *o, int *grid, const int *free_, int nfree, struct draws *dr)
{
    wide made = 0, tries, most = (wide)MIXTRIES * nfree < MIXCAP ? (wide)MIXTRIES * nfree : MIXCAP;
    int a, b;

    for (tries = 0; nfree > 1 && made < (wide)OWNMIXMOVES * nfree && tries < most; tries++) {
        a = free_[drawn(dr, nfree) - 1];
        b = free_[drawn(dr, nfree) - 1];
        if (grid[a] == grid[b])
            continue;
        exchange(grid, a, b);
        if (keeps(o, grid, a) && keeps(o, grid, b))
            made++;
        else
            exchange(grid, a, b);
    }
}

int arrangeowned(int *quilt, int patterns, int size, int width, const struct rules *r, wide most)
{
    struct own o;
    struct draws dr;
    struct ownlearn *L = NULL;
    int *cell = allocate((wide)2 * size + 2 * (wide)patterns), *free_, *count, c, i, nfree = 0, found;
    wide run, spent = 0, tries;

    if (cell == NULL || !ownof(&o, size, width, cell, r)) {
        free(cell);
        return NOMEMORY;
    }
    free_ = cell + size;
    count = free_ + size;
    for (c = 0; c < size; c++) {
        cell[c] = r->placed != NULL && r->placed[c] ? quilt[c] : FREE;
        if (quilt[c] != HOLE)
            count[quilt[c]]++;
    }
    for (c = 0; c < size; c++)
        if (placedin(&o.at[1], c) == FREE)
            free_[nfree++] = c;
        else
            quilt[c] = placedin(&o.at[1], c) == HOLE ? HOLE : quilt[c];
    drawsfrom(&dr);
    for (i = nfree - 1; i > 0; i--)
        exchange(quilt, free_[i], free_[drawn(&dr, i + 1) - 1]);
    for (found = -2, run = 1; found == -2 && (most == 0 || (spent += luby(run)) <= most); run++) {
        tries = run == 1 && most == 0 ? (wide)FIRSTSWAPS * nfree + FIRSTFLOOR
                                      : (wide)FIRSTLATER * nfree * luby(run) + FIRSTFLOOR;
        found = firststage(&o, quilt, free_, nfree, patterns, tries, &dr);
        if (found == 0 && run == 1)
            found = densely(&o, quilt, free_, nfree, patterns, tries, &dr);
        if (found != 0)
            break;
        if (run == 1 && (L = learner(&o, count, patterns)) == NULL)
            found = -1;
        if (L != NULL) {
            phases(L, quilt);
            found = learned(L, (wide)(most == 0 ? LEARNSTEP : TRYSTEP) * size * luby(run), quilt);
            found = found == ARRANGED ? 1 : found == IMPOSSIBLE ? 0 : -2;
        }
    }
    learnerfree(L);
    if (found > 0 && !plan(&o, quilt, count, patterns, count + patterns)) {
        /* never happens; but a wrong plan must never come out */
        found = -1;
    }
    if (found > 0 && most == 0)
        mix(&o, quilt, free_, nfree, &dr);
    free(o.near);
    free(cell);
    return found > 0 ? ARRANGED : found == 0 ? IMPOSSIBLE : found == -2 ? -1 : NOMEMORY;
}
