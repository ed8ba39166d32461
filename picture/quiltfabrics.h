// quiltfabrics: part of the picture, the quilter's fabrics: a colour, a name and perhaps a photo
// for each pattern, read from the lines of a fabrics file and from a list of colours.
#ifndef QUILTFABRICS_H
#define QUILTFABRICS_H

#include <functional>
#include <map>
#include <string>

#include "quiltcolour.h"
#include "quiltwords.h"

namespace quiltdraw {

struct Fabric {
    Rgb colour;         // with a photo, the photo's average colour
    std::string name;   // may be empty
    std::string photo;  // empty, or a square photo as a data URI, a JPEG or PNG in base64
};

using Fabrics = std::map<int, Fabric>;  // by pattern number

// Reads the photo that a fabrics file names into a fabric: its photo and its colour.
using PhotoReader = std::function<Error(const std::string &path, Fabric &fabric)>;

// Whether a word of a fabrics file in place of a colour names a photo: it is no colour, and it
// ends in .png, .jpg or .jpeg (in any case) or holds a '/'.
bool photo_path(const std::string &word);

// Each reader leaves the fabrics as they were when it returns an error.

// Lines "NUMBER COLOUR NAME", the name optional ("1 navy Navy batik"); blank lines and lines that
// start with '#' are skipped. Adds to fabrics, replacing what they held for the same patterns.
// With photos, a photo's path may stand in place of the colour ("3 photos/moss.jpg Moss batik").
Error read_fabrics(const std::string &text, Fabrics &fabrics, const PhotoReader &photos = nullptr);

// "1=navy,2=#C04000,3=#fc0": sets those patterns' colours in place of any photos, and keeps any
// names they have.
Error read_colours(const std::string &list, Fabrics &fabrics);

}  // namespace quiltdraw

#endif
