/* quilt: plans a patchwork quilt in which no block touches a twin of its own pattern.
   One source for Linux (g++, as C++) and 16-bit DOS (bcc, as C): keep to clean C. */
#include <stdio.h>
#include <stdlib.h>
#include <limits.h>
#include <time.h>

/* Platform block: the only place that knows which build this is.
   MAXCELLS  the largest quilt, in blocks, that the build can hold;
   fraction  rand() scaled to [0, max): the draw behind rnd;
   now       the calendar time in whole seconds, cut to the seed's width;
   nextchar  the next byte of standard input, or EOF.
   Linux: 32-bit int, glibc's RAND_MAX of 2^31 - 1, double arithmetic.
   DOS (bcc): 16-bit int, RAND_MAX 32767 and no floating point at all, so the draw is the exact
   integer form of the same arithmetic; bcc's time() runs one day ahead, so the clock is read from
   DOS itself; the grid shares one 64 KiB segment with the stack, hence its smaller ceiling. */
#if INT_MAX > 32767
#define MAXCELLS INT_MAX
static int fraction(int max)
{
    return (int)((double)rand() / ((double)RAND_MAX + 1.0) * (double)max);
}
static unsigned now(void)
{
    return (unsigned)time(NULL);
}
static int nextchar(void)
{
    return getchar();
}
#else
#include <dos.h>
#define MAXCELLS 30000 /* 60000 bytes: what the heap holds beside the counts of some 900 patterns */
static int fraction(int max)
{
    /* floor(r / 32768 * max) for r <= 32767: the product stays below 2^30 */
    return (int)(((long)rand() * max) >> 15);
}
static unsigned now(void)
{
    static const int month[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    union REGS in, out;
    unsigned long days;
    int year, mon, day, hour, min, sec, y, m;

    in.h.ah = 0x2C; /* time: CH hour, CL minute, DH second */
    int86(0x21, &in, &out);
    hour = out.h.ch;
    min = out.h.cl;
    sec = out.h.dh;
    in.h.ah = 0x2A; /* date: CX year, DH month, DL day */
    int86(0x21, &in, &out);
    year = out.x.cx;
    mon = out.h.dh;
    day = out.h.dl;
    days = 0;
    for (y = 1970; y < year; y++)
        days += (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
    for (m = 1; m < mon; m++)
        days += month[m - 1] + (m == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0));
    days += day - 1;
    return (unsigned)(((days * 24 + hour) * 60 + min) * 60 + sec);
}
static int nextchar(void)
{
    /* read with DOS itself: the runtime's stdin drops every CR, which would join lines that end
       in a lone CR; Ctrl-Z is DOS's end of input */
    static char buffer[512];
    static unsigned length = 0, next = 0;
    union REGS in, out;

    if (next == length) {
        in.h.ah = 0x3F;
        in.x.bx = 0;
        in.x.cx = sizeof buffer;
        in.x.dx = (unsigned)buffer;
        int86(0x21, &in, &out);
        if (out.x.cflag || out.x.ax == 0)
            return EOF;
        length = out.x.ax;
        next = 0;
    }
    return buffer[next] == 0x1A ? EOF : (unsigned char)buffer[next++];
}
#endif

/* Results of reading an answer and of arranging the quilt. */
#define ANSWER 0
#define BAD 1
#define ENDED 2
#define ARRANGED 0
#define IMPOSSIBLE 1
#define NOMEMORY 2

/* The first stage gives up after this many swaps per block, or SWAPFLOOR on small quilts; the
   complete search then takes over. Easy descriptions need well under one swap per block. */
#define SWAPSPERCELL 100L
#define SWAPFLOOR 200000L

/* The first stage remembers up to KNOWN clashing cells behind its clean boundary, and scans from
   cell 0 while the first clashing cell is among the first RESCAN. Both only trade speed: any
   KNOWN from 1 and RESCAN from 0 give the same swaps. */
#ifndef KNOWN
#define KNOWN 32
#endif
#ifndef RESCAN
#define RESCAN 16
#endif

/* A random whole number from 1 to max. */
static int rnd(int max)
{
    return fraction(max) + 1;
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

static int clashes(const int *quilt, int size, int width, int i, int c)
{
    return CLASHES(quilt, size, width, i, c);
}

/* The first clashing cell at or after cell from, or size when there is none. */
static int clash(const int *quilt, int size, int width, int from)
{
    int c = from < width ? from : from % width;

    for (; from < size && !CLASHES(quilt, size, width, from, c); from++)
        if (++c == width)
            c = 0;
    return from;
}

/* The first stage keeps, in a few integers, what it knows of the grid: every clashing cell before
   the clean boundary is in known[0 .. n - 1]; cells from the boundary on have not been looked at.
   remember adds clashing cell x, before the boundary, unless it is there; when the list is full,
   the boundary moves back to the largest of its cells and x instead. */
static void remember(int *known, int *n, int *clean, int x)
{
    int k, top;

    for (k = 0; k < *n; k++)
        if (known[k] == x)
            return;
    if (*n == KNOWN) {
        for (top = 0, k = 1; k < *n; k++)
            if (known[k] > known[top])
                top = k;
        if (known[top] < x) {
            *clean = x;
            return;
        }
        *clean = known[top];
        known[top] = known[--*n];
    }
    known[(*n)++] = x;
}

/* After a swap has put a new pattern into cell centre, which now clashes: its neighbours before
   the boundary that hold that pattern clash too. */
static void spread(const int *quilt, int size, int width, int centre, int *known, int *n, int *clean)
{
    static const int down[8] = {-1, -1, -1, 0, 0, 1, 1, 1}, across[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
    int c = centre % width, v = quilt[centre], k, x;

    /* the neighbours come in index order, so the first one past the boundary ends the look */
    for (k = 0; k < 8 && (x = centre + down[k] * width + across[k]) < *clean; k++)
        if (x >= 0 && x < size && c + across[k] >= 0 && c + across[k] < width && quilt[x] == v)
            remember(known, n, clean, x);
}

/* Brings the first stage's knowledge up to date after the swap of cells i (the first clashing
   cell, in the list) and r. Only cells in the 3 x 3 squares around them can change. The listed
   cells among them are tested whole; a clear cell there starts to clash only by holding the
   pattern that the swap put next to it, and then its new neighbour i or r clashes as well. */
static void settle(const int *quilt, int size, int width, int i, int r, int *known, int *n, int *clean)
{
    int ri = i / width, ci = i % width, rr = r / width, cr = r % width, k, x, rx, cx;
    int iclash = clashes(quilt, size, width, i, ci), rclash = clashes(quilt, size, width, r, cr);

    for (k = 0; k < *n;) {
        x = known[k];
        rx = x / width;
        cx = x - rx * width;
        if (x == i ? !iclash
            : x == r ? !rclash
            : ((rx - ri <= 1 && ri - rx <= 1 && cx - ci <= 1 && ci - cx <= 1)
               || (rx - rr <= 1 && rr - rx <= 1 && cx - cr <= 1 && cr - cx <= 1))
                && !clashes(quilt, size, width, x, cx))
            known[k] = known[--*n];
        else
            k++;
    }
    if (rclash && r < *clean)
        remember(known, n, clean, r);
    if (iclash)
        spread(quilt, size, width, i, known, n, clean);
    if (rclash)
        spread(quilt, size, width, r, known, n, clean);
}

/* The first stage: repeatedly swaps the first clashing cell with a random cell. It makes exactly
   the swaps of a search that rescans the grid from cell 0 after every swap, but a swap of cells i
   and r changes only the 3 x 3 squares around them, so only those are looked at again; while the
   clashing cell is among the first few, a scan from cell 0 is cheaper and is made instead.
   Returns the number of swaps, or -1 when bound swaps left a clash. */
static long shuffle(int *quilt, int size, int width, long bound)
{
    int known[KNOWN];
    int n = 0, clean = 0, i, r, k, kept;
    long swaps;

    for (swaps = 0;; swaps++) {
        if (n == 0) {
            i = clash(quilt, size, width, clean);
            if (i == size)
                return swaps;
            clean = i + 1;
            known[n++] = i;
        }
        for (i = known[0], k = 1; k < n; k++)
            if (known[k] < i)
                i = known[k];
        if (swaps == bound)
            return -1;
        r = rnd(size) - 1;
        kept = quilt[i];
        quilt[i] = quilt[r];
        quilt[r] = kept;
        if (i < RESCAN) {
            n = clean = 0;
            continue;
        }
        settle(quilt, size, width, i, r, known, &n, &clean);
    }
}

/* How many blocks of any k patterns together a rows x cols rectangle holds without two of a
   pattern touching: it splits into 2 x 2 squares (smaller at the edges) whose cells all touch,
   so each square takes at most one block of each pattern.
   Two patterns on a rectangle with both sides odd take less: at most every other line along the
   longer side, full. An odd square of side m splits into an L two cells wide along its top and
   left edges, and the square of side m - 2 inside. The L's corner cell and its 2 x 2 squares
   along the arms, the two arms' first squares overlapping in one cell, cover it, so the L holds
   at most 1 + 2 (m - 1) = 2m - 1: every odd square of side m at most m (m + 1) / 2. Each further
   pair of lines of odd length n then adds at most n + 1. */
static long holds(long rows, long cols, int k)
{
    long two = k < 2 ? k : 2, four = k < 4 ? k : 4;

    if (rows <= 0 || cols <= 0)
        return 0;
    if (k == 2 && rows % 2 && cols % 2)
        return rows > cols ? rows * ((cols + 1) / 2) : cols * ((rows + 1) / 2);
    return (rows / 2) * (cols / 2) * four + ((rows % 2) * (cols / 2) + (cols % 2) * (rows / 2)) * two
        + (rows % 2) * (cols % 2);
}

/* The same bound for the cells of a height x width quilt from cell (row, col) on in row order:
   the rest of the two rows from (row, col), the start of the row below, and the rows under that. */
static long holdsfrom(int height, int width, int row, int col, int k)
{
    long pair = height - row < 2 ? height - row : 2;

    return holds(pair, (long)(width - col), k) + holds(pair - 1, (long)col, k)
        + holds((long)height - row - 2, (long)width, k);
}

/* The lower of that bound and another split of those cells: the rest of the row and the whole
   rows under it, which gains where they have odd sides. */
static long roomfrom(int height, int width, int row, int col, int k)
{
    long squares = holdsfrom(height, width, row, col, k), lines = col == 0
        ? holds((long)height - row, (long)width, k)
        : holds(1L, (long)(width - col), k) + holds((long)height - row - 1, (long)width, k);

    return lines < squares ? lines : squares;
}

/* Finds the three largest counts: top[0] >= top[1] >= top[2], with their patterns in which[]. */
static void largest(const int *count, int patterns, long *top, int *which)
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

/* Whether the counts can fit the cells from (row, col) on: any k patterns together take at most
   what the 2 x 2 squares allow. Beyond three patterns the squares' room is every cell. Gives the
   number of patterns that overflow, or 0. */
static int overflows(const int *count, int patterns, int height, int width, int row, int col,
                     long *pieces, long *room, int *which)
{
    long top[3];
    int k;

    largest(count, patterns, top, which);
    *pieces = 0;
    for (k = 1; k <= 3; k++) {
        *pieces += top[k - 1];
        *room = roomfrom(height, width, row, col, k);
        if (*pieces > *room)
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
static long leaders(const long *count, int a, int b, long lines, long n)
{
    long k = count[a] - lines * (n / 2);

    if (count[a] + count[b] != lines * n || (n % 2 == 0 && k != 0) || k < 0 || k > lines)
        return -1;
    return k;
}

/* Whether way suits four patterns with these counts on a height x width quilt. */
static int suits(const long *count, int height, int width, int way)
{
    long lines = way < 6 ? height : width, n = way < 6 ? width : height;
    const int *p = pairs[way % 6];

    return leaders(count, p[0], p[1], (lines + 1) / 2, n) >= 0 && leaders(count, p[2], p[3], lines / 2, n) >= 0;
}

/* Whether exactly four patterns have pieces, on a quilt at least 2 x 2 where the rule above holds;
   if so, which they are and their counts. */
static int four(const int *pieces, int patterns, int height, int width, int *which, long *count)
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

/* How many of the twelve ways suit four patterns with these counts. */
static int ways(const long *count, int height, int width)
{
    int way, n = 0;

    for (way = 0; way < 12; way++)
        n += suits(count, height, width, way);
    return n;
}

/* Lays four patterns out in way, a random one of those that suit their counts. */
static void alternate(int *quilt, int size, int width, const int *which, const long *count)
{
    int height = size / width, way, pick, line, t, first, p;
    long lines, n, even, odd, lead[2];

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

/* The feasibility check: writes why no arrangement exists and returns 0, or returns 1. */
static int feasible(const int *blocks, int patterns, int size, int width)
{
    static const char *const many[4] = {"", "one pattern", "two patterns", "three patterns"};
    long pieces, room, count4[4];
    int which[3], which4[4], k;

    if (size == 0)
        return 1;
    k = overflows(blocks, patterns, size / width, width, 0, 0, &pieces, &room, which);
    if (k == 0 && four(blocks, patterns, size / width, width, which4, count4)
        && ways(count4, size / width, width) == 0) {
        printf("\nERROR: No arrangement is possible: with four patterns on a quilt of %d x %d blocks,"
               " every row or else every column must alternate two of them, and these pieces fit no"
               " such layout.\n", size / width, width);
        return 0;
    }
    if (k == 0)
        return 1;
    printf("\nERROR: No arrangement is possible: ");
    if (k == 1)
        printf("pattern %d has %ld pieces", which[0] + 1, pieces);
    else if (k == 2)
        printf("patterns %d and %d have %ld pieces together", which[0] + 1, which[1] + 1, pieces);
    else
        printf("patterns %d, %d and %d have %ld pieces together", which[0] + 1, which[1] + 1,
               which[2] + 1, pieces);
    printf(", but a quilt of %d x %d blocks holds at most %ld block%s of %s without two of a pattern"
           " touching.\n", size / width, width, room, room == 1 ? "" : "s", many[k]);
    return 0;
}

/* Whether a placed neighbour of cell x (one before cell n) holds pattern p. */
static int touches(const int *quilt, int size, int width, int n, int x, int p)
{
    int c = x % width, row, col;

    for (row = x - width; row <= x + width; row += width)
        for (col = c - 1; col <= c + 1; col++)
            if (row >= 0 && row < size && col >= 0 && col < width && row - c + col < n
                && quilt[row - c + col] == p)
                return 1;
    return 0;
}

/* One group's share in a count of the groups that patterns are shut out of. cells[0 .. m - 1]
   are the group's unplaced cells, which all touch one another, so the group takes at most one
   more block of a pattern, and none when each of them touches a placed block of it; such a
   pattern touches the first cell. Pass 0 counts, in blocked[], the groups each pattern is shut
   out of; pass 1 clears the counts and tells whether a pattern has more pieces left than room
   groups less those. */
static int shutout(const int *quilt, int size, int width, int n, const int *cells, int m,
                   const int *left, int *blocked, int pass, long room)
{
    int near[8], found = 0, x = cells[0], c = cells[0] % width, row, col, k, j, t, p, crowded = 0;

    for (row = -1; row <= 1; row++)
        for (col = -1; col <= 1; col++) {
            t = x + row * width + col;
            if ((row != 0 || col != 0) && c + col >= 0 && c + col < width && t >= 0 && t < n)
                near[found++] = quilt[t];
        }
    for (k = 0; k < found; k++) {
        p = near[k];
        for (j = 0; j < k && near[j] != p; j++)
            ;
        for (t = 1; j == k && t < m && touches(quilt, size, width, n, cells[t], p); t++)
            ;
        if (j < k || t < m)
            continue;
        if (pass == 0)
            blocked[p]++;
        else if (blocked[p] > 0) {
            if (left[p] > room - blocked[p])
                crowded = 1;
            blocked[p] = 0;
        }
    }
    return crowded;
}

/* Whether some pattern has more pieces left than the cells from n on can take, where of the 2 x 2
   groups that holdsfrom counts, those whose every cell touches a placed block of the pattern take
   none of it. Only groups in the two rows from n touch placed blocks: in the first row, only the
   first of those from n and the ones below the row. blocked[] is zero on entry and on return. */
static int cornered(const int *quilt, int size, int width, int n, const int *left, int *blocked)
{
    int height = size / width, r = n / width, c = n % width;
    int across = (width - c + 1) / 2, below = r + 1 < height ? (c + 1) / 2 : 0;
    int pass, g, x, m, rows, cols, row, col, cells[4], crowded = 0;
    long room = holdsfrom(height, width, r, c, 1);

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
            crowded |= shutout(quilt, size, width, n, cells, m, left, blocked, pass, room);
        }
    return crowded;
}

/* The same bounds over a second split of the quilt into 2 x 2 groups, fixed and anchored at its
   bottom right corner, so that its narrow groups lie along the top and left edges, where the
   search begins: a pattern squeezed there is found out at once rather than at the far corner.
   Any k patterns together take at most min(k, unplaced cells) of each group; and each pattern
   none of the groups it is shut out of. Only groups in the band of rows of cell n are partly
   placed; the bands below it are whole. */
static int opposed(const int *quilt, int size, int width, int n, const int *left, int patterns, int *blocked)
{
    int height = size / width, r = n / width, c = n % width, oddrows = height % 2, oddcols = width % 2;
    int top = r < oddrows ? 0 : r - (r - oddrows) % 2, bottom = r < oddrows ? 0 : top + 1;
    int groups = oddcols + (width - oddcols) / 2, bands = (height - 1 - bottom) / 2;
    int pass, g, k, first, m, row, col, cells[4], which[3], crowded = 0;
    long room[4], most[3], pieces;

    for (k = 1; k <= 3; k++)
        room[k] = (long)bands * (oddcols * (k < 2 ? k : 2) + (width - oddcols) / 2 * (k < 4 ? k : 4));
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
                crowded |= shutout(quilt, size, width, n, cells, m, left, blocked, pass, room[1]);
        }
    largest(left, patterns, most, which);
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

/* Whether pattern v may go into cell i, whose neighbours before it in row order are placed. */
static int fits(const int *quilt, int width, int i, int v)
{
    int c = i % width;

    return !(c > 0 && quilt[i - 1] == v) && !(i >= width && quilt[i - width] == v)
        && !(i >= width && c > 0 && quilt[i - width - 1] == v)
        && !(i >= width && c < width - 1 && quilt[i - width + 1] == v);
}

/* The pattern a cell tries first: drawn, weighted by the pieces left, from key and the cell,
   so that coming back to the cell finds the same one. */
static int firstchoice(const int *left, int size, int i, unsigned long key)
{
    long u = (long)(mix(key, (unsigned long)i) % (unsigned long)(size - i));
    int p;

    for (p = 0; u >= left[p]; p++)
        u -= left[p];
    return p;
}

/* The next pattern after v, in cyclic order from the cell's first choice, that has pieces left,
   fits the cell and is not an unused twin of an unused pattern (see rank); patterns when the cell
   has tried them all. total[] holds each pattern's pieces. */
static int nextchoice(const int *quilt, const int *left, const int *total, const int *twin, int patterns,
                      int width, int i, int start, int v)
{
    int step = v < 0 ? 0 : (v - start + patterns) % patterns + 1;

    for (; step < patterns; step++) {
        v = (start + step) % patterns;
        if (left[v] > 0 && fits(quilt, width, i, v)
            && (left[v] < total[v] || twin[v] < 0 || left[twin[v]] < total[twin[v]]))
            return v;
    }
    return patterns;
}

/* One run of the complete search: cells are filled in row order, each with a pattern that no
   placed neighbour holds, and the search backs up when the pieces left cannot fit the cells left.
   Returns ARRANGED, IMPOSSIBLE when every choice has been tried, or -1 after budget steps. */
static int backtrack(int *quilt, int size, int width, int *left, const int *total, const int *twin, int patterns,
                     unsigned long key, long budget)
{
    long pieces, room;
    int height = size / width, i = 0, v = -1, start = 0, which[3];

    for (;;) {
        if (budget-- == 0) {
            /* give back the pieces placed so far for the next run */
            while (i-- > 0)
                left[quilt[i]]++;
            return -1;
        }
        if (v < 0)
            start = firstchoice(left, size, i, key);
        v = nextchoice(quilt, left, total, twin, patterns, width, i, start, v);
        if (v == patterns) {
            /* every pattern tried here: take back the cell before */
            if (i-- == 0)
                return IMPOSSIBLE;
            v = quilt[i];
            left[v]++;
            start = firstchoice(left, size, i, key);
            continue;
        }
        quilt[i] = v;
        left[v]--;
        if (i + 1 == size)
            return ARRANGED;
        if (overflows(left, patterns, height, width, (i + 1) / width, (i + 1) % width, &pieces, &room, which)
            || cornered(quilt, size, width, i + 1, left, left + patterns)
            || opposed(quilt, size, width, i + 1, left, patterns, left + patterns)) {
            left[v]++;
            continue;
        }
        i++;
        v = -1;
    }
}

/* Room for n integers, zeroed; one at least, so that an empty quilt is not mistaken for a failure.
   No array may exceed the largest quilt: beyond it a 16-bit heap is out of reach, and the
   allocator's own size arithmetic could wrap. */
static int *allocate(long n)
{
    return n > MAXCELLS ? NULL : (int *)calloc((size_t)(n > 0 ? n : 1), sizeof(int));
}

/* Sorts the patterns by their pieces, the most first, into order[]; and links each to the one
   before it in that order with as many pieces, in twin[] (-1 for none). Patterns with equal
   counts that the search has not used yet are interchangeable, so it takes them up in this order
   only: a pattern may be started once its twin has been. */
static void rank(const int *left, int patterns, int *order, int *twin)
{
    int gap, i, j, kept;

    for (i = 0; i < patterns; i++)
        order[i] = i;
    for (gap = patterns / 2; gap > 0; gap /= 2)
        for (i = gap; i < patterns; i++)
            for (j = i; j >= gap && left[order[j - gap]] < left[order[j]]; j -= gap) {
                kept = order[j];
                order[j] = order[j - gap];
                order[j - gap] = kept;
            }
    for (i = 0; i < patterns; i++)
        twin[order[i]] = i > 0 && left[order[i - 1]] == left[order[i]] ? order[i - 1] : -1;
}

/* How many of a parity's lines, all of odd length n, pour shifts so that their even places take
   a blocks and their odd places b: drawn from the numbers that do, or from all when none does. */
static int shifts(int lines, int n, int a, int b)
{
    int low = b - lines * (n / 2), high = lines * ((n + 1) / 2) - a;

    low = low > 0 ? low : 0;
    high = high < lines ? high : lines;
    return low <= high ? low + rnd(high - low + 1) - 1 : rnd(lines + 1) - 1;
}

/* Pours the patterns into four classes of cells, by the parity of the line (row or column) and of
   the place along it. No two cells of a class touch, so a pattern kept within one class never
   touches a twin. That still holds when some lines swap the parity of their places: on lines of
   odd length, such a shift moves a cell from one class to the other, which lets two patterns share
   every other line in any ratio. Every other pour, at random, shifts: the lines are then rows or
   columns of odd length; of the even lines, as many shift as let the two largest patterns share
   them, of the odd lines any number, the first ones in each case. The patterns go largest first,
   each into the fullest class that still takes all its pieces, or when none does, into the
   emptiest ones in turn; each class fills line by line, and the quilt is turned over at random.
   order[] holds the patterns sorted by their pieces, the most first. */
static void pour(int *quilt, int size, int width, const int *left, const int *order, int patterns)
{
    int height = size / width, flips = rnd(4) - 1, shift = rnd(2) - 1, i, p, k, best, n, f, line, t, r, c;
    int down = shift && height % 2 && (width % 2 == 0 || rnd(2) == 1), lines = down ? width : height;
    int length = down ? height : width, room[4], filled[4], shifted[2], plain[4], moved[4];

    shifted[0] = shifted[1] = 0;
    if (shift && length % 2) {
        shifted[0] = shifts((lines + 1) / 2, length, left[order[0]], patterns > 1 ? left[order[1]] : 0);
        shifted[1] = shifts(lines / 2, length, 0, 0);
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
            /* the class's shifted lines come first, then its plain ones */
            f = filled[best]++;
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
static int mend(int *quilt, int size, int width, long budget)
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
static void stir(int *quilt, int size, int width, long tries)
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

/* The run-th term of 1, 1, 2, 1, 1, 2, 4, 1, 1, 2, 1, 1, 2, 4, 8, ...: mostly short runs, whose
   luck varies, and now and then a long one; every length comes back again and again, and the
   longest grows without end. */
static long luby(long run)
{
    long k;

    for (;;) {
        for (k = 1; (1L << k) - 1 < run; k++)
            ;
        if ((1L << k) - 1 == run)
            return 1L << (k - 1);
        run -= (1L << (k - 1)) - 1;
    }
}

/* The complete search: runs of pour and mend, then backtrack, each with new random choices and a
   budget that follows luby, so that it ends with an arrangement whenever one exists and otherwise
   with proof that none does. */
static int complete(int *quilt, int size, int width)
{
    int *left, patterns = 0, i, found, across, which[4];
    long run, budget, count[4];

    for (i = 0; i < size; i++)
        if (quilt[i] >= patterns)
            patterns = quilt[i] + 1;
    /* for each pattern: the pieces left, room for cornered and opposed to count in, its place in
       the order of rank, its pieces in all and its twin */
    left = allocate(5L * patterns);
    if (left == NULL)
        return NOMEMORY;
    for (i = 0; i < size; i++)
        left[quilt[i]]++;
    if (four(left, patterns, size / width, width, which, count)) {
        found = ways(count, size / width, width) > 0 ? ARRANGED : IMPOSSIBLE;
        if (found == ARRANGED)
            alternate(quilt, size, width, which, count);
        free(left);
        return found;
    }
    for (i = 0; i < patterns; i++)
        left[3 * patterns + i] = left[i];
    rank(left, patterns, left + 2 * patterns, left + 4 * patterns);
    /* the search fills rows, which goes best when they are the short side: a wide quilt is
       searched on its side and turned back afterwards */
    across = width <= size / width ? width : size / width;
    for (run = 1, found = -1; found < 0; run++) {
        budget = 4L * size * luby(run);
        pour(quilt, size, across, left, left + 2 * patterns, patterns);
        if (mend(quilt, size, across, budget))
            found = ARRANGED;
        else
            found = backtrack(quilt, size, across, left, left + 3 * patterns, left + 4 * patterns, patterns,
                              ((unsigned long)rand() << 16) ^ (unsigned long)rand(), budget);
    }
    if (found == ARRANGED) {
        stir(quilt, size, across, 8L * size);
        if (across != width)
            transpose(quilt, width, across);
    }
    free(left);
    return found;
}

/* Rearranges the grid until no block touches a twin: the shuffle first, then, for a description
   that the shuffle does not settle soon, the complete search. */
static int arrange(int *quilt, int size, int width)
{
    long bound = SWAPSPERCELL * size;

    if (bound < SWAPFLOOR)
        bound = SWAPFLOOR;
    if (size == 0 || shuffle(quilt, size, width, bound) >= 0)
        return ARRANGED;
    return complete(quilt, size, width);
}

/* Reads the next whitespace-separated answer into *value: ANSWER for a whole number from 0 to
   INT_MAX, ENDED at the end of input, BAD for anything else, whose input line is then skipped. */
static int readnumber(int *value)
{
    int ch, digits = 0, negative = 0, over = 0;

    do
        ch = nextchar();
    while (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f');
    if (ch == EOF)
        return ENDED;
    if (ch == '+' || ch == '-') {
        negative = ch == '-';
        ch = nextchar();
    }
    for (*value = 0; ch >= '0' && ch <= '9'; ch = nextchar(), digits++)
        if (*value > (INT_MAX - (ch - '0')) / 10)
            over = 1;
        else
            *value = *value * 10 + (ch - '0');
    if (ch != EOF && ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r' && ch != '\v' && ch != '\f') {
        while (ch != EOF && ch != '\n' && ch != '\r')
            ch = nextchar();
        return BAD;
    }
    return digits == 0 || over || (negative && *value != 0) ? BAD : ANSWER;
}

/* Writes the prompt, which may hold a %d for number, and reads the answer, asking again after a
   bad one. Returns 1 with the answer in *value, or 0 at the end of input. */
static int ask(const char *prompt, int number, int *value)
{
    int got;

    for (;;) {
        printf(prompt, number);
        fflush(stdout);
        got = readnumber(value);
        if (got != BAD)
            return got == ANSWER;
        printf("Please enter a whole number from 0 to %d.\n", INT_MAX);
    }
}

static void nomemory(int size)
{
    printf("\nERROR: not enough memory for a quilt of %d blocks.\n", size);
}

/* The dialogue: reads the quilt's size, allocates the grid, reads the pieces of each pattern into
   blocks and their sum into *total. Returns 0 when the quilt is fully described, or writes why not
   and returns 1. */
static int describe(int *size, int *width, int *patterns, int **quilt, int **blocks, long *total)
{
    int counter;

    printf("Enter dimensions of the finished quilt\n\n");
    if (!ask("Height: ", 0, size))
        goto ended;
    for (;;) {
        if (!ask("Width: ", 0, width))
            goto ended;
        if ((long)*size * *width <= MAXCELLS)
            break;
        printf("A quilt of %d x %d blocks is too large: the planner holds at most %d blocks.\n",
               *size, *width, MAXCELLS);
    }
    *size *= *width;
    *quilt = allocate((long)*size);
    if (*quilt == NULL) {
        nomemory(*size);
        return 1;
    }
    printf("\n");
    if (!ask("Enter number of quilt block patterns: ", 0, patterns))
        goto ended;
    printf("\n");
    *blocks = allocate((long)*patterns);
    if (*blocks == NULL) {
        nomemory(*size);
        return 1;
    }
    for (*total = 0, counter = 0; counter < *patterns; counter++) {
        if (!ask("Enter number of pieces for pattern %d :", counter + 1, &(*blocks)[counter]))
            goto ended;
        *total += (*blocks)[counter];
    }
    return 0;
ended:
    printf("\nERROR: input ended before the quilt was fully described.\n");
    return 1;
}

/* The exit status: status, or 1 when standard output could not be written. */
static int finish(int status)
{
    return fflush(stdout) != 0 || ferror(stdout) ? 1 : status;
}

int main(void)
{
    int *quilt = NULL, *blocks = NULL;
    int size = 0, width = 0, patterns = 0, counter, counter2, status;
    long temp = 0;

    printf("TESSAVELD\n---------\nJune 20/2010  A patchwork quilt planner, free to use, copy and share.\n");
    status = describe(&size, &width, &patterns, &quilt, &blocks, &temp);
    if (status == 0 && temp != size) {
        free(blocks);
        free(quilt);
        blocks = quilt = NULL;
        printf("\nERROR: The quilt size is %d, but you specified a total number of %ld pieces.", size, temp);
        status = 1;
    } else if (status == 0 && !feasible(blocks, patterns, size, width)) {
        status = 1;
    } else if (status == 0) {
        for (temp = 0, counter = 0; counter < patterns; counter++)
            for (counter2 = 0; counter2 < blocks[counter]; counter2++)
                quilt[temp++] = counter;
        free(blocks);
        blocks = NULL;
        srand(now());
        printf("\nStarting Quilt Calculation\n--------------------------\n");
        printf("Depending on quilt size and your computer's speed, this may take a while . . .\n\n");
        status = arrange(quilt, size, width);
        if (status == ARRANGED) {
            printf("HERE IS YOUR QUILT PATTERN\n--------------------------\n");
            for (counter = 0; counter < size; counter++) {
                printf("%02d ", quilt[counter] + 1);
                if (counter % width == width - 1)
                    printf("\n");
            }
        } else if (status == IMPOSSIBLE) {
            printf("\nERROR: No arrangement is possible: every way of laying out these pieces on a quilt"
                   " of %d x %d blocks puts two blocks of a pattern side by side or corner to corner.\n",
                   size / width, width);
        } else {
            nomemory(size);
        }
        status = status != ARRANGED;
    }
    free(blocks);
    free(quilt);
    /* exit() rather than a return: the DOS runtime loses the value that main returns */
    exit(finish(status));
}
