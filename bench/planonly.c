/* planonly.c: an engine that checks nothing and arranges nothing, so that the dialogue linked
   with it prints the blocks as they were filled in: the bench times the DOS printout with it. */
#include <stdlib.h>
#include "../engine/engine.h"

int *allocate(wide n)
{
    return n > MAXCELLS ? NULL : (int *)calloc((size_t)(n > 0 ? n : 1), sizeof(int));
}

int feasible(const int *blocks, int patterns, int size, int width, char *why)
{
    (void)blocks;
    (void)patterns;
    (void)size;
    (void)width;
    (void)why;
    return 1;
}

int arrange(int *quilt, int size, int width)
{
    (void)quilt;
    (void)size;
    (void)width;
    return ARRANGED;
}

void unarranged(int size, int width, char *why)
{
    (void)size;
    (void)width;
    why[0] = '\0';
}
