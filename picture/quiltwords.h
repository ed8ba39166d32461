// quiltwords: part of the picture, the words that its readers and its writer share: errors as
// one line, text quoted and trimmed, pattern numbers as written, UTF-8 checked and counted, and
// numbers to a tenth.
#ifndef QUILTWORDS_H
#define QUILTWORDS_H

#include <string>

namespace quiltdraw {

// What is wrong, in one line that names the bad item; empty when all is well.
using Error = std::string;

std::string in_quotes(const std::string &text);  // "\"navy\""

std::string trimmed(const std::string &text);  // without the blanks and tabs at either end

// A pattern number as written, 1 and up, or 0 when the word is none.
int pattern_number(const std::string &word);

// Whether a code point is a character that text may hold: no surrogate, none past U+10FFFF, and no
// non-character (U+FDD0 to U+FDEF, and the last two of every plane), which XML refuses or which
// stand for nothing.
bool character(unsigned long code);

// A name read as UTF-8 by the fragment's reader (each broken sequence U+FFFD already), as the
// picture takes it on a line of its own: control characters as blanks, non-characters as U+FFFD.
std::string legend_name(const std::string &name);

// Whether text is UTF-8 without control characters, surrogates or non-characters, so that it makes
// valid XML.
bool printable(const std::string &text);

// Characters as a reader sees them: UTF-8 continuation bytes do not count.
int characters(const std::string &text);

std::string tenths(double value);  // "127.0"

}  // namespace quiltdraw

#endif
