/* solver.c: the core of the learning search, on literals alone. Its owner propagates its own rules
   through hooks (see solver.h); the core keeps the clauses, the trail, the analysis of conflicts
   into learned clauses, the order of decisions and the restarts.

   A learned clause loses the literals that the rest of it implies through their reasons. The
   clauses of the description and the learned ones live in one arena of ints, the learned ones
   after those; the learned ones that helped least are dropped when it fills or at intervals.
   Decisions follow activity (bumped in every conflict) and take each variable's last value;
   restarts follow the Luby sequence. No floating point: the DOS build has none. */
#include "grid.h"
#include "solver.h"

/* A build with LEARNCHECK defined checks every explanation as the analysis uses it: each of its
   literals false, and set before the literal it explains. The tests run such a build. */
#ifdef LEARNCHECK
#include <stdio.h>
#endif

/* A clause in the arena: its size, its glue (the decision levels among its literals, at most
   GLUEMAX) with a used mark and a mark for the clauses of the description itself (GIVEN), the
   links of the watch lists of its first two literals, then its literals. */
#define CSIZE 0
#define CINFO 1
#define CNEXT 2
#define CLITS CLAUSEINTS
#define GLUEMAX 63
#define USED 64
#define GIVEN 128

/* flags[] bits of a variable beside PHASE */
#define SEEN 2
#define MARK 4
#define DROP 8

/* Restarts after LUBYUNIT conflicts times the Luby sequence; clause deletion first after KEEP
   learned clauses, then KEEPSTEP more each time. */
#define LUBYUNIT 64
#define KEEP 2000
#define KEEPSTEP 300

/* Activity: each conflict bumps the variables it involves by bump, which then grows by a
   sixteenth, so that recent conflicts weigh more than old ones. The bump starts at BUMPLEAST and
   never falls below it, as a sixteenth of a smaller one rounds to nothing. */
#define BUMPLEAST 1024UL

/* ---- the order of decisions: a heap of the open variables, the most active first ---- */

static void heapup(struct solver *s, int i)
{
    int v = s->heap[i], parent;

    for (; i > 0; i = parent) {
        parent = (i - 1) / 2;
        if (s->activity[s->heap[parent]] >= s->activity[v])
            break;
        s->heap[i] = s->heap[parent];
        s->where[s->heap[i]] = i;
    }
    s->heap[i] = v;
    s->where[v] = i;
}

static void heapdown(struct solver *s, int i)
{
    int v = s->heap[i], child;

    for (; (child = 2 * i + 1) < s->heapsize; i = child) {
        if (child + 1 < s->heapsize && s->activity[s->heap[child + 1]] > s->activity[s->heap[child]])
            child++;
        if (s->activity[s->heap[child]] <= s->activity[v])
            break;
        s->heap[i] = s->heap[child];
        s->where[s->heap[i]] = i;
    }
    s->heap[i] = v;
    s->where[v] = i;
}

static void heapput(struct solver *s, int v)
{
    if (s->where[v] >= 0)
        return;
    s->heap[s->heapsize] = v;
    heapup(s, s->heapsize++);
}

static int heaptake(struct solver *s)
{
    int v = s->heap[0];

    s->where[v] = NIL;
    if (--s->heapsize > 0) {
        s->heap[0] = s->heap[s->heapsize];
        heapdown(s, 0);
    }
    return v;
}

/* Raises a variable's activity; now and then all of them are scaled down together. */
static void bumpvar(struct solver *s, int v)
{
    int i;

    if ((s->activity[v] += s->bump) > 0x40000000UL) {
        for (i = 0; i < s->vars; i++)
            s->activity[i] >>= 16;
        s->bump = s->bump >> 16 > BUMPLEAST ? s->bump >> 16 : BUMPLEAST;
    }
    if (s->where[v] >= 0)
        heapup(s, s->where[v]);
}

/* ---- the trail ---- */

void solverassign(struct solver *s, int lit, int reason)
{
    int v = lit >> 1;

    s->value[v] = lit & 1 ? -1 : 1;
    s->level[v] = s->depth;
    s->reason[v] = reason;
    s->place[v] = s->assigned;
    s->trail[s->assigned++] = lit;
    s->tally(s->owner, lit, -1);
}

void solverbacktrack(struct solver *s, int depth)
{
    int lit, v;

    if (s->depth <= depth)
        return;
    while (s->assigned > s->starts[depth + 1]) {
        lit = s->trail[--s->assigned];
        v = lit >> 1;
        s->tally(s->owner, lit, 1);
        s->value[v] = 0;
        s->flags[v] = (unsigned char)((s->flags[v] & ~PHASE) | (lit & 1 ? 0 : PHASE));
        heapput(s, v);
    }
    s->head = s->assigned;
    s->depth = depth;
}

