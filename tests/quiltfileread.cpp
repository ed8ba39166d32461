// quiltfileread.cpp: the saved quilt's reader on any bytes from standard input, for the fuzzer: a
// file is read, or refused with one sentence; a file read has a fragment with a description, whose
// request (within quiltplan's limits, as the programs ask it) and wall the reader gives; and what
// it writes of a file reads back the same. A broken promise aborts, which the fuzzer counts as a
// crash.
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

#include "../format/quiltfile.h"

namespace {

void require(bool promise)
{
    if (!promise)
        std::abort();
}

}  // namespace

int main()
{
    std::string bytes((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    quiltfile::Reading reading = quiltfile::read(bytes);
    if (!reading.error.empty()) {
        require(reading.error.find('\n') == std::string::npos);
        std::cout << reading.error << "\n";
        return 1;
    }
    std::optional<quiltfile::Description> d = quiltfile::from_fragment(reading.quilt.fragment);
    require(d.has_value() && d->patterns.size() == reading.quilt.photos.size());
    quiltfile::Checked checked = quiltfile::request_of(*d, quiltfile::largest_plan);
    if (checked.problems.empty()) {
        std::optional<quiltfile::Wall> wall = quiltfile::wall_of(reading.quilt.fragment, checked.request);
        if (wall) {
            auto [g, k] = quiltfile::encode_wall(*wall);
            std::optional<quiltfile::Wall> again = quiltfile::decode_wall(g, k, checked.request);
            require(again && again->cells == wall->cells && again->locked == wall->locked);
        }
    }
    quiltfile::Reading again = quiltfile::read(quiltfile::write(reading.quilt));
    require(again.error.empty() && again.quilt.fragment == reading.quilt.fragment);
    for (size_t p = 0; p < again.quilt.photos.size(); p++)
        require(again.quilt.photos[p].has_value() == reading.quilt.photos[p].has_value() &&
                (!again.quilt.photos[p] || again.quilt.photos[p]->photo == reading.quilt.photos[p]->photo));
    // the fragment written afresh from its description reads back as the same description
    std::optional<quiltfile::Description> back = quiltfile::from_fragment(quiltfile::to_fragment(*d));
    require(back && quiltfile::to_fragment(*back) == quiltfile::to_fragment(*d));
    std::cout << "read " << d->patterns.size() << " patterns\n";
    return 0;
}
