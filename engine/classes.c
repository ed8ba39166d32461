/* classes.c: the quilter's rules reduced to classes on a layout, for the checks and the stages
   under rules. */
#include "grid.h"
#include "classes.h"
#include "twins.h"

int placedcell(const struct rules *r, int c)
{
    return r != NULL && r->placed != NULL && r->placed[c];
}

int familyof(const struct rules *r, int p)
{
    return r == NULL || r->family == NULL ? 0 : r->family[p];
}

/* Family 0 means none, so the inner loop skips such patterns; otherwise two patterns without a
   family would compare equal and count as kin. */
int kinship(const int *blocks, int patterns, const struct rules *r)
{
    int p, q;

    for (p = 0; p < patterns; p++)
        for (q = p + 1; familyof(r, p) != 0 && blocks[p] > 0 && q < patterns; q++)
            if (blocks[q] > 0 && familyof(r, q) == familyof(r, p))
                return 1;
    return 0;
}

void tallypieces(const int *quilt, int size, int *blocks)
{
    int c;

    for (c = 0; c < size; c++)
        if (quilt[c] != HOLE)
            blocks[quilt[c]]++;
}

int anyplaced(int size, const struct rules *r)
{
    int c;

    for (c = 0; c < size && !placedcell(r, c); c++)
        ;
    /* The scan stops at the first placed cell, so c reaches size only when none is placed; an
       empty quilt gives 0. */
    return c < size;
}

int ruleless(const int *blocks, int patterns, int size, const struct rules *r)
{
    return r == NULL
        || (r->layout == SQUARE && r->distance == 1 && !anyplaced(size, r) && !kinship(blocks, patterns, r)
            && !ownrules(blocks, patterns, r));
}

int classesof(struct classes *k, const int *quilt, const int *blocks, int patterns, int size, int width,
              const struct rules *r)
{
    int p, q, c;

    k->patterns = patterns;
    /* One zeroed block holds of, count and cell in turn, so the sums in count start from 0 and one
       free releases all three. */
    k->of = allocate((wide)2 * patterns + size);
    if (k->of == NULL)
        return 0;
    k->count = k->of + patterns;
    /* With families 1, 0, 1 and pieces 3, 2, 4, of becomes 0, 1, 0, count starts 7, 2 and n is 2. */
    k->cell = k->count + patterns;
    /* a family takes the class of its first pattern with pieces */
    for (k->n = 0, p = 0; p < patterns; p++) {
        k->of[p] = -1;
        for (q = 0; q < p && blocks[p] > 0 && familyof(r, p) != 0; q++)
            if (blocks[q] > 0 && familyof(r, q) == familyof(r, p)) {
                k->of[p] = k->of[q];
                break;
            }
        if (blocks[p] > 0 && k->of[p] < 0)
            k->of[p] = k->n++;
        if (blocks[p] > 0)
            k->count[k->of[p]] += blocks[p];
    }
    /* HOLE is tested before the grid value indexes of, since it is -1; unplaced cells are FREE
       whatever the grid holds there. */
    for (c = 0; c < size; c++)
        k->cell[c] = !placedcell(r, c) ? FREE : quilt[c] == HOLE ? HOLE : k->of[quilt[c]];
    layoutof(&k->layout, r == NULL ? SQUARE : r->layout, size, width, r == NULL ? 1 : r->distance, k->cell);
    return 1;
}

void classesfree(struct classes *k)
{
    /* count and cell point into this block and dangle afterwards; the NULL makes a second call
       harmless. */
    free(k->of);
    k->of = NULL;
}
