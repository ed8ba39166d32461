/* learn.c: the engine's learning search, the quilt's encoding over the solver's core (solver.c).
   Conflict-driven search over "cell c holds pattern p", with the rules of the quilt propagated
   natively and a clause learned from every dead end. */
#include "engine.h"
#include "grid.h"
#include "layout.h"
#include "solver.h"
#include "learn.h"

/* The variables: x(c, p), "cell c holds pattern p", numbered c * patterns + p; then y(b, p),
   "the b-th block of the fixed split holds pattern p", which the rules make exactly "some cell of
   block b holds p". The layout (layout.h) splits the quilt in several ways into groups of cells
   that all touch one another, each of which holds at most one block of a pattern: the blocks are
   the groups of its split 0, the fixed one; on SQUARE, squares of distance + 1 cells a side
   anchored at the top left. The layout's holes have every x(c, p) false from the start, and its
   cells placed their x(c, p) true: facts at level 0, which follow on as any literal set.
   Nothing here knows the setting's shape: who touches whom, the groups and the mirror images all
   come from the layout.

   The rules, each propagated by its own code rather than as clauses, and each able to say which
   earlier literals forced what it forced (the clause behind it), so that conflicts can be analysed
   through it:
   - a cell holds one pattern: x(c, p) rules out x(c, q); the last pattern left to a cell that is
     not a hole holds;
   - no twins touch: x(c, p) rules out x(e, p) for the cells e within the distance of c;
   - a block holds a pattern when a cell of it does, and a cell of it holds p when it holds p;
   - counts, each "at most limit of these events" (an event being a few literals that all hold):
     pattern p is in at most n(p) blocks (its pieces: each block takes at most one);
     pattern p is missing from at most blocks - n(p) blocks (it needs n(p) of them);
     and for the one, two and three largest patterns together, over every split of the quilt into
     such groups whose room is the least: a block of more usable cells than k patterns lacks as
     many of them as are missing, a smaller one as many cells as hold none of them, and these
     shortfalls add up to exactly the room less their pieces. A cell is usable for k patterns
     unless it is a hole or holds another pattern for good. On the descriptions that sit on the bounds that
     slack is 0 to 3, which leaves the search little to try; summing such counts is what clauses
     alone are slow to do.
   A count whose limit, or whose events less its limit, are few is written as clauses over
   counter variables instead (see counter), so that what the search learns can name how many
   events have happened so far. The first kind is written so only where asked (LEARNHOLDS): it
   costs most and helps only proofs that take long. Where asked, clauses over variables of their
   own also rule out all but some of the arrangements that differ only by a renaming of patterns
   of equal counts with no block placed or, where the layout holds no cell, by a mirror
   image (see precede and lexleader): such arrangements stand or fall together, and the search
   need see only one. */

/* Kinds of count. */
#define UP 0
#define LOW 1
#define JOINT 2

/* Joint counts are kept only when their slack is at most this: beyond it they seldom force; and
   of those, the JOINTMOST tightest at most, one bit of an int each (see member). And
   counts whose counters need at most COUNTERMOST levels an event (see levels) are written as
   counters instead (see counter), where there is room; where there is not, those of at most half
   as many, and so on. */
#define SLACKMOST 12
#define JOINTMOST 12
#define COUNTERMOST 32

/* A split of the quilt into groups of cells that all touch one another (see layout.h), its groups
   numbered in the layout's order with those of no cell left out: per cell its group and its place
   in the group, in row order; per group g its cells, in row order, at cells[first[g]] up to
   cells[first[g + 1]]. */
struct split {
    int number;                 /* the layout's number of the split */
    int groups;
    int *group, *first, *cells;
    unsigned char *place;
};

struct count {
    int kind, k, limit, occurred, done;  /* done: all forced since occurred reached limit */
    int encoded, events;        /* written as a counter too (see counter); its events */
    int eventvar, countvar;     /* the first of its event and counter variables */
    int levels;                 /* counter variables an event (see countlevel) */
    int set[3];                 /* JOINT: its patterns; UP and LOW: the pattern in set[0] */
    int split, groups;          /* JOINT: its split, the layout's number and then the index in
                                   split[]; the groups of it that hold a cell */
    unsigned char *remain;      /* JOINT: per group room for an event a cell of the largest group,
                                   each its literals that do not hold yet, 255 for none */
    unsigned char *usable;      /* JOINT, where the layout holds cells for good: per group, its
                                   cells usable for the set; NULL otherwise */
};

struct learn {
    struct solver s;            /* the core, first: its hooks are given the record itself */
    struct layout layout;       /* who touches whom, with a copy of the cells placed */
    int size, patterns, blocks, xvars, yvars, ncounts;
    int square;                 /* the most cells of a group, and the events a group of a joint
                                   count has room for */
    int held;                   /* whether the layout holds some cell for good, or a hole */
    int *near, *nearfirst;      /* the cells that cell c touches, holes left out, at
                                   near[nearfirst[c]] up to near[nearfirst[c + 1]] */
    struct split split[JOINTMOST + 1];  /* the fixed split (0), then those of the joint counts */
    int splits;
    int *temp;                  /* while it is set up: room for the groups of any split twice, and
                                   for the cells of a group and those around one */
    int rawmost, fewest;        /* while it is set up: the most groups of a split by the layout's
                                   numbers, and the fewest that hold a cell */
    int *peer;                  /* per pattern, what peers share: its pieces, or -1 - p for a
                                   pattern p with blocks placed, which is nobody's peer */
    int *cells, *lits;          /* room for the cells of a group, and for an event's literals and
                                   one more */
    int *cellfree;              /* per cell: patterns still open to it */
    unsigned char *blockfree;   /* per block and pattern: cells still open to the pattern */
    int *member;                /* per pattern: bit j for each joint count j that counts it */
    int *before;                /* per pattern: the first of its precedence variables, or NIL */
    int lean, mirrored[4];      /* the pattern that mirror images are told apart by, or NIL; per
                                   image, the first of its variables (see lexleader) */
    struct count *counts;
    int fresh;
    void *memory;
};

/* ---- geometry ---- */

/* Cell c's block in the fixed split. */
static int blockof(const struct learn *l, int c)
{
    return l->split[0].group[c];
}

/* The cells of group g of split sp, in row order, into cells: their number. */
static int groupcells(const struct split *sp, int g, int *cells)
{
    int i, n = 0;

    for (i = sp->first[g]; i < sp->first[g + 1]; i++)
        cells[n++] = sp->cells[i];
    return n;
}

int learnblock(const struct learn *l, int b, int *cells)
{
    return groupcells(&l->split[0], b, cells);
}

/* What the layout holds in cell c for good: FREE, HOLE or a pattern. */
static int kept(const struct learn *l, int c)
{
    return placedin(&l->layout, c);
}

/* The cells c that come before their image mirror(l, g, c) in row order. */
static int pairs(const struct learn *l, int g)
{
    int c, n = 0;

    for (c = 0; c < l->size; c++)
        n += c < mirror(&l->layout, g, c);
    return n;
}

/* Whether cell c can hold a pattern of the set of up to three (NIL for none): it is no hole, and
   holds no other pattern for good. */
static int usable(const struct learn *l, const int *set, int c)
{
    int g = kept(l, c);

    return g == FREE || (g >= 0 && (g == set[0] || g == set[1] || g == set[2]));
}

/* The cells of group b of joint count t's split that are usable for its set. */
static int usablecells(const struct learn *l, const struct count *t, int b)
{
    const struct split *sp = &l->split[t->split];
    int i, n = 0;

    for (i = sp->first[b]; i < sp->first[b + 1]; i++)
        n += usable(l, t->set, sp->cells[i]);
    return n;
}

