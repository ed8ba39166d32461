/* layout.c: the engine's rule of who touches whom, on every setting. Each setting is a lattice
   with its own measure of steps between two cells:
   SQUARE       the king's: the larger of the rows' and the columns' differences;
   ONPOINT      the king's again, in the turned coordinates of the squares stood on a corner: a
                long row's block (2i, c) stands at (c + i, c - i), a short row's (2i + 1, c) at
                (c + i + 1, c - i);
   OFFSETROWS, HEXAGONS, OFFSETCOLUMNS  the six-neighbour lattice's, in axial coordinates
                q = column - row / 2 (rounded down) and r = row, columns and rows changing places
                on OFFSETCOLUMNS: (|dq| + |dr| + |dq + dr|) / 2.
   Holes, and the last cell of each short row on point, hold no block and touch nothing.
   The splits into groups of cells that all lie within distance steps of one another: squares of
   distance + 1 cells a side on the king's lattices; on the six-neighbour lattice, hexagons of
   radius distance / 2 for an even distance and, for an odd one, triangles of side
   3 (distance + 1) / 2 with their corners cut off by (distance - 1) / 2, the largest such groups
   there are. Both tile the lattice by translation, each split being one of their translates; at
   distance 1 the triangles also fill bands of two rows, which fit the quilt's edges better. On
   point the squares' translates come with pinwheels: four regions, each taking the translate
   that fits one of the quilt's edges. */
#include "layout.h"

void layoutof(struct layout *l, int kind, int size, int width, int distance, const int *cell)
{
    l->kind = kind;
    l->size = size;
    l->width = width;
    l->height = width > 0 ? size / width : 0;
    l->distance = distance;
    l->cell = cell;
}

/* Whether the setting is one of the six-neighbour lattice. */
static int sixfold(const struct layout *l)
{
    return l->kind == OFFSETROWS || l->kind == HEXAGONS || l->kind == OFFSETCOLUMNS;
}

static int absolute(int n)
{
    return n < 0 ? -n : n;
}

/* n / m rounded down, for m > 0. */
static int floored(int n, int m)
{
    return n >= 0 ? n / m : -((-n + m - 1) / m);
}

int reach(const struct layout *l)
{
    int d = l->distance;

    return sixfold(l) ? 3 * d * (d + 1) : (2 * d + 1) * (2 * d + 1) - 1;
}

int nocell(const struct layout *l, int c)
{
    return l->kind == ONPOINT && c / l->width % 2 == 1 && c % l->width == l->width - 1;
}

int placedin(const struct layout *l, int c)
{
    if (nocell(l, c))
        return HOLE;
    return l->cell == 0 ? FREE : l->cell[c];
}

/* Cell c's place on its lattice: the king's coordinates, or the axial q and r. */
static void placeof(const struct layout *l, int c, int *x, int *y)
{
    int row = c / l->width, col = c % l->width, t;

    if (l->kind == OFFSETCOLUMNS) {
        t = row;
        row = col;
        col = t;
    }
    if (l->kind == ONPOINT) {
        *x = col + (row + 1) / 2;
        *y = col - row / 2;
    } else if (sixfold(l)) {
        *x = col - row / 2;
        *y = row;
    } else {
        *x = row;
        *y = col;
    }
}

/* The steps between places that differ by dx and dy on l's lattice. */
static int stepsapart(const struct layout *l, int dx, int dy)
{
    if (sixfold(l))
        return (absolute(dx) + absolute(dy) + absolute(dx + dy)) / 2;
    return absolute(dx) > absolute(dy) ? absolute(dx) : absolute(dy);
}

static int steps(const struct layout *l, int a, int b)
{
    int xa, ya, xb, yb;

    placeof(l, a, &xa, &ya);
    placeof(l, b, &xb, &yb);
    return stepsapart(l, xb - xa, yb - ya);
}

