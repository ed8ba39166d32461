/* search.c: the engine's complete search, above the checks, the learning search and the grid's
   primitives. It arranges any description that can be arranged and proves the rest impossible:
   pours of the blocks into classes of cells, mended, alternating with backtracking over the cells
   and with the learning search, in restarts of growing budgets. */
#include "engine.h"
#include "grid.h"
#include "check.h"
#include "layout.h"
#include "learn.h"
#include "search.h"

/* The learning search's steps in each run, per block, times the Luby sequence. */
#define LEARNSTEP 64

/* The run from which the learning search breaks symmetry: the first of 8 times the shortest. */
#define SYMMETRYRUN 15

/* The state of one complete search: the grid, searched width to a row (a wide quilt on its side),
   and for each pattern the pieces left to place, its pieces in all, its place in the order of
   the most pieces first, its twin (see rank) and a count of 2 x 2 groups it is shut out of, zero
   between uses. The five arrays share one allocation. */
struct search {
    int *quilt;
    int size, width, height, patterns;
    int *left, *total, *order, *twin, *blocked;
};

/* Whether a placed neighbour of cell x (one before cell n) holds pattern p. */
static int touches(const struct search *s, int n, int x, int p)
{
    int width = s->width, c = x % width, row, col;

    for (row = x - width; row <= x + width; row += width)
        for (col = c - 1; col <= c + 1; col++)
            if (row >= 0 && row < s->size && col >= 0 && col < width && row - c + col < n
                && s->quilt[row - c + col] == p)
                return 1;
    return 0;
}

/* One group's share in a count of the groups that patterns are shut out of. cells[0 .. m - 1]
   are the group's unplaced cells, which all touch one another, so the group takes at most one
   more block of a pattern, and none when each of them touches a placed block of it; such a
   pattern touches the first cell. Pass 0 counts, in blocked[], the groups each pattern is shut
   out of; pass 1 clears the counts and tells whether a pattern has more pieces left than room
   groups less those. */
static int shutout(struct search *s, int n, const int *cells, int m, int pass, wide room)
{
    int width = s->width, near[8], found = 0, x = cells[0], c = cells[0] % width, row, col, k, j, t, p;
    int crowded = 0;

    for (row = -1; row <= 1; row++)
        for (col = -1; col <= 1; col++) {
            t = x + row * width + col;
            if ((row != 0 || col != 0) && c + col >= 0 && c + col < width && t >= 0 && t < n)
                near[found++] = s->quilt[t];
        }
    for (k = 0; k < found; k++) {
        p = near[k];
        for (j = 0; j < k && near[j] != p; j++)
            ;
        for (t = 1; j == k && t < m && touches(s, n, cells[t], p); t++)
            ;
        if (j < k || t < m)
            continue;
        if (pass == 0)
            s->blocked[p]++;
        else if (s->blocked[p] > 0) {
            if (s->left[p] > room - s->blocked[p])
                crowded = 1;
            s->blocked[p] = 0;
        }
    }
    return crowded;
}

/* Whether some pattern has more pieces left than the cells from n on can take, where of the 2 x 2
   groups that holdsfrom counts, those whose every cell touches a placed block of the pattern take
   none of it. Only groups in the two rows from n touch placed blocks: in the first row, only the
   first of those from n and the ones below the row. */
static int cornered(struct search *s, int n)
{
    int height = s->height, width = s->width, r = n / width, c = n % width;
    int across = (width - c + 1) / 2, below = r + 1 < height ? (c + 1) / 2 : 0;
    int pass, g, x, m, rows, cols, row, col, cells[4], crowded = 0;
    wide room = holdsfrom(height, width, r, c, 1);

    for (pass = 0; pass < 2; pass++)
        for (g = 0; g < across + below; g++) {
            if (r == 0 && g > 0 && g < across)
                continue; /* nothing is placed above the first row */
            /* the group: rows r and r + 1 from column c on, then row r + 1 from column 0 */
            x = g < across ? n + 2 * g : (r + 1) * width + 2 * (g - across);
            rows = g < across && r + 1 < height ? 2 : 1;
            cols = x % width + 1 < (g < across ? width : c) ? 2 : 1;
            for (m = 0, row = 0; row < rows; row++)
                for (col = 0; col < cols; col++)
                    cells[m++] = x + row * width + col;
            crowded |= shutout(s, n, cells, m, pass, room);
        }
    return crowded;
}

