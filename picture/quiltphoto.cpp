// quiltphoto: reads a fabric's photo from a PNG (libpng) or a JPEG (libjpeg-turbo) file, crops
// its centre square, scales that down to photo_side pixels at most by area averaging, and encodes
// it again as a JPEG in a data URI. Both libraries report errors to handlers of ours, so that a
// damaged file ends in an error message, never in an abort; a JPEG's warnings (data missing or
// corrupt, which libjpeg would draw as grey) count as errors too.
#include "quiltphoto.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include <sys/stat.h>

#include <jpeglib.h>
#include <png.h>

namespace quiltdraw {

namespace {

const int quality = 85;      // of the embedded JPEG
const int most_scans = 100;  // a progressive JPEG has about ten; many more only take time
const off_t most_bytes = off_t(1) << 30;  // a PNG of the largest size, stored without compression

// The centre square of a width x height image, fed one row of RGB at a time, shrunk onto side x
// side pixels, each the average of the area it covers. Lengths are counted in units of which an
// input pixel is side long and an output pixel square long, so that every overlap is whole.
class Shrink {
public:
    Shrink(int width, int height)
        : square(std::min(width, height)), side(std::min(square, photo_side)),
          left((width - square) / 2), top((height - square) / 2), sums(size_t(side) * side * 3),
          across(size_t(side) * 3)
    {
    }

    void row(const unsigned char *rgb)
    {
        int y = next++ - top;
        if (y < 0 || y >= square)
            return;
        std::fill(across.begin(), across.end(), 0.0);
        for (int x = 0; x < square; x++)
            spread(x, [&](int to, double weight) {
                for (int k = 0; k < 3; k++)
                    across[size_t(to) * 3 + k] += weight * rgb[size_t(left + x) * 3 + k];
            });
        spread(y, [&](int to, double weight) {
            for (size_t k = 0; k < across.size(); k++)
                sums[size_t(to) * across.size() + k] += weight * across[k];
        });
    }

    // The side x side pixels, RGB.
    std::vector<unsigned char> pixels() const
    {
        double area = double(square) * square;
        std::vector<unsigned char> out;
        for (double v : sums)
            out.push_back((unsigned char)(v / area + 0.5));
        return out;
    }

    const int square, side;

private:
    // Hands the overlaps of input pixel i with the one or two output pixels that it covers to add.
    template <typename Add> void spread(int i, Add add) const
    {
        long start = long(i) * side, end = start + side, first = start / square, split = (first + 1) * square;
        add(int(first), double(std::min(end, split) - start));
        if (end > split)
            add(int(first + 1), double(end - split));
    }

    const int left, top;
    int next = 0;
    std::vector<double> sums;    // by output pixel and channel
    std::vector<double> across;  // the current row, shrunk across
};

Error too_large(int width, int height)
{
    if (width <= 0 || height <= 0)
        return "has no pixels";
    return "is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than " +
           std::to_string(largest_image) + " x " + std::to_string(largest_image);
}

bool fits(int width, int height)
{
    return width > 0 && height > 0 && width <= largest_image && height <= largest_image;
}

// libpng's simplified reader, which keeps its own error handling and reads within the buffer.
Error read_png(const std::string &data, std::optional<Shrink> &shrink)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
        return std::string("is a damaged PNG: ") + image.message;
    if (!fits(int(image.width), int(image.height))) {
        png_image_free(&image);
        return too_large(int(image.width), int(image.height));
    }
    image.format = PNG_FORMAT_RGB;
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;  // as browsers take 16-bit values without a gamma, not as linear
    std::unique_ptr<unsigned char[]> rgb(new (std::nothrow) unsigned char[PNG_IMAGE_SIZE(image)]);
    const png_color white{255, 255, 255};  // under any transparency
    if (!rgb) {
        png_image_free(&image);
        return "is too large for the memory";
    }
    if (!png_image_finish_read(&image, &white, rgb.get(), 0, nullptr))
        return std::string("is a damaged or truncated PNG: ") + image.message;
    shrink.emplace(int(image.width), int(image.height));
    for (unsigned y = 0; y < image.height; y++)
        shrink->row(rgb.get() + size_t(y) * PNG_IMAGE_ROW_STRIDE(image));
    return "";
}

// libjpeg's error manager with a way back out of the library, and the message that led there.
struct JpegFailure {
    jpeg_error_mgr manager;
    jpeg_progress_mgr progress;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpeg_fail(j_common_ptr state)
{
    JpegFailure *failure = reinterpret_cast<JpegFailure *>(state->err);
    (*state->err->format_message)(state, failure->message);
    std::longjmp(failure->back, 1);
}

// Level -1 is a warning: data missing or corrupt. The others are traces, which are not shown.
void jpeg_message(j_common_ptr state, int level)
{
    if (level < 0)
        jpeg_fail(state);
}

void jpeg_scans(j_common_ptr state)
{
    j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(state);
    if (d->input_scan_number > most_scans) {
        JpegFailure *failure = reinterpret_cast<JpegFailure *>(state->err);
        std::snprintf(failure->message, sizeof failure->message, "more than %d scans", most_scans);
        std::longjmp(failure->back, 1);
    }
}

jpeg_error_mgr *catch_jpeg_errors(JpegFailure &failure)
{
    jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpeg_fail;
    failure.manager.emit_message = jpeg_message;
    return &failure.manager;
}

// The largest of DCT scalings 1/1 to 1/8 that keeps the shorter side at photo_side or more: the
// decoder then averages blocks of pixels itself.
unsigned scaling(const jpeg_decompress_struct &d)
{
    unsigned shorter = std::min(d.image_width, d.image_height), denominator = 8;
    while (denominator > 1 && shorter / denominator < unsigned(photo_side))
        denominator /= 2;
    return denominator;
}

// Decodes into shrink through d, which the caller has zeroed and destroys; false when the library
// fails. Holds nothing that a jump back out of the library would leave undone: what it allocates
// belongs to the caller.
bool decode_jpeg(jpeg_decompress_struct &d, JpegFailure &failure, const std::string &data,
                 std::optional<Shrink> &shrink, std::vector<unsigned char> &row, Error &error)
{
    if (setjmp(failure.back))
        return false;
    d.err = catch_jpeg_errors(failure);
    jpeg_create_decompress(&d);
    failure.progress.progress_monitor = jpeg_scans;
    d.progress = &failure.progress;
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char *>(data.data()), (unsigned long)data.size());
    jpeg_read_header(&d, TRUE);
    if (!fits(int(d.image_width), int(d.image_height))) {
        error = too_large(int(d.image_width), int(d.image_height));
        return true;
    }
    d.out_color_space = JCS_RGB;
    d.scale_num = 1;
    d.scale_denom = scaling(d);
    jpeg_start_decompress(&d);
    shrink.emplace(int(d.output_width), int(d.output_height));
    row.resize(size_t(d.output_width) * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW line = row.data();
        jpeg_read_scanlines(&d, &line, 1);
        shrink->row(row.data());
    }
    jpeg_finish_decompress(&d);
    return true;
}

Error read_jpeg(const std::string &data, std::optional<Shrink> &shrink)
{
    jpeg_decompress_struct d{};
    JpegFailure failure{};
    std::vector<unsigned char> row;
    Error error;
    bool read = true;
    try {
        read = decode_jpeg(d, failure, data, shrink, row, error);
    } catch (const std::bad_alloc &) {
        error = "is too large for the memory";
    }
    jpeg_destroy_decompress(&d);
    if (!read)
        return std::string("is a damaged, truncated or unreadable JPEG: ") + failure.message;
    return error;
}

// Encodes side x side RGB pixels as a JPEG into out; false when the library fails.
bool encode_jpeg(jpeg_compress_struct &c, JpegFailure &failure, const std::vector<unsigned char> &pixels,
                 int side, unsigned char *&out, unsigned long &size)
{
    if (setjmp(failure.back))
        return false;
    c.err = catch_jpeg_errors(failure);
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = c.image_height = JDIMENSION(side);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW line = const_cast<unsigned char *>(pixels.data()) + size_t(c.next_scanline) * side * 3;
        jpeg_write_scanlines(&c, &line, 1);
    }
    jpeg_finish_compress(&c);
    return true;
}

