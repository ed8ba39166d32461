/* arrange.c: the engine's top layer, arrange: the first stage, and where it gives up, the
   complete search. */
#include "engine.h"
#include "shuffle.h"
#include "search.h"

/* The first stage gives up after this many swaps per block, or SWAPFLOOR on small quilts; the
   complete search then takes over. Easy descriptions need well under one swap per block; the
   rest are the complete search's to answer, which it does in less time than more swaps would
   take (on DOS a swap costs half a millisecond). */
#define SWAPSPERCELL 2
#define SWAPFLOOR 500L

int arrange(int *quilt, int size, int width)
{
    wide bound = SWAPSPERCELL * (wide)size;

    if (bound < SWAPFLOOR)
        bound = SWAPFLOOR;
    if (size == 0 || shuffle(quilt, size, width, bound) >= 0)
        return ARRANGED;
    return complete(quilt, size, width);
}