/* The same bounds over a second split of the quilt into 2 x 2 groups, fixed and anchored at its
   bottom right corner, so that its narrow groups lie along the top and left edges, where the
   search begins: a pattern squeezed there is found out at once rather than at the far corner.
   Any k patterns together take at most min(k, unplaced cells) of each group; and each pattern
   none of the groups it is shut out of. Only groups in the band of rows of cell n are partly
   placed; the bands below it are whole. */
static int opposed(struct search *s, int n)
{
    int height = s->height, width = s->width, r = n / width, c = n % width;
    int oddrows = height % 2, oddcols = width % 2;
    int top = r < oddrows ? 0 : r - (r - oddrows) % 2, bottom = r < oddrows ? 0 : top + 1;
    int groups = oddcols + (width - oddcols) / 2, bands = (height - 1 - bottom) / 2;
    int pass, g, k, first, m, row, col, cells[4], which[3], crowded = 0;
    wide room[4], most[3], pieces;

    for (k = 1; k <= 3; k++)
        room[k] = (wide)bands * (oddcols * (k < 2 ? k : 2) + (width - oddcols) / 2 * (k < 4 ? k : 4));
    for (pass = 0; pass < 2; pass++)
        for (g = 0; g < groups; g++) {
            first = g < oddcols ? 0 : oddcols + 2 * (g - oddcols);
            for (m = 0, row = top; row <= bottom; row++)
                for (col = first; col <= (g < oddcols ? 0 : first + 1); col++)
                    if (row * width + col >= n)
                        cells[m++] = row * width + col;
            for (k = 1; pass == 0 && k <= 3; k++)
                room[k] += m < k ? m : k;
            /* nothing is placed above the first row: only groups from cell n's on can be shut */
            if (m > 0 && (r > 0 || first <= c))
                crowded |= shutout(s, n, cells, m, pass, room[1]);
        }
    topthree(s->left, s->patterns, most, which);
    for (pieces = 0, k = 1; k <= 3; k++)
        if ((pieces += most[k - 1]) > room[k])
            crowded = 1;
    return crowded;
}

/* A pseudo-random 32-bit mix of a restart's key and a cell, recomputed when the search comes back. */
static unsigned long mix(unsigned long key, unsigned long cell)
{
    unsigned long x = (key ^ (cell * 2654435761UL)) & 0xFFFFFFFFUL;

    x = ((x ^ (x >> 16)) * 0x45D9F3BUL) & 0xFFFFFFFFUL;
    x = ((x ^ (x >> 16)) * 0x45D9F3BUL) & 0xFFFFFFFFUL;
    return x ^ (x >> 16);
}

int fits(const int *quilt, int width, int i, int v)
{
    int c = i % width;

    return !(c > 0 && quilt[i - 1] == v) && !(i >= width && quilt[i - width] == v)
        && !(i >= width && c > 0 && quilt[i - width - 1] == v)
        && !(i >= width && c < width - 1 && quilt[i - width + 1] == v);
}

/* The pattern a cell tries first: drawn, weighted by the pieces left, from key and the cell,
   so that coming back to the cell finds the same one. */
static int firstchoice(const struct search *s, int i, unsigned long key)
{
    wide u = (wide)(mix(key, (unsigned long)i) % (unsigned long)(s->size - i));
    int p;

    for (p = 0; u >= s->left[p]; p++)
        u -= s->left[p];
    return p;
}

/* The next pattern after v, in cyclic order from the cell's first choice, that has pieces left,
   fits the cell and is not an unused twin of an unused pattern (see rank); patterns when the cell
   has tried them all. */
static int nextchoice(const struct search *s, int i, int start, int v)
{
    const int *left = s->left, *total = s->total, *twin = s->twin;
    int patterns = s->patterns, step = v < 0 ? 0 : (v - start + patterns) % patterns + 1;

    for (; step < patterns; step++) {
        v = (start + step) % patterns;
        if (left[v] > 0 && fits(s->quilt, s->width, i, v)
            && (left[v] < total[v] || twin[v] < 0 || left[twin[v]] < total[twin[v]]))
            return v;
    }
    return patterns;
}

