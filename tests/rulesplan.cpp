// rulesplan.cpp: the engine under the quilter's rules through its C interface, for the tests and
// the fuzzer: a description on standard input, the verdict on standard output.
//
// Input, separated by blanks: the setting's name (square, offset-rows, offset-columns, hexagons,
// on-point; square where the input starts with a number), then whole numbers: HEIGHT WIDTH
// PATTERNS PIECES... DISTANCE SEED FAMILIES, then for each family its size and its pattern
// numbers from 1, then 0 or 1, and after a 1 the cells row by row in the setting's shape: 0 free,
// a pattern number from 1 pinned there, -1 no block. The shape is HEIGHT rows of WIDTH, or on
// point 2 HEIGHT - 1 rows, WIDTH and WIDTH - 1 long by turns. An optional last number, the
// spread's radius from 0 to 3, asks for the plan spread evenly over patches of that radius.
// Output: "arranged" and the plan's rows in that shape (pattern numbers, 0 for no block), and
// with a spread "spread RADIUS FIGURE" (the figure to six decimals, or "none" where no patch lies
// whole);
// After the spread, optionally, the patterns with rules of their own: their number N, then N times
// a pattern number, its distance from its twins (0 to 16) and its group (0, or 2 to 5 at distance 0).
// "impossible" and the reason; "total"; "bad" and what is wrong; or "nomemory". Exit status 0,
// or 1 when the input is not of that shape.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../engine/engine.h"

namespace {

bool read(long &n, long low, long high)
{
    return std::scanf("%ld", &n) == 1 && n >= low && n <= high;
}

int bad(const char *what)
{
    std::printf("bad\n%s\n", what);
    return 0;
}

const char *const names[LAYOUTS] = {"square", "offset-rows", "offset-columns", "hexagons", "on-point"};

// The setting named at the start of the input, SQUARE where it starts with a number, or -1 for a
// name that is no setting's; the height follows in height.
int setting(long &height)
{
    char word[32];
    if (std::scanf(" %31s", word) != 1)
        return -2;
    if (std::isdigit((unsigned char)word[0]) || word[0] == '-' || word[0] == '+') {
        char *end;
        height = std::strtol(word, &end, 10);
        return *end == '\0' && height >= 0 && height <= 1000 ? SQUARE : -2;
    }
    for (int kind = 0; kind < LAYOUTS; kind++)
        if (std::strcmp(word, names[kind]) == 0)
            return read(height, 0, 1000) ? kind : -2;
    return -1;
}

// On point, the cell that ends each short row of the grid, which is no cell.
bool nocell(int kind, int c, long width)
{
    return kind == ONPOINT && c / width % 2 == 1 && c % width == width - 1;
}

}  // namespace

