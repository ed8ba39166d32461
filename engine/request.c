/* request.c: one planning request from the setting's rows to the plan. The cells without a block
   and the blocks placed in the description are marked placed, the other pieces poured in pattern order and
   row order, the draw seeded, then the checks and the search; on point the rows are padded to the
   engine's grid of rows of width cells, whose short rows end in a cell that is no cell, and the plan
   is given back without that padding. */
#include <string.h>
#include <time.h>
#include "grid.h"
#include "classes.h"
#include "layout.h"
#include "reason.h"
#include "twins.h"

/* Whether cell c of the engine's grid, width to a row, is the padding that ends a short row. */
static int padding(int layout, int c, int width)
{
    struct layout l;

    layoutof(&l, layout, c + 1, width, 1, NULL);
    return nocell(&l, c);
}

/* The rules of a request, or of a plan measured or judged. */
static void rulesfor(struct rules *r, int distance, const int *family, const signed char *placed, int layout,
                     int spread)
{
    r->distance = distance;
    r->family = family;
    r->placed = placed;
    r->layout = layout;
    r->spread = spread;
    r->twins = NULL;
    r->group = NULL;
}

/* Whether each of the n cells of the layout's rows holds a number from low to high. */
static int within(const int *cells, wide n, int low, int high)
{
    wide c;

    for (c = 0; c < n && cells[c] >= low && cells[c] <= high; c++)
        ;
    return c == n;
}

/* The engine's grid of size cells for a plan in the layout's rows (pattern numbers from 1, 0 for no
   block), its patterns from 0 and HOLE in the padding and the cells without a block, with extra
   ints more after it, zeroed; NULL when there is no room. */
static int *gridof(const int *cells, int layout, int size, int width, wide extra)
{
    int *quilt = allocate((wide)size + extra), c, k = 0;

    for (c = 0; quilt != NULL && c < size; c++)
        quilt[c] = padding(layout, c, width) ? HOLE : cells[k++] - 1;
    return quilt;
}

/* The placed cells of the setting's rows (NULL for none) on the engine's grid of size cells: 0
   where none is placed, and -1 in the padding, which is marked placed whether or not cells are placed;
   NULL for none, or in *room 0 when there was no memory. */
static int *placedgrid(const struct request *q, int size, int *room)
{
    int *out, c, k = 0;

    *room = 1;
    if (q->placed == NULL && q->layout != ONPOINT)
        return NULL;
    out = allocate((wide)size);
    *room = out != NULL;
    for (c = 0; out != NULL && c < size; c++)
        out[c] = padding(q->layout, c, q->width) ? -1 : q->placed != NULL ? q->placed[k++] : 0;
    return out;
}

/* Puts the holes and the placed blocks into quilt and marks them placed, counting the blocks off their
   patterns' pieces in left. */
static void markplaced(int *quilt, signed char *placedmark, int *left, const int *placed, int size)
{
    int c;

    for (c = 0; c < size; c++)
        if (placed[c] != 0) {
            placedmark[c] = 1;
            quilt[c] = placed[c] < 0 ? HOLE : placed[c] - 1;
            if (placed[c] > 0)
                left[placed[c] - 1]--;
        }
}

/* Fills the free cells with the pieces left of each pattern, in pattern order and row order,
   never past the grid's end. */
static void pourleft(int *quilt, const signed char *placedmark, const int *left, int patterns, int size)
{
    int c = 0, p, k;

    for (p = 0; p < patterns; p++)
        for (k = 0; k < left[p]; k++, c++) {
            while (c < size && placedmark != NULL && placedmark[c])
                c++;
            if (c == size)
                return;
            quilt[c] = p;
        }
}

/* Whether some pattern has more blocks placed than pieces. */
static int overplaced(const int *left, int patterns)
{
    int p;

    for (p = 0; p < patterns && left[p] >= 0; p++)
        ;
    return p < patterns;
}

