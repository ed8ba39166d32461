/* rulecheck.c: the checks before the search under the quilter's rules, which reject only what
   provably cannot work, each with its reason in the quilter's words: placed blocks beyond a
   pattern's pieces, placed blocks too close to a twin, and the bounds of the layout's groups (the
   squares, hexagons or triangles of its splits) in which every two cells are too close for twins. */
#include "grid.h"
#include "check.h"
#include "reason.h"
#include "classes.h"
#include "twins.h"

/* At most this many patterns of a family are named in a reason; the rest are counted. */
#define NAMED 3

/* Appends "with D blocks between twins, " where D is more than 1. */
static int putdistance(char *why, int at, int distance)
{
    if (distance == 1)
        return at;
    at = putnumber(why, put(why, at, "with "), (wide)distance);
    return put(why, at, " blocks between twins, ");
}

/* Appends " and touch." at distance 1, or " with fewer than D blocks between them." */
static int putnear(char *why, int at, int distance)
{
    if (distance == 1)
        return put(why, at, " and touch.");
    return put(why, putnumber(why, put(why, at, " with fewer than "), (wide)distance), " blocks between them.");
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
            putnear(why, at, r->distance);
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

/* The n classes with the most blocks marked in set, of those at least distance apart (every class
   where apart is NULL, else per class the distance between its blocks): their blocks together, or
   -1 where there are fewer such classes. */
static wide mostof(const struct classes *k, int n, signed char *set, const int *apart, int distance)
{
    int j, i, best;
    wide total = 0;

    for (j = 0; j < k->n; j++)
        set[j] = 0;
    for (i = 0; i < n; i++) {
        for (best = -1, j = 0; j < k->n; j++)
            if (!set[j] && (apart == NULL || apart[j] >= distance) && (best < 0 || k->count[j] > k->count[best]))
                best = j;
        if (best < 0)
            return -1;
        set[best] = 1;
        total += k->count[best];
    }
    return total;
}

/* The reason of overflowing: pieces of the n classes in set against the room of the groups of
   k's layout. */
static int wordsover(const struct classes *k, const struct rules *r, int n, const signed char *set, wide pieces,
                     wide room, char *why)
{
    static const char *const many[4] = {"", "one", "two", "three"};
    int j, at = 0, named = 0, family = 0;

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
    at = putground(why, putdistance(why, at, k->layout.distance), &k->layout, r);
    at = putnumber(why, put(why, at, " holds at most "), room);
    at = put(why, put(why, at, room == 1 ? " block of " : " blocks of "), many[n]);
    if (n == 1)
        put(why, at, family ? " family." : " pattern.");
    else
        put(why, at, family ? " patterns or families." : " patterns.");
    return 1;
}

/* More blocks of the n largest classes whose blocks lie more than distance apart than the groups
   of the layout at that distance hold: the reason, or 0. */
static int overflowing(const struct classes *k, const struct rules *r, int n, signed char *set, const int *apart,
                       int distance, char *why)
{
    struct classes at = *k;
    wide pieces = mostof(k, n, set, apart, distance), room;

    layoutof(&at.layout, k->layout.kind, k->layout.size, k->layout.width, distance, k->layout.cell);
    k = &at;
    room = pieces < 0 ? 0 : groupsroom(k, set, n);
    if (pieces <= room)
        return 0;
    return wordsover(k, r, n, set, pieces, room, why);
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
    at = putdistance(why, 0, r->distance);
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

/* ---- patterns with rules of their own ---- */

/* The words of a group of at most k blocks: "pairs", "threes", ... */
static const char *groupwords(int k)
{
    static const char *const words[GROUPMOST + 1] = {"", "", "pairs", "threes", "fours", "fives"};

    return words[k];
}

/* Two blocks placed by hand that break their own rules: twins within their pattern's distance, or
   of two patterns of one family within the quilt's. The reason, or 0 where there are none. */
static int ownclose(const int *quilt, const struct layout *l, const struct rules *r, int *near, char *why)
{
    struct layout at;
    int c, e, i, n, d, p, kin, at_;

    for (c = 0; c < l->size; c++) {
        if ((p = placedin(l, c)) < 0)
            continue;
        for (kin = 0; kin < 2; kin++) {
            d = kin ? r->distance : twinsof(r, p);
            if (d < 1 || (kin && (r->family == NULL || r->family[p] == 0)))
                continue;
            layoutof(&at, l->kind, l->size, l->width, d, l->cell);
            for (n = around(&at, c, near), i = 0; i < n; i++) {
                e = near[i];
                if (e < c || placedin(l, e) < 0 || (kin ? quilt[e] == p || r->family[quilt[e]] != r->family[p]
                                                        : quilt[e] != p))
                    continue;
                at_ = putcell(why, put(why, 0, "the blocks placed by hand in "), c, l->width);
                at_ = putcell(why, put(why, at_, " and "), e, l->width);
                if (!kin)
                    at_ = putnumber(why, put(why, at_, " are twins of pattern "), (wide)p + 1);
                else {
                    at_ = putnumber(why, put(why, at_, " are of patterns "), (wide)p + 1);
                    at_ = put(why, putnumber(why, put(why, at_, " and "), (wide)quilt[e] + 1), ", one family,");
                }
                putnear(why, at_, d);
                return 1;
            }
        }
    }
    return 0;
}

/* Blocks placed by hand that make a group past its pattern's size on their own: the reason, or 0. */
static int owngroup(const struct layout *l, const struct rules *r, char *why)
{
    int c, p, k, n, at;

    for (c = 0; c < l->size; c++) {
        if ((p = placedin(l, c)) < 0 || (k = groupcap(r, p)) == 0)
            continue;
        if ((n = joined(l, l->cell, c, p, k + 1)) <= k)
            continue;
        at = putcell(why, put(why, 0, "the blocks placed by hand around "), c, l->width);
        at = putnumber(why, put(why, at, " join more than "), (wide)k);
        at = putnumber(why, put(why, at, " blocks of pattern "), (wide)p + 1);
        put(why, put(why, put(why, at, ", which may touch only in "), groupwords(k)), ".");
        return 1;
    }
    return 0;
}

/* The cell after cell c along line direction dir of the setting, along seams, or -1: every cell
   lies on one line of each direction. Rows and columns on
   the square grid; on the six-neighbour settings the rows (columns in dropped columns) and the two
   slants; on point the two slants. */
static int along(const struct layout *l, int dir, int c)
{
    int w = l->width, r = c / w, col = c % w, t, odd;

    if (l->kind == SQUARE)
        return dir == 0 ? (col + 1 < w ? c + 1 : -1) : dir == 1 && r + 1 < l->height ? c + w : -1;
    if (l->kind == OFFSETCOLUMNS) {
        /* the rows' rule turned: rows and columns change places */
        odd = col % 2;
        if (dir == 0)
            return r + 1 < l->height ? c + w : -1;
        if (col + 1 >= w)
            return -1;
        t = dir == 1 ? r + odd : r + odd - 1;
        return t >= 0 && t < l->height ? t * w + col + 1 : -1;
    }
    odd = r % 2;
    if (l->kind != ONPOINT && dir == 0)
        return col + 1 < w ? c + 1 : -1;
    if (l->kind == ONPOINT && dir == 2)
        return -1;
    if (r + 1 >= l->height)
        return -1;
    t = (l->kind == ONPOINT ? dir == 0 : dir == 1) ? col + odd : col + odd - 1;
    return t >= 0 && t < w && !nocell(l, (r + 1) * w + t) ? (r + 1) * w + t : -1;
}

/* The most blocks of pattern p, whose blocks may join in groups of at most k, that the quilt can
   hold: along every line of a direction, each k + 1 cells in a row that p may use hold another
   pattern at least once; the least over the directions. A line met first past its start (a slant
   of dropped columns climbs) is taken in two pieces, which only loosens the bound. Seen is room
   for a mark per cell. */
static wide grouproom(const struct layout *l, int p, int k, signed char *seen)
{
    int dir, c, e, run;
    wide room, least = -1;

    for (dir = 0; dir < 3; dir++) {
        for (c = 0; c < l->size; c++)
            seen[c] = 0;
        for (room = 0, c = 0; c < l->size; c++) {
            if (seen[c])
                continue;
            for (run = 0, e = c; e >= 0; e = along(l, dir, e)) {
                seen[e] = 1;
                if (placedin(l, e) == FREE || placedin(l, e) == p)
                    run++;
                else {
                    room += run - run / (k + 1);
                    run = 0;
                }
            }
            room += run - run / (k + 1);
        }
        least = least < 0 || room < least ? room : least;
    }
    return least;
}

/* A pattern with groups that has more pieces than its groups leave room for: the reason, or 0. */
static int overgrouped(const int *blocks, int patterns, const struct layout *l, const struct rules *r,
                       signed char *seen, char *why)
{
    int p, k, at;
    wide room;

    for (p = 0; p < patterns; p++) {
        if ((k = groupcap(r, p)) == 0 || blocks[p] <= (room = grouproom(l, p, k, seen)))
            continue;
        at = putnumber(why, put(why, 0, "pattern "), (wide)p + 1);
        at = put(why, put(why, put(why, at, " may touch only in "), groupwords(k)), ", but has ");
        at = putnumber(why, at, (wide)blocks[p]);
        at = putground(why, put(why, at, " pieces, and "), l, r);
        at = putnumber(why, put(why, at, " holds at most "), room);
        put(why, at, room == 1 ? " such block." : " such blocks.");
        return 1;
    }
    return 0;
}

/* Per class, the distance between its blocks: a pattern's own, a family's the least of the
   quilt's and its patterns' own. */
static void apartness(const struct classes *k, const struct rules *r, int *apart)
{
    int j, p, d;

    for (j = 0; j < k->n; j++)
        apart[j] = -1;
    for (p = 0; p < k->patterns; p++) {
        if ((j = k->of[p]) < 0)
            continue;
        d = twinsof(r, p);
        if (members(k, j) > 1 && r->distance < d)
            d = r->distance;
        apart[j] = apart[j] < 0 || d < apart[j] ? d : apart[j];
    }
}

/* The checks before the search where patterns keep rules of their own: placed blocks, the groups'
   room, and for every distance that some class keeps, the bounds of the one, two and three
   largest classes that keep it or a larger one, at that distance. */
static int ownfeasible(const int *quilt, const int *blocks, int patterns, int size, int width,
                       const struct rules *r, char *why)
{
    struct classes k;
    struct layout l;
    int *scratch, *apart, n, d, found, j, used;

    layoutof(&l, r->layout, size, width, DISTANCEMOST, NULL);
    scratch = allocate((wide)3 * patterns + reach(&l) + size);
    if (scratch == NULL || !classesof(&k, quilt, blocks, patterns, size, width, r)) {
        free(scratch);
        return 1;
    }
    apart = scratch + patterns + reach(&l);
    found = overplaced(quilt, blocks, patterns, size, r, scratch, why)
            || ownclose(quilt, &k.layout, r, scratch, why) || owngroup(&k.layout, r, why)
            || overgrouped(blocks, patterns, &k.layout, r, (signed char *)(apart + patterns), why);
    apartness(&k, r, apart);
    for (d = 1; !found && d <= DISTANCEMOST; d++) {
        for (used = 0, j = 0; j < k.n; j++)
            used |= apart[j] == d;
        for (n = 1; used && !found && n <= 3; n++)
            found = overflowing(&k, r, n, (signed char *)scratch, apart, d, why);
    }
    classesfree(&k);
    free(scratch);
    return !found;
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
    if (ownrules(blocks, patterns, r))
        return ownfeasible(quilt, blocks, patterns, size, width, r, why);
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
            found = overflowing(&k, r, n, (signed char *)scratch, NULL, r->distance, why);
        if (!found)
            found = toofew(&k, r, why);
        classesfree(&k);
    }
    free(scratch);
    return !found;
}

void unarrangedunder(const int *blocks, int patterns, int size, int width, const struct rules *r, char *why)
{
    int at, p, family = kinship(blocks, patterns, r);
    struct layout l;

    if (ruleless(blocks, patterns, size, r)) {
        unarranged(size, width, why);
        return;
    }
    layoutof(&l, r->layout, size, width, r->distance, NULL);
    at = putground(why, put(why, 0, "every way of laying out these pieces on "), &l, r);
    if (ownrules(blocks, patterns, r)) {
        at = put(why, at, family ? " puts two blocks of a pattern or of a family closer than their rule allows"
                                 : " puts two blocks of a pattern closer than its rule allows");
        for (p = 0; p < patterns && (blocks[p] == 0 || groupcap(r, p) == 0); p++)
            ;
        put(why, at, p < patterns ? ", or more blocks of a pattern in one group than it may touch in." : ".");
        return;
    }
    at = put(why, at, family ? " puts two blocks of a pattern or of a family " : " puts two blocks of a pattern ");
    if (r->distance == 1 && (r->layout == SQUARE || r->layout == ONPOINT))
        put(why, at, "side by side or corner to corner.");
    else if (r->distance == 1)
        put(why, at, "side by side.");
    else
        put(why, putnumber(why, put(why, at, "with fewer than "), (wide)r->distance), " blocks between them.");
}