/* ---- reasons ---- */

/* The literals, all false, that with lit make up the clause behind its reason, from literals
   set before trail place limit: written into s->why by the owner, or for a clause pointed to in
   *lits. */
static int explain(struct solver *s, int reason, int lit, int limit, const int **lits)
{
    if (reason >= 0) {
        *lits = s->arena + reason + CLITS + 1;
        return s->arena[reason + CSIZE] - 1;
    }
    *lits = s->why;
    return s->explain(s->owner, reason, lit, limit, s->why);
}

int solverimply(struct solver *s, int lit, int reason, const int **clause, int *size)
{
    const int *rest;
    int n, i, val = LITVALUE(s, lit);

    if (val > 0)
        return 0;
    if (val == 0) {
        solverassign(s, lit, reason);
        return 0;
    }
    n = explain(s, reason, lit, s->assigned, &rest);
    /* after lit: from the end backwards, as rest may be s->why itself */
    for (i = n; i > 0; i--)
        s->why[i] = rest[i - 1];
    s->why[0] = lit;
    *clause = s->why;
    *size = n + 1;
    return 1;
}

/* Sets everything that the literals on the trail force, the owner's rules first and then clause
   by clause: 0, or 1 at a conflict, with its clause in *clause. */
static int propagate(struct solver *s, const int **clause, int *size)
{
    int lit, fl, cr, k, *link, *cl;

    while (s->head < s->assigned) {
        lit = s->trail[s->head++];
        s->propagations++;
        if (s->native(s->owner, lit, clause, size))
            return 1;
        /* the clauses watching the literal that is now false */
        fl = lit ^ 1;
        for (link = &s->watch[fl]; (cr = *link) != NIL;) {
            cl = s->arena + cr;
            if (cl[CLITS] == fl) {
                cl[CLITS] = cl[CLITS + 1];
                cl[CLITS + 1] = fl;
                k = cl[CNEXT];
                cl[CNEXT] = cl[CNEXT + 1];
                cl[CNEXT + 1] = k;
            }
            if (LITVALUE(s, cl[CLITS]) > 0) {
                link = &cl[CNEXT + 1];
                continue;
            }
            for (k = 2; k < cl[CSIZE] && LITVALUE(s, cl[CLITS + k]) < 0; k++)
                ;
            if (k < cl[CSIZE]) {
                /* watch another literal instead */
                cl[CLITS + 1] = cl[CLITS + k];
                cl[CLITS + k] = fl;
                *link = cl[CNEXT + 1];
                cl[CNEXT + 1] = s->watch[cl[CLITS + 1]];
                s->watch[cl[CLITS + 1]] = cr;
                continue;
            }
            link = &cl[CNEXT + 1];
            if (LITVALUE(s, cl[CLITS]) < 0) {
                *clause = cl + CLITS;
                *size = cl[CSIZE];
                cl[CINFO] |= USED;
                return 1;
            }
            solverassign(s, cl[CLITS], cr);
        }
    }
    return 0;
}

/* ---- learning ---- */

/* Links clause cr into the watch lists of its first two literals. */
static void link2(struct solver *s, int cr)
{
    int *cl = s->arena + cr;

    cl[CNEXT] = s->watch[cl[CLITS]];
    s->watch[cl[CLITS]] = cr;
    cl[CNEXT + 1] = s->watch[cl[CLITS + 1]];
    s->watch[cl[CLITS + 1]] = cr;
}

/* Whether clause cr is the reason of its first literal. */
static int locked(const struct solver *s, int cr)
{
    int lit = s->arena[cr + CLITS];

    return s->reason[lit >> 1] == cr && LITVALUE(s, lit) > 0;
}

/* Drops learned clauses: those not used since the last time, of the most glue, about half of
   them; all that are not reasons when hard is set. Then closes the gaps. */
