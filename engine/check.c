/* check.c: the engine's checks, on the grid's primitives: the bounds that every arrangement obeys,
   the checks that reject a description before any search, and the exact rule for four patterns,
   with its layout. */
#include "engine.h"
#include "grid.h"
#include "check.h"
#include "reason.h"

/* How many blocks of any k patterns together a rows x cols rectangle holds without two of a
   pattern touching: it splits into 2 x 2 squares (smaller at the edges) whose cells all touch,
   so each square takes at most one block of each pattern.
   Two patterns on a rectangle with both sides odd take less: at most every other line along the
   longer side, full. An odd square of side m splits into an L two cells wide along its top and
   left edges, and the square of side m - 2 inside. The L's corner cell and its 2 x 2 squares
   along the arms, the two arms' first squares overlapping in one cell, cover it, so the L holds
   at most 1 + 2 (m - 1) = 2m - 1: every odd square of side m at most m (m + 1) / 2. Each further
   pair of lines of odd length n then adds at most n + 1. */
static wide holds(wide rows, wide cols, int k)
{
    wide two = k < 2 ? k : 2, four = k < 4 ? k : 4;

    if (rows <= 0 || cols <= 0)
        return 0;
    if (k == 2 && rows % 2 && cols % 2)
        return rows > cols ? rows * ((cols + 1) / 2) : cols * ((rows + 1) / 2);
    return (rows / 2) * (cols / 2) * four + ((rows % 2) * (cols / 2) + (cols % 2) * (rows / 2)) * two
        + (rows % 2) * (cols % 2);
}

/* The same bound for the cells of a height x width quilt from cell (row, col) on in row order:
   the rest of the two rows from (row, col), the start of the row below, and the rows under that. */
wide holdsfrom(int height, int width, int row, int col, int k)
{
    wide pair = height - row < 2 ? height - row : 2;

    return holds(pair, (wide)(width - col), k) + holds(pair - 1, (wide)col, k)
        + holds((wide)height - row - 2, (wide)width, k);
}

/* The lower of that bound and another split of those cells: the rest of the row and the whole
   rows under it, which gains where they have odd sides. */
static wide roomfrom(int height, int width, int row, int col, int k)
{
    wide squares = holdsfrom(height, width, row, col, k), lines = col == 0
        ? holds((wide)height - row, (wide)width, k)
        : holds((wide)1, (wide)(width - col), k) + holds((wide)height - row - 1, (wide)width, k);

    return lines < squares ? lines : squares;
}

/* Finds the three largest counts: top[0] >= top[1] >= top[2], with their patterns in which[]. */
void topthree(const int *count, int patterns, wide *top, int *which)
{
    int p, k;

    for (k = 0; k < 3; k++) {
        top[k] = 0;
        which[k] = -1;
    }
    for (p = 0; p < patterns; p++) {
        for (k = 3; k > 0 && count[p] > top[k - 1]; k--)
            if (k < 3) {
                top[k] = top[k - 1];
                which[k] = which[k - 1];
            }
        if (k < 3) {
            top[k] = count[p];
            which[k] = p;
        }
    }
}

int overflows(const int *count, int patterns, int height, int width, int n, struct excess *e)
{
    wide top[3];
    int k;

    topthree(count, patterns, top, e->which);
    e->pieces = 0;
    for (k = 1; k <= 3; k++) {
        e->pieces += top[k - 1];
        e->room = roomfrom(height, width, n / width, n % width, k);
        if (e->pieces > e->room)
            return k;
    }
    return 0;
}

/* Four patterns on a quilt at least 2 x 2: every 2 x 2 window then holds all four, which leaves two
   kinds of layout. Either every row alternates two patterns, the rows taking turns between one
   pair and the other; or the same with columns. A line of length n that alternates patterns a and
   b gives the one it starts with (n + 1) / 2 blocks and the other n / 2. A way is a choice of rows
   (way < 6) or columns, with the pair pairs[way % 6] on the even lines and the rest on the odd. */
static const int pairs[6][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}, {1, 2, 0, 3}, {1, 3, 0, 2}, {2, 3, 0, 1}};

/* How many of lines alternating lines of length n must start with a, for a to get count[a]
   blocks and b count[b]: -1 when none does, and 0 when any number does (n even). */
