// planbench.cpp: the engine's time in a native build, through the page's own binding, for the
// page's benchmark. Reads lines "HEIGHT WIDTH SEED PIECES..." and writes for each the status and
// the fastest of RUNS runs in microseconds.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "../../engine/engine.h"
#include "../../web/binding.h"

int main()
{
    const int runs = 3;
    std::string line;
    std::vector<char> why((size_t)whysize());
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        int height, width, n;
        unsigned seed;
        std::vector<int> pieces;
        if (!(words >> height >> width >> seed))
            continue;
        while (words >> n)
            pieces.push_back(n);
        double best = 0;
        int status = 0;
        for (int k = 0; k < runs; k++) {
            int *grid = nullptr;
            auto start = std::chrono::steady_clock::now();
            status = plan(height, width, pieces.data(), (int)pieces.size(), seed, &grid, why.data());
            std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
            std::free(grid);
            best = k == 0 || took.count() < best ? took.count() : best;
        }
        std::cout << status << " " << best << "\n";
    }
    return 0;
}