static void reduce(struct solver *s, int hard)
{
    int glue[GLUEMAX + 1], at, to, size, g, n, drop, over, *cl, cr, lit;

    for (g = 0; g <= GLUEMAX; g++)
        glue[g] = 0;
    for (n = 0, at = 0; at < s->used; at += CLITS + s->arena[at + CSIZE]) {
        cl = s->arena + at;
        if (!(cl[CINFO] & (USED | GIVEN)) && !locked(s, at) && (cl[CINFO] & GLUEMAX) > 2) {
            glue[cl[CINFO] & GLUEMAX]++;
            n++;
        }
    }
    /* the glue at and above which clauses go */
    for (drop = 0, over = GLUEMAX + 1; over > 3 && drop < n / 2;)
        drop += glue[--over];
    for (at = to = 0; at < s->used; at += CLITS + size) {
        cl = s->arena + at;
        size = cl[CSIZE];
        g = cl[CINFO] & GLUEMAX;
        if (!locked(s, at) && !(cl[CINFO] & GIVEN) && (hard || (!(cl[CINFO] & USED) && g > 2 && g >= over))) {
            s->learnts--;
            continue;
        }
        cl[CINFO] &= ~USED;
        lit = cl[CLITS];
        if (locked(s, at))
            s->reason[lit >> 1] = to;
        if (to != at)
            for (cr = 0; cr < CLITS + size; cr++)
                s->arena[to + cr] = s->arena[at + cr];
        to += CLITS + size;
    }
    s->used = to;
    for (lit = 0; lit < 2 * s->vars; lit++)
        s->watch[lit] = NIL;
    for (at = 0; at < s->used; at += CLITS + s->arena[at + CSIZE])
        link2(s, at);
}

/* Stores the n literals as a learned clause of glue g: its offset, or NIL when there is no room
   even after dropping others. */
static int store(struct solver *s, const int *lits, int n, int g)
{
    int cr, i;

    if (s->used + CLITS + n > s->room)
        reduce(s, 0);
    if (s->used + CLITS + n > s->room)
        reduce(s, 1);
    if (s->used + CLITS + n > s->room)
        return NIL;
    cr = s->used;
    s->arena[cr + CSIZE] = n;
    s->arena[cr + CINFO] = g < GLUEMAX ? g : GLUEMAX;
    for (i = 0; i < n; i++)
        s->arena[cr + CLITS + i] = lits[i];
    s->used += CLITS + n;
    s->learnts++;
    link2(s, cr);
    return cr;
}

#ifdef LEARNCHECK
/* Stops the program unless every literal of the clause is false and set before trail place
   limit, and a conflict has a literal of the current level. */
static void inspect(const struct solver *s, const int *clause, int n, int limit, int conflict)
{
    int i, now = 0;

    for (i = 0; i < n; i++) {
        if (LITVALUE(s, clause[i]) >= 0 || s->place[clause[i] >> 1] >= limit) {
            fprintf(stderr, "learn: literal %d of a %s is %s\n", clause[i], conflict ? "conflict" : "reason",
                    LITVALUE(s, clause[i]) >= 0 ? "not false" : "set too late");
            abort();
        }
        now |= s->level[clause[i] >> 1] == s->depth;
    }
    if (conflict && !now) {
        fprintf(stderr, "learn: a conflict without a literal of its level\n");
        abort();
    }
}
#endif

/* Whether false literal q of the clause being learned follows from the clause's other literals
   (those marked SEEN): each literal of its reason is one of them, is at level 0, or follows in
   turn. Only literals of the clause's levels (levels: a bit for each, modulo 32) can follow, which
   ends a failing search early; and the search does not go on through counts, whose explanations
   are long and slow to write and seldom follow. The variables found to follow stay SEEN, listed in
   s->learnt from *cleared on, so that later searches stop at them; a failing search takes back
   its own. */
static int implied(struct solver *s, int q, unsigned long levels, int *cleared)
{
    int *stack = s->stack, top = 1, first = *cleared, n, j, u;
    const int *rest;

    stack[0] = q;
    while (top > 0) {
        q = stack[--top];
        n = explain(s, s->reason[q >> 1], q ^ 1, s->place[q >> 1], &rest);
#ifdef LEARNCHECK
        inspect(s, rest, n, s->place[q >> 1], 0);
#endif
        for (j = 0; j < n; j++) {
            u = rest[j] >> 1;
            if ((s->flags[u] & SEEN) || s->level[u] == 0)
                continue;
            if (s->reason[u] == NIL || s->reason[u] <= s->dear
                || !((levels >> (s->level[u] & 31)) & 1)) {
                while (*cleared > first)
                    s->flags[s->learnt[--*cleared]] &= ~SEEN;
                return 0;
            }
            s->flags[u] |= SEEN;
            stack[top++] = rest[j];
            s->learnt[(*cleared)++] = u;
        }
    }
    return 1;
}

/* Analyses a conflict into a clause that asserts one literal at an earlier level (the first
   unique implication point), in s->learnt; returns its size, with the level to go back to in
   *back and its glue in *glue. */