/* The usable cells of group b of joint count t's split. */
static int usablein(const struct learn *l, const struct count *t, int b)
{
    const struct split *sp = &l->split[t->split];

    if (t->usable != NULL)
        return t->usable[b];
    return sp->first[b + 1] - sp->first[b];
}

/* The event of joint count t that "cell c lacks pattern p" feeds, or NIL where c is not usable
   for the set: a group of more usable cells than the count has patterns has an event per pattern
   (the group lacks it), a smaller one an event per usable cell (the cell holds none of them). Room
   for as many events a group as the largest group has cells, in row order. */
static int eventof(const struct learn *l, const struct count *t, int c, int p)
{
    const struct split *sp = &l->split[t->split];
    int b = sp->group[c], first = b * l->square;

    if (l->held && !usable(l, t->set, c))
        return NIL;
    if (usablein(l, t, b) <= t->k)
        return first + sp->place[c];
    if (p == t->set[0])
        return first;
    return p == t->set[1] ? first + 1 : first + 2;
}

/* The literals "x(c, p) holds" whose negations make up event e of joint count t. */
static int eventlits(const struct learn *l, const struct count *t, int e, int *out)
{
    const struct split *sp = &l->split[t->split];
    int b = e / l->square, j = e - b * l->square, c, i, last, n = 0;

    if (usablein(l, t, b) > t->k) {
        for (i = sp->first[b], last = sp->first[b + 1]; i < last; i++)
            if (!l->held || usable(l, t->set, sp->cells[i]))
                out[n++] = 2 * (sp->cells[i] * l->patterns + t->set[j]);
    } else
        for (c = sp->cells[sp->first[b] + j] * l->patterns, i = 0; i < t->k; i++)
            out[n++] = 2 * (c + t->set[i]);
    return n;
}

/* ---- the counters that follow the values ---- */

/* Brings the counters up to date with literal lit, set (step -1) or taken back (step 1): the
   solver's hook. */
static void tally(void *owner, int lit, int step)
{
    struct learn *l = (struct learn *)owner;
    int v = lit >> 1, p = v % l->patterns, c, e, bits;
    struct count *t;

    if (v >= l->yvars)
        return;
    if (v >= l->xvars) {
        t = &l->counts[2 * p + (lit & 1)];
        if ((t->occurred -= step) < t->limit)
            t->done = 0;
        return;
    }
    if (!(lit & 1))
        return;
    c = v / l->patterns;
    l->cellfree[c] += step;
    l->blockfree[blockof(l, c) * l->patterns + p] += step;
    for (bits = l->member[p], t = &l->counts[2 * l->patterns]; bits != 0; bits >>= 1, t++)
        if (bits & 1) {
            if ((e = eventof(l, t, c, p)) == NIL)
                continue;
            if (step < 0 && --t->remain[e] == 0)
                t->occurred++;
            else if (step > 0 && t->remain[e]++ == 0 && --t->occurred < t->limit)
                t->done = 0;
        }
}

/* ---- reasons ---- */

/* A reason is NIL for a decision, the arena offset of a clause, or a code below -1: -2 - code,
   where code is a literal that implied this one alone, or past those a cell whose last pattern
   this is, or past those a block and pattern, or past those a count. */
#define BYLITERAL 0
#define BYCELL 1
#define BYBLOCK 2
#define BYCOUNT 3

static int because(const struct learn *l, int kind, int which)
{
    int code = which;

    if (kind > BYLITERAL)
        code += 2 * l->s.vars;
    if (kind > BYCELL)
        code += l->size;
    if (kind > BYBLOCK)
        code += l->blocks * l->patterns;
    return -2 - code;
}


/* Writes into out the events of count t that happened before trail place limit, each as the
   negations of its literals, up to want events; returns how many literals it wrote. */
static int happened(const struct learn *l, const struct count *t, int limit, int want, int skip, int *out)
{
    int n = 0, got = 0, b, e, m, i, p = t->set[0], lit, events;

    if (t->kind != JOINT) {
        for (b = 0; b < l->blocks && got < want; b++) {
            lit = 2 * (l->xvars + b * l->patterns + p) + (t->kind == LOW);
            if (LITVALUE(&l->s, lit) > 0 && l->s.place[lit >> 1] < limit) {
                out[n++] = lit ^ 1;
                got++;
            }
        }
        return n;
    }
    for (events = l->square * t->groups, e = 0; e < events && got < want; e++) {
        if (t->remain[e] != 0 || e == skip)
            continue;
        /* written in place, and kept when all of it was set before limit */
        m = eventlits(l, t, e, out + n);
        for (i = 0; i < m && l->s.place[out[n + i] >> 1] < limit; i++)
            ;
        if (i < m)
            continue;
        n += m;
        got++;
    }
    return n;
}

/* The literals, all false, that with lit make up the clause behind its reason, one of the codes
   above, from literals set before trail place limit, written into out: the solver's hook. */
static int explain(void *owner, int reason, int lit, int limit, int *out)
{
    struct learn *l = (struct learn *)owner;
    int code = -2 - reason, n = 0, v = lit >> 1, c, b, p, q, i, m, e;
    const struct count *t;

    if (code < 2 * l->s.vars) {
        out[0] = code ^ 1;
        return 1;
    }
    code -= 2 * l->s.vars;
    if (code < l->size) {
        /* the cell's other patterns */
        for (q = 0; q < l->patterns; q++)
            if (q != v % l->patterns)
                out[n++] = 2 * (code * l->patterns + q);
        return n;
    }
    code -= l->size;
    if (code < l->blocks * l->patterns) {
        /* the clause "not y(b, p), or x(c, p) for a cell c of b", less lit */
        b = code / l->patterns;
        p = code % l->patterns;
        c = 2 * (l->xvars + code) + 1;
        if (c != lit)
            out[n++] = c;
        /* the cells in place, turned into their literals */
        m = learnblock(l, b, out + n);
        for (c = n, i = 0; i < m; i++)
            if ((q = 2 * (out[c + i] * l->patterns + p)) != lit)
                out[n++] = q;
        return n;
    }
    code -= l->blocks * l->patterns;
    t = &l->counts[code];
    e = NIL;
    if (t->kind == JOINT) {
        /* lit is x(c, p), the one literal left of an event that may not happen */
        e = eventof(l, t, v / l->patterns, v % l->patterns);
        m = eventlits(l, t, e, out);
        for (i = 0; i < m; i++)
            if (out[i] != lit)
                out[n++] = out[i];
    }
    return n + happened(l, t, limit, t->limit, e, out + n);
}

/* A conflict of count t: limit + 1 of its events happened. */
static int overflow(struct learn *l, const struct count *t, const int **clause, int *size)
{
    *clause = l->s.why;
    *size = happened(l, t, l->s.assigned, t->limit + 1, NIL, l->s.why);
    return 1;
}

/* Count t has had its limit of events: none of the others may happen, so the last open literal
   of each is set false (for a joint count, the pattern set true). From event e only, or from all
   of them when e is NIL. */
