// The arrangement search exactly as first designed: find the first clashing cell by a scan from
// cell 0, swap it with a random cell, scan again from cell 0. Kept for the tests and the benchmark
// as the reference that the planner's faster search must match swap for swap.
#ifndef LITERAL_H
#define LITERAL_H

#include <cstdlib>

// The first cell, in index order, that has a neighbour of its own pattern; size when none has.
static int literal_clash(const int *quilt, int size, int width)
{
    for (int i = 0; i < size; i++) {
        int c = i % width, v = quilt[i];
        bool left = c != 0, right = c != width - 1, up = i >= width, down = i < size - width;
        if ((left && quilt[i - 1] == v) || (right && quilt[i + 1] == v) ||
            (up && left && quilt[i - width - 1] == v) || (up && quilt[i - width] == v) ||
            (up && right && quilt[i - width + 1] == v) || (down && left && quilt[i + width - 1] == v) ||
            (down && quilt[i + width] == v) || (down && right && quilt[i + width + 1] == v))
            return i;
    }
    return size;
}

// 1 to max, from one rand() call, with max handed over in single precision.
static int literal_rnd(float max)
{
    return (int)((double)rand() / ((double)RAND_MAX + 1.0) * (double)max) + 1;
}

// Swaps until no cell clashes or bound swaps are made; the number of swaps, or -1 at the bound.
static long literal_arrange(int *quilt, int size, int width, long bound)
{
    for (long swaps = 0;; swaps++) {
        int i = literal_clash(quilt, size, width);
        if (i == size)
            return swaps;
        if (swaps == bound)
            return -1;
        int r = literal_rnd((float)size) - 1, kept = quilt[i];
        quilt[i] = quilt[r];
        quilt[r] = kept;
    }
}

#endif
