/* shuffle.c: the engine's first stage, which swaps blocks at random until none touches a twin or
   it gives up, making exactly the swaps of a search that rescans the grid after every swap. */
#include "engine.h"
#include "grid.h"
#include "shuffle.h"

/* The first stage remembers up to KNOWN clashing cells behind its clean boundary, and scans from
   cell 0 while the first clashing cell is among the first RESCAN. Both only trade speed: any
   KNOWN from 1 and RESCAN from 0 give the same swaps. */
#ifndef KNOWN
#define KNOWN 32
#endif
#ifndef RESCAN
#define RESCAN 16
#endif

/* What the first stage knows of the grid: every clashing cell before the clean boundary is in
   known[0 .. n - 1]; cells from the boundary on have not been looked at. */
struct stage {
    const int *quilt;
    int size, width;
    int known[KNOWN];
    int n, clean;
};

/* Adds clashing cell x, before the boundary, unless it is known; when the list is full, the
   boundary moves back to the largest of its cells and x instead. */
static void remember(struct stage *s, int x)
{
    int k, top;

    for (k = 0; k < s->n; k++)
        if (s->known[k] == x)
            return;
    if (s->n == KNOWN) {
        for (top = 0, k = 1; k < s->n; k++)
            if (s->known[k] > s->known[top])
                top = k;
        if (s->known[top] < x) {
            s->clean = x;
            return;
        }
        s->clean = s->known[top];
        s->known[top] = s->known[--s->n];
    }
    s->known[s->n++] = x;
}

/* After a swap has put a new pattern into cell centre, which now clashes: its neighbours before
   the boundary that hold that pattern clash too. */
static void spread(struct stage *s, int centre)
{
    static const int down[8] = {-1, -1, -1, 0, 0, 1, 1, 1}, across[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
    int width = s->width, c = centre % width, v = s->quilt[centre], k, x;

    /* the neighbours come in index order, so the first one past the boundary ends the look */
    for (k = 0; k < 8 && (x = centre + down[k] * width + across[k]) < s->clean; k++)
        if (x >= 0 && x < s->size && c + across[k] >= 0 && c + across[k] < width && s->quilt[x] == v)
            remember(s, x);
}

/* Brings the first stage's knowledge up to date after the swap of cells i (the first clashing
   cell, in the list) and r. Only cells in the 3 x 3 squares around them can change. The listed
   cells among them are tested whole; a clear cell there starts to clash only by holding the
   pattern that the swap put next to it, and then its new neighbour i or r clashes as well. */
static void rescanswap(struct stage *s, int i, int r)
{
    const int *quilt = s->quilt;
    int size = s->size, width = s->width, ri = i / width, ci = i % width, rr = r / width, cr = r % width;
    int iclash = clashes(quilt, size, width, i, ci), rclash = clashes(quilt, size, width, r, cr), k, x, rx, cx;

    for (k = 0; k < s->n;) {
        x = s->known[k];
        rx = x / width;
        cx = x - rx * width;
        if (x == i ? !iclash
            : x == r ? !rclash
            : ((rx - ri <= 1 && ri - rx <= 1 && cx - ci <= 1 && ci - cx <= 1)
               || (rx - rr <= 1 && rr - rx <= 1 && cx - cr <= 1 && cr - cx <= 1))
                && !clashes(quilt, size, width, x, cx))
            s->known[k] = s->known[--s->n];
        else
            k++;
    }
    if (rclash && r < s->clean)
        remember(s, r);
    if (iclash)
        spread(s, i);
    if (rclash)
        spread(s, r);
}

wide shuffle(int *quilt, int size, int width, wide bound)
{
    struct stage s;
    int i, r, k, kept;
    wide swaps;

    s.quilt = quilt;
    s.size = size;
    s.width = width;
    s.n = s.clean = 0;
    for (swaps = 0;; swaps++) {
        if (s.n == 0) {
            i = clash(quilt, size, width, s.clean);
            if (i == size)
                return swaps;
            s.clean = i + 1;
            s.known[s.n++] = i;
        }
        for (i = s.known[0], k = 1; k < s.n; k++)
            if (s.known[k] < i)
                i = s.known[k];
        if (swaps == bound)
            return -1;
        r = rnd(size) - 1;
        kept = quilt[i];
        quilt[i] = quilt[r];
        quilt[r] = kept;
        if (i < RESCAN) {
            s.n = s.clean = 0;
            continue;
        }
        rescanswap(&s, i, r);
    }
}