static int forbid(struct learn *l, int which, int e, const int **clause, int *size)
{
    struct count *t = &l->counts[which];
    int reason = because(l, BYCOUNT, which), b, lit, m, i, open, *lits = l->lits, last;

    if (t->kind != JOINT) {
        for (b = 0; b < l->blocks; b++) {
            lit = 2 * (l->xvars + b * l->patterns + t->set[0]) + (t->kind == LOW);
            if (LITVALUE(&l->s, lit) == 0 && solverimply(&l->s, lit ^ 1, reason, clause, size))
                return 1;
        }
        return 0;
    }
    last = e == NIL ? l->square * t->groups : e + 1;
    for (e = e == NIL ? 0 : e; e < last; e++) {
        if (t->remain[e] != 1)
            continue;
        m = eventlits(l, t, e, lits);
        for (open = NIL, i = 0; i < m; i++)
            if (LITVALUE(&l->s, lits[i]) >= 0)
                open = lits[i];
        if (open != NIL && LITVALUE(&l->s, open) == 0 && solverimply(&l->s, open, reason, clause, size))
            return 1;
    }
    return 0;
}

/* After an event of count which has happened, or has one literal left: a conflict, or what the
   count forces. */
static int counted(struct learn *l, int which, int e, const int **clause, int *size)
{
    struct count *t = &l->counts[which];

    if (t->occurred > t->limit)
        return overflow(l, t, clause, size);
    if (t->occurred < t->limit)
        return 0;
    if (t->kind != JOINT || t->remain[e] == 0) {
        /* once after the limit is reached: afterwards each event forces on its own */
        if (t->done)
            return 0;
        if (forbid(l, which, NIL, clause, size))
            return 1;
        t->done = 1;
        return 0;
    }
    return forbid(l, which, e, clause, size);
}

/* Sets what the rules force from literal lit, just set: 0, or 1 at a conflict, with its clause in
   *clause. The solver's hook, before the clauses watching lit's negation. */
static int native(void *owner, int lit, const int **clause, int *size)
{
    struct learn *l = (struct learn *)owner;
    int v = lit >> 1, c, p, q, b, i, m, j, bits, e, y, k, n, last, cause, *cells = l->cells;
    const int P = l->patterns;
    struct count *t;

    p = v % P;
    if (v < l->xvars) {
        c = v / P;
        b = blockof(l, c);
        y = 2 * (l->xvars + b * P + p);
        if (!(lit & 1)) {
            /* cell c holds p: no other pattern there, no p within the distance, p in its
               block */
            cause = because(l, BYLITERAL, lit);
            for (q = 0; q < P; q++)
                if (q != p && solverimply(&l->s, 2 * (c * P + q) + 1, cause, clause, size))
                    return 1;
            for (i = l->nearfirst[c], last = l->nearfirst[c + 1]; i < last; i++)
                if (solverimply(&l->s, 2 * (l->near[i] * P + p) + 1, cause, clause, size))
                    return 1;
            if (solverimply(&l->s, y, cause, clause, size))
                return 1;
        } else {
            /* cell c lacks p: its last pattern (a hole has two to spare, see learnnew,
               and so never runs out), its block, the joint counts */
            if (l->cellfree[c] == 0) {
                *clause = l->s.why;
                for (*size = 0, q = 0; q < P; q++)
                    l->s.why[(*size)++] = 2 * (c * P + q);
                return 1;
            }
            if (l->cellfree[c] == 1) {
                for (q = 0; LITVALUE(&l->s, 2 * (c * P + q)) < 0; q++)
                    ;
                if (solverimply(&l->s, 2 * (c * P + q), because(l, BYCELL, c), clause, size))
                    return 1;
            }
            if (l->blockfree[b * P + p] == 0) {
                if (solverimply(&l->s, y ^ 1, because(l, BYBLOCK, b * P + p), clause, size))
                    return 1;
            } else if (l->blockfree[b * P + p] == 1 && LITVALUE(&l->s, y) > 0) {
                m = learnblock(l, b, cells);
                for (i = 0; LITVALUE(&l->s, 2 * (cells[i] * P + p)) < 0; i++)
                    ;
                if (solverimply(&l->s, 2 * (cells[i] * P + p), because(l, BYBLOCK, b * P + p), clause, size))
                    return 1;
            }
            for (bits = l->member[p], t = &l->counts[2 * P], j = 2 * P; bits != 0; bits >>= 1, j++, t++)
                if (bits & 1) {
                    e = eventof(l, t, c, p);
                    if (e != NIL && t->remain[e] <= 1 && counted(l, j, e, clause, size))
                        return 1;
                }
        }
    } else if (v < l->yvars) {
        b = (v - l->xvars) / P;
        m = learnblock(l, b, cells);
        if (!(lit & 1)) {
            /* block b holds p: in one of its cells, and in at most count[p] blocks */
            for (n = 0, i = 0; i < m; i++)
                if (LITVALUE(&l->s, 2 * (cells[i] * P + p)) >= 0) {
                    n++;
                    k = cells[i];
                }
            if (n == 0) {
                *clause = l->s.why;
                l->s.why[0] = lit ^ 1;
                for (*size = 1, i = 0; i < m; i++)
                    l->s.why[(*size)++] = 2 * (cells[i] * P + p);
                return 1;
            }
            if (n == 1 && solverimply(&l->s, 2 * (k * P + p), because(l, BYBLOCK, b * P + p), clause, size))
                return 1;
            if (!l->counts[2 * p].encoded && counted(l, 2 * p, NIL, clause, size))
                return 1;
        } else {
            /* block b lacks p: so do its cells; p needs count[p] of the other blocks */
            for (cause = because(l, BYLITERAL, lit), i = 0; i < m; i++)
                if (solverimply(&l->s, 2 * (cells[i] * P + p) + 1, cause, clause, size))
                    return 1;
            if (!l->counts[2 * p + 1].encoded && counted(l, 2 * p + 1, NIL, clause, size))
                return 1;
        }
    }
    return 0;
}

/* ---- the search ---- */

int learnrun(struct learn *l, wide budget, int *grid)
{
    const int *clause;
    int size, c, p, found;

    if (l->s.unsat)
        return IMPOSSIBLE;
    if (l->fresh) {
        /* counts that allow no event at all force from the start */
        l->fresh = 0;
        for (c = 0; c < l->ncounts; c++)
            if (l->counts[c].limit == 0 && !l->counts[c].encoded) {
                if (forbid(l, c, NIL, &clause, &size)) {
                    l->s.unsat = 1;
                    return IMPOSSIBLE;
                }
                l->counts[c].done = 1;
            }
    }
    found = solverrun(&l->s, budget);
    if (found <= 0)
        return found < 0 ? -1 : IMPOSSIBLE;
    for (c = 0; c < l->size; c++)
        for (grid[c] = HOLE, p = 0; p < l->patterns; p++)
            if (l->s.value[c * l->patterns + p] > 0)
                grid[c] = p;
    solverbacktrack(&l->s, 0);
    return ARRANGED;
}

/* ---- setting up ---- */

/* The events of count t that a counter counts, in order: its blocks holding its pattern (UP) or
   lacking it (LOW), or its joint events in use. Event i's literal, true when it happens: for a
   joint count, a variable of its own, which a clause sets when the event's literals all hold. */
static int eventlit(const struct learn *l, const struct count *t, int i)
{
    if (t->kind != JOINT)
        return 2 * (l->xvars + i * l->patterns + t->set[0]) + (t->kind == LOW);
    return 2 * (t->eventvar + i);
}

/* How many levels of a counter of these many events and this limit an event needs (see
   countlevel): at most the limit, and at most the events less the limit. */
static int levels(wide events, wide limit)
{
    wide n = limit < events - limit ? limit : events - limit;

    return n > 0 ? (int)n : 0;
}

/* The lowest level that counter t keeps for its event i: a level that the events after i could
   not lift past the limit never forbids one. */
static int lowest(const struct count *t, int i)
{
    int j = i + 2 - (t->events - t->limit);

    return j > 1 ? j : 1;
}