static int analyse(struct solver *s, const int *clause, int n, int *back, int *glue)
{
    int *learnt = s->learnt, size = 1, open = 0, at = s->assigned - 1, lit = NIL, v, i, j, q, d, keep;
    int cleared;
    unsigned long levels;

#ifdef LEARNCHECK
    inspect(s, clause, n, s->assigned, 1);
#endif
    for (;;) {
        for (i = 0; i < n; i++) {
            q = clause[i];
            v = q >> 1;
            if ((s->flags[v] & SEEN) || s->level[v] == 0)
                continue;
            s->flags[v] |= SEEN;
            bumpvar(s, v);
            if (s->level[v] == s->depth)
                open++;
            else
                learnt[size++] = q;
        }
        while (!(s->flags[s->trail[at] >> 1] & SEEN))
            at--;
        lit = s->trail[at--];
        v = lit >> 1;
        s->flags[v] &= ~SEEN;
        if (--open == 0)
            break;
        if (s->reason[v] >= 0)
            s->arena[s->reason[v] + CINFO] |= USED;
        n = explain(s, s->reason[v], lit, s->place[v], &clause);
#ifdef LEARNCHECK
        inspect(s, clause, n, s->place[v], 0);
#endif
    }
    learnt[0] = lit ^ 1;
    /* a literal goes when the rest of the clause implies it through reasons */
    for (levels = 0, i = 1; i < size; i++)
        levels |= 1UL << (s->level[learnt[i] >> 1] & 31);
    for (cleared = size, i = 1; i < size; i++)
        if (s->reason[learnt[i] >> 1] != NIL && implied(s, learnt[i], levels, &cleared))
            s->flags[learnt[i] >> 1] |= DROP;
    while (cleared > size)
        s->flags[learnt[--cleared]] &= ~SEEN;
    for (keep = 1, i = 1; i < size; i++) {
        v = learnt[i] >> 1;
        if (!(s->flags[v] & DROP))
            learnt[keep++] = learnt[i];
        s->flags[v] &= ~(SEEN | DROP);
    }
    size = keep;
    /* the level to go back to is the highest of the rest, whose literal is watched second */
    for (*back = 0, j = 1, i = 1; i < size; i++)
        if (s->level[learnt[i] >> 1] > *back) {
            *back = s->level[learnt[i] >> 1];
            j = i;
        }
    if (size > 1) {
        q = learnt[1];
        learnt[1] = learnt[j];
        learnt[j] = q;
    }
    /* glue: the levels among the literals, counted by marks on their decisions */
    for (*glue = 0, i = 0; i < size; i++) {
        d = s->level[learnt[i] >> 1];
        v = s->trail[s->starts[d]] >> 1;
        if (d > 0 && !(s->flags[v] & MARK)) {
            s->flags[v] |= MARK;
            ++*glue;
        }
    }
    for (i = 0; i < size; i++)
        s->flags[s->trail[s->starts[s->level[learnt[i] >> 1]]] >> 1] &= ~MARK;
    return size;
}

/* The next decision: the most active open variable, taking its last value. NIL when all are set. */
static int decide(struct solver *s)
{
    int v;

    do {
        if (s->heapsize == 0)
            return NIL;
        v = heaptake(s);
    } while (s->value[v] != 0);
    return 2 * v + (s->flags[v] & PHASE ? 0 : 1);
}

/* Learns from a conflict and goes back to where its clause asserts a literal: 0, or 1 when the
   conflict is at level 0 and so no arrangement exists. */
static int learnfrom(struct solver *s, const int *clause, int n)
{
    int size, back, glue, cr;

    s->conflicts++;
    if (s->depth == 0)
        return 1;
    size = analyse(s, clause, n, &back, &glue);
    if (s->seen != NULL)
        s->seen(s->context, s->learnt, size);
    s->bump += s->bump >> 4;
    solverbacktrack(s, back);
    if (size == 1) {
        solverassign(s, s->learnt[0], NIL);
        return 0;
    }
    cr = store(s, s->learnt, size, glue);
    if (cr == NIL) {
        /* no room to keep it: its literal is tried as a decision instead, which stays sound */
        s->starts[++s->depth] = s->assigned;
        solverassign(s, s->learnt[0], NIL);
        return 0;
    }
    solverassign(s, s->learnt[0], cr);
    return 0;
}


