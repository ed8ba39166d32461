// exhaustive.h: the exhaustive search that the engine's tests take as the truth on small quilts,
// written apart from the engine: a description, its layouts tried cell by cell in row order.
#ifndef EXHAUSTIVE_H
#define EXHAUSTIVE_H

#include <algorithm>
#include <vector>

struct Quilt {
    int height, width;
    std::vector<int> pieces;
};

// Whether pattern v may go into cell i of a grid filled in row order up to i, by its own test.
inline bool clear(const std::vector<int> &grid, int width, int i, int v)
{
    int r = i / width, c = i % width;
    for (int dc = -1; dc <= 1; dc++)
        if (r > 0 && c + dc >= 0 && c + dc < width && grid[i - width + dc] == v)
            return false;
    return c == 0 || grid[i - 1] != v;
}

// Whether any layout of the pieces exists, from cell i on, cut short where a pattern has more
// pieces left than every other row and column from row i / width down take. Of patterns with
// equal counts that are still unused, only the first is tried: they are interchangeable.
inline bool exists(const Quilt &q, std::vector<int> &grid, std::vector<int> &left, int i)
{
    if (i == (int)grid.size())
        return true;
    int most = (q.height - i / q.width + 1) / 2 * ((q.width + 1) / 2);
    if (*std::max_element(left.begin(), left.end()) > most)
        return false;
    for (size_t p = 0; p < left.size(); p++) {
        bool twin = p > 0 && left[p] == q.pieces[p] && left[p - 1] == q.pieces[p - 1] && q.pieces[p - 1] == q.pieces[p];
        if (left[p] == 0 || twin || !clear(grid, q.width, i, (int)p))
            continue;
        grid[i] = (int)p;
        left[p]--;
        bool found = exists(q, grid, left, i + 1);
        left[p]++;
        grid[i] = -1;
        if (found)
            return true;
    }
    return false;
}

// Every partition of n into parts of at most most, the largest first.
inline void partitions(int n, int most, std::vector<int> &part, std::vector<std::vector<int>> &out)
{
    if (n == 0)
        out.push_back(part);
    for (int k = std::min(n, most); k >= 1; k--) {
        part.push_back(k);
        partitions(n - k, k, part, out);
        part.pop_back();
    }
}

#endif