/* The variable s(i, j) of counter t, "at least j of events 0 .. i happen", or NIL where the
   counter keeps none: above i + 1 no count can reach, above the limit none may, and below
   lowest none matters. That leaves t->levels variables an event at most. */
static int countlevel(const struct count *t, int i, int j)
{
    if (i < 0 || j > i + 1 || j > t->limit || j < lowest(t, i))
        return NIL;
    return t->countvar + i * t->levels + j - lowest(t, i);
}

/* Writes count t as clauses over counter variables (Sinz's sequential counter, its one
   direction, on the levels that countlevel keeps): event i sets s(i, 1) and lifts s(i - 1, j - 1)
   to s(i, j), s(i - 1, j) carries on to s(i, j), and event i cannot happen when s(i - 1, limit)
   holds. A conflict learned through these can say "so many of these blocks already lack the
   pattern", which a clause over the events alone would have to say for every choice of them: it
   is what lets a SAT solver reason about counts. For a joint count, each event's clause comes
   first: one of its cells holds the pattern, or the event's variable holds. 0, or 1 when there
   was no room. */
static int counter(struct learn *l, struct count *t)
{
    int i, j, e, m, *lits = l->lits, K = t->limit, v, ev, at;

    for (i = e = 0; t->kind == JOINT && e < l->square * t->groups; e++)
        if (t->remain[e] != 255) {
            m = eventlits(l, t, e, lits);
            lits[m] = 2 * (t->eventvar + i++);
            if (solveraxiom(&l->s, lits, m + 1))
                return 1;
        }
    for (i = 0; i < t->events; i++) {
        ev = eventlit(l, t, i);
        if (K == 0) {
            lits[0] = ev ^ 1;
            solveraxiom(&l->s, lits, 1);
            continue;
        }
        for (j = lowest(t, i); j <= i + 1 && j <= K; j++) {
            at = 2 * countlevel(t, i, j);
            /* event i lifts j - 1 of the events before it to j */
            lits[0] = ev ^ 1;
            lits[1] = j > 1 ? 2 * countlevel(t, i - 1, j - 1) + 1 : at;
            lits[2] = at;
            if (solveraxiom(&l->s, lits, j > 1 ? 3 : 2))
                return 1;
            /* j of the events before it are j of these too */
            v = countlevel(t, i - 1, j);
            lits[0] = 2 * v + 1;
            lits[1] = at;
            if (v != NIL && solveraxiom(&l->s, lits, 2))
                return 1;
        }
        v = countlevel(t, i - 1, K);
        lits[0] = ev ^ 1;
        lits[1] = 2 * v + 1;
        if (v != NIL && solveraxiom(&l->s, lits, 2))
            return 1;
    }
    return 0;
}

/* The ints of clauses that counter writes for a count of these many events and that limit, with
   joint events of size literals each at most. */
static wide counterints(wide events, int limit, int size)
{
    wide n = levels(events, (wide)limit);

    return events * ((wide)(CLAUSEINTS + size + 1) + (CLAUSEINTS + 2) * (2 + n) + (CLAUSEINTS + 3) * n);
}

/* Whether a pattern's count of kind UP or LOW, of its pieces on a quilt of blocks blocks, is
   written as a counter, when those of at most encode levels are: the blocks that lack it where
   it may lack few, and where asked (LEARNHOLDS) the blocks that hold it, where it holds few or
   (many) where it may lack few. Those last cost the most and help only the longest proofs, so
   they are the first to go where room is short. */
static int countered(int kind, int pieces, wide blocks, int options, int encode, int many)
{
    wide lacking = blocks - pieces;

    if (kind == LOW)
        return lacking >= 0 && lacking <= encode;
    return (options & LEARNHOLDS) && lacking >= 0 && (pieces < lacking || many)
        && levels(blocks, (wide)pieces) <= encode;
}

/* The next pattern after p that shares what peers share with it (see peer), its peer: NIL when
   there is none. */
static int peerof(const int *peer, int patterns, int p)
{
    int q;

    for (q = p + 1; q < patterns && peer[q] != peer[p]; q++)
        ;
    return q < patterns ? q : NIL;
}

/* Writes the precedence of peers as clauses: any arrangement can have its peers renamed so that
   the first cell of each, in row order, comes before the first cell of its peer, and the search
   looks only for those. v(p, c), at before[p] + c, holds when one of the cells 0 .. c holds p;
   cell c + 1 holds p's peer only when v(p, c) holds, and cell 0 never. 0, or 1 when there was no
   room. */
static int precede(struct learn *l)
{
    int p, q, c, a, lits[3], P = l->patterns;

    for (p = 0; p < P; p++) {
        if (l->before[p] == NIL)
            continue;
        q = peerof(l->peer, P, p);
        lits[0] = 2 * q + 1;
        solveraxiom(&l->s, lits, 1);
        for (c = 0; c + 1 < l->size; c++) {
            a = 2 * (l->before[p] + c);
            /* v(p, c) when cell c holds p, and when cell c + 1 holds q */
            lits[1] = a;
            lits[0] = 2 * (c * P + p) + 1;
            if (solveraxiom(&l->s, lits, 2))
                return 1;
            lits[0] = 2 * ((c + 1) * P + q) + 1;
            if (solveraxiom(&l->s, lits, 2))
                return 1;
            /* v(p, c) when v(p, c - 1); and only when one of them holds */
            lits[0] = a - 1;
            if (c > 0 && solveraxiom(&l->s, lits, 2))
                return 1;
            lits[0] = a + 1;
            lits[1] = 2 * (c * P + p);
            lits[2] = a - 2;
            if (solveraxiom(&l->s, lits, c > 0 ? 3 : 2))
                return 1;
        }
    }
    return 0;
}

/* Writes as clauses that the cells of pattern lean, read in row order, come out no smaller than
   those of each mirror image g of the quilt (see mirror in layout.h): at the first cell where the quilt and
   its image differ in holding lean, the quilt holds it. Any arrangement has such an image, and
   renaming peers keeps it so, as lean has none. Only the cells before their image are compared,
   as the others repeat those. e(g, i), at mirror[g] + i, holds when the first i + 1 of them agree
   with their images, as far as the comparison needs: the i + 1-th counts only under e(g, i - 1).
   0, or 1 when there was no room. */
static int lexleader(struct learn *l)
{
    int g, c, i, m, a, b, lits[3], P = l->patterns, u = l->lean;

    for (g = 1; u != NIL && g < 4; g++)
        for (i = 0, c = 0; c < l->size; c++) {
            if (c >= mirror(&l->layout, g, c))
                continue;
            a = 2 * (c * P + u);
            b = 2 * (mirror(&l->layout, g, c) * P + u) + 1;
            /* under e(g, i - 1): c holds lean when its image does, and e(g, i) when the two
               agree, which is when c lacks lean or its image holds it */
            lits[0] = a;
            lits[1] = b;
            lits[2] = 2 * (l->mirrored[g] + i - 1) + 1;
            m = i > 0 ? 3 : 2;
            if (solveraxiom(&l->s, lits, m))
                return 1;
            lits[1] = 2 * (l->mirrored[g] + i);
            if (solveraxiom(&l->s, lits, m))
                return 1;
            lits[0] = b;
            if (solveraxiom(&l->s, lits, m))
                return 1;
            i++;
        }
    return 0;
}

/* The cells of the group of split s (the layout's number) that holds cell c, when c is the
   group's first cell and the group has as many cells as the largest, none of them a hole: their
   number, in row order into cells[], with out[] room for the cells around c; 0 otherwise. The
   cells of a group all touch one another, so they lie around its first. */