/* "The quilt size is S, but you specified a total number of T pieces: N pieces missing." */
static void putwrongtotal(char *why, wide blocks, wide total)
{
    wide off = total < blocks ? blocks - total : total - blocks;
    int at = put(why, 0, "The quilt size is ");

    at = putnumber(why, at, blocks);
    at = put(why, at, ", but you specified a total number of ");
    at = putnumber(why, at, total);
    at = put(why, at, " pieces: ");
    at = putnumber(why, at, off);
    at = put(why, at, off == 1 ? " piece" : " pieces");
    put(why, at, total < blocks ? " missing." : " too many.");
}

/* The pieces of the request against the cells that hold a block (those of the layout's rows that
   are not placed as no block), counted before anything of the quilt's size is allocated: 0 when
   they add up, else WRONGTOTAL with the sentence in why. */
static int totalcheck(const struct request *q, char *why)
{
    wide total = 0, blocks = rowcells(q->layout, q->height, q->width), c, cells = blocks;
    int p;

    for (p = 0; p < q->patterns; p++)
        total += q->pieces[p];
    for (c = 0; q->placed != NULL && c < cells; c++)
        if (q->placed[c] < 0)
            blocks--;
    if (total == blocks)
        return 0;
    putwrongtotal(why, blocks, total);
    return WRONGTOTAL;
}

/* The changes that a hint tries are each planned within runs whose terms of the Luby sequence add
   up to HINTRUNS, or on a quilt of more than HINTCELLS / HINTRUNS cells to HINTCELLS over its
   cells, at least 1, as a run's steps grow with the quilt; they are tried while the clock has run
   a HINTPARTS-th of a second since the first; a family with fewer pieces keeps HINTKEEP thirds of
   them. */
#define HINTRUNS ((wide)8)
#define HINTCELLS ((wide)20000)
#define HINTPARTS 5
#define HINTKEEP 2

/* The checks and the search on grids allocated for them, the total already checked: left has
   room for a count per pattern, and placedmark for a mark per cell when cells are placed. Most 0
   plans for good; more, within so many runs (see arrangewithin); below 0, the checks alone,
   ARRANGED when they pass. */
static int planplaced(const struct request *q, int *quilt, signed char *placedmark, int *left, const int *placed,
                      int size, char *why, wide most)
{
    struct rules r;
    int p, status;

    rulesfor(&r, q->distance, q->family, placedmark, q->layout, q->spread);
    r.twins = q->twins;
    r.group = q->group;
    for (p = 0; p < q->patterns; p++)
        left[p] = q->pieces[p];
    if (placed != NULL)
        markplaced(quilt, placedmark, left, placed, size);
    if (!feasibleunder(quilt, q->pieces, q->patterns, size, q->width, &r, why))
        return IMPOSSIBLE;
    /* feasibleunder rejects more blocks placed than pieces, unless it lacked the memory for its
       checks */
    if (overplaced(left, q->patterns))
        return NOMEMORY;
    if (most < 0)
        return ARRANGED;
    pourleft(quilt, placedmark, left, q->patterns, size);
    srand(q->seed);
    status = most > 0 ? arrangewithin(quilt, q->patterns, size, q->width, &r, most)
                      : arrangeunder(quilt, q->patterns, size, q->width, &r);
    if (status == IMPOSSIBLE)
        unarrangedunder(q->pieces, q->patterns, size, q->width, &r, why);
    return status;
}

/* Turns the engine's grid of size cells into the setting's rows in place: the padding left out,
   pattern numbers from 1, 0 for no block. */
static void torows(int *quilt, int layout, int size, int width)
{
    int c, k = 0;

    for (c = 0; c < size; c++)
        if (!padding(layout, c, width))
            quilt[k++] = quilt[c] + 1;
}

/* Whether each pattern's own rule is one: the quilt's or a distance from 0 to DISTANCEMOST, and a
   group of 2 to GROUPMOST only where twins may touch. */