/* One run of the complete search: cells are filled in row order, each with a pattern that no
   placed neighbour holds, and the search backs up when the pieces left cannot fit the cells left.
   Returns ARRANGED, IMPOSSIBLE when every choice has been tried, or -1 after budget steps. */
static int backtrack(struct search *s, unsigned long key, wide budget)
{
    struct excess e;
    int *quilt = s->quilt, *left = s->left, i = 0, v = -1, start = 0;

    for (;;) {
        if (budget-- == 0) {
            /* give back the pieces placed so far for the next run */
            while (i-- > 0)
                left[quilt[i]]++;
            return -1;
        }
        if (v < 0)
            start = firstchoice(s, i, key);
        v = nextchoice(s, i, start, v);
        if (v == s->patterns) {
            /* every pattern tried here: take back the cell before */
            if (i-- == 0)
                return IMPOSSIBLE;
            v = quilt[i];
            left[v]++;
            start = firstchoice(s, i, key);
            continue;
        }
        quilt[i] = v;
        left[v]--;
        if (i + 1 == s->size)
            return ARRANGED;
        if (overflows(left, s->patterns, s->height, s->width, i + 1, &e) || cornered(s, i + 1)
            || opposed(s, i + 1)) {
            left[v]++;
            continue;
        }
        i++;
        v = -1;
    }
}

/* Sorts the patterns by their pieces, the most first, into order[]; and links each to the one
   before it in that order with as many pieces, in twin[] (-1 for none). Patterns with equal
   counts that the search has not used yet are interchangeable, so it takes them up in this order
   only: a pattern may be started once its twin has been. */
static void rank(struct search *s)
{
    int *order = s->order, *left = s->left, gap, i, j, kept;

    for (i = 0; i < s->patterns; i++)
        order[i] = i;
    for (gap = s->patterns / 2; gap > 0; gap /= 2)
        for (i = gap; i < s->patterns; i++)
            for (j = i; j >= gap && left[order[j - gap]] < left[order[j]]; j -= gap) {
                kept = order[j];
                order[j] = order[j - gap];
                order[j - gap] = kept;
            }
    for (i = 0; i < s->patterns; i++)
        s->twin[order[i]] = i > 0 && left[order[i - 1]] == left[order[i]] ? order[i - 1] : -1;
}

/* The fewest (low) and most (high) of a parity's lines, all of odd length n, that pour may shift
   so that their even places take a blocks and their odd places b; none do when low > high. */
static void shiftable(int lines, int n, int a, int b, int *low, int *high)
{
    *low = b - lines * (n / 2) > 0 ? b - lines * (n / 2) : 0;
    *high = lines * ((n + 1) / 2) - a < lines ? lines * ((n + 1) / 2) - a : lines;
}

/* How many of those lines pour shifts: drawn from the numbers that do, or from all when none does. */
static int shifts(int lines, int n, int a, int b)
{
    int low, high;

    shiftable(lines, n, a, b, &low, &high);
    return low <= high ? low + rnd(high - low + 1) - 1 : rnd(lines + 1) - 1;
}

/* Whether a shifting pour takes the columns as its lines rather than the rows: those of odd length,
   and when both are, those whose even ones the two largest patterns can share, or either at random
   when that does not tell them apart. */
static int columns(const struct search *s, int height)
{
    int width = s->width, a = s->left[s->order[0]], b = s->patterns > 1 ? s->left[s->order[1]] : 0;
    int rowlow, rowhigh, columnlow, columnhigh;

    if (height % 2 == 0 || width % 2 == 0)
        return height % 2;
    shiftable((height + 1) / 2, width, a, b, &rowlow, &rowhigh);
    shiftable((width + 1) / 2, height, a, b, &columnlow, &columnhigh);
    if ((rowlow <= rowhigh) != (columnlow <= columnhigh))
        return columnlow <= columnhigh;
    return rnd(2) == 1;
}

/* Whether the two largest patterns each fit a class of their own among the four classes of cells
   by the parity of row and column, as an unshifted pour lays them. */
static int seated(const struct search *s, int height)
{
    int width = s->width, a = s->left[s->order[0]], b = s->patterns > 1 ? s->left[s->order[1]] : 0;
    int evenrows = (height + 1) / 2, evencols = (width + 1) / 2;
    int oddcols = evenrows * (width / 2), oddrows = (height / 2) * evencols;

    /* the largest class is the even rows' even columns, the next the larger of the two mixed ones */
    return a <= evenrows * evencols && b <= (oddcols > oddrows ? oddcols : oddrows);
}