int around(const struct layout *l, int c, int *out)
{
    /* a step moves at most one row and one column, on point two rows */
    int d = l->distance, rows = l->kind == ONPOINT ? 2 * d : d, cols = l->kind == ONPOINT ? d + 1 : d;
    int r = c / l->width, col = c % l->width, r0, r1, c0, c1, i, j, e, n = 0;

    r0 = r - rows < 0 ? 0 : r - rows;
    r1 = r + rows >= l->height ? l->height - 1 : r + rows;
    c0 = col - cols < 0 ? 0 : col - cols;
    c1 = col + cols >= l->width ? l->width - 1 : col + cols;
    for (i = r0; i <= r1; i++)
        for (j = c0; j <= c1; j++) {
            e = i * l->width + j;
            if (e != c && placedin(l, e) != HOLE && steps(l, c, e) <= d)
                out[n++] = e;
        }
    return n;
}

int nearby(const struct layout *l, const int *grid, int c, int v, int skip)
{
    int d = l->distance, rows = l->kind == ONPOINT ? 2 * d : d, cols = l->kind == ONPOINT ? d + 1 : d;
    int r = c / l->width, col = c % l->width, r0, r1, c0, c1, i, j, e;

    r0 = r - rows < 0 ? 0 : r - rows;
    r1 = r + rows >= l->height ? l->height - 1 : r + rows;
    c0 = col - cols < 0 ? 0 : col - cols;
    c1 = col + cols >= l->width ? l->width - 1 : col + cols;
    /* the value first: most cells hold another, and then the steps need no counting */
    for (i = r0; i <= r1; i++)
        for (j = c0, e = i * l->width + c0; j <= c1; j++, e++)
            if (grid[e] == v && e != c && e != skip && placedin(l, e) != HOLE && (l->kind == SQUARE || steps(l, c, e) <= d))
                return 1;
    return 0;
}

int touch(const struct layout *l, int a, int b)
{
    int dr, dc;

    if (l->kind != SQUARE)
        return a != b && steps(l, a, b) <= l->distance;
    /* the square grid at once: the swaps of the first stage ask this most of all */
    dr = absolute(a / l->width - b / l->width);
    dc = absolute(a % l->width - b % l->width);
    return a != b && dr <= l->distance && dc <= l->distance;
}

int side(const struct layout *l)
{
    return l->distance + 1;
}

/* The tiles of the six-neighbour lattice for distance d, in axial coordinates: the lattice of
   their anchors, spanned by (uq, ur) and (vq, vr); the anchor's offset to the tile's middle, near
   enough; and the tile's shape, k and whether it is the cut triangle. */
struct tiling {
    int uq, ur, vq, vr, mq, mr, k, cut;
};

static void tilingof(int d, struct tiling *t)
{
    int m = (d + 1) / 2;

    t->cut = d % 2;
    t->k = t->cut ? m - 1 : d / 2;
    if (t->cut) {
        t->uq = 3 * m;
        t->ur = 0;
        t->vq = m;
        t->vr = m;
        t->mq = t->mr = t->k;
    } else {
        t->uq = 2 * t->k + 1;
        t->ur = -t->k;
        t->vq = t->k;
        t->vr = t->k + 1;
        t->mq = t->mr = 0;
    }
}

/* Whether the place (dq, dr) from a tile's anchor lies in the tile: within k steps of it on a
   hexagon; in the triangle q, r >= 0, q + r <= 3k + 1 less its corners on a cut one. */
static int intile(const struct tiling *t, int dq, int dr)
{
    int k = t->k;

    if (!t->cut)
        return absolute(dq) <= k && absolute(dr) <= k && absolute(dq + dr) <= k;
    return dq >= 0 && dr >= 0 && dq <= 2 * k + 1 && dr <= 2 * k + 1 && dq + dr >= k && dq + dr <= 3 * k + 1;
}

/* The lattice coordinates of the anchor nearest below the place (q, r): the tile that holds
   (q, r) has its anchor at (x + i, y + j) for i in 0..1 and j in -1..1. */
static void nearanchor(const struct tiling *t, int q, int r, int *x, int *y)
{
    int det = t->uq * t->vr - t->vq * t->ur;

    q -= t->mq;
    r -= t->mr;
    *x = floored(t->vr * q - t->vq * r, det);
    *y = floored(t->uq * r - t->ur * q, det);
}