static int fullgroup(const struct learn *l, int s, int c, int *cells, int *out)
{
    const struct layout *lay = &l->layout;
    int g, m, i, n = 1;

    if (kept(l, c) == HOLE)
        return 0;
    g = groupof(lay, s, c);
    cells[0] = c;
    for (m = around(lay, c, out), i = 0; i < m; i++)
        if (groupof(lay, s, out[i]) == g) {
            if (out[i] < c || n == l->square)
                return 0;
            cells[n++] = out[i];
        }
    return n == l->square ? n : 0;
}

/* The groups of the splits that hold every pattern once: where there are as many patterns as the
   largest group has cells, every group of as many cells without a hole, whose cells must all
   differ, in the order of their first cells. With write set, writes the clauses "the group holds
   pattern p" for each of them and each pattern: what the rule of no twins within the distance
   leaves the search to find out by counting, one group at a time. Their number, or -1 when there
   was no room. */
static wide rainbows(struct learn *l, int write)
{
    int c, s, p, i, n, *cells = l->temp, *out = l->temp + l->square, ways = splitsof(&l->layout);
    wide found = 0;

    for (c = 0; l->patterns == l->square && c < l->size; c++)
        for (s = 0; s < ways; s++) {
            if ((n = fullgroup(l, s, c, cells, out)) == 0)
                continue;
            found++;
            for (p = 0; write && p < l->patterns; p++) {
                for (i = 0; i < n; i++)
                    l->lits[i] = 2 * (cells[i] * l->patterns + p);
                if (solveraxiom(&l->s, l->lits, n))
                    return -1;
            }
        }
    return found;
}

/* Whether no other pattern shares what peers share with p (see peer). */
static int alone(const int *peer, int patterns, int p)
{
    int q;

    for (q = 0; q < patterns && (q == p || peer[q] != peer[p]); q++)
        ;
    return q == patterns;
}

/* Counts, per group of split s by the layout's numbers, its cells into cells[] and those usable
   for the set (see usable) into use[]: the groups that hold a cell. */
static int census(const struct learn *l, int s, const int *set, int *cells, int *use)
{
    const struct layout *lay = &l->layout;
    int g, c, n = 0, raw = groupsof(lay, s);

    for (g = 0; g < raw; g++)
        cells[g] = use[g] = 0;
    for (c = 0; c < l->size; c++) {
        g = groupof(lay, s, c);
        n += cells[g]++ == 0;
        use[g] += usable(l, set, c);
    }
    return n;
}

/* Sets the probe's blocks, the groups of the fixed split, and fewest, the fewest groups of any
   split: the most cells of a group of any split. */
static int measure(struct learn *probe)
{
    int s, g, raw, groups, most = 0, none[3], *cells = probe->temp, *use = probe->temp + probe->rawmost;
    int ways = splitsof(&probe->layout);

    none[0] = none[1] = none[2] = NIL;
    for (s = 0; s < ways; s++) {
        groups = census(probe, s, none, cells, use);
        if (s == 0)
            probe->blocks = probe->fewest = groups;
        if (groups < probe->fewest)
            probe->fewest = groups;
        for (raw = groupsof(&probe->layout, s), g = 0; g < raw; g++)
            if (cells[g] > most)
                most = cells[g];
    }
    return most;
}

/* The joint counts worth keeping, for the k largest patterns (order[]) for k of 1 to 3, each over
   a split of the layout: those whose slack is at most SLACKMOST, into joint[], with their events
   in use in used[]; their number. A split of more groups than the fewest has more room (but where
   holes take it away), and is passed over. Of more than JOINTMOST, the tightest: a tighter one
   takes the place of the loosest. */
static int splits(const struct learn *probe, const int *count, const int *order, struct count *joint,
                  wide *used)
{
    struct count t;
    int k, s, g, i, n = 0, at, raw, groups, *cells = probe->temp, *use = probe->temp + probe->rawmost;
    int ways = splitsof(&probe->layout);
    wide pieces, room;

    for (k = 1; k <= 3 && k <= probe->patterns; k++)
        for (s = 0; s < ways; s++) {
            if (k == 1 && s == 0)
                continue; /* the same as pattern order[0]'s own count */
            for (pieces = 0, i = 0; i < 3; i++) {
                t.set[i] = i < k ? order[i] : NIL;
                pieces += i < k ? count[order[i]] : 0;
            }
            groups = census(probe, s, t.set, cells, use);
            if (groups > probe->fewest)
                continue;
            /* each group takes at most k, and at most its usable cells */
            for (room = 0, raw = groupsof(&probe->layout, s), g = 0; g < raw; g++)
                room += use[g] < k ? use[g] : k;
            if (room - pieces > SLACKMOST)
                continue;
            t.kind = JOINT;
            t.k = k;
            t.split = s;
            t.groups = groups;
            t.usable = NULL;
            t.limit = room < pieces ? -1 : (int)(room - pieces);
            at = n;
            if (n == JOINTMOST) {
                for (at = 0, i = 1; i < n; i++)
                    if (joint[i].limit > joint[at].limit)
                        at = i;
                if (joint[at].limit <= t.limit)
                    continue;
            } else
                n++;
            joint[at] = t;
            used[at] = room;
        }
    return n;
}

/* What the cells of the layout hold for good, checked: 1 when some cell holds a hole or a
   pattern, 0 when none does, -1 when one holds what is neither. */
static int holding(const struct layout *layout, int patterns)
{
    int c, g, found = 0;

    for (c = 0; c < layout->size; c++) {
        g = placedin(layout, c);
        if (g != FREE && g != HOLE && (g < 0 || g >= patterns))
            return -1;
        found |= g != FREE;
    }
    return found;
}

/* Fills in split sp, whose number is set, with its groups renumbered in order, those of no cell
   left out: from the layout's numbers, with temp's room for them. */
static void tabulate(struct learn *l, struct split *sp)
{
    const struct layout *lay = &l->layout;
    int *renumber = l->temp, raw = groupsof(lay, sp->number), g, c, n = 0;

    for (g = 0; g < raw; g++)
        renumber[g] = NIL;
    for (c = 0; c < l->size; c++)
        renumber[sp->group[c] = groupof(lay, sp->number, c)] = 0;
    for (g = 0; g < raw; g++)
        if (renumber[g] != NIL)
            renumber[g] = n++;
    sp->groups = n;
    for (g = 0; g <= n; g++)
        sp->first[g] = 0;
    for (c = 0; c < l->size; c++) {
        g = sp->group[c] = renumber[sp->group[c]];
        sp->first[g + 1]++;
    }
    for (g = 0; g < n; g++)
        sp->first[g + 1] += sp->first[g];
    /* each group's cells in row order, from where it begins */
    for (g = 0; g < n; g++)
        renumber[g] = sp->first[g];
    for (c = 0; c < l->size; c++) {
        g = sp->group[c];
        sp->place[c] = (unsigned char)(renumber[g] - sp->first[g]);
        sp->cells[renumber[g]++] = c;
    }
}

/* The index in split[] of the layout's split number s, added when it is not there yet. */
static int splitat(struct learn *l, int s)
{
    int i;

    for (i = 0; i < l->splits && l->split[i].number != s; i++)
        ;
    if (i == l->splits)
        l->split[l->splits++].number = s;
    return i;
}

/* Sets up the events of joint count t: a group of its split with more usable cells than the
   count has patterns has an event a pattern, a smaller one an event a usable cell, each with all
   its literals open; 255 in the room left over. Keeps the groups' usable cells where the layout
   holds cells for good. */
