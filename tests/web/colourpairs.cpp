// colourpairs: the picture's CIEDE2000 distance for each pair of colours on standard input, one
// pair a line ("#rrggbb #rrggbb"), printed one a line with full precision, for the page's tests.
#include <cstdio>
#include <iostream>
#include <string>

#include "../../picture/quiltcolour.h"

int main()
{
    std::string a, b;
    while (std::cin >> a >> b) {
        auto x = quiltdraw::read_colour(a), y = quiltdraw::read_colour(b);
        if (!x || !y) {
            std::fprintf(stderr, "colourpairs: not a colour: %s %s\n", a.c_str(), b.c_str());
            return 1;
        }
        std::printf("%.17g\n", quiltdraw::distance(*x, *y));
    }
    return 0;
}