static int ownrulesgood(const struct request *q)
{
    int p, d;

    for (p = 0; p < q->patterns; p++) {
        d = q->twins == NULL ? TWINSQUILT : q->twins[p];
        if (d < TWINSQUILT || d > DISTANCEMOST
            || (q->group != NULL && q->group[p] != 0 && (d != 0 || q->group[p] < 2 || q->group[p] > GROUPMOST)))
            return 0;
    }
    return 1;
}

/* Puts words before the sentence in why, as far as its room goes. */
static void prefix(char *why, int room, const char *words)
{
    size_t n = strlen(words), kept = strlen(why);

    if (kept + n >= (size_t)room)
        kept = (size_t)room - 1 - n;
    memmove(why + n, why, kept);
    why[n + kept] = '\0';
    memcpy(why, words, n);
}

/* The outcome's sentence for a status that planplaced gave a reason alone, or none. */
static void word(const struct request *q, struct outcome *o)
{
    int at;

    if (o->status == IMPOSSIBLE) {
        prefix(o->why, (int)sizeof o->why, "No arrangement is possible: ");
    } else if (o->status == TOOLARGE) {
        at = put(o->why, 0, "A quilt of ");
        at = putnumber(o->why, at, (wide)q->height);
        at = put(o->why, at, " x ");
        at = putnumber(o->why, at, (wide)q->width);
        at = put(o->why, at, q->layout == ONPOINT ? " blocks on point" : " blocks");
        at = put(o->why, at, " is too large: the planner holds at most ");
        at = putnumber(o->why, at, (wide)MAXCELLS);
        put(o->why, at, " blocks.");
    } else if (o->status == BADREQUEST) {
        put(o->why, 0, "This is no quilt: a layout, a size, a number of patterns, a distance, a spread, a "
                       "placed cell or a pattern's own rule is none.");
    } else if (o->status == NOMEMORY) {
        at = put(o->why, 0, "not enough memory for a quilt of ");
        at = putnumber(o->why, at, rowcells(q->layout, q->height, q->width));
        put(o->why, at, " blocks.");
    }
}

/* planrequest without the hint, planned for good (most 0), within runs, or checked alone. */
static void planwithin(const struct request *q, struct outcome *o, wide most)
{
    int *quilt, *left, *placed, size, room;
    signed char *placedmark = NULL;

    o->grid = NULL;
    o->why[0] = '\0';
    o->hint[0] = '\0';
    if (layoutfacts(q->layout) == NULL || q->height < 0 || q->width < 0 || q->patterns < 0 || q->distance < 1
        || q->distance > DISTANCEMOST || q->spread < 0 || q->spread > SPREADMOST || !ownrulesgood(q)) {
        o->status = BADREQUEST;
        word(q, o);
        return;
    }
    if (gridcells(q->layout, q->height, q->width) > MAXCELLS) {
        o->status = TOOLARGE;
        word(q, o);
        return;
    }
    if (q->placed != NULL && !within(q->placed, rowcells(q->layout, q->height, q->width), -1, q->patterns)) {
        o->status = BADREQUEST;
        word(q, o);
        return;
    }
    o->status = totalcheck(q, o->why);
    if (o->status == WRONGTOTAL)
        return;
    size = (int)gridcells(q->layout, q->height, q->width);
    quilt = allocate((wide)size);
    left = allocate((wide)q->patterns);
    placed = placedgrid(q, size, &room);
    if (placed != NULL)
        placedmark = (signed char *)calloc((size_t)(size > 0 ? size : 1), (size_t)1);
    if (quilt == NULL || left == NULL || !room || (placed != NULL && placedmark == NULL))
        o->status = NOMEMORY;
    else
        o->status = planplaced(q, quilt, placedmark, left, placed, size, o->why, most);
    free(placedmark);
    free(placed);
    free(left);
    if (o->status == ARRANGED) {
        torows(quilt, q->layout, size, q->width);
        o->grid = quilt;
        return;
    }
    free(quilt);
    word(q, o);
}

/* ---- what would plan ---- */

/* Whether request q plans within the hints' runs (most HINTRUNS), or passes the checks (-1). The
   hints stop trying, checks and plans alike, at the clock's until: they are said within a fifth of
   a second or so. */