/* Pours the patterns into four classes of cells, by the parity of the line (row or column) and of
   the place along it. No two cells of a class touch, so a pattern kept within one class never
   touches a twin. That still holds when some lines swap the parity of their places: on lines of
   odd length, such a shift moves a cell from one class to the other, which lets two patterns share
   every other line in any ratio. Every other pour, at random, shifts, and every pour does when the
   two largest patterns do not fit classes of their own without: the lines are then rows or
   columns of odd length (see columns), longer than one block (a single block has no place to move
   to); of the even lines, as many shift as let the two largest patterns share them, of the odd
   lines as many as let the next two share them (or any number when none does), the first ones in
   each case. The patterns go largest first, each into the fullest class that still takes all its
   pieces, or when none does, into the emptiest ones in turn. Each class fills line by line from
   its own start, a quarter of the quilt after the last one's, so that the cells that classes leave
   over, which the smallest patterns take, lie apart rather than side by side at the end; and the
   quilt is turned over at random. The order is rank's. */
static void pour(struct search *s)
{
    int *quilt = s->quilt, size = s->size, width = s->width, patterns = s->patterns;
    const int *left = s->left, *order = s->order;
    int height = size / width, flips = rnd(4) - 1, shift = (rnd(2) - 1) | !seated(s, height);
    int down = shift && columns(s, height), lines = down ? width : height;
    int length = down ? height : width, room[4], filled[4], shifted[2], plain[4], moved[4];
    int i, p, k, best, n, f, line, t, r, c;

    shifted[0] = shifted[1] = 0;
    if (shift && length % 2 && length > 1) {
        shifted[0] = shifts((lines + 1) / 2, length, left[order[0]], patterns > 1 ? left[order[1]] : 0);
        shifted[1] = shifts(lines / 2, length, patterns > 2 ? left[order[2]] : 0,
                            patterns > 3 ? left[order[3]] : 0);
    }
    for (k = 0; k < 4; k++) {
        plain[k] = (length - k % 2 + 1) / 2;
        moved[k] = (length - (1 - k % 2) + 1) / 2;
        room[k] = shifted[k / 2] * moved[k] + ((lines - k / 2 + 1) / 2 - shifted[k / 2]) * plain[k];
        filled[k] = 0;
    }
    for (i = 0; i < patterns; i++) {
        p = order[i];
        best = -1;
        for (k = 0; k < 4; k++)
            if (room[k] - filled[k] >= left[p] && (best < 0 || room[k] - filled[k] < room[best] - filled[best]))
                best = k;
        for (n = left[p]; n > 0; n--) {
            if (best < 0 || filled[best] == room[best])
                for (best = 0, k = 1; k < 4; k++)
                    if (room[k] - filled[k] > room[best] - filled[best])
                        best = k;
            /* from the class's start on, its shifted lines first, then its plain ones */
            f = (filled[best]++ + room[best] / 4 * best) % room[best];
            if (f < shifted[best / 2] * moved[best]) {
                line = f / moved[best];
                t = 2 * (f % moved[best]) + 1 - best % 2;
            } else {
                f -= shifted[best / 2] * moved[best];
                line = shifted[best / 2] + f / plain[best];
                t = 2 * (f % plain[best]) + best % 2;
            }
            line = best / 2 + 2 * line;
            r = down ? t : line;
            c = down ? line : t;
            quilt[(flips & 1 ? height - 1 - r : r) * width + (flips & 2 ? width - 1 - c : c)] = p;
        }
    }
}

/* Pours the patterns into m diagonal classes instead: cell (r, c) of a quilt turned over at
   random is in class (2r + c) mod m, or (r + 2c) mod m. Two touching cells differ by 1 to 3 in
   2r + c, so for m of 4 or more no two cells of a class touch. The (2r + c) mod m layout is what
   m equal patterns need, which the four classes of pour split badly; near it, only the few seams
   where a pattern runs on into the next class need mending. The classes go largest first, each
   in row order, and the patterns most pieces first, as in rank's order. */
