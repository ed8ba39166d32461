// quiltphoto: a fabric's photo for quiltsvg: a PNG or JPEG file, its centre square scaled down
// by area averaging, embedded as a JPEG data URI, with its average colour. Only quiltsvg reads
// photos from files; the page scales its own and hands them over as data URIs.
#ifndef QUILTPHOTO_H
#define QUILTPHOTO_H

#include <string>

#include "quiltfabrics.h"

namespace quiltdraw {

inline constexpr int photo_side = 256;        // the most pixels on a side of an embedded photo
inline constexpr int largest_image = 16384;  // the most pixels on a side of an image that is read

// Sets the fabric's photo and its colour from the PNG or JPEG file at path; an error naming the
// file when it cannot be read, is no PNG or JPEG, is damaged or truncated, or has no pixels or
// more than largest_image on a side. The fabric is left as it was on an error.
Error read_photo(const std::string &path, Fabric &fabric);

}  // namespace quiltdraw

#endif
