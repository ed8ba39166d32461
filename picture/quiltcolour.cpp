// quiltcolour: part of the picture: reading colours, measuring how far apart they look, and
// choosing colours that stay apart. Distances are CIEDE2000 on CIELAB under D65, from sRGB.
#include "quiltcolour.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>

namespace quiltdraw {

namespace {

// One row of the table below: a lower-case name and its colour as 0xRRGGBB.
struct Named {
    const char *name;
    unsigned rgb;
};

// The CSS named colours, sorted by name for a binary search.
const Named css[] = {
    {"aliceblue", 0xF0F8FF}, {"antiquewhite", 0xFAEBD7}, {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4}, {"azure", 0xF0FFFF}, {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4}, {"black", 0x000000}, {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF}, {"blueviolet", 0x8A2BE2}, {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887}, {"cadetblue", 0x5F9EA0}, {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E}, {"coral", 0xFF7F50}, {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC}, {"crimson", 0xDC143C}, {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B}, {"darkcyan", 0x008B8B}, {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9}, {"darkgreen", 0x006400}, {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B}, {"darkmagenta", 0x8B008B}, {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00}, {"darkorchid", 0x9932CC}, {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A}, {"darkseagreen", 0x8FBC8F}, {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F}, {"darkslategrey", 0x2F4F4F}, {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3}, {"deeppink", 0xFF1493}, {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969}, {"dimgrey", 0x696969}, {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222}, {"floralwhite", 0xFFFAF0}, {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF}, {"gainsboro", 0xDCDCDC}, {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700}, {"goldenrod", 0xDAA520}, {"gray", 0x808080},
    {"green", 0x008000}, {"greenyellow", 0xADFF2F}, {"grey", 0x808080},
    {"honeydew", 0xF0FFF0}, {"hotpink", 0xFF69B4}, {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082}, {"ivory", 0xFFFFF0}, {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA}, {"lavenderblush", 0xFFF0F5}, {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD}, {"lightblue", 0xADD8E6}, {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF}, {"lightgoldenrodyellow", 0xFAFAD2}, {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90}, {"lightgrey", 0xD3D3D3}, {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A}, {"lightseagreen", 0x20B2AA}, {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899}, {"lightslategrey", 0x778899}, {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0}, {"lime", 0x00FF00}, {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6}, {"magenta", 0xFF00FF}, {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA}, {"mediumblue", 0x0000CD}, {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB}, {"mediumseagreen", 0x3CB371}, {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A}, {"mediumturquoise", 0x48D1CC}, {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970}, {"mintcream", 0xF5FFFA}, {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5}, {"navajowhite", 0xFFDEAD}, {"navy", 0x000080},
    {"oldlace", 0xFDF5E6}, {"olive", 0x808000}, {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500}, {"orangered", 0xFF4500}, {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA}, {"palegreen", 0x98FB98}, {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093}, {"papayawhip", 0xFFEFD5}, {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F}, {"pink", 0xFFC0CB}, {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6}, {"purple", 0x800080}, {"rebeccapurple", 0x663399},
    {"red", 0xFF0000}, {"rosybrown", 0xBC8F8F}, {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513}, {"salmon", 0xFA8072}, {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57}, {"seashell", 0xFFF5EE}, {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0}, {"skyblue", 0x87CEEB}, {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090}, {"slategrey", 0x708090}, {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F}, {"steelblue", 0x4682B4}, {"tan", 0xD2B48C},
    {"teal", 0x008080}, {"thistle", 0xD8BFD8}, {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0}, {"violet", 0xEE82EE}, {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF}, {"whitesmoke", 0xF5F5F5}, {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};

// Splits 0xRRGGBB into its channels, each 0 to 255: 0xE69F00 gives 230, 159, 0.
Rgb unpack(unsigned rgb)
{
    return Rgb{int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)};
}

// The value of a hex digit in either case, 0 to 15, or -1 for any other character.
int hex_digit(char c)
{
    const char *digits = "0123456789abcdef";
    const char *at = std::strchr(digits, std::tolower((unsigned char)c));
    // strchr also finds the string's closing NUL, so without the first test a NUL character would
    // count as 16.
    return c != '\0' && at ? int(at - digits) : -1;
}

// Reads the digits after the '#': three or six of them, nothing else.
std::optional<Rgb> read_hex(const std::string &digits)
{
    if (digits.size() != 3 && digits.size() != 6)
        return std::nullopt;
    unsigned rgb = 0;
    for (char c : digits) {
        // A doubled digit is d * 16 + d, hence the 17: "f80" adds 0xFF, 0x88 and 0x00 in turn and
        // ends as 0xFF8800. Six digits are shifted in four bits at a time.
        int d = hex_digit(c);
        if (d < 0)
            return std::nullopt;
        // #RGB stands for #RRGGBB with each digit doubled
        rgb = digits.size() == 3 ? rgb << 8 | unsigned(d * 17) : rgb << 4 | unsigned(d);
    }
    return unpack(rgb);
}

// A CIELAB colour: l runs from 0 for black to 100 for white, and a and b are both about 0 for
// greys.
struct Lab {
    double l, a, b;
};

// Undoes the sRGB transfer curve: a channel of 0 to 255 becomes linear light from 0 to 1. Channels
// up to 10 fall on the straight piece near black, since 10 / 255 is 0.0392; from 11 on the power
// applies.
double linear(int channel)
{
    double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Goes from sRGB through linear light and XYZ to CIELAB. X and Z are divided by the D65 white, so
// white comes out as about 1 in all three and ends at l = 100 with a and b near 0.
Lab lab(const Rgb &c)
{
    double r = linear(c.r), g = linear(c.g), b = linear(c.b);
    double xyz[] = {(0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047,
                    0.2126729 * r + 0.7151522 * g + 0.0721750 * b,
                    (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883};
    // The cube root gives way to a straight line near zero, and the two meet at 216 / 24389, where
    // both give 24 / 116. Black gives 16 / 116, which the 116 * t - 16 below turns into l = 0.
    for (double &t : xyz)
        t = t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    return Lab{116 * xyz[1] - 16, 500 * (xyz[0] - xyz[1]), 200 * (xyz[1] - xyz[2])};
}

// The inverse of lab, with each channel rounded and kept within 0 to 255.
Rgb rgb(const Lab &c)
{
    // Solves lab's last line backwards: l gives the middle value alone, then a and b give the
    // offsets of the other two from it.
    double fy = (c.l + 16) / 116, f[] = {fy + c.a / 500, fy, fy - c.b / 200};
    // The test is on the cube because lab chose its branch by the value before the root; both
    // directions so change over at the same point.
    for (double &t : f)
        t = t * t * t > 216.0 / 24389 ? t * t * t : (116 * t - 16) * 27 / 24389;
    double x = f[0] * 0.95047, y = f[1], z = f[2] * 1.08883;
    double linear[] = {3.2404542 * x - 1.5371385 * y - 0.4985314 * z, -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
                       0.0556434 * x - 0.2040259 * y + 1.0572252 * z};
    int channels[3];
    for (int k = 0; k < 3; k++) {
        // Many Lab colours lie outside sRGB and give linear values below 0 or above 1; clamping
        // here keeps the rounded channels within 0 to 255.
        double v = std::clamp(linear[k], 0.0, 1.0);
        v = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        channels[k] = int(std::lround(v * 255));
    }
    return Rgb{channels[0], channels[1], channels[2]};
}

const double pi = 3.14159265358979323846;

double radians(double degrees)
{
    return degrees * pi / 180;
}

// The hue angle in degrees, 0 to 360; 0 for a grey, as CIEDE2000 asks.
double hue(double a, double b)
{
    if (a == 0 && b == 0)
        return 0;
    double h = std::atan2(b, a) * 180 / pi;
    // atan2 answers between -180 and 180, so a hue of -90 becomes 270.
    return h < 0 ? h + 360 : h;
}

double pow7(double x)
{
    return x * x * x * x * x * x * x;
}

// CIEDE2000 as Sharma, Wu and Dalal set it out, with kL = kC = kH = 1.
double ciede2000(const Lab &x, const Lab &y)
{
    double c_mean = (std::hypot(x.a, x.b) + std::hypot(y.a, y.b)) / 2;
    // Stretches the a axis for dull colours: g is 0.5 when both are grey and sinks towards 0 as
    // chroma grows. Chroma and hue are then worked out afresh from the stretched a, while b stays
    // as it was.
    double g = 0.5 * (1 - std::sqrt(pow7(c_mean) / (pow7(c_mean) + pow7(25))));
    double a1 = x.a * (1 + g), a2 = y.a * (1 + g);
    double c1 = std::hypot(a1, x.b), c2 = std::hypot(a2, y.b);
    double h1 = hue(a1, x.b), h2 = hue(a2, y.b);
    double dh = 0;
    // A grey has no hue, so the difference stays 0 if either colour is one. Otherwise it is taken
    // the short way round the circle: from 350 to 10 is -340, which becomes 20.
    if (c1 * c2 != 0) {
        dh = h2 - h1;
        dh += dh > 180 ? -360 : dh < -180 ? 360 : 0;
    }
    // Turns the hue angle into a length on the scale of chroma, so that the same angle counts for
    // more between vivid colours.
    double d_big_h = 2 * std::sqrt(c1 * c2) * std::sin(radians(dh / 2));
    double l_mean = (x.l + y.l) / 2, c_mean2 = (c1 + c2) / 2;
    // With a grey the sum stands as the mean, being just the other colour's hue, as the grey's is
    // 0. Otherwise the mean lies on the short arc: 350 and 20 differ by more than 180 and sum to
    // 370, giving 5, while 300 and 20 sum to 320, giving 340.
    double h_mean = h1 + h2;
    if (c1 * c2 != 0)
        h_mean = std::abs(h1 - h2) <= 180 ? h_mean / 2 : h_mean < 360 ? (h_mean + 360) / 2 : (h_mean - 360) / 2;
    double t = 1 - 0.17 * std::cos(radians(h_mean - 30)) + 0.24 * std::cos(radians(2 * h_mean)) +
               0.32 * std::cos(radians(3 * h_mean + 6)) - 0.20 * std::cos(radians(4 * h_mean - 63));
    // Peaks at 30 degrees for a mean hue of 275, in the blues, and fades quickly on either side;
    // it feeds the cross term rt, which is therefore close to 0 for hues far from there.
    double rotation = 30 * std::exp(-std::pow((h_mean - 275) / 25, 2));
    double rc = 2 * std::sqrt(pow7(c_mean2) / (pow7(c_mean2) + pow7(25)));
    double l50 = (l_mean - 50) * (l_mean - 50);
    // The divisors of the three differences. sl is 1 at a mean lightness of 50 and grows towards
    // black and white; sc grows with chroma, and so does sh, so a given step counts for less
    // between vivid colours.
    double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50), sc = 1 + 0.045 * c_mean2, sh = 1 + 0.015 * c_mean2 * t;
    double rt = -std::sin(radians(2 * rotation)) * rc;
    double dl = (y.l - x.l) / sl, dc = (c2 - c1) / sc, dhh = d_big_h / sh;
    // The cross term depends on the signs of dc and dhh, so both must be taken from x to y.
    // Swapping the colours flips both signs, which leaves the product and the distance unchanged.
    return std::sqrt(dl * dl + dc * dc + dhh * dhh + rt * dc * dhh);
}

}  // namespace

bool operator==(const Rgb &a, const Rgb &b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Takes "#RGB", "#RRGGBB" or a CSS name, in either case. Spaces are not trimmed, and empty or
// unknown text gives nullopt.
std::optional<Rgb> read_colour(const std::string &text)
{
    if (!text.empty() && text[0] == '#')
        return read_hex(text.substr(1));
    std::string name;
    for (char c : text)
        name += char(std::tolower((unsigned char)c));
    const Named *end = std::end(css);
    // Needs css in byte order and in lower case: a row out of place could make names unfindable.
    // The comparison goes by the characters, as one side is a std::string.
    const Named *at = std::lower_bound(std::begin(css), end, name,
                                       [](const Named &n, const std::string &s) { return n.name < s; });
    // lower_bound gives the first name not before the one sought, which may be a different name or
    // the end, so the end is ruled out before the row is read.
    if (at == end || at->name != name)
        return std::nullopt;
    return unpack(at->rgb);
}

// Writes "#RRGGBB" in capitals, which read_colour reads back. Each channel must be within 0 to
// 255, as its two halves index the 16 digits: 230 is 14 and 6, written E6.
std::string hex(const Rgb &colour)
{
    const char *digits = "0123456789ABCDEF";
    std::string text = "#";
    for (int v : {colour.r, colour.g, colour.b}) {
        text += digits[v >> 4];
        text += digits[v & 15];
    }
    return text;
}

double distance(const Rgb &a, const Rgb &b)
{
    return ciede2000(lab(a), lab(b));
}

// The mean is taken in CIELAB, not over the raw channels. rgb must hold three bytes a pixel, in
// the order red, green, blue, with no padding between rows.
Rgb average(const unsigned char *rgb, size_t pixels)
{
    Lab sum{0, 0, 0};
    for (size_t i = 0; i < pixels; i++, rgb += 3) {
        Lab c = lab(Rgb{rgb[0], rgb[1], rgb[2]});
        sum.l += c.l, sum.a += c.a, sum.b += c.b;
    }
    // With no pixels the sums are 0 and the divisor 1, so the answer is black rather than a
    // division by zero.
    double n = pixels ? double(pixels) : 1;
    // The qualified name is needed because the parameter rgb hides the function.
    return quiltdraw::rgb(Lab{sum.l / n, sum.a / n, sum.b / n});
}

// Relative luminance as WCAG defines it; above 0.179 black text has the better contrast.
bool light(const Rgb &colour)
{
    // The weights add up to 1, so luminance runs from 0 to 1. Contrast with black is (Y + 0.05) /
    // 0.05 and with white 1.05 / (Y + 0.05); they are equal near Y = 0.179.
    return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b) > 0.179;
}

// Okabe-Ito first; the other sixteen were searched for on an sRGB grid of steps of 8, lightness 30
// to 92, each to lie as far in CIEDE2000 from all the others and from the white page as it could.
// The closest pair is Okabe-Ito's own orange and yellow, 21.7 apart.
const std::vector<Rgb> &palette()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays good.
    static const std::vector<Rgb> colours = [] {
        const unsigned rgb[] = {0xE69F00, 0x56B4E9, 0x009E73, 0xF0E442, 0x0072B2, 0xD55E00, 0xCC79A7, 0x000000,
                                0x0000F8, 0x504800, 0x504068, 0x00FF00, 0x00F8FF, 0x005850, 0xFFB098, 0x786058,
                                0xC8C0FF, 0x989890, 0x809000, 0xFF2048, 0x9068FF, 0x980000, 0xB00860, 0xB0D8B0};
        std::vector<Rgb> list;
        for (unsigned v : rgb)
            list.push_back(unpack(v));
        return list;
    }();
    return colours;
}

// The candidates are an sRGB grid of 16 steps a channel, kept to lightness 30 to 92 like the
// palette's own additions, so that no new colour passes for black or for the white page.
Spread::Spread()
{
    // A step of 17 lands on both ends, 0 and 255, as 15 * 17 = 255.
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 17) {
                double l = lab(Rgb{r, g, b}).l;
                if (l >= 30 && l <= 92)
                    candidates.push_back(Rgb{r, g, b});
            }
    // nearest[i] belongs to candidates[i] and holds its distance to the closest colour taken so
    // far; starting at infinity lets the first take replace every entry.
    nearest.assign(candidates.size(), HUGE_VAL);
}

// Only the minimum is kept, so the order of the takes does not matter, and taking a colour twice
// changes nothing.
void Spread::take(const Rgb &colour)
{
    Lab taken = lab(colour);
    for (size_t i = 0; i < candidates.size(); i++)
        nearest[i] = std::min(nearest[i], ciede2000(lab(candidates[i]), taken));
}

// The candidate whose closest taken colour is farthest away, the first in grid order on a tie. It
// does not take the colour itself: without a take in between, the next call returns the same one.
Rgb Spread::next() const
{
    return candidates[size_t(std::max_element(nearest.begin(), nearest.end()) - nearest.begin())];
}

}  // namespace quiltdraw