/* Split s's shift of the place of every cell: one of the tiling's translates, or on the king's
   lattices the squares' shift down and across. */
static void shiftof(const struct layout *l, const struct tiling *t, int s, int *dx, int *dy)
{
    int n = side(l);

    if (sixfold(l) && t->cut) {
        *dx = s % t->uq;
        *dy = s / t->uq;
    } else if (sixfold(l)) {
        *dx = s;
        *dy = 0;
    } else {
        *dx = s / n;
        *dy = s % n;
    }
    /* on point, the coordinate across runs from 1 - height, in long rows */
    if (l->kind == ONPOINT)
        *dy += (l->height + 1) / 2 - 1;
}

/* The rows and the columns of the six-neighbour lattice's grid, which change places on
   OFFSETCOLUMNS. */
static int axialrows(const struct layout *l)
{
    return l->kind == OFFSETCOLUMNS ? l->width : l->height;
}

static int axialcols(const struct layout *l)
{
    return l->kind == OFFSETCOLUMNS ? l->height : l->width;
}

/* The lowest and highest lattice coordinates of the anchors of split s's tiles, the grid's
   rows and columns changing places on OFFSETCOLUMNS. A linear measure of the quilt's places is
   least and most at the ends of its first two and last two rows. */
static void tilespan(const struct layout *l, const struct tiling *t, int s, int *box)
{
    int rows = axialrows(l), cols = axialcols(l), dq, dr, i, row, end, x, y;

    shiftof(l, t, s, &dq, &dr);
    for (i = 0; i < 8; i++) {
        row = i < 4 ? i / 2 : rows - 1 - (i - 4) / 2;
        row = row < 0 ? 0 : row >= rows ? rows - 1 : row;
        end = i % 2 ? cols - 1 : 0;
        nearanchor(t, end - row / 2 + dq, row + dr, &x, &y);
        if (i == 0 || x < box[0])
            box[0] = x;
        if (i == 0 || x + 1 > box[1])
            box[1] = x + 1;
        if (i == 0 || y - 1 < box[2])
            box[2] = y - 1;
        if (i == 0 || y + 1 > box[3])
            box[3] = y + 1;
    }
}

/* On the king's lattices: how many squares of split s run along the places' second coordinate. */
static int squaresacross(const struct layout *l, int s)
{
    int n = side(l), span = l->kind == ONPOINT ? l->width + (l->height + 1) / 2 - 1 : l->width;

    return (span + s % n + n - 1) / n;
}

/* The splits of the six-neighbour lattice at distance 1 that take triangles in bands of two rows,
   up and down by turns, beside the tiling's translates: two ways of pairing the rows times three
   shifts along them. At the quilt's top, bottom and sides they cut fewer triangles than the
   tiling's translates do. */
#define BANDSPLITS 6

/* How many translates the tiling of the six-neighbour lattice has. */
static int translates(const struct layout *l)
{
    struct tiling t;

    tilingof(l->distance, &t);
    return t.uq * t.vr - t.vq * t.ur;
}

/* Whether split s of the six-neighbour lattice takes triangles in bands. */
static int banded(const struct layout *l, int s)
{
    return l->distance == 1 && s >= translates(l);
}

/* The groups of a band of two rows: two triangles in every three places along it. */
static int bandgroups(const struct layout *l)
{
    return 2 * ((axialcols(l) + 2) / 3 + 1);
}

/* Cell c's group in banded split s: band b pairs the rows 2b - pairing and the one below; each
   three places along it hold an up triangle (two above, one below) and a down one. */
static int bandgroupof(const struct layout *l, int s, int c)
{
    int pairing = (s - translates(l)) / 3, shift = (s - translates(l)) % 3, q, r, b, top, t;

    placeof(l, c, &q, &r);
    b = (r + pairing) / 2;
    top = 2 * b - pairing;
    t = q + floored(top, 2) + 1 + shift;
    return b * bandgroups(l) + 2 * (t / 3) + (t % 3 + r - top >= 2);
}

