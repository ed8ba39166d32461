/* rulecheck.c: the checks before the search under the quilter's rules, which reject only what
   provably cannot work, each with its reason in the quilter's words: placed blocks beyond a
   pattern's pieces, placed blocks too close to a twin, and the bounds of the layout's groups (the
   squares, hexagons or triangles of its splits) in which every two cells are too close for twins. */
#include "grid.h"
#include "check.h"
#include "reason.h"
#include "classes.h"

/* At most this many patterns of a family are named in a reason; the rest are counted. */
#define NAMED 3

/* Appends "with D blocks between twins, " where D is more than 1. */
static int putdistance(char *why, int at, const struct rules *r)
{
    if (r->distance == 1)
        return at;
    at = putnumber(why, put(why, at, "with "), (wide)r->distance);
    return put(why, at, " blocks between twins, ");
}

/* Whether some cell of l is given in advance: a block placed by hand, or no block, where the
   setting has a cell. */
static int ahead(const struct layout *l, const struct rules *r)
{
    int c;

    for (c = 0; c < l->size && (!placedcell(r, c) || nocell(l, c)); c++)
        ;
    return c < l->size;
}

/* The blocks of a setting as the quilter names them, many of them. */
static const char *blocksof(int kind)
{
    return kind == OFFSETROWS      ? "bricks"
           : kind == HEXAGONS      ? "hexagons"
           : kind == OFFSETCOLUMNS ? "blocks in dropped columns"
           : kind == ONPOINT       ? "blocks on point"
                                   : "blocks";
}

/* Appends "a quilt of H x W blocks", the setting's blocks named (on point H long rows), and
   ", around the cells given in advance," where some are. */
static int putground(char *why, int at, const struct layout *l, const struct rules *r)
{
    if (l->kind == SQUARE)
        at = putquilt(why, at, l->size, l->width);
    else {
        at = putnumber(why, put(why, at, "a quilt of "), (wide)(l->kind == ONPOINT ? (l->height + 1) / 2 : l->height));
        at = putnumber(why, put(why, at, " x "), (wide)l->width);
        at = put(why, put(why, at, " "), blocksof(l->kind));
    }
    return ahead(l, r) ? put(why, at, ", around the cells given in advance,") : at;
}

/* Appends "row R, column C" of cell c, from 1. */
static int putcell(char *why, int at, int c, int width)
{
    at = putnumber(why, put(why, at, "row "), (wide)(c / width) + 1);
    return putnumber(why, put(why, at, ", column "), (wide)(c % width) + 1);
}

/* How many patterns class j has. */
static int members(const struct classes *k, int j)
{
    int p, n = 0;

    for (p = 0; p < k->patterns; p++)
        n += k->of[p] == j;
    return n;
}

/* The patterns of class j: "pattern 3" or "patterns 2, 5 and 7". */
static int putpatterns(char *why, int at, const struct classes *k, int j)
{
    int p, n = members(k, j), named = 0;

    at = put(why, at, n == 1 ? "pattern " : "patterns ");
    for (p = 0; p < k->patterns && named < NAMED && named < n; p++)
        if (k->of[p] == j) {
            if (named > 0)
                at = put(why, at, named == n - 1 ? " and " : ", ");
            at = putnumber(why, at, (wide)p + 1);
            named++;
        }
    if (named < n) {
        at = putnumber(why, put(why, at, " and "), (wide)(n - named));
        at = put(why, at, " more");
    }
    return at;
}

/* Appends the name of class j among several: "pattern 3" or "the family of patterns 2 and 5". */
static int putclass(char *why, int at, const struct classes *k, int j)
{
    return putpatterns(why, members(k, j) > 1 ? put(why, at, "the family of ") : at, k, j);
}

/* Appends "patterns 1, 4 and 6", the patterns of the classes in set, each a pattern alone. */
static int putsingles(char *why, int at, const struct classes *k, const signed char *set)
{
    int p, n = 0, named = 0;

    for (p = 0; p < k->patterns; p++)
        n += k->of[p] >= 0 && set[k->of[p]];
    at = put(why, at, "patterns ");
    for (p = 0; p < k->patterns; p++)
        if (k->of[p] >= 0 && set[k->of[p]]) {
            if (named > 0)
                at = put(why, at, named == n - 1 ? " and " : ", ");
            at = putnumber(why, at, (wide)p + 1);
            named++;
        }
    return at;
}

/* Pattern p has more blocks placed by hand than pieces: the reason, or 0 where none has. */
static int overplaced(const int *quilt, const int *blocks, int patterns, int size, const struct rules *r,
                      int *onhand, char *why)
{
    int c, p, at;

    for (c = 0; c < size; c++)
        if (placedcell(r, c) && quilt[c] != HOLE)
            onhand[quilt[c]]++;
    for (p = 0; p < patterns && onhand[p] <= blocks[p]; p++)
        ;
    if (p == patterns)
        return 0;
    at = putnumber(why, put(why, 0, "pattern "), (wide)p + 1);
    at = putnumber(why, put(why, at, " has "), (wide)blocks[p]);
    at = put(why, at, blocks[p] == 1 ? " piece, but " : " pieces, but ");
    at = putnumber(why, at, (wide)onhand[p]);
    put(why, at, onhand[p] == 1 ? " block of it is placed by hand." : " blocks of it are placed by hand.");
    return 1;
}

