/* solver.h: the core of the learning search (solver.c), a conflict-driven search over literals
   that knows nothing of quilts: clauses and their watches, propagation, analysis and learning,
   clause deletion, activity, decisions and restarts. Its owner, the quilt's encoding (learn.c),
   propagates the rules that it does not write as clauses through hooks of its own. */
#ifndef SOLVER_H
#define SOLVER_H

#include "quiltconf.h"

#define NIL (-1)

/* The ints that a clause takes in the arena beside its literals. */
#define CLAUSEINTS 4

/* The flags[] bit of a variable that holds its value to try first: set for "holds". */
#define PHASE 1

/* The value of literal lit in solver s: 1 holds, -1 does not, 0 open. A literal is 2 v for "v
   holds" and 2 v + 1 for "v does not". The values are ints: bcc widens a signed char that ?:
   chooses, or that takes part in most operations, as if it were unsigned. */
#define LITVALUE(s, lit) ((lit) & 1 ? -(s)->value[(lit) >> 1] : (s)->value[(lit) >> 1])

/* A reason is NIL for a decision, the arena offset of a clause, or below -1 a code of the owner's,
   which its hooks explain. The owner's hooks, each given the owner's record first:
   tally     brings what it counts up to date with lit, set (step -1) or taken back (step 1);
   native    sets what its own rules force from lit, just set, through solverimply: 0, or 1 at a
             conflict, with its clause of false literals in *clause (n in *size);
   explain   writes into out the literals, all false and set before trail place limit, that with
             lit make up the clause behind reason, a code of its own: their number. */
struct solver {
    int vars;
    int *value;                 /* per variable: 1 holds, -1 does not, 0 open */
    unsigned char *flags;       /* per variable: PHASE, and the analysis's marks */
    int *level, *reason, *place;
    int *trail, *starts;        /* starts[d]: the trail's length when level d began */
    int assigned, head, depth;
    int *heap, *where, heapsize;
    unsigned long *activity, bump;
    int *watch;                 /* per literal: the first clause watching it */
    int *arena, used, room, learnts, keep;
    int *why, *learnt;          /* an explanation; the clause being learned, and the owner's room
                                   for vars + 2 ints between runs */
    int *stack;                 /* the literals that minimising a learned clause has yet to look at */
    int unsat;
    int dear;                   /* the owner's reasons at or below this are not followed when
                                   minimising: long to explain, and seldom implied */
    wide conflicts, decisions, propagations, untilrestart, restarts;
    void (*seen)(void *, const int *, int);
    void *context;
    void *owner;
    void (*tally)(void *owner, int lit, int step);
    int (*native)(void *owner, int lit, const int **clause, int *size);
    int (*explain)(void *owner, int reason, int lit, int limit, int *out);
};

/* The bytes of what solvercarve takes for vars variables and an explanation of why ints, less the
   arena: a multiple of sizeof(unsigned long). */
wide solverfixed(wide vars, wide why);

/* Takes the solver's parts for vars variables, an explanation of why ints and an arena of arena
   ints from *at on, which starts at a multiple of sizeof(unsigned long), and moves *at past them;
   starts the solver with every variable open and no clause. */
void solvercarve(struct solver *s, char **at, int vars, int why, int arena);

/* Sets lit for reason, unless it holds already: 0, or 1 when it is false, a conflict, whose clause
   is then in s->why (n in *size). */
int solverimply(struct solver *s, int lit, int reason, const int **clause, int *size);

/* Sets lit at the current level as a decision, or at level 0 as a fact. */
void solverassign(struct solver *s, int lit, int reason);

/* Takes back every level above depth. */
void solverbacktrack(struct solver *s, int depth);

/* Adds a clause of the description itself, before the search starts: kept for good. A unit is set
   at level 0 instead. 0, or 1 when there was no room. */
int solveraxiom(struct solver *s, const int *lits, int n);

/* Searches on for about budget more steps (a step sets one literal and follows it up): 1 with
   every variable set, which the owner reads before it goes back to level 0; 0 when there is no
   way to set them all (then unsat is set); -1 when the budget ran out, back at level 0. */
int solverrun(struct solver *s, wide budget);

/* Adds the clause of the n literals at level 0, as if learned: 1, or 0 when there was no room.
   Literals false at level 0 are left out; where one holds, nothing is added. */
int solverexclude(struct solver *s, const int *lits, int n);

#endif