static wide leaders(const wide *count, int a, int b, wide lines, wide n)
{
    wide k = count[a] - lines * (n / 2);

    if (count[a] + count[b] != lines * n || (n % 2 == 0 && k != 0) || k < 0 || k > lines)
        return -1;
    return k;
}

/* Whether way suits four patterns with these counts on a height x width quilt. */
static int suits(const wide *count, int height, int width, int way)
{
    wide lines = way < 6 ? height : width, n = way < 6 ? width : height;
    const int *p = pairs[way % 6];

    return leaders(count, p[0], p[1], (lines + 1) / 2, n) >= 0 && leaders(count, p[2], p[3], lines / 2, n) >= 0;
}

int four(const int *pieces, int patterns, int height, int width, int *which, wide *count)
{
    int p, found = 0;

    for (p = 0; p < patterns; p++)
        if (pieces[p] > 0) {
            if (found < 4) {
                which[found] = p;
                count[found] = pieces[p];
            }
            found++;
        }
    return found == 4 && height >= 2 && width >= 2;
}

int ways(const wide *count, int height, int width)
{
    int way, n = 0;

    for (way = 0; way < 12; way++)
        n += suits(count, height, width, way);
    return n;
}

void alternate(int *quilt, int size, int width, const int *which, const wide *count)
{
    int height = size / width, way, pick, line, t, first, p;
    wide lines, n, even, odd, lead[2];

    pick = rnd(ways(count, height, width)) - 1;
    for (way = 0; !suits(count, height, width, way) || pick-- > 0; way++)
        ;
    lines = way < 6 ? height : width;
    n = way < 6 ? width : height;
    even = (lines + 1) / 2;
    odd = lines / 2;
    lead[0] = leaders(count, pairs[way % 6][0], pairs[way % 6][1], even, n);
    lead[1] = leaders(count, pairs[way % 6][2], pairs[way % 6][3], odd, n);
    for (line = 0; line < lines; line++) {
        p = line % 2;
        /* which lines start with a: drawn so that lead[p] of those left do; any when n is even */
        first = n % 2 == 0 ? rnd(2) == 1 : rnd((int)((p ? odd : even) - line / 2)) <= lead[p];
        if (first && n % 2)
            lead[p]--;
        for (t = 0; t < n; t++)
            quilt[way < 6 ? line * width + t : t * width + line] =
                which[pairs[way % 6][2 * p + ((t % 2 == 0) != first)]];
    }
}


int feasible(const int *blocks, int patterns, int size, int width, char *why)
{
    static const char *const many[4] = {"", "one pattern", "two patterns", "three patterns"};
    struct excess e;
    wide count4[4];
    int which4[4], k, at;

    if (size == 0)
        return 1;
    k = overflows(blocks, patterns, size / width, width, 0, &e);
    if (k == 0 && four(blocks, patterns, size / width, width, which4, count4)
        && ways(count4, size / width, width) == 0) {
        at = putquilt(why, put(why, 0, "with four patterns on "), size, width);
        put(why, at, ", every row or else every column must alternate two of them, and these pieces fit no"
                     " such layout.");
        return 0;
    }
    if (k == 0)
        return 1;
    at = put(why, 0, k == 1 ? "pattern " : "patterns ");
    at = putnumber(why, at, (wide)e.which[0] + 1);
    if (k == 3) {
        at = put(why, at, ", ");
        at = putnumber(why, at, (wide)e.which[1] + 1);
    }
    if (k >= 2) {
        at = put(why, at, " and ");
        at = putnumber(why, at, (wide)e.which[k - 1] + 1);
    }
    at = put(why, at, k == 1 ? " has " : " have ");
    at = putnumber(why, at, e.pieces);
    at = put(why, at, k == 1 ? " pieces, but " : " pieces together, but ");
    at = put(why, putquilt(why, at, size, width), " holds at most ");
    at = putnumber(why, at, e.room);
    at = put(why, at, e.room == 1 ? " block of " : " blocks of ");
    at = put(why, at, many[k]);
    put(why, at, " without two of a pattern touching.");
    return 0;
}

void unarranged(int size, int width, char *why)
{
    put(why, putquilt(why, put(why, 0, "every way of laying out these pieces on "), size, width),
        " puts two blocks of a pattern side by side or corner to corner.");
}
