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

/* The splits' groups that seek weighs at most, in cells times splits. */
#define SPLITWORK 2000000L

/* Whether the blocks left fit the free cells after the t-th: no class has more than the groups
   of a split that those cells meet, each of which takes at most one block of a class. */
static int room(const int *left, int classes, const int *groups, int t)
{
    int j;

    for (j = 0; j < classes; j++)
        if (left[j] > groups[t + 1])
            return 0;
    return 1;
}

/* Into groups[t]: the fewest groups of a split that the free cells from the t-th on meet, over
   the first splits, as many as SPLITWORK allows, with groups[frees] = 0. Seen is room for a mark
   per group of any split. */
static void meet(const struct layout *l, const int *cells, int frees, int *groups, int *seen)
{
    int t, g, s, n;

    for (t = 0; t < frees; t++)
        groups[t] = frees;
    groups[frees] = 0;
    for (s = 0; s < splitsof(l) && (s == 0 || (wide)(s + 1) * frees <= SPLITWORK); s++) {
        for (g = 0; g < groupsof(l, s); g++)
            seen[g] = 0;
        for (n = 0, t = frees - 1; t >= 0; t--) {
            g = groupof(l, s, cells[t]);
            n += !seen[g];
            seen[g] = 1;
            groups[t] = n < groups[t] ? n : groups[t];
        }
    }
}

/* Per class, the class before it that it cannot be told from (as many blocks, none of either
   placed for good), or -1: of such classes, seek uses each only once the one before it has a
   block, as any plan's classes can be renamed to be first met in that order. */
static void alikebefore(const struct layout *l, const int *count, int classes, int *twin)
{
    int c, v, u;

    for (v = 0; v < classes; v++)
        twin[v] = -1;
    for (c = 0; c < l->size; c++)
        if (placedin(l, c) >= 0)
            twin[placedin(l, c)] = -2;
    for (v = classes - 1; v >= 0; v--)
        for (u = v - 1; twin[v] == -1 && u >= 0; u--)
            if (twin[u] != -2 && count[u] == count[v])
                twin[v] = u;
    for (v = 0; v < classes; v++)
        twin[v] = twin[v] == -2 ? -1 : twin[v];
}

int seek(int *grid, const struct layout *l, const int *count, int classes, unsigned long key, wide budget)
{
    int *cells, *tried, *left, *twin, *near, *groups, frees = 0, t, c, v, s, most = 0, found = -1;

    for (s = 0; s < splitsof(l); s++)
        most = groupsof(l, s) > most ? groupsof(l, s) : most;
    cells = allocate((wide)3 * l->size + 2 * (wide)classes + reach(l) + 1 + most);
    if (cells == NULL)
        return NOMEMORY;
    tried = cells + l->size;
    left = tried + l->size;
    twin = left + classes;
    near = twin + classes;
    groups = near + reach(l);
    alikebefore(l, count, classes, twin);
    for (v = 0; v < classes; v++)
        left[v] = count[v];
    for (c = 0; c < l->size; c++) {
        if (placedin(l, c) >= 0)
            left[placedin(l, c)]--;
        if (placedin(l, c) == FREE) {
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
            if (left[v] == 0 || (twin[v] >= 0 && left[twin[v]] == count[twin[v]]) || !allowed(grid, l, c, v, near))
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
