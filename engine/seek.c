/* seek.c: backtracking under the quilter's rules, cell by cell in row order over the free cells,
   cut off where a class has more blocks left than the free cells left can take. */
#include "grid.h"
#include "seek.h"

/* An open cell, in the grid while the search runs. */
#define OPEN (-3)

/* Whether class v may go into free cell c: no block of v near it yet. */
static int allowed(const int *grid, const struct layout *l, int c, int v, int *near)
{
    int n = around(l, c, near), i;

    for (i = 0; i < n; i++)
        if (grid[near[i]] == v)
            return 0;
    return 1;
}

/* Whether the blocks left fit the free cells after the t-th: no class has more than the groups
   of split 0 that those cells meet, each of which takes at most one block of a class. */
static int room(const int *left, int classes, const int *groups, int t)
{
    int j;

    for (j = 0; j < classes; j++)
        if (left[j] > groups[t + 1])
            return 0;
    return 1;
}

/* Into groups[t]: how many groups of split 0 the free cells from the t-th on meet, with
   groups[frees] = 0. Seen is room for a mark per group, zeroed. */
static void meet(const struct layout *l, const int *cells, int frees, int *groups, int *seen)
{
    int t, g;

    groups[frees] = 0;
    for (t = frees - 1; t >= 0; t--) {
        g = groupof(l, 0, cells[t]);
        groups[t] = groups[t + 1] + !seen[g];
        seen[g] = 1;
    }
}

int seek(int *grid, const struct layout *l, const int *count, int classes, unsigned long key, wide budget)
{
    int *cells, *tried, *left, *near, *groups, frees = 0, t, c, v, found = -1;

    cells = allocate((wide)3 * l->size + classes + reach(l) + 1 + groupsof(l, 0));
    if (cells == NULL)
        return NOMEMORY;
    tried = cells + l->size;
    left = tried + l->size;
    near = left + classes;
    groups = near + reach(l);
    for (v = 0; v < classes; v++)
        left[v] = count[v];
    for (c = 0; c < l->size; c++) {
        if (given(l, c) >= 0)
            left[given(l, c)]--;
        if (given(l, c) == FREE) {
            grid[c] = OPEN;
            cells[frees++] = c;
        }
    }
    meet(l, cells, frees, groups, groups + frees + 1);
    for (t = 0; found < 0;) {
        if (t == frees || t < 0) {
            found = t < 0 ? IMPOSSIBLE : ARRANGED;
            break;
        }
        if (budget-- <= 0)
            break;
        c = cells[t];
        if (grid[c] != OPEN)
            left[grid[c]]++;
        grid[c] = OPEN;
        /* the next class to try, from a start that the key and the cell draw */
        for (v = -1; v < 0 && tried[t] < classes; tried[t]++) {
            v = (int)(((key ^ ((unsigned long)c * 2654435761UL)) % (unsigned long)classes + tried[t]) % classes);
            if (left[v] == 0 || !allowed(grid, l, c, v, near))
                v = -1;
        }
        if (v < 0) {
            tried[t--] = 0;
            continue;
        }
        grid[c] = v;
        left[v]--;
        if (room(left, classes, groups, t))
            t++;
    }
    free(cells);
    return found;
}