static void diagonal(struct search *s, int m)
{
    int *quilt = s->quilt, width = s->width, height = s->height, *room = s->blocked;
    int flips = rnd(4) - 1, turn = rnd(2) - 1, rows, cols, i = 0, n, best, k, j, r, c, t;

    rows = turn ? width : height;
    cols = turn ? height : width;
    for (k = 0; k < m; k++)
        room[k] = 0;
    for (r = 0; r < rows; r++)
        for (k = 0; k < m && k < cols; k++)
            room[(2 * r + k) % m] += (cols - k + m - 1) / m;
    n = s->left[s->order[0]];
    for (j = 0; j < m; j++) {
        for (best = 0, k = 1; k < m; k++)
            if (room[k] > room[best])
                best = k;
        room[best] = -1;
        for (r = 0; r < rows; r++)
            for (c = ((best - 2 * r) % m + m) % m; c < cols; c += m) {
                while (n == 0)
                    n = s->left[s->order[++i]];
                n--;
                t = turn ? c * width + r : r * width + c;
                quilt[(flips & 1 ? height - 1 - t / width : t / width) * width
                      + (flips & 2 ? width - 1 - t % width : t % width)] = s->order[i];
            }
    }
    for (k = 0; k < m; k++)
        room[k] = 0;
}

/* Swaps cells i and r and keeps the swap only when both are then clear of twins; whether it did.
   A kept swap makes no clash anywhere: only i and r changed, and neither touches a twin. */
static int trade(int *quilt, int size, int width, int i, int r)
{
    int kept = quilt[i];

    quilt[i] = quilt[r];
    quilt[r] = kept;
    if (clashes(quilt, size, width, i, i % width) || clashes(quilt, size, width, r, r % width)) {
        quilt[r] = quilt[i];
        quilt[i] = kept;
        return 0;
    }
    return 1;
}

/* Mends the clashes that the pour left: trades the first clashing cell with random cells until
   none clashes (1) or budget draws are spent (0). A trade clears cell i and clashes nowhere new,
   so every cell before i stays clear. */
static int mend(int *quilt, int size, int width, wide budget)
{
    int i = clash(quilt, size, width, 0);

    while (i < size) {
        if (budget-- == 0)
            return 0;
        if (trade(quilt, size, width, i, rnd(size) - 1))
            i = clash(quilt, size, width, i);
    }
    return 1;
}

/* Shuffles an arrangement while keeping it one: tries tries trades of two random cells. The
   complete search finds orderly layouts; this gives the quilter a random-looking one. */
static void stir(int *quilt, int size, int width, wide tries)
{
    int i;

    while (tries-- > 0) {
        i = rnd(size) - 1;
        trade(quilt, size, width, i, rnd(size) - 1);
    }
}

/* Turns a grid of rows x cols cells over its diagonal, in place, into one of cols x rows: each
   value moves along its cycle of cells, marked negative once it is in its new cell. */
static void transpose(int *quilt, int rows, int cols)
{
    int size = rows * cols, start, j, from, kept;

    for (start = 0; start < size; start++) {
        if (quilt[start] < 0)
            continue;
        kept = quilt[start];
        for (j = start;; j = from) {
            /* new cell j, in row j / rows and column j % rows, comes from that column and row */
            from = (j % rows) * cols + j / rows;
            if (from == start)
                break;
            quilt[j] = -quilt[from] - 1;
        }
        quilt[j] = -kept - 1;
    }
    for (j = 0; j < size; j++)
        quilt[j] = -quilt[j] - 1;
}

/* A learning search for the patterns with pieces, numbered in order[]'s order (the most pieces
   first), with the options of learnnew, or where the build has no room for those, one without;
   NULL when it has none for either. blocked[] lends its space for their counts. */
static struct learn *learner(struct search *s, int options)
{
    struct learn *l;
    struct layout lay;
    int n, k;

    layoutof(&lay, SQUARE, s->size, s->width, 1, NULL);
    for (n = 0; n < s->patterns && s->total[s->order[n]] > 0; n++)
        s->blocked[n] = s->total[s->order[n]];
    l = learnnew(s->blocked, n, &lay, options, LEARNROOM);
    if (l == NULL && options != 0)
        l = learnnew(s->blocked, n, &lay, 0, LEARNROOM);
    for (k = 0; k < n; k++)
        s->blocked[k] = 0;
    return l;
}

