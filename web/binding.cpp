// binding.cpp: the page's way into the engine. Turns the page's numbers into the same calls that
// the console dialogue makes, in the same order, and hands back the status, the grid and the reason.
#include <limits.h>
#include <stdlib.h>
#include "../quilt.h"

// What plan reports beyond arrange's results: checks that the dialogue makes before the engine runs.
#define TOOLARGE 3
#define WRONGTOTAL 4

extern "C" {

// The largest quilt that this build holds, in blocks.
int largest(void)
{
    return MAXCELLS;
}

// The largest answer that the dialogue takes.
int largestanswer(void)
{
    return INT_MAX;
}

// The bytes that a reason needs, with its final NUL.
int whysize(void)
{
    return WHYSIZE;
}

// Plans a quilt of height x width blocks from the pieces of each pattern, drawing from seed, with
// the dialogue's checks in the dialogue's order: ARRANGED with the grid in *grid (the caller frees
// it), IMPOSSIBLE with the reason in why (WHYSIZE bytes), NOMEMORY, TOOLARGE or WRONGTOTAL.
// Every number must be 0 or more.
int plan(int height, int width, const int *pieces, int patterns, unsigned seed, int **grid, char *why)
{
    int *quilt, size, p, k, at = 0, status;
    wide total = 0;

    *grid = NULL;
    if ((wide)height * width > MAXCELLS)
        return TOOLARGE;
    size = height * width;
    quilt = allocate(size);
    if (quilt == NULL)
        return NOMEMORY;
    for (p = 0; p < patterns; p++)
        total += pieces[p];
    if (total != size || !feasible(pieces, patterns, size, width, why)) {
        free(quilt);
        return total != size ? WRONGTOTAL : IMPOSSIBLE;
    }
    for (p = 0; p < patterns; p++)
        for (k = 0; k < pieces[p]; k++)
            quilt[at++] = p;
    srand(seed);
    status = arrange(quilt, size, width);
    if (status == ARRANGED) {
        *grid = quilt;
        return ARRANGED;
    }
    if (status == IMPOSSIBLE)
        unarranged(size, width, why);
    free(quilt);
    return status;
}
}