/* n mod m from 0, for m > 0. */
static int modulo(int n, int m)
{
    return (n % m + m) % m;
}

/* On point, the pinwheels: splits into four regions, each of which takes the translate of the
   squares that fits one edge of the quilt, a square's diagonal on the edge so that the edge cuts
   it in half rather than into small tips. The regions meet along lines between squares, so they
   cut none: the top and left regions share their squares' lines across, the right and bottom
   ones theirs, the top and right regions their lines down, the left and bottom ones theirs. Four
   edges and those four shared lines ask one condition too many, so each pinwheel fits three of
   the edges, in turn, unless the quilt's size lets all four fit at once; each of the side()
   shifts along the top edge is a pinwheel of its own. How many candidates there are: */
static int candidates(const struct layout *l)
{
    int n = side(l);

    return (2 * l->width - 2 + l->height - 1) % n == 0 ? n : 4 * n;
}

/* Candidate i's lines in the turned coordinates, each a line between its regions' squares: the
   top region parts from the right one at x = cut[0], the left from the bottom at x = cut[1], the
   top from the left at y = cut[2], the right from the bottom at y = cut[3]; each the first such
   line from the corner of the quilt where the two regions' edges meet on. Returns whether the
   regions all take one translate, which is then one of the squares' splits already. */
static int candidatecuts(const struct layout *l, int i, int *cut)
{
    int n = side(l), d = l->distance, edge = i / n, b = i % n, a, a2, b2;
    int longrows = (l->height + 1) / 2, across = 2 * l->width - 2, down = l->height - 1;

    /* fit the top (a = b), left (a2 + b + d = 0), bottom (a2 - b2 = down) and right
       (a + b2 + d = across) edges, all but the edge'th of them */
    if (edge == 0) {
        a2 = -b - d;
        b2 = a2 - down;
        a = across - b2 - d;
    } else {
        a = b;
        a2 = edge == 1 ? across - a - d + down : -b - d;
        b2 = edge == 3 ? a2 - down : across - a - d;
    }
    cut[0] = l->width - 1 + modulo(a - (l->width - 1), n);
    cut[1] = longrows - 1 + modulo(a2 - (longrows - 1), n);
    cut[2] = modulo(b, n);
    cut[3] = l->width - longrows + modulo(b2 - (l->width - longrows), n);
    return modulo(a - a2, n) == 0 && modulo(b - b2, n) == 0;
}

/* How many pinwheels there are: the candidates that are no squares' split. */
static int pinwheels(const struct layout *l)
{
    int cut[4], i, n = 0;

    for (i = 0; i < candidates(l); i++)
        n += !candidatecuts(l, i, cut);
    return n;
}

/* Pinwheel p's lines into cut[]. */
static void pinwheelcuts(const struct layout *l, int p, int *cut)
{
    int i;

    for (i = 0; candidatecuts(l, i, cut) || p-- > 0; i++)
        ;
}

/* How many squares of a pinwheel's region run along either coordinate: room for any of the
   region's translates. */
static int pinwheelspan(const struct layout *l)
{
    return (l->width + (l->height + 1) / 2 - 2) / side(l) + 2;
}

/* Cell c's group in pinwheel p: its region's (top, left, right, bottom; the rectangle between
   the lines, where the quilt is wider or taller than square, goes to the first that takes it),
   and in it its square's. */
static int pinwheelgroupof(const struct layout *l, int p, int c)
{
    int cut[4], n = side(l), span = pinwheelspan(l), x, y, region, a, b;

    pinwheelcuts(l, p, cut);
    placeof(l, c, &x, &y);
    region = x < cut[0] && y >= cut[2] ? 0 : x < cut[1] && y < cut[2] ? 1 : x >= cut[0] && y >= cut[3] ? 2 : 3;
    a = region % 2 == 0 ? cut[0] : cut[1];
    b = region < 2 ? cut[2] : cut[3];
    x = floored(x - a, n) - floored(-a, n);
    y = floored(y - b, n) - floored(1 - (l->height + 1) / 2 - b, n);
    return (region * span + x) * span + y;
}