static int plans(const struct request *q, wide most, clock_t until)
{
    wide cells = (wide)q->height * q->width;
    struct outcome *o;
    int good;

    if (clock() > until)
        return 0;
    if (most > 0 && cells * most > HINTCELLS)
        most = HINTCELLS / cells > 0 ? HINTCELLS / cells : 1;
    o = (struct outcome *)malloc(sizeof(struct outcome));
    if (o == NULL)
        return 0;
    planwithin(q, o, most);
    good = o->status == ARRANGED;
    free(o->grid);
    free(o);
    return good;
}

static int requestfamily(const struct request *q, int p)
{
    return q->family == NULL ? 0 : q->family[p];
}

/* Pieces[p] cut to n, the others shared out one at a time to the pattern with the fewest among
   those with pieces outside p's family: 1, or 0 where there are none. */
static int sharespare(int *pieces, const struct request *q, int p, int n)
{
    int excess = pieces[p] - n, k, best;

    pieces[p] = n;
    for (; excess > 0; excess--) {
        for (best = -1, k = 0; k < q->patterns; k++)
            if (k != p && q->pieces[k] > 0 && (requestfamily(q, p) == 0 || requestfamily(q, k) != requestfamily(q, p))
                && (best < 0 || pieces[k] < pieces[best]))
                best = k;
        if (best < 0)
            return 0;
        pieces[best]++;
    }
    return 1;
}

/* The most pieces of pattern p, below its own, that pass the checks with the rest shared out (a
   search between none and its pieces, as the checks' bounds fall with the pieces), and whether
   that plans: the number, or -1. Pieces has room for the counts. */
static int fewest(const struct request *q, int p, int *pieces, clock_t until)
{
    struct request t = *q;
    int low = 0, high = q->pieces[p] - 1, mid, k;

    t.pieces = pieces;
    while (low < high) {
        mid = low + (high - low + 1) / 2;
        for (k = 0; k < q->patterns; k++)
            pieces[k] = q->pieces[k];
        if (sharespare(pieces, q, p, mid) && plans(&t, (wide)-1, until))
            low = mid;
        else
            high = mid - 1;
    }
    for (k = 0; k < q->patterns; k++)
        pieces[k] = q->pieces[k];
    return sharespare(pieces, q, p, low) && plans(&t, HINTRUNS, until) ? low : -1;
}

/* The pattern with the most pieces after those in done (per pattern 1), or -1. */
static int mostleft(const struct request *q, const signed char *done)
{
    int p, best = -1;

    for (p = 0; p < q->patterns; p++)
        if (!done[p] && q->pieces[p] > 0 && (best < 0 || q->pieces[p] > q->pieces[best]))
            best = p;
    return best;
}

/* "Give pattern P at most N pieces, sharing the other M among the other patterns: that plans."
   for one of the three largest patterns. */
static int fewerpieces(const struct request *q, int *pieces, signed char *done, char *hint, clock_t until)
{
    int i, p, n, at;

    for (i = 0; i < 3 && (p = mostleft(q, done)) >= 0; i++) {
        done[p] = 1;
        if ((n = fewest(q, p, pieces, until)) < 0)
            continue;
        at = putnumber(hint, put(hint, 0, "Give pattern "), (wide)p + 1);
        at = putnumber(hint, put(hint, at, " at most "), (wide)n);
        at = put(hint, at, n == 1 ? " piece, sharing the other " : " pieces, sharing the other ");
        at = q->pieces[p] - n == 1 ? put(hint, at, "piece") : putnumber(hint, at, (wide)(q->pieces[p] - n));
        put(hint, at, " among the other patterns: that plans.");
        return 1;
    }
    return 0;
}