std::string base64(const unsigned char *bytes, size_t n)
{
    const char *digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < n; i += 3) {
        unsigned v = unsigned(bytes[i]) << 16 | (i + 1 < n ? unsigned(bytes[i + 1]) << 8 : 0) |
                     (i + 2 < n ? bytes[i + 2] : 0);
        for (size_t k = 0; k < 4; k++)
            text += i + k <= n ? digits[v >> (18 - 6 * k) & 63] : '=';
    }
    return text;
}

std::optional<std::string> jpeg_uri(const std::vector<unsigned char> &pixels, int side)
{
    jpeg_compress_struct c{};
    JpegFailure failure{};
    unsigned char *out = nullptr;
    unsigned long size = 0;
    bool encoded = encode_jpeg(c, failure, pixels, side, out, size);
    jpeg_destroy_compress(&c);
    std::optional<std::string> uri;
    if (encoded)
        uri = "data:image/jpeg;base64," + base64(out, size);
    std::free(out);
    return uri;
}

// A regular file's bytes, up to most_bytes: never a device or a named pipe, which might not end
// or, being opened, wait for a writer.
Error file_bytes(const std::string &path, std::string &bytes)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return "cannot read photo " + path;
    if (!S_ISREG(status.st_mode))
        return "photo " + path + " is not a file";
    if (status.st_size > most_bytes)
        return "photo " + path + " is larger than 1 GB";
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return "cannot read photo " + path;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && bytes.size() <= size_t(most_bytes))
        bytes.append(buffer, n);
    bool failed = std::ferror(file);
    std::fclose(file);
    return failed ? "cannot read photo " + path : "";
}

Error decode(const std::string &data, std::optional<Shrink> &shrink)
{
    if (data.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
        return read_png(data, shrink);
    if (data.compare(0, 3, "\xFF\xD8\xFF") == 0)
        return read_jpeg(data, shrink);
    return "is not a PNG or JPEG image";
}

}  // namespace

Error read_photo(const std::string &path, Fabric &fabric)
{
    std::string data;
    if (Error e = file_bytes(path, data); !e.empty())
        return e;
    std::optional<Shrink> shrink;
    Error e;
    try {
        e = decode(data, shrink);
    } catch (const std::bad_alloc &) {
        e = "is too large for the memory";
    }
    if (!e.empty())
        return "photo " + path + " " + e;
    std::vector<unsigned char> pixels = shrink->pixels();
    std::optional<std::string> uri = jpeg_uri(pixels, shrink->side);
    if (!uri)
        return "photo " + path + " cannot be encoded again as a JPEG";
    fabric.photo = *uri;
    fabric.colour = average(pixels.data(), pixels.size() / 3);
    return "";
}

}  // namespace quiltdraw
