// exhaustive.h: the exhaustive search that the engine's tests take as the truth on small quilts,
// written apart from the engine: a description, its layouts tried cell by cell in row order; and
// the same under the quilter's rules (a distance, holes, blocks placed for good), with a checker.
// On the square grid it counts distances itself; on the other settings it asks the engine's
// layout.c who touches whom (that file's own tests check it against a walk over each lattice).
#ifndef EXHAUSTIVE_H
#define EXHAUSTIVE_H

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "../engine/layout.h"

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

// A description under the quilter's rules: twins more than distance apart (as a king moves on the
// square grid), and per cell (cells empty: all open) OPENCELL, HOLECELL (no block, touching
// nothing) or a class whose block lies there for good, which pieces counts too; on a setting
// (engine.h), SQUARE unless named. The pieces add up to the cells that are not holes, on point
// the last cell of each short row being one.
const int OPENCELL = -2, HOLECELL = -1;

struct Ruled {
    int height, width, distance;
    std::vector<int> cells, pieces;
    int kind = SQUARE;
};

// q's layout, for the settings other than the square grid.
inline struct layout layoutfor(const Ruled &q)
{
    struct layout l;
    layoutof(&l, q.kind, q.height * q.width, q.width, q.distance, q.cells.empty() ? nullptr : q.cells.data());
    return l;
}

inline int cellof(const Ruled &q, int i)
{
    if (q.kind != SQUARE) {
        struct layout l = layoutfor(q);
        return placedin(&l, i);
    }
    return q.cells.empty() ? OPENCELL : q.cells[i];
}

// Whether class v may go into cell i: no block of v within the distance, of those placed so far.
inline bool apart(const Ruled &q, const std::vector<int> &grid, int i, int v)
{
    if (q.kind != SQUARE) {
        struct layout l = layoutfor(q);
        std::vector<int> near(reach(&l));
        int n = around(&l, i, near.data());
        for (int k = 0; k < n; k++)
            if (grid[near[k]] == v)
                return false;
        return true;
    }
    int r = i / q.width, c = i % q.width, d = q.distance;
    for (int y = std::max(0, r - d); y <= std::min(q.height - 1, r + d); y++)
        for (int x = std::max(0, c - d); x <= std::min(q.width - 1, c + d); x++)
            if ((y != r || x != c) && grid[y * q.width + x] == v)
                return false;
    return true;
}

// The grid that a search of q starts from: the holes and the blocks held for good in place, and
// OPENCELL elsewhere; with each class's pieces left to place in left. False when the blocks held
// for good alone break the rules.
inline bool start(const Ruled &q, std::vector<int> &grid, std::vector<int> &left)
{
    grid.assign(q.height * q.width, OPENCELL);
    left = q.pieces;
    for (int i = 0; i < (int)grid.size(); i++) {
        int v = cellof(q, i);
        if (v >= 0 && (!apart(q, grid, i, v) || --left[v] < 0))
            return false;
        grid[i] = v;
    }
    return true;
}

// Whether classes p and q can trade names in every arrangement: equal pieces, none held for good.
inline bool peers(const Ruled &q, int p, int o)
{
    if (q.pieces[p] != q.pieces[o])
        return false;
    for (int v : q.cells)
        if (v == p || v == o)
            return false;
    return true;
}

// Whether the pieces left can no longer fit grid's open cells, by the squares of distance + 1 a
// side that split the quilt from its top left corner, each of which takes at most one block of a
// class: a class needs a square of its own for each piece left, among those that hold none of it
// yet and have an open cell clear of it; and a square cannot take more classes that need it than
// it has open cells.
inline bool crowded(const Ruled &q, const std::vector<int> &grid, const std::vector<int> &left)
{
    if (q.kind != SQUARE)
        return false;
    int s = q.distance + 1, across = (q.width + s - 1) / s, squares = across * ((q.height + s - 1) / s);
    std::vector<int> need(squares, 0), open(squares, 0);
    for (int i = 0; i < (int)grid.size(); i++)
        open[i / q.width / s * across + i % q.width / s] += grid[i] == OPENCELL;
    for (int v = 0; v < (int)left.size(); v++) {
        if (left[v] == 0)
            continue;
        std::vector<char> has(squares, 0), free(squares, 0);
        for (int i = 0; i < (int)grid.size(); i++) {
            int b = i / q.width / s * across + i % q.width / s;
            has[b] |= grid[i] == v;
            free[b] |= grid[i] == OPENCELL && apart(q, grid, i, v);
        }
        int usable = 0;
        for (int b = 0; b < squares; b++)
            usable += free[b] && !has[b];
        if (left[v] > usable)
            return true;
        for (int b = 0; b < squares && left[v] == usable; b++)
            need[b] += free[b] && !has[b];
    }
    for (int b = 0; b < squares; b++)
        if (need[b] > open[b])
            return true;
    return false;
}

