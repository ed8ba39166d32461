// quiltfabrics: part of the picture, the quilter's fabrics read from text, every line checked
// before any of it is kept.
#include "quiltfabrics.h"

#include <cctype>
#include <set>
#include <sstream>

namespace quiltdraw {

namespace {

Error colour_problem(const std::string &text)
{
    if (!text.empty() && text[0] == '#')
        return "bad hex colour " + in_quotes(text) + " (give #RGB or #RRGGBB)";
    return "unknown colour name " + in_quotes(text) + " (give a CSS colour name, #RGB or #RRGGBB)";
}

}  // namespace

// A word that read_colour accepts is a colour and never a photo, whatever its ending. The size
// test wants something before the ending, so ".png" alone does not pass by its ending.
bool photo_path(const std::string &word)
{
    std::string lower;
    for (char c : word)
        lower += char(std::tolower((unsigned char)c));
    auto ends = [&](const std::string &end) {
        return lower.size() > end.size() && lower.compare(lower.size() - end.size(), end.size(), end) == 0;
    };
    return !read_colour(word) && (ends(".png") || ends(".jpg") || ends(".jpeg") || word.find('/') != std::string::npos);
}

Error read_fabrics(const std::string &text, Fabrics &fabrics, const PhotoReader &photos)
{
    const std::string bom = "\xEF\xBB\xBF";  // that some editors put at the start of a file
    std::istringstream in(text.compare(0, bom.size(), bom) == 0 ? text.substr(bom.size()) : text);
    // Lines are read into this copy, which replaces the caller's fabrics only after the last line
    // has passed; every error returns before that.
    Fabrics read = fabrics;
    // Holds the patterns of this text alone, so a line may replace a fabric the caller already
    // had, but two lines may not give the same pattern.
    std::set<int> seen;
    std::string line;
    // Skipped lines are counted too, so that an error names the line as an editor numbers it.
    for (int count = 1; std::getline(in, line); count++) {
        std::istringstream words(line);
        std::string first, colour, word, name;
        if (!(words >> first) || first[0] == '#')
            continue;
        std::string where = "line " + std::to_string(count) + ": ";
        int pattern = pattern_number(first);
        if (pattern == 0)
            return where + in_quotes(first) + " is not a pattern number (those start at 1)";
        if (!(words >> colour))
            return where + "pattern " + first + " has no colour";
        // Starts empty for each line, so a replaced pattern keeps neither its old photo nor its
        // old name.
        Fabric fabric{};
        // Without a photo reader a path goes on to read_colour, which has already refused it, and
        // is reported as an unknown colour.
        if (photos && photo_path(colour)) {
            if (Error e = photos(colour, fabric); !e.empty())
                return where + e;
        } else if (auto rgb = read_colour(colour)) {
            fabric.colour = *rgb;
        } else {
            return where + colour_problem(colour);
        }
        // Joins the rest of the line with single blanks; reading by words also drops the carriage
        // return of a Windows line ending.
        while (words >> word)
            name += (name.empty() ? "" : " ") + word;
        if (!printable(name))
            return where + "the name of pattern " + first + " is not UTF-8 text";
        if (!seen.insert(pattern).second)
            return where + "pattern " + first + " is given a second time";
        fabric.name = name;
        read[pattern] = fabric;
    }
    fabrics = read;
    return "";
}

Error read_colours(const std::string &list, Fabrics &fabrics)
{
    Fabrics read = fabrics;
    std::set<int> seen;
    // In "1=navy,2=#fc0" the first item ends at 6 and the next starts at 7, where no further comma
    // is found and start becomes npos after the item is read. An empty list, or a comma at the
    // end, gives an empty item and so an error.
    for (size_t start = 0; start != std::string::npos;) {
        size_t end = list.find(',', start);
        std::string item = trimmed(list.substr(start, end - start));
        start = end == std::string::npos ? end : end + 1;
        if (item.empty())
            return "the colour list " + in_quotes(list) + " has an empty item";
        size_t equals = item.find('=');
        int pattern = equals == std::string::npos ? 0 : pattern_number(trimmed(item.substr(0, equals)));
        if (pattern == 0)
            return in_quotes(item) + " in the colour list is not PATTERN=COLOUR";
        // equals is a real position here, since an item without '=' had pattern 0 and has
        // returned.
        std::string colour = trimmed(item.substr(equals + 1));
        auto rgb = read_colour(colour);
        if (!rgb)
            return "pattern " + std::to_string(pattern) + ": " + colour_problem(colour);
        if (!seen.insert(pattern).second)
            return "pattern " + std::to_string(pattern) + " is in the colour list twice";
        read[pattern].colour = *rgb;
        // A photo left here would still fill the blocks, because choose_fills goes by whether this
        // text is empty.
        read[pattern].photo.clear();
    }
    fabrics = read;
    return "";
}

}  // namespace quiltdraw