/* "Keep D blocks between twins: that plans." */
static int nearer(const struct request *q, char *hint, clock_t until)
{
    struct request t = *q;
    int at;

    if (q->distance < 2)
        return 0;
    t.distance = q->distance - 1;
    if (!plans(&t, HINTRUNS, until))
        return 0;
    at = putnumber(hint, put(hint, 0, "Keep "), (wide)t.distance);
    put(hint, at, t.distance == 1 ? " block between twins: that plans." : " blocks between twins: that plans.");
    return 1;
}

/* "Let pattern P's twins touch in pairs: that plans." for the largest pattern, where its twins
   may not touch yet. */
static int touchinpairs(const struct request *q, int *twins, int *group, signed char *done, char *hint, clock_t until)
{
    struct request t = *q;
    int p, k;

    for (p = 0; p < q->patterns; p++)
        done[p] = 0;
    if ((p = mostleft(q, done)) < 0 || (q->twins != NULL && q->twins[p] == 0))
        return 0;
    for (k = 0; k < q->patterns; k++) {
        twins[k] = q->twins != NULL ? q->twins[k] : TWINSQUILT;
        group[k] = q->group != NULL ? q->group[k] : 0;
    }
    twins[p] = 0;
    group[p] = 2;
    t.twins = twins;
    t.group = group;
    if (!plans(&t, HINTRUNS, until))
        return 0;
    put(hint, putnumber(hint, put(hint, 0, "Let pattern "), (wide)p + 1), "'s twins touch in pairs: that plans.");
    return 1;
}

/* "Give the family of patterns 2 and 5 fewer pieces, 8 and 8, sharing the rest among the other
   patterns: that plans." for the first family of two or more patterns with pieces that plans with
   HINTKEEP thirds of its pieces. */
static int smallerfamily(const struct request *q, int *pieces, char *hint, clock_t until)
{
    struct request t = *q;
    int f, p, k, members, kept, at, named;

    t.pieces = pieces;
    for (f = 1; q->family != NULL && f <= q->patterns; f++) {
        for (k = 0; k < q->patterns; k++)
            pieces[k] = q->pieces[k];
        for (members = 0, kept = 1, p = 0; p < q->patterns && kept; p++)
            if (q->family[p] == f && q->pieces[p] > 0) {
                members++;
                kept = sharespare(pieces, q, p, q->pieces[p] * HINTKEEP / 3);
            }
        if (members < 2 || !kept || !plans(&t, HINTRUNS, until))
            continue;
        at = put(hint, 0, "Give the family of patterns ");
        for (named = 0, p = 0; p < q->patterns; p++)
            if (q->family[p] == f && q->pieces[p] > 0) {
                at = put(hint, at, named == 0 ? "" : named == members - 1 ? " and " : ", ");
                at = putnumber(hint, at, (wide)p + 1);
                named++;
            }
        at = put(hint, at, " fewer pieces, ");
        for (named = 0, p = 0; p < q->patterns; p++)
            if (q->family[p] == f && q->pieces[p] > 0) {
                at = put(hint, at, named == 0 ? "" : named == members - 1 ? " and " : ", ");
                at = putnumber(hint, at, (wide)pieces[p]);
                named++;
            }
        put(hint, at, ", sharing the rest among the other patterns: that plans.");
        return 1;
    }
    return 0;
}

/* The hint of a request that cannot be planned, into hint, or empty. */
static void hintfor(const struct request *q, char *hint)
{
    int *room = allocate(3 * (wide)q->patterns + 1);
    signed char *done = (signed char *)calloc((size_t)q->patterns + 1, (size_t)1);
    clock_t until = clock() + CLOCKS_PER_SEC / HINTPARTS;

    hint[0] = '\0';
    if (room != NULL && done != NULL
        && !fewerpieces(q, room, done, hint, until) && !nearer(q, hint, until)
        && !touchinpairs(q, room, room + q->patterns, done, hint, until))
        smallerfamily(q, room, hint, until);
    free(room);
    free(done);
}

void planrequest(const struct request *q, struct outcome *o)
{
    planwithin(q, o, (wide)0);
    if (o->status == IMPOSSIBLE)
        hintfor(q, o->hint);
}