// Whether a class has more pieces left than the open cells from i on that lie apart from its
// blocks: a cut for the settings other than the square grid.
inline bool overfull(const Ruled &q, const std::vector<int> &grid, const std::vector<int> &left, int i)
{
    for (int v = 0; v < (int)left.size(); v++) {
        int room = 0;
        for (int j = i; j < (int)grid.size() && room < left[v]; j++)
            room += grid[j] == OPENCELL && apart(q, grid, j, v);
        if (room < left[v])
            return true;
    }
    return false;
}

// Every arrangement (all) or the first (!all) of q's open cells from cell i on, in row order,
// into out, stopping past most. Cut short where a class has more pieces left than the squares of
// distance + 1 a side over the rows from i's take, one each, and at the start of a row where the
// pieces left are crowded; on the other settings, where a class has more pieces left than the
// open cells left apart from it. Of unused classes that can trade names, only the first is tried
// when !all.
inline void search(const Ruled &q, std::vector<int> &grid, std::vector<int> &left, int i, bool all,
                   std::vector<std::vector<int>> &out, size_t most)
{
    while (i < (int)grid.size() && grid[i] != OPENCELL)
        i++;
    if (out.size() > most || (!all && !out.empty()))
        return;
    if (i == (int)grid.size()) {
        out.push_back(grid);
        return;
    }
    int s = q.distance + 1;
    long room = (long)((q.height - i / q.width + s - 1) / s) * ((q.width + s - 1) / s);
    if (q.kind != SQUARE ? overfull(q, grid, left, i)
                         : *std::max_element(left.begin(), left.end()) > room || (i % q.width == 0 && crowded(q, grid, left)))
        return;
    for (int v = 0; v < (int)left.size(); v++) {
        bool first = true;
        for (int o = 0; o < v && first && !all; o++)
            first = !(left[o] == q.pieces[o] && left[v] == q.pieces[v] && peers(q, o, v));
        if (left[v] == 0 || !first || !apart(q, grid, i, v))
            continue;
        grid[i] = v;
        left[v]--;
        search(q, grid, left, i + 1, all, out, most);
        left[v]++;
        grid[i] = OPENCELL;
    }
}

// Whether q can be arranged at all.
inline bool arrangeable(const Ruled &q)
{
    std::vector<int> grid, left;
    std::vector<std::vector<int>> out;
    if (!start(q, grid, left))
        return false;
    search(q, grid, left, 0, false, out, 1);
    return !out.empty();
}

// Every arrangement of q, up to most and one more.
inline std::vector<std::vector<int>> everyarrangement(const Ruled &q, size_t most)
{
    std::vector<int> grid, left;
    std::vector<std::vector<int>> out;
    if (start(q, grid, left))
        search(q, grid, left, 0, true, out, most);
    return out;
}

// Whether grid is an arrangement of q, checked pair by pair: HOLECELL in the holes and only
// there, the blocks held for good in place, each class's pieces, and no twins within the distance.
inline bool keeps(const Ruled &q, const std::vector<int> &grid)
{
    int size = q.height * q.width;
    std::vector<int> count(q.pieces.size(), 0);
    if ((int)grid.size() != size)
        return false;
    for (int i = 0; i < size; i++) {
        int v = grid[i], given = cellof(q, i);
        if ((given == HOLECELL) != (v == HOLECELL) || (given >= 0 && v != given))
            return false;
        if (v == HOLECELL)
            continue;
        if (v < 0 || v >= (int)count.size())
            return false;
        count[v]++;
        if (q.kind != SQUARE) {
            struct layout l = layoutfor(q);
            for (int j = 0; j < i; j++)
                if (grid[j] == v && touch(&l, i, j))
                    return false;
            continue;
        }
        for (int j = 0; j < i; j++) {
            int rows = std::abs(i / q.width - j / q.width), cols = std::abs(i % q.width - j % q.width);
            if (grid[j] == v && std::max(rows, cols) <= q.distance)
                return false;
        }
    }
    return count == q.pieces;
}

#endif