/* Two placed blocks of one class too close together: the reason, or 0 where there are none. */
static int tooclose(const int *quilt, const struct classes *k, const struct rules *r, int *near, char *why)
{
    const struct layout *l = &k->layout;
    int c, e, i, n, at;

    for (c = 0; c < l->size; c++) {
        if (placedin(l, c) < 0)
            continue;
        for (n = around(l, c, near), i = 0; i < n; i++) {
            e = near[i];
            if (e < c || placedin(l, e) != placedin(l, c))
                continue;
            at = putcell(why, put(why, 0, "the blocks placed by hand in "), c, l->width);
            at = putcell(why, put(why, at, " and "), e, l->width);
            if (quilt[c] == quilt[e])
                at = putnumber(why, put(why, at, " are twins of pattern "), (wide)quilt[c] + 1);
            else {
                at = putnumber(why, put(why, at, " are of patterns "), (wide)quilt[c] + 1);
                at = put(why, putnumber(why, put(why, at, " and "), (wide)quilt[e] + 1), ", one family,");
            }
            if (r->distance == 1)
                put(why, at, " and touch.");
            else
                put(why, putnumber(why, put(why, at, " with fewer than "), (wide)r->distance), " blocks between them.");
            return 1;
        }
    }
    return 0;
}

/* How many blocks of the n classes marked in set the cells of k's layout can hold, with no two
   blocks of a class in one group of any split (the least over the splits). */
static wide groupsroom(const struct classes *k, const signed char *set, int n)
{
    const struct layout *l = &k->layout;
    int s, c, g, groups, most = 0;
    wide room, least = -1, *cells;

    for (s = 0; s < splitsof(l); s++)
        most = groupsof(l, s) > most ? groupsof(l, s) : most;
    cells = (wide *)calloc((size_t)most, sizeof(wide));
    if (cells == NULL)
        return (wide)l->size;
    for (s = 0; s < splitsof(l); s++) {
        for (c = 0; c < l->size; c++)
            if (placedin(l, c) == FREE || (placedin(l, c) >= 0 && set[placedin(l, c)]))
                cells[groupof(l, s, c)]++;
        for (room = 0, groups = groupsof(l, s), g = 0; g < groups; g++) {
            room += cells[g] < n ? cells[g] : n;
            cells[g] = 0;
        }
        if (least < 0 || room < least)
            least = room;
    }
    free(cells);
    return least;
}

/* The n classes with the most blocks marked in set: their blocks together. */
static wide mostof(const struct classes *k, int n, signed char *set)
{
    int j, i, best;
    wide total = 0;

    for (j = 0; j < k->n; j++)
        set[j] = 0;
    for (i = 0; i < n; i++) {
        for (best = -1, j = 0; j < k->n; j++)
            if (!set[j] && (best < 0 || k->count[j] > k->count[best]))
                best = j;
        set[best] = 1;
        total += k->count[best];
    }
    return total;
}

/* More blocks of the n largest classes than the squares hold: the reason, or 0. */
static int overflowing(const struct classes *k, const struct rules *r, int n, signed char *set, char *why)
{
    static const char *const many[4] = {"", "one", "two", "three"};
    wide pieces = mostof(k, n, set), room = groupsroom(k, set, n);
    int j, at = 0, named = 0, family = 0;

    if (pieces <= room)
        return 0;
    if (n == 1) {
        for (j = 0; !set[j]; j++)
            ;
        at = putpatterns(why, 0, k, j);
        family = members(k, j) > 1;
        at = put(why, at, family ? " are one family and have " : " has ");
    } else {
        for (j = 0; j < k->n; j++)
            family |= set[j] && members(k, j) > 1;
        for (j = 0; family && j < k->n; j++)
            if (set[j]) {
                if (named > 0)
                    at = put(why, at, named == n - 1 ? " and " : ", ");
                at = putclass(why, at, k, j);
                named++;
            }
        if (!family)
            at = putsingles(why, at, k, set);
        at = put(why, at, " have ");
    }
    at = putnumber(why, at, pieces);
    at = put(why, at, n == 1 && !family ? " pieces, but " : " pieces together, but ");
    at = putground(why, putdistance(why, at, r), &k->layout, r);
    at = putnumber(why, put(why, at, " holds at most "), room);
    at = put(why, put(why, at, room == 1 ? " block of " : " blocks of "), many[n]);
    if (n == 1)
        put(why, at, family ? " family." : " pattern.");
    else
        put(why, at, family ? " patterns or families." : " patterns.");
    return 1;
}

/* Whether some group of l's splits has groupmost(l) cells, none of them a hole: cells that all
   touch one another, as many as the layout has. Seen is room for a count per group. */