static void openevents(struct learn *l, struct count *t)
{
    const struct split *sp = &l->split[t->split];
    int b, i, m, cells;

    for (b = 0; b < t->groups; b++) {
        m = usablecells(l, t, b);
        if (t->usable != NULL)
            t->usable[b] = (unsigned char)m;
        cells = sp->first[b + 1] - sp->first[b];
        for (i = 0; i < l->square; i++)
            t->remain[l->square * b + i] = (unsigned char)(m > t->k ? (i < t->k ? m : 255)
                : i < cells && usable(l, t->set, sp->cells[sp->first[b] + i]) ? t->k : 255);
    }
}

/* Sets at level 0 what the layout places: no pattern in a hole, and its pattern in a
   cell held by one. */
static void fixlevelzero(struct learn *l)
{
    int c, p, g;

    for (c = 0; l->held && c < l->size; c++) {
        g = kept(l, c);
        for (p = 0; g == HOLE && p < l->patterns; p++)
            solverassign(&l->s, 2 * (c * l->patterns + p) + 1, NIL);
        if (g >= 0)
            solverassign(&l->s, 2 * (c * l->patterns + g), NIL);
    }
}

/* The cells that each cell touches, holes left out, in near[] from nearfirst[c]. */
static void neighbours(struct learn *l)
{
    int c;

    for (l->nearfirst[0] = 0, c = 0; c < l->size; c++)
        l->nearfirst[c + 1] = l->nearfirst[c] + around(&l->layout, c, l->near + l->nearfirst[c]);
}

/* learnnew for the quilt in probe, with peers told apart by key[] (see peer). */
static struct learn *build(struct learn *probe, const int *count, const int *key, int options, wide room)
{
    struct learn *l;
    struct count joint[JOINTMOST], *t;
    int size = probe->size, patterns = probe->patterns, order[3], k, i, j, b, n, reserve, encode, many;
    wide vars, blocks = probe->blocks, fixed, arena, clauses, total, events, codes, aux, used[JOINTMOST];
    wide chains, images, held, windows, square = probe->square, why, near, tables;
    char *at;
    void *memory, *spare;
    int *cell, *ints;

    vars = ((wide)size + blocks) * patterns;
    /* the longest explanation: a cell's other patterns, a block's cells, or a count's events */
    why = patterns + blocks + square * (SLACKMOST + 2) + 8;
    /* the three largest patterns, for the joint counts */
    for (k = 0; k < 3; k++) {
        order[k] = NIL;
        for (i = 0; i < patterns; i++)
            if ((k < 1 || i != order[0]) && (k < 2 || i != order[1])
                && (order[k] == NIL || count[i] > count[order[k]]))
                order[k] = i;
    }
    for (chains = 0, i = 0; (options & LEARNPEERS) && i < patterns; i++)
        chains += peerof(key, patterns, i) != NIL;
    /* mirror images are told apart by the largest pattern, or the largest of no peers; where the
       layout holds cells for good, or has no mirror images, they are not */
    for (probe->lean = NIL, i = 0; (options & LEARNMIRRORS) && !probe->held && mirror(&probe->layout, 1, 0) >= 0
         && i < patterns; i++)
        if ((!(options & LEARNPEERS) || alone(key, patterns, i))
            && (probe->lean == NIL || count[i] > count[probe->lean]))
            probe->lean = i;
    for (images = 0, k = 1; probe->lean != NIL && k < 4; k++)
        images += pairs(probe, k);
    windows = rainbows(probe, 0);
    for (near = 0, i = 0; i < size; i++)
        near += around(&probe->layout, i, probe->temp);
    n = splits(probe, count, order, joint, used);
    /* their events, and where the layout holds cells for good their groups' usable cells; the
       tables of their splits, and of the fixed one */
    probe->splits = 0;
    probe->split[splitat(probe, 0)].groups = (int)blocks;
    for (events = held = 0, tables = 2 * (wide)size + blocks + 1, j = 0; j < n; j++) {
        events += square * joint[j].groups;
        held += probe->held ? (wide)joint[j].groups : 0;
        b = probe->splits;
        if (splitat(probe, joint[j].split) == b) {
            probe->split[b].groups = joint[j].groups;
            tables += 2 * (wide)size + joint[j].groups + 1;
        }
    }
    /* the counts that are written as counters too, with their variables and clauses: those whose
       counters need at most encode levels an event (see countered). First with the blocks that
       hold the patterns of many pieces (many), then without them, then with encode halved while
       that leaves too little room, and at last none (-1) */
    for (encode = COUNTERMOST, many = 1; encode >= -1;
         encode = many ? encode : encode > 0 ? encode / 2 : encode - 1, many = 0) {
        /* the precedence of peers: a variable for every cell but the last, four clauses each */
        aux = chains * (size - 1);
        clauses = aux * (4 * CLAUSEINTS + 9);
        /* the mirror images: a variable for every cell compared, three clauses each */
        aux += images;
        clauses += images * 3 * (CLAUSEINTS + 3) + windows * patterns * (CLAUSEINTS + square);
        for (i = 0; i < patterns; i++) {
            if (countered(LOW, count[i], blocks, options, encode, many)) {
                aux += blocks * levels(blocks, blocks - count[i]);
                clauses += counterints(blocks, (int)(blocks - count[i]), 0);
            }
            if (countered(UP, count[i], blocks, options, encode, many)) {
                aux += blocks * levels(blocks, (wide)count[i]);
                clauses += counterints(blocks, count[i], 0);
            }
        }
        for (j = 0; j < n; j++)
            if (joint[j].limit >= 0 && joint[j].limit <= encode) {
                aux += used[j] * (1 + (wide)levels(used[j], (wide)joint[j].limit));
                clauses += counterints(used[j], joint[j].limit, (int)square);
            }
        codes = 2 * (vars + aux) + size + blocks * patterns + 2 * (wide)patterns + 16;
        if (codes >= INT_MAX / 2)
            continue;
        reserve = STACKROOM;
        fixed = (wide)sizeof(struct learn) + (wide)(2 * patterns + n) * sizeof(struct count)
            + solverfixed(vars + aux, why)
            + (2 * (wide)size + 3 * (wide)patterns + 2 * square + 2 + near + tables
               + (probe->layout.cell != NULL ? size : 0)) * sizeof(int)
            + blocks * patterns + events + held + (wide)probe->splits * size;
        arena = clauses + 32 * (vars + aux) + 65536L;
        if (arena > (room - fixed) / (wide)sizeof(int))
            arena = (room - fixed) / (wide)sizeof(int);
        if (arena > INT_MAX - 64)
            arena = INT_MAX - 64;
        for (memory = NULL; memory == NULL && arena >= clauses + 512; arena -= arena / 4) {
            total = fixed + arena * (wide)sizeof(int);
            if (total > room)
                continue;
            memory = malloc((size_t)total);
            if (memory != NULL && reserve > 0) {
                /* leave the stack its room beside the heap */
                spare = malloc((size_t)reserve);
                if (spare == NULL) {
                    free(memory);
                    memory = NULL;
                }
                free(spare);
            }
            if (memory != NULL)
                break;
        }
        if (memory != NULL)
            break;
    }
    if (memory == NULL)
        return NULL;
    vars += aux;
    at = (char *)memory;
    l = (struct learn *)carve(&at, (wide)1, (int)sizeof(struct learn));
    *l = *probe;
    l->memory = memory;
    l->xvars = size * patterns;
    l->yvars = l->xvars + l->blocks * patterns;
    l->ncounts = 2 * patterns + n;
    l->counts = (struct count *)carve(&at, (wide)l->ncounts, (int)sizeof(struct count));
    solvercarve(&l->s, &at, (int)vars, (int)why, (int)arena);
    l->s.owner = l;
    l->s.tally = tally;
    l->s.native = native;
    l->s.explain = explain;
    l->s.dear = because(l, BYCOUNT, 0);
    l->cellfree = (int *)carve(&at, (wide)size, (int)sizeof(int));
    l->peer = (int *)carve(&at, (wide)patterns, (int)sizeof(int));
    l->member = (int *)carve(&at, (wide)patterns, (int)sizeof(int));
    l->before = (int *)carve(&at, (wide)patterns, (int)sizeof(int));
    l->cells = (int *)carve(&at, square, (int)sizeof(int));
    l->lits = (int *)carve(&at, square + 1, (int)sizeof(int));
    l->nearfirst = (int *)carve(&at, (wide)size + 1, (int)sizeof(int));
    l->near = (int *)carve(&at, near, (int)sizeof(int));
    if (probe->layout.cell != NULL) {
        /* a copy of the layout's cells, which the caller may change or free */
        cell = (int *)carve(&at, (wide)size, (int)sizeof(int));
        for (i = 0; i < size; i++)
            cell[i] = probe->layout.cell[i];
        l->layout.cell = cell;
    }
    for (i = 0; i < l->splits; i++) {
        ints = (int *)carve(&at, 2 * (wide)size + l->split[i].groups + 1, (int)sizeof(int));
        l->split[i].group = ints;
        l->split[i].cells = ints + size;
        l->split[i].first = ints + 2 * size;
    }
    l->blockfree = (unsigned char *)carve(&at, blocks * patterns, 1);
    for (i = 0; i < l->splits; i++) {
        l->split[i].place = (unsigned char *)carve(&at, (wide)size, 1);
        tabulate(l, &l->split[i]);
    }
    neighbours(l);
    l->fresh = 1;
    /* a hole starts with two more patterns than it has, so that none it runs out of leaves it
       with one or none */
    for (i = 0; i < size; i++)
        l->cellfree[i] = patterns + (kept(l, i) == HOLE ? 2 : 0);
    for (b = 0; b < l->blocks; b++)
        for (k = learnblock(l, b, l->cells), i = 0; i < patterns; i++)
            l->blockfree[b * patterns + i] = (unsigned char)k;
    aux = l->yvars;
    for (i = 0; i < patterns; i++) {
        l->peer[i] = key[i];
        l->member[i] = 0;
        l->before[i] = NIL;
        if ((options & LEARNPEERS) && peerof(key, patterns, i) != NIL) {
            l->before[i] = (int)aux;
            aux += size - 1;
        }
        t = &l->counts[2 * i];
        t->kind = UP;
        t->limit = count[i];
        t[1].kind = LOW;
        t[1].limit = count[i] > l->blocks ? -1 : l->blocks - count[i];
        t->set[0] = t[1].set[0] = i;
        t->occurred = t[1].occurred = t->done = t[1].done = t->encoded = 0;
        t->remain = t[1].remain = NULL;
        t->events = t[1].events = l->blocks;
        t[1].encoded = countered(LOW, count[i], blocks, options, encode, many);
        t[1].levels = levels(blocks, (wide)t[1].limit);
        if (t[1].encoded) {
            t[1].countvar = (int)aux;
            aux += (wide)l->blocks * t[1].levels;
        }
        t->encoded = countered(UP, count[i], blocks, options, encode, many);
        t->levels = levels(blocks, (wide)t->limit);
        if (t->encoded) {
            t->countvar = (int)aux;
            aux += (wide)l->blocks * t->levels;
        }
    }
    for (k = 1; l->lean != NIL && k < 4; k++) {
        l->mirrored[k] = (int)aux;
        aux += pairs(l, k);
    }
    for (j = 0; j < n; j++) {
        t = &l->counts[2 * patterns + j];
        *t = joint[j];
        t->split = splitat(l, t->split);
        t->occurred = t->done = 0;
        t->remain = (unsigned char *)carve(&at, square * t->groups, 1);
        if (l->held)
            t->usable = (unsigned char *)carve(&at, (wide)t->groups, 1);
        openevents(l, t);
        t->events = (int)used[j];
        t->encoded = t->limit >= 0 && t->limit <= encode;
        t->levels = levels((wide)t->events, (wide)t->limit);
        if (t->encoded) {
            t->eventvar = (int)aux;
            t->countvar = (int)aux + t->events;
            aux += (wide)t->events * (1 + t->levels);
        } else {
            /* a count that is not written as clauses is propagated by its own code */
            for (i = 0; i < t->k; i++)
                l->member[t->set[i]] |= 1 << j;
        }
        if (t->limit < 0)
            l->s.unsat = 1;
    }
    for (i = 0; i < patterns; i++)
        if (l->counts[2 * i + 1].limit < 0)
            l->s.unsat = 1;
    fixlevelzero(l);
    for (j = 0; j < l->ncounts && !l->s.unsat; j++)
        if (l->counts[j].encoded && counter(l, &l->counts[j])) {
            /* never: the arena was sized for them */
            free(memory);
            return NULL;
        }
    if (!l->s.unsat && (precede(l) || lexleader(l) || rainbows(l, 1) < 0)) {
        free(memory);
        return NULL;
    }
    l->temp = NULL;
    return l;
}

