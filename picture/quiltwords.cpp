// quiltwords: part of the picture, the words that its readers and its writer share.
#include "quiltwords.h"

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <sstream>

namespace quiltdraw {

std::string in_quotes(const std::string &text)
{
    return "\"" + text + "\"";
}

std::string trimmed(const std::string &text)
{
    size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    // Text of blanks alone leaves both searches at npos, so testing first is enough.
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

bool character(unsigned long code)
{
    // The last test clears the lowest bit of the low 16, so one comparison refuses both U+1FFFE
    // and U+1FFFF, and likewise in every plane.
    return !(code >= 0xD800 && code <= 0xDFFF) && code <= 0x10FFFF && !(code >= 0xFDD0 && code <= 0xFDEF) &&
           (code & 0xFFFE) != 0xFFFE;
}

std::string legend_name(const std::string &name)
{
    std::string out;
    for (size_t i = 0; i < name.size();) {
        unsigned char c = (unsigned char)name[i];
        // The lead byte alone sets the length, which relies on the name being well-formed UTF-8
        // already.
        size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. C3 A9
        // gives 3, then 3 << 6 | 0x29 = U+00E9.
        unsigned long code = length == 1 ? c : c & (0x3F >> (length - 1));
        for (size_t k = 1; k < length && i + k < name.size(); k++)
            code = code << 6 | ((unsigned char)name[i + k] & 0x3F);
        if (c < 0x20 || c == 0x7F)
            out += ' ';
        else if (!character(code))
            out += "\xEF\xBF\xBD";  // U+FFFD
        else
            out += name.substr(i, length);
        i += length;
    }
    return out;
}

int pattern_number(const std::string &word)
{
    // Nine digits at most keep the value within a 32-bit int for atoi. "007" gives 7, while "0"
    // gives 0, the same as no number.
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::atoi(word.c_str());
}

// Each character whole and in its shortest form, with no surrogate, no code point past U+10FFFF,
// and no non-character, which XML refuses or which stand for nothing.
bool printable(const std::string &text)
{
    // The least code point that needs 0, 1, 2 or 3 continuation bytes.
    static const unsigned long least[] = {0, 0x80, 0x800, 0x10000};
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = (unsigned char)text[i];
        // 4 marks a byte that cannot start a character: a continuation byte, C0 or C1, or F5 and
        // up.
        size_t extra = c < 0x80 ? 0 : c < 0xC2 ? 4 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : c < 0xF5 ? 3 : 4;
        // This must come before least[extra], which has no entry for 4, and before the loop reads
        // ahead.
        if (c < 0x20 || c == 0x7F || extra == 4 || i + extra >= text.size())
            return false;
        unsigned long code = extra == 0 ? c : c & (0x3F >> extra), shortest = least[extra];
        for (; extra > 0; extra--) {
            unsigned char next = (unsigned char)text[++i];
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        // E0 80 80 decodes to 0, below 0x800, so this overlong form is refused.
        if (code < shortest || !character(code))
            return false;
    }
    return true;
}

int characters(const std::string &text)
{
    return (int)std::count_if(text.begin(), text.end(), [](char c) { return ((unsigned char)c & 0xC0) != 0x80; });
}

std::string tenths(double value)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << value;
    return text.str();
}

}  // namespace quiltdraw