static int wholegroup(const struct layout *l)
{
    int s, c, g, most = 0, whole = 0, *seen;

    for (s = 0; s < splitsof(l); s++)
        most = groupsof(l, s) > most ? groupsof(l, s) : most;
    seen = allocate((wide)most);
    for (s = 0; seen != NULL && s < splitsof(l) && !whole; s++) {
        for (c = 0; c < l->size; c++)
            seen[groupof(l, s, c)] += placedin(l, c) != HOLE;
        for (g = 0; g < groupsof(l, s); g++) {
            whole |= seen[g] == groupmost(l);
            seen[g] = 0;
        }
    }
    free(seen);
    return whole;
}

/* Appends what the layout's largest group of blocks that all touch needs, on a setting other than
   the square: "three hexagons meet at every corner, so no two of them may be of one pattern". */
static int putmeeting(char *why, int at, const struct layout *l, int family)
{
    if (l->distance > 1) {
        at = putnumber(why, at, (wide)groupmost(l));
        at = put(why, put(why, at, " "), l->kind == OFFSETCOLUMNS ? "blocks" : blocksof(l->kind));
        at = putnumber(why, put(why, at, " lie within "), (wide)l->distance);
        at = put(why, at, " steps of one another");
    } else if (l->kind == ONPOINT)
        at = put(why, at, "four blocks on point meet at every corner");
    else if (l->kind == HEXAGONS)
        at = put(why, at, "three hexagons meet at every corner");
    else if (l->kind == OFFSETROWS)
        at = put(why, at, "three bricks meet at every joint of the seams");
    else
        at = put(why, at, "in dropped columns three blocks meet at every joint of the seams");
    return put(why, at, family ? ", so no two of them may be of one pattern or family: the quilt needs at least "
                               : ", so no two of them may be of one pattern: the quilt needs at least ");
}

/* Fewer classes than the cells of a group without a hole, where every two touch. */
static int toofew(const struct classes *k, const struct rules *r, char *why)
{
    const struct layout *l = &k->layout;
    int s = side(l), i, j, at, family;

    if (k->n >= groupmost(l) || !wholegroup(l))
        return 0;
    for (family = 0, i = 0; i < k->patterns; i++)
        for (j = 0; j < i; j++)
            family |= k->of[i] >= 0 && k->of[i] == k->of[j];
    at = putdistance(why, 0, r);
    if (l->kind == SQUARE) {
        at = putnumber(why, put(why, at, "no two blocks of a "), (wide)s);
        at = putnumber(why, put(why, at, " x "), (wide)s);
        at = put(why, at, family ? " square may be of one pattern or family, so it needs "
                                 : " square may be of one pattern, so it needs ");
    } else
        at = putmeeting(why, at, l, family);
    at = putnumber(why, at, (wide)groupmost(l));
    at = put(why, at, family ? " patterns or families" : " patterns");
    at = putnumber(why, put(why, at, ", but these pieces have only "), (wide)k->n);
    put(why, at, ".");
    return 1;
}

int feasibleunder(const int *quilt, const int *blocks, int patterns, int size, int width, const struct rules *r,
                  char *why)
{
    struct classes k;
    struct layout l;
    int *scratch, n, found;

    if (ruleless(blocks, patterns, size, r))
        return feasible(blocks, patterns, size, width, why);
    if (size == 0)
        return 1;
    layoutof(&l, r->layout, size, width, r->distance, NULL);
    scratch = allocate((wide)patterns + reach(&l));
    if (scratch == NULL)
        return 1;
    found = overplaced(quilt, blocks, patterns, size, r, scratch, why);
    if (!found && classesof(&k, quilt, blocks, patterns, size, width, r)) {
        /* beside the square grid, too few patterns for the blocks that meet is the plainer
           reason, where the bounds of the largest would say it too */
        found = tooclose(quilt, &k, r, scratch, why) || (r->layout != SQUARE && toofew(&k, r, why));
        for (n = 1; !found && n <= 3 && n <= k.n; n++)
            found = overflowing(&k, r, n, (signed char *)scratch, why);
        if (!found)
            found = toofew(&k, r, why);
        classesfree(&k);
    }
    free(scratch);
    return !found;
}

void unarrangedunder(const int *blocks, int patterns, int size, int width, const struct rules *r, char *why)
{
    int at, family = kinship(blocks, patterns, r);
    struct layout l;

    if (ruleless(blocks, patterns, size, r)) {
        unarranged(size, width, why);
        return;
    }
    layoutof(&l, r->layout, size, width, r->distance, NULL);
    at = putground(why, put(why, 0, "every way of laying out these pieces on "), &l, r);
    at = put(why, at, family ? " puts two blocks of a pattern or of a family " : " puts two blocks of a pattern ");
    if (r->distance == 1 && (r->layout == SQUARE || r->layout == ONPOINT))
        put(why, at, "side by side or corner to corner.");
    else if (r->distance == 1)
        put(why, at, "side by side.");
    else
        put(why, putnumber(why, put(why, at, "with fewer than "), (wide)r->distance), " blocks between them.");
}
