/* grid.c: the engine's bottom layer, the primitives that every stage shares: the random draw, the
   scan for clashing cells, the allocation of the grid and its counts, and the restart schedule. */
#include "engine.h"
#include "grid.h"

int rnd(int max)
{
    return FRACTION(max) + 1;
}

/* Whether cell i, in column c, has a neighbour of its own pattern in any of the eight directions.
   A macro, so that the scan for the first such cell has it inline. */
#define CLASHES(quilt, size, width, i, c)                                                              \
    (((c) > 0 && (quilt)[(i) - 1] == (quilt)[i]) || ((c) < (width) - 1 && (quilt)[(i) + 1] == (quilt)[i]) \
     || ((i) >= (width)                                                                                 \
         && (((c) > 0 && (quilt)[(i) - (width) - 1] == (quilt)[i]) || (quilt)[(i) - (width)] == (quilt)[i] \
             || ((c) < (width) - 1 && (quilt)[(i) - (width) + 1] == (quilt)[i])))                        \
     || ((i) < (size) - (width)                                                                         \
         && (((c) > 0 && (quilt)[(i) + (width) - 1] == (quilt)[i]) || (quilt)[(i) + (width)] == (quilt)[i] \
             || ((c) < (width) - 1 && (quilt)[(i) + (width) + 1] == (quilt)[i]))))

int clashes(const int *quilt, int size, int width, int i, int c)
{
    return CLASHES(quilt, size, width, i, c);
}

int clash(const int *quilt, int size, int width, int from)
{
    int c = from < width ? from : from % width;

    for (; from < size && !CLASHES(quilt, size, width, from, c); from++)
        if (++c == width)
            c = 0;
    return from;
}

/* One integer at least, so that an empty quilt is not mistaken for a failure. No array may
   exceed the largest quilt: beyond it a 16-bit heap is out of reach, and the allocator's own size
   arithmetic could wrap. */
int *allocate(wide n)
{
    return n > MAXCELLS ? NULL : (int *)calloc((size_t)(n > 0 ? n : 1), sizeof(int));
}

/* The run-th term of 1, 1, 2, 1, 1, 2, 4, 1, 1, 2, 1, 1, 2, 4, 8, ...: mostly short runs, whose
   luck varies, and now and then a long one; every length comes back again and again, and the
   longest grows without end. */
wide luby(wide run)
{
    wide k;

    for (;;) {
        for (k = 1; ((wide)1 << k) - 1 < run; k++)
            ;
        if (((wide)1 << k) - 1 == run)
            return (wide)1 << (k - 1);
        run -= ((wide)1 << (k - 1)) - 1;
    }
}

char *carve(char **at, wide n, int each)
{
    char *part = *at;

    *at += n * each;
    return part;
}