struct learn *learnnew(const int *count, int patterns, const struct layout *layout, int options, wide room)
{
    struct learn probe, *l = NULL;
    int marks, *key = NULL, c, s, g;

    if (layout->size < 1 || layout->width < 1 || patterns < 1 || layout->distance < 1)
        return NULL;
    marks = holding(layout, patterns);
    if (marks < 0)
        return NULL;
    probe.layout = *layout;
    probe.layout.cell = marks > 0 ? layout->cell : NULL;
    probe.held = marks > 0;
    probe.size = layout->size;
    probe.patterns = patterns;
    probe.square = groupmost(layout);
    for (probe.rawmost = 0, s = 0; s < splitsof(layout); s++)
        if (groupsof(layout, s) > probe.rawmost)
            probe.rawmost = groupsof(layout, s);
    probe.temp = allocate(2 * (wide)probe.rawmost + probe.square + reach(layout));
    if (probe.temp == NULL)
        return NULL;
    if (measure(&probe) <= 254 && ((wide)probe.size + probe.blocks) * patterns < INT_MAX / 4) {
        if (probe.held) {
            /* a pattern with blocks placed is nobody's peer */
            key = allocate((wide)patterns);
            for (c = 0; key != NULL && c < patterns; c++)
                key[c] = count[c];
            for (c = 0; key != NULL && c < probe.size; c++)
                if ((g = placedin(layout, c)) >= 0)
                    key[g] = -1 - g;
        }
        if (key != NULL || !probe.held)
            l = build(&probe, count, key != NULL ? key : count, options, room);
    }
    free(key);
    free(probe.temp);
    return l;
}

void learnfree(struct learn *l)
{
    if (l != NULL)
        free(l->memory);
}

int learnliteral(const struct learn *l, int lit, int *c, int *p, int *holds)
{
    int v = lit >> 1;

    *holds = !(lit & 1);
    *p = v % l->patterns;
    if (v < l->xvars) {
        *c = v / l->patterns;
        return LEARNCELL;
    }
    if (v < l->yvars) {
        *c = (v - l->xvars) / l->patterns;
        return LEARNBLOCK;
    }
    *c = v;
    return LEARNAUX;
}

/* Whether event e of count t happens in grid: block e holds the pattern (UP) or lacks it (LOW);
   for JOINT, e is an event's place among those of its block, and none of its literals holds. */