int solverrun(struct solver *s, wide budget)
{
    const int *clause;
    int size, lit;
    wide stop = s->propagations + budget;

    for (;;) {
        if (propagate(s, &clause, &size)) {
            if (learnfrom(s, clause, size)) {
                s->unsat = 1;
                return 0;
            }
            if (s->propagations >= stop || --s->untilrestart <= 0) {
                solverbacktrack(s, 0);
                if (s->untilrestart <= 0)
                    s->untilrestart = LUBYUNIT * luby(++s->restarts);
                if (s->propagations >= stop)
                    return -1;
            }
            if (s->learnts >= s->keep) {
                reduce(s, 0);
                s->keep += KEEPSTEP;
            }
            continue;
        }
        lit = decide(s);
        if (lit == NIL)
            return 1;
        if (s->propagations >= stop) {
            solverbacktrack(s, 0);
            return -1;
        }
        s->decisions++;
        s->starts[++s->depth] = s->assigned;
        solverassign(s, lit, NIL);
    }
}

int solveraxiom(struct solver *s, const int *lits, int n)
{
    int i;

    if (n == 1) {
        if (LITVALUE(s, lits[0]) < 0)
            s->unsat = 1;
        else if (LITVALUE(s, lits[0]) == 0)
            solverassign(s, lits[0], NIL);
        return 0;
    }
    if (s->used + CLITS + n > s->room)
        return 1;
    s->arena[s->used + CSIZE] = n;
    s->arena[s->used + CINFO] = GIVEN;
    for (i = 0; i < n; i++)
        s->arena[s->used + CLITS + i] = lits[i];
    link2(s, s->used);
    s->used += CLITS + n;
    return 0;
}

int solverexclude(struct solver *s, const int *lits, int n)
{
    int i, m = 0;

    solverbacktrack(s, 0);
    for (i = 0; i < n; i++) {
        if (LITVALUE(s, lits[i]) > 0)
            return 1;
        if (LITVALUE(s, lits[i]) == 0)
            s->learnt[m++] = lits[i];
    }
    if (m == 0)
        s->unsat = 1;
    else if (m == 1)
        solverassign(s, s->learnt[0], NIL);
    else if (store(s, s->learnt, m, 1) == NIL)
        return 0;
    return 1;
}

/* The bytes of the flags, rounded up to a multiple of sizeof(unsigned long), so that
   what comes after them starts at one too. */
static wide bytesof(wide vars)
{
    wide unit = (wide)sizeof(unsigned long);

    return (vars + unit - 1) / unit * unit;
}

wide solverfixed(wide vars, wide why)
{
    return vars * (wide)sizeof(unsigned long) + (12 * vars + 4 + why) * (wide)sizeof(int) + bytesof(vars);
}

void solvercarve(struct solver *s, char **at, int vars, int why, int arena)
{
    int i;

    s->vars = vars;
    s->activity = (unsigned long *)carve(at, (wide)vars, (int)sizeof(unsigned long));
    s->value = (int *)carve(at, (wide)vars, (int)sizeof(int));
    s->level = (int *)carve(at, (wide)vars, (int)sizeof(int));
    s->reason = (int *)carve(at, (wide)vars, (int)sizeof(int));
    s->place = (int *)carve(at, (wide)vars, (int)sizeof(int));
    s->trail = (int *)carve(at, (wide)vars, (int)sizeof(int));
    s->starts = (int *)carve(at, (wide)vars + 2, (int)sizeof(int));
    s->heap = (int *)carve(at, (wide)vars, (int)sizeof(int));
    s->where = (int *)carve(at, (wide)vars, (int)sizeof(int));
    s->learnt = (int *)carve(at, (wide)vars + 2, (int)sizeof(int));
    s->stack = (int *)carve(at, (wide)vars, (int)sizeof(int));
    s->watch = (int *)carve(at, 2 * (wide)vars, (int)sizeof(int));
    s->why = (int *)carve(at, (wide)why, (int)sizeof(int));
    s->arena = (int *)carve(at, (wide)arena, (int)sizeof(int));
    s->room = arena;
    s->flags = (unsigned char *)carve(at, bytesof((wide)vars), 1);
    s->assigned = s->head = s->depth = s->used = s->learnts = s->unsat = 0;
    s->keep = KEEP;
    s->bump = BUMPLEAST;
    s->conflicts = s->decisions = s->propagations = s->restarts = 0;
    s->untilrestart = LUBYUNIT;
    s->seen = NULL;
    s->context = NULL;
    s->starts[0] = 0;
    for (i = 0; i < vars; i++) {
        s->value[i] = 0;
        s->flags[i] = 0;
        s->activity[i] = 0;
        s->heap[i] = i;
        s->where[i] = i;
        s->reason[i] = NIL;
        s->level[i] = 0;
    }
    s->heapsize = vars;
    for (i = 0; i < 2 * vars; i++)
        s->watch[i] = NIL;
}