int rowsfigure(const int *cells, int height, int width, int layout, const int *family, int patterns, int radius,
               double *worst)
{
    struct rules r;
    int good = layoutquilt(layout, height, width) && radius >= 1 && radius <= SPREADMOST
               && within(cells, rowcells(layout, height, width), 0, patterns);
    int size = good ? (int)gridcells(layout, height, width) : 0, found;
    int *quilt = good ? gridof(cells, layout, size, width, (wide)0) : NULL;

    if (quilt == NULL)
        return -1;
    rulesfor(&r, 1, family, NULL, layout, 0);
    found = spreadfigure(quilt, patterns, size, width, &r, radius, worst);
    free(quilt);
    return found;
}

/* What lies too close to the block of cell c of the engine's grid: TWINNEAR where a twin does,
   and KINNEAR where a block of another pattern of its family does. */
static int closeto(const struct classes *k, const int *quilt, int c, int *near)
{
    int n = around(&k->layout, c, near), i, mark = 0;

    for (i = 0; i < n; i++)
        if (quilt[near[i]] == quilt[c])
            mark |= TWINNEAR;
        else if (quilt[near[i]] != HOLE && k->of[quilt[near[i]]] == k->of[quilt[c]])
            mark |= KINNEAR;
    return mark;
}

int closeblocks(const int *cells, int height, int width, int layout, int distance, const int *family, int patterns,
                signed char *marks)
{
    struct rules r;
    struct classes k;
    int good = layoutquilt(layout, height, width) && layoutreach(layout, distance) > 0
               && within(cells, rowcells(layout, height, width), 0, patterns);
    int size = good ? (int)gridcells(layout, height, width) : 0, c, n = 0, marked = 0, found;
    int *quilt = good ? gridof(cells, layout, size, width, (wide)patterns + layoutreach(layout, distance)) : NULL;
    int *blocks, *near;
    signed char *holes = (signed char *)calloc((size_t)(size > 0 ? size : 1), (size_t)1);

    if (quilt == NULL || holes == NULL) {
        free(quilt);
        free(holes);
        return -1;
    }
    blocks = quilt + size;
    near = blocks + patterns;
    for (c = 0; c < size; c++)
        holes[c] = quilt[c] == HOLE;
    tallypieces(quilt, size, blocks);
    rulesfor(&r, distance, family, holes, layout, 0);
    found = classesof(&k, quilt, blocks, patterns, size, width, &r);
    for (n = 0, c = 0; found && c < size; c++) {
        if (padding(layout, c, width))
            continue;
        marks[n] = (signed char)(quilt[c] != HOLE ? closeto(&k, quilt, c, near) : 0);
        marked += marks[n++] != 0;
    }
    if (found)
        classesfree(&k);
    free(holes);
    free(quilt);
    return found ? marked : -1;
}

int closeblocksunder(const int *cells, int height, int width, int layout, int distance, const int *family,
                     const int *twins, const int *group, int patterns, signed char *marks)
{
    struct rules r;
    int good = layoutquilt(layout, height, width) && layoutreach(layout, distance) > 0
               && within(cells, rowcells(layout, height, width), 0, patterns);
    int size = good ? (int)gridcells(layout, height, width) : 0, c, n = 0, found;
    int *quilt = good ? gridof(cells, layout, size, width, (wide)0) : NULL;
    signed char *all = (signed char *)calloc((size_t)(size > 0 ? size : 1), (size_t)1);

    if (twins == NULL && group == NULL) {
        free(quilt);
        free(all);
        return closeblocks(cells, height, width, layout, distance, family, patterns, marks);
    }
    rulesfor(&r, distance, family, NULL, layout, 0);
    r.twins = twins;
    r.group = group;
    found = quilt != NULL && all != NULL ? ownmarks(quilt, size, width, &r, all) : -1;
    for (c = 0; found >= 0 && c < size; c++)
        if (!padding(layout, c, width))
            marks[n++] = all[c];
    free(all);
    free(quilt);
    return found;
}