int main()
{
    long height = 0, width, patterns, n, distance, seed, families, given;
    int kind = setting(height);
    if (kind == -1)
        return bad("the layout is not one of square, offset-rows, offset-columns, hexagons, on-point");
    if (kind < 0 || !read(width, 0, 1000) || !read(patterns, 0, 100000))
        return 1;
    long rows = kind == ONPOINT && height > 0 ? 2 * height - 1 : height;
    int size = (int)(rows * width);
    std::vector<int> pieces((size_t)patterns), family((size_t)patterns), quilt((size_t)size + 1);
    std::vector<signed char> pinned((size_t)size + 1);
    long total = 0;
    for (long p = 0; p < patterns; p++) {
        if (!read(n, 0, 1000000))
            return 1;
        pieces[(size_t)p] = (int)n;
        total += n;
    }
    if (!read(distance, -1000000, 1000000) || !read(seed, 0, 4294967295L) || !read(families, 0, 100000))
        return 1;
    const char *wrong = nullptr;
    for (long f = 1; f <= families; f++) {
        long members;
        if (!read(members, 0, 100000))
            return 1;
        if (members == 0)
            wrong = "a family names no pattern";
        for (long m = 0; m < members; m++) {
            if (!read(n, -1000000, 1000000))
                return 1;
            if (n < 1 || n > patterns)
                wrong = "a family names a number that is no pattern";
            else if (family[(size_t)n - 1] != 0)
                wrong = "a pattern is named twice in the families";
            else
                family[(size_t)n - 1] = (int)f;
        }
    }
    if (!read(given, 0, 1))
        return 1;
    std::vector<int> left(pieces);
    long cells = size;
    for (int c = 0; c < size; c++)
        if (nocell(kind, c, width)) {
            quilt[(size_t)c] = HOLE;
            pinned[(size_t)c] = (signed char)given;
            cells--;
        }
    for (int c = 0; given && c < size; c++) {
        if (nocell(kind, c, width))
            continue;
        if (!read(n, -1000000, 1000000))
            return 1;
        if (n < -1 || n > patterns) {
            wrong = "a cell holds a number that is no pattern";
            continue;
        }
        pinned[(size_t)c] = n != 0;
        quilt[(size_t)c] = n == -1 ? HOLE : (int)n - 1;
        cells -= n == -1;
        if (n > 0)
            left[(size_t)n - 1]--;
    }
    long spread = 0, owned = 0;
    if (std::scanf("%ld", &spread) == 1 && (spread < 0 || spread > SPREADMOST))
        wrong = "the spread is out of range";
    // then the patterns with rules of their own: how many, and for each its number, its distance
    // and its group (0 for none)
    std::vector<int> twins((size_t)patterns, TWINSQUILT), group((size_t)patterns);
    if (std::scanf("%ld", &owned) == 1)
        for (long i = 0; i < owned; i++) {
            long p, d, k;
            if (!read(p, 1, patterns) || !read(d, -1000000, 1000000) || !read(k, -1000000, 1000000))
                return 1;
            if (d < 0 || d > DISTANCEMOST || (k != 0 && (d != 0 || k < 2 || k > GROUPMOST)))
                wrong = "a pattern's own rule is out of range";
            twins[(size_t)p - 1] = (int)d;
            group[(size_t)p - 1] = (int)k;
        }
    if (distance < 1 || distance > DISTANCEMOST)
        wrong = "the distance is out of range";
    if (wrong)
        return bad(wrong);
    if (total != cells) {
        std::printf("total\n");
        return 0;
    }
    struct rules r = {(int)distance, family.data(), given ? pinned.data() : nullptr, kind, (int)spread,
                      owned ? twins.data() : nullptr, owned ? group.data() : nullptr};
    char why[WHYSIZE];
    if (!feasibleunder(quilt.data(), pieces.data(), (int)patterns, size, (int)width, &r, why)) {
        std::printf("impossible\n%s\n", why);
        return 0;
    }
    // the free cells take the pieces that the pinned blocks leave, in pattern order
    int p = 0;
    for (int c = 0; c < size; c++) {
        if (pinned[(size_t)c] || nocell(kind, c, width))
            continue;
        while (left[(size_t)p] == 0)
            p++;
        quilt[(size_t)c] = p;
        left[(size_t)p]--;
    }
    std::srand((unsigned)seed);
    int status = arrangeunder(quilt.data(), (int)patterns, size, (int)width, &r);
    if (status == IMPOSSIBLE) {
        unarrangedunder(pieces.data(), (int)patterns, size, (int)width, &r, why);
        std::printf("impossible\n%s\n", why);
    } else if (status == NOMEMORY) {
        std::printf("nomemory\n");
    } else {
        std::printf("arranged\n");
        // each row of the grid a line, its cells apart from the one that is no cell
        for (int c = 0; c < size; c++) {
            if (!nocell(kind, c, width))
                std::printf("%s%d", c % width == 0 ? "" : " ", quilt[(size_t)c] + 1);
            if (c % width == width - 1)
                std::printf("\n");
        }
        double worst;
        if (spread > 0 && spreadfigure(quilt.data(), (int)patterns, size, (int)width, &r, (int)spread, &worst) > 0)
            std::printf("spread %ld %.6f\n", spread, worst);
        else if (spread > 0)
            std::printf("spread %ld none\n", spread);
    }
    return 0;
}
