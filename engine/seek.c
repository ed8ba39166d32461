/* seek.c: backtracking under the quilter's rules, cell by cell in row order over the free cells,
   cut off where a class has more blocks left than the rows left can take. */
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

/* Whether the blocks left fit the rows from row on: each band of side rows takes at most one
   block of a class in every side columns. */
static int room(const struct layout *l, const int *left, int classes, int row)
{
    int s = side(l), j;
    wide most = (wide)((l->height - row + s - 1) / s) * ((l->width + s - 1) / s);

    for (j = 0; j < classes; j++)
        if (left[j] > most)
            return 0;
    return 1;
}

int seek(int *grid, const struct layout *l, const int *count, int classes, unsigned long key, wide budget)
{
    int *cells, *tried, *left, *near, frees = 0, t, c, v, found = -1;

    cells = allocate((wide)2 * l->size + classes + reach(l));
    if (cells == NULL)
        return NOMEMORY;
    tried = cells + l->size;
    left = tried + l->size;
    near = left + classes;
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
        if (room(l, left, classes, c / l->width))
            t++;
    }
    free(cells);
    return found;
}
