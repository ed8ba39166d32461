// quiltcolour: part of the picture, its colours: CSS colour names and hex forms, the CIEDE2000
// distance between colours, a palette whose colours stay apart, and further colours spread out.
#ifndef QUILTCOLOUR_H
#define QUILTCOLOUR_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quiltdraw {

struct Rgb {
    int r, g, b;  // sRGB, 0 to 255 each
};

bool operator==(const Rgb &a, const Rgb &b);

// Every pair of palette colours is at least this far apart in CIEDE2000; given colours closer
// than this are taken to look alike.
inline constexpr double apart = 20.0;

// A CSS colour name (any case), #RGB or #RRGGBB; nothing when the text is none of these.
std::optional<Rgb> read_colour(const std::string &text);

std::string hex(const Rgb &colour);  // "#C04000"

double distance(const Rgb &a, const Rgb &b);  // CIEDE2000

// The average colour of pixels of RGB bytes, taken in CIELAB so that it is the colour the eye sees
// on the whole; black for no pixels.
Rgb average(const unsigned char *rgb, size_t pixels);

bool light(const Rgb &colour);  // whether black shows better on it than white

// 24 colours for telling patterns apart, the first eight the Okabe-Ito colours, which stay apart
// for the common kinds of colour blindness.
const std::vector<Rgb> &palette();

// Hands out colours, each as far as it can from every colour taken so far.
class Spread {
public:
    Spread();
    void take(const Rgb &colour);  // a colour in use, to keep away from
    Rgb next() const;              // the candidate farthest from every colour taken

private:
    std::vector<Rgb> candidates;
    std::vector<double> nearest;  // each candidate's distance to the nearest colour taken
};

}  // namespace quiltdraw

#endif