static int occurs(const struct learn *l, const struct count *t, int e, const int *grid)
{
    int m, k, *lits = l->lits, P = l->patterns;

    if (t->kind != JOINT) {
        m = learnblock(l, e, lits);
        for (k = 0; k < m; k++)
            if (grid[lits[k]] == t->set[0])
                return t->kind == UP;
        return t->kind == LOW;
    }
    m = eventlits(l, t, e, lits);
    for (k = 0; k < m; k++)
        if (grid[(lits[k] >> 1) / P] == (lits[k] >> 1) % P)
            return 0;
    return 1;
}

/* Whether the i-th event in use of count t happens in grid. */
static int happens(const struct learn *l, const struct count *t, int i, const int *grid)
{
    int e = i;

    if (t->kind == JOINT)
        for (e = 0; t->remain[e] == 255 || i-- > 0; e++)
            ;
    return occurs(l, t, e, grid);
}

/* Gives the event and counter variables of count t the values that grid gives them, as phases. */
static void countphase(struct learn *l, const struct count *t, const int *grid)
{
    int i, e, k, n, h, v;

    for (i = 0, e = 0, n = 0; i < t->events; i++, e++) {
        if (t->kind == JOINT)
            while (t->remain[e] == 255)
                e++;
        h = occurs(l, t, e, grid);
        n += h;
        if (t->kind == JOINT && h)
            l->s.flags[t->eventvar + i] |= PHASE;
        for (k = lowest(t, i); k <= n && k <= t->limit; k++)
            if ((v = countlevel(t, i, k)) != NIL)
                l->s.flags[v] |= PHASE;
    }
}

/* The mirror image of grid (see lexleader) whose cells of lean read greatest in row order: 0 when
   mirror images are not told apart. */
static int greatest(const struct learn *l, const int *grid)
{
    int best = 0, g, c, a = 0, b = 0;

    for (g = 1; l->lean != NIL && g < 4; g++) {
        for (c = 0; c < l->size; c++) {
            a = grid[mirror(&l->layout, g, c)] == l->lean;
            b = grid[mirror(&l->layout, best, c)] == l->lean;
            if (a != b)
                break;
        }
        if (a > b)
            best = g;
    }
    return best;
}

/* The grid turned into the mirror image that fits lexleader and with its peers renamed to fit
   their precedence (see precede): of each set of peers, the one met first in row order becomes
   the first, and so on. Written into the room that learning takes for its
   clauses, which is free between runs. */
static const int *fitted(struct learn *l, const int *grid)
{
    int *to = l->s.learnt, *out = l->s.learnt + l->patterns, p, m, c, next, g = greatest(l, grid);

    for (c = 0; c < l->size; c++)
        out[c] = grid[mirror(&l->layout, g, c)];
    for (p = 0; p < l->patterns; p++)
        to[p] = NIL;
    for (p = 0; p < l->patterns; p++) {
        if (to[p] != NIL)
            continue;
        if (l->before[p] == NIL) {
            /* no peer, nor the peer of one before it, which would have named it already */
            to[p] = p;
            continue;
        }
        for (next = p, c = 0; c < l->size; c++)
            if (out[c] != HOLE && l->peer[out[c]] == l->peer[p] && to[out[c]] == NIL) {
                to[out[c]] = next;
                next = peerof(l->peer, l->patterns, next);
            }
        for (m = p; m != NIL; m = peerof(l->peer, l->patterns, m))
            if (to[m] == NIL) {
                to[m] = next;
                next = peerof(l->peer, l->patterns, next);
            }
    }
    for (c = 0; c < l->size; c++)
        out[c] = out[c] == HOLE ? HOLE : to[out[c]];
    return out;
}

/* How many of the cells that mirror image g compares (see lexleader), from the first, agree with
   their images in grid. */
static int agreeing(const struct learn *l, int g, const int *grid)
{
    int c, n = 0;

    for (c = 0; c < l->size; c++)
        if (c < mirror(&l->layout, g, c)) {
            if ((grid[c] == l->lean) != (grid[mirror(&l->layout, g, c)] == l->lean))
                break;
            n++;
        }
    return n;
}

void learnphase(struct learn *l, const int *from)
{
    int c, p, v, seen, g;
    const int *grid = fitted(l, from);

    for (v = 0; v < l->s.vars; v++)
        l->s.flags[v] &= ~PHASE;
    for (c = 0; c < l->size; c++) {
        if ((p = grid[c]) == HOLE)
            continue;
        l->s.flags[c * l->patterns + p] |= PHASE;
        l->s.flags[l->xvars + blockof(l, c) * l->patterns + p] |= PHASE;
    }
    for (c = 0; c < l->ncounts; c++)
        if (l->counts[c].encoded)
            countphase(l, &l->counts[c], grid);
    for (p = 0; p < l->patterns; p++)
        for (seen = 0, c = 0; l->before[p] != NIL && c + 1 < l->size; c++)
            if ((seen |= grid[c] == p) != 0)
                l->s.flags[l->before[p] + c] |= PHASE;
    for (g = 1; l->lean != NIL && g < 4; g++)
        for (c = agreeing(l, g, grid); c > 0; c--)
            l->s.flags[l->mirrored[g] + c - 1] |= PHASE;
}

int learnholds(const struct learn *l, int lit, const int *grid)
{
    int v = lit >> 1, holds = 0, j, i, m, n, *cells = l->cells, P = l->patterns;
    const struct count *t;

    if (v < l->xvars)
        holds = grid[v / P] == v % P;
    else if (v < l->yvars) {
        m = learnblock(l, (v - l->xvars) / P, cells);
        for (i = 0; i < m; i++)
            holds |= grid[cells[i]] == v % P;
    } else {
        for (j = 0; j < P; j++)
            if (l->before[j] != NIL && v >= l->before[j] && v < l->before[j] + l->size - 1)
                for (i = 0; i <= v - l->before[j]; i++)
                    holds |= grid[i] == j;
        for (j = 1; l->lean != NIL && j < 4; j++)
            if (v >= l->mirrored[j] && v < l->mirrored[j] + pairs(l, j))
                holds = agreeing(l, j, grid) > v - l->mirrored[j];
        for (j = 0; j < l->ncounts; j++) {
            t = &l->counts[j];
            if (!t->encoded)
                continue;
            if (t->kind == JOINT && v >= t->eventvar && v < t->eventvar + t->events)
                holds = happens(l, t, v - t->eventvar, grid);
            else if (t->levels > 0 && v >= t->countvar && v < t->countvar + t->events * t->levels) {
                /* at least so many of the count's first events */
                m = (v - t->countvar) / t->levels;
                for (n = 0, i = 0; i <= m; i++)
                    n += happens(l, t, i, grid);
                holds = n >= lowest(t, m) + (v - t->countvar) % t->levels;
            }
        }
    }
    return lit & 1 ? !holds : holds;
}

void learnwatch(struct learn *l, void (*seen)(void *, const int *, int), void *context)
{
    l->s.seen = seen;
    l->s.context = context;
}

void learnstats(const struct learn *l, wide *figures)
{
    figures[0] = l->s.conflicts;
    figures[1] = l->s.decisions;
    figures[2] = l->s.propagations;
    figures[3] = l->s.learnts;
}

int learnexclude(struct learn *l, const int *grid)
{
    int c, n = 0;

    for (c = 0; c < l->size; c++)
        if (grid[c] != HOLE)
            l->s.learnt[n++] = 2 * (c * l->patterns + grid[c]) + 1;
    return solverexclude(&l->s, l->s.learnt, n);
}
