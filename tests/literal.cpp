// The planner with the literal search, for end-to-end comparisons: reads the same answers
// (height, width, patterns, pieces), seeds from the clock the same way and prints the same grid.
// It checks nothing. With a number as its argument it gives up after that many swaps, printing
// no grid and exiting with status 3, as the planner's first stage hands over to its second.
#include <cstdio>
#include <ctime>
#include <vector>
#include "literal.h"

int main(int argc, char **argv)
{
    long bound = argc > 1 ? atol(argv[1]) : -1;
    int height, width, patterns;
    if (scanf("%d %d %d", &height, &width, &patterns) != 3)
        return 2;
    std::vector<int> quilt;
    for (int p = 0; p < patterns; p++) {
        int pieces;
        if (scanf("%d", &pieces) != 1)
            return 2;
        quilt.insert(quilt.end(), pieces, p);
    }
    int size = (int)quilt.size();
    srand((unsigned)time(NULL));
    long swaps = size ? literal_arrange(quilt.data(), size, width, bound) : 0;
    if (swaps < 0) {
        fprintf(stderr, "%ld swaps: gave up\n", bound);
        return 3;
    }
    printf("HERE IS YOUR QUILT PATTERN\n--------------------------\n");
    for (int i = 0; i < size; i++)
        printf("%02d %s", quilt[i] + 1, i % width == width - 1 ? "\n" : "");
    fprintf(stderr, "%ld swaps\n", swaps);
    return 0;
}