int splitsof(const struct layout *l)
{
    if (l->kind == ONPOINT)
        return side(l) * side(l) + pinwheels(l);
    if (!sixfold(l))
        return side(l) * side(l);
    return translates(l) + (l->distance == 1 ? BANDSPLITS : 0);
}

int groupsof(const struct layout *l, int s)
{
    struct tiling t;
    int box[4], n = side(l), span;

    if (sixfold(l) && banded(l, s))
        return ((axialrows(l) - 1 + (s - translates(l)) / 3) / 2 + 1) * bandgroups(l);
    if (sixfold(l)) {
        tilingof(l->distance, &t);
        tilespan(l, &t, s, box);
        return (box[1] - box[0] + 1) * (box[3] - box[2] + 1);
    }
    if (l->kind == ONPOINT && s >= n * n)
        return 4 * pinwheelspan(l) * pinwheelspan(l);
    span = l->kind == ONPOINT ? l->width + (l->height + 1) / 2 - 1 : l->height;
    return (span + s / n + n - 1) / n * squaresacross(l, s);
}

int groupof(const struct layout *l, int s, int c)
{
    struct tiling t;
    int box[4], n = side(l), q, r, dq, dr, x, y, i, j;

    if (l->kind == ONPOINT && s >= n * n)
        return pinwheelgroupof(l, s - n * n, c);
    if (!sixfold(l)) {
        placeof(l, c, &q, &r);
        shiftof(l, 0, s, &dq, &dr);
        return (q + dq) / n * squaresacross(l, s) + (r + dr) / n;
    }
    if (banded(l, s))
        return bandgroupof(l, s, c);
    tilingof(l->distance, &t);
    tilespan(l, &t, s, box);
    placeof(l, c, &q, &r);
    shiftof(l, &t, s, &dq, &dr);
    q += dq;
    r += dr;
    nearanchor(&t, q, r, &x, &y);
    for (i = x; i <= x + 1; i++)
        for (j = y - 1; j <= y + 1; j++)
            if (intile(&t, q - i * t.uq - j * t.vq, r - i * t.ur - j * t.vr))
                return (i - box[0]) * (box[3] - box[2] + 1) + j - box[2];
    return 0;
}

int latticesof(const struct layout *l)
{
    return sixfold(l) ? translates(l) : side(l) * side(l);
}

int latticeof(const struct layout *l, int c)
{
    struct tiling t;
    int n = side(l), q, r, m;

    placeof(l, c, &q, &r);
    if (!sixfold(l)) {
        /* on point, the coordinate across runs from 1 - height */
        r += l->kind == ONPOINT ? (l->height + 1) / 2 - 1 : 0;
        return q % n * n + r % n;
    }
    tilingof(l->distance, &t);
    if (!t.cut) {
        /* the anchors' lattice holds (n, 0) and (3k + 1, 1), n = 3k (k + 1) + 1 */
        m = t.uq * t.vr - t.vq * t.ur;
        q = (q - r % m * (3 * t.k + 1)) % m;
        return q < 0 ? q + m : q;
    }
    /* the anchors' lattice: (3m, 0) and (m, m), m = k + 1 */
    m = t.k + 1;
    q = (q - r / m * m) % (3 * m);
    return r % m * 3 * m + (q < 0 ? q + 3 * m : q);
}

int groupmost(const struct layout *l)
{
    struct tiling t;

    if (!sixfold(l))
        return side(l) * side(l);
    tilingof(l->distance, &t);
    return t.uq * t.vr - t.vq * t.ur;
}

int mirror(const struct layout *l, int g, int c)
{
    int r = c / l->width, col = c % l->width;

    if (g == 0)
        return c;
    if (l->kind != SQUARE)
        return -1;
    r = g & 2 ? l->height - 1 - r : r;
    col = g & 1 ? l->width - 1 - col : col;
    return r * l->width + col;
}