/* Turns the grid's patterns into the learning search's numbers (back 0), or back (1). */
static void renumber(struct search *s, int back)
{
    int *quilt = s->quilt, c, k;

    if (back) {
        for (c = 0; c < s->size; c++)
            quilt[c] = s->order[quilt[c]];
        return;
    }
    for (k = 0; k < s->patterns; k++)
        s->blocked[s->order[k]] = k;
    for (c = 0; c < s->size; c++)
        quilt[c] = s->blocked[quilt[c]];
    for (k = 0; k < s->patterns; k++)
        s->blocked[k] = 0;
}

/* Whether the grid is an arrangement of the description: its blocks, and no twins touching. */
static int settled(struct search *s)
{
    int c, p, right = clash(s->quilt, s->size, s->width, 0) == s->size;

    for (c = 0; c < s->size; c++)
        s->blocked[s->quilt[c]]++;
    for (p = 0; p < s->patterns; p++) {
        right &= s->blocked[p] == s->total[p];
        s->blocked[p] = 0;
    }
    return right;
}

int complete(int *quilt, int size, int width)
{
    struct search s;
    struct learn *l = NULL;
    int *counts, patterns = 0, i, found, which[4], kinds;
    wide run, budget, count[4];

    for (i = 0; i < size; i++)
        if (quilt[i] >= patterns)
            patterns = quilt[i] + 1;
    counts = allocate((wide)5 * patterns);
    if (counts == NULL)
        return NOMEMORY;
    for (i = 0; i < size; i++)
        counts[quilt[i]]++;
    if (four(counts, patterns, size / width, width, which, count)) {
        found = ways(count, size / width, width) > 0 ? ARRANGED : IMPOSSIBLE;
        if (found == ARRANGED)
            alternate(quilt, size, width, which, count);
        free(counts);
        return found;
    }
    s.quilt = quilt;
    s.size = size;
    s.patterns = patterns;
    s.left = counts;
    s.blocked = counts + patterns;
    s.order = counts + 2 * patterns;
    s.total = counts + 3 * patterns;
    s.twin = counts + 4 * patterns;
    for (i = 0; i < patterns; i++)
        s.total[i] = s.left[i];
    rank(&s);
    /* the search fills rows, which goes best when they are the short side: a wide quilt is
       searched on its side and turned back afterwards */
    s.width = width <= size / width ? width : size / width;
    s.height = size / s.width;
    for (kinds = 0; kinds < patterns && s.total[s.order[kinds]] > 0; kinds++)
        ;
    for (run = 1, found = -1; found < 0; run++) {
        budget = (wide)size * luby(run);
        pour(&s);
        if (mend(quilt, size, s.width, budget)) {
            found = ARRANGED;
            break;
        }
        /* m patterns of about the same count fit m diagonal classes, about size / m each */
        if (kinds >= 5 && s.total[s.order[0]] <= (size + kinds - 1) / kinds) {
            diagonal(&s, kinds);
            if (mend(quilt, size, s.width, budget)) {
                found = ARRANGED;
                break;
            }
        }
        /* the learning search starts from the last pour, mended, which nearly fits. Arrangements
           are found sooner where all of them are allowed, so the first runs leave symmetry alone;
           from the first long one on, a search that breaks it and counts more takes over, for the
           proofs */
        if (run == 1)
            l = learner(&s, 0);
        if (run == SYMMETRYRUN && l != NULL) {
            learnfree(l);
            l = learner(&s, LEARNPEERS | LEARNMIRRORS | LEARNHOLDS);
        }
        if (l != NULL) {
            renumber(&s, 0);
            learnphase(l, quilt);
            found = learnrun(l, (wide)LEARNSTEP * size * luby(run), quilt);
            renumber(&s, 1);
            if (found == ARRANGED && !settled(&s)) {
                /* never happens; but a wrong plan must never come out */
                learnfree(l);
                l = NULL;
                found = -1;
            }
        }
        /* backtracking too, with a sixteenth of the budget, as its steps cost tens of draws
           each: it ends for certain even where the build has no room to learn, and it finds
           what the learning search is slow to */
        if (found < 0)
            found = backtrack(&s, ((unsigned long)rand() << 16) ^ (unsigned long)rand(), budget / 16);
    }
    learnfree(l);
    if (found == ARRANGED) {
        stir(quilt, size, s.width, (wide)2 * size);
        if (s.width != width)
            transpose(quilt, width, s.width);
    }
    free(counts);
    return found;
}
