// quiltfile.cpp: the saved quilt and its fragment, read as the page's describe.js, wall.js and
// quiltfile.js read them, so that a file means the same here as in the browser.
#include "quiltfile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <new>

#include <nlohmann/json.hpp>

#include "../engine/engine.h"

namespace quiltfile {

namespace {

// --- text as the browser holds it ---

void append_utf8(std::string &out, unsigned long c)
{
    // The lead byte carries the high bits and each following byte six more, highest first. U+00E9
    // takes the second branch: 0xC0 | 3 is 0xC3, then 0x80 | 0x29 is 0xA9.
    if (c < 0x80) {
        out += (char)c;
    } else if (c < 0x800) {
        out += (char)(0xC0 | (c >> 6));
        out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += (char)(0xE0 | (c >> 12));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    } else {
        out += (char)(0xF0 | (c >> 18));
        out += (char)(0x80 | ((c >> 12) & 0x3F));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    }
}

const unsigned long replacement = 0xFFFD;

// Bytes decoded as UTF-8 the way a browser decodes a file: each broken sequence, as far as it
// went right, becomes one U+FFFD.
std::string utf8(const std::string &bytes)
{
    std::string out;
    size_t i = 0, n = bytes.size();
    out.reserve(n);
    while (i < n) {
        unsigned char b = (unsigned char)bytes[i];
        if (b < 0x80) {
            out += (char)b;
            i++;
            continue;
        }
        // The number of bytes that must follow the lead byte. It is 0 for a byte that can begin
        // nothing longer: a stray continuation byte, 0xC0 and 0xC1, whose sequences would be
        // overlong, and 0xF5 upwards, past U+10FFFF.
        int need = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
        unsigned long c = need == 1 ? b & 0x1F : need == 2 ? b & 0x0F : b & 0x07;
        // Some lead bytes narrow the range of the second byte: after 0xE0 and 0xF0 the lower part
        // would be an overlong form, after 0xED the upper part a surrogate, and after 0xF4 the
        // upper part lies past U+10FFFF.
        unsigned char low = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
        unsigned char high = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
        size_t j = i + 1;
        int got = 0;
        for (; need > 0 && got < need && j < n; got++, j++) {
            unsigned char next = (unsigned char)bytes[j];
            if (next < low || next > high)
                break;
            // The narrower range holds for the second byte alone; later ones may be anything from
            // 0x80 to 0xBF.
            low = 0x80;
            high = 0xBF;
            c = (c << 6) | (next & 0x3F);
        }
        // On a break, j stands at the byte that did not fit, and reading goes on from there, so
        // that byte is not swallowed: E2 82 41 gives one U+FFFD and then "A".
        if (need == 0 || got < need) {
            append_utf8(out, replacement);
            i = need == 0 ? i + 1 : j;
        } else {
            append_utf8(out, c);
            i = j;
        }
    }
    return out;
}

// The characters that JavaScript's \s and trim take for blanks, as UTF-8.
size_t blank_at(const std::string &s, size_t i)
{
    // The result is the length in bytes of the blank that begins at i, or 0 where none does, so
    // callers can step by it. i must lie within s.
    static const char *const wide[] = {"\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF",
                                       "\xE2\x81\x9F", "\xE3\x80\x80", "\xEF\xBB\xBF"};
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
        return 1;
    if (s.compare(i, 2, "\xE2\x80") == 0 && i + 2 < s.size() && (unsigned char)s[i + 2] >= 0x80 &&
        (unsigned char)s[i + 2] <= 0x8A)
        return 3;  // U+2000 to U+200A
    for (const char *w : wide) {
        std::string blank = w;
        if (s.compare(i, blank.size(), blank) == 0)
            return blank.size();
    }
    return 0;
}

// Cuts the blanks off both ends and keeps those within: "  a b " has start 2 and last 5, which
// leaves "a b". Text of blanks alone gives "".
std::string trimmed(const std::string &s)
{
    size_t start = 0, end = s.size(), k;
    while (start < end && (k = blank_at(s, start)) > 0)
        start += k;
    // from the end: find the last character that is no blank
    size_t last = start, i = start;
    // Scans forward, since blanks differ in length and are recognised from their first byte.
    // Blanks move i but not last, so those at the end fall away while those before another
    // character are kept.
    while (i < end) {
        k = blank_at(s, i);
        if (k == 0) {
            i++;
            // Steps over the rest of a longer character, so that last falls on a character's
            // boundary and not inside one.
            while (i < end && ((unsigned char)s[i] & 0xC0) == 0x80)
                i++;
            last = i;
        } else {
            i += k;
        }
    }
    return s.substr(start, last - start);
}

// Lower case for the letters that family names are likely to hold: ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic.
std::string lower(const std::string &s)
{
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = (unsigned char)s[i];
        if (b < 0x80) {
            out += (char)(b >= 'A' && b <= 'Z' ? b + 32 : b);
            i++;
            continue;
        }
        // The length is taken from the lead byte without further checks, so s has to be valid
        // UTF-8, as the values that come through unescape are.
        size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        unsigned long c = len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        for (size_t k = 1; k < len && i + k < s.size(); k++)
            c = (c << 6) | ((unsigned char)s[i + k] & 0x3F);
        // The capitals lie a fixed step from their small letters: 0x20 in Latin-1, Greek and most
        // of Cyrillic, 0x50 for U+0400 to U+040F. In Latin Extended-A the two alternate, capitals
        // even in some stretches and odd in others: U+0141 is odd within U+0139 to U+0148 and
        // becomes U+0142. The multiplication sign U+00D7 and the dotted capital I, U+0130, stay as
        // they are.
        if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
            (c >= 0x410 && c <= 0x42F))
            c += 0x20;
        else if (c >= 0x400 && c <= 0x40F)
            c += 0x50;
        else if (c == 0x178)
            c = 0xFF;
        else if ((c >= 0x100 && c <= 0x137 && c % 2 == 0 && c != 0x130) || (c >= 0x139 && c <= 0x148 && c % 2 == 1) ||
                 (c >= 0x14A && c <= 0x177 && c % 2 == 0) || (c >= 0x179 && c <= 0x17E && c % 2 == 1))
            c += 1;
        append_utf8(out, c);
        i += len;
    }
    return out;
}

// Puts back together what split took apart, from part number from onwards, so that a last entry
// may hold the separator itself: the parts 5, "", Red, white from 2 give "Red,white". With no
// parts that far it gives "".
std::string joined(const std::vector<std::string> &parts, size_t from, char by)
{
    std::string out;
    for (size_t i = from; i < parts.size(); i++)
        out += (i > from ? std::string(1, by) : "") + parts[i];
    return out;
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// A name or value of a query: '+' a blank, %XX a byte where XX is hexadecimal, then UTF-8.
std::string unescape(const std::string &s)
{
    std::string bytes;
    for (size_t i = 0; i < s.size(); i++) {
        // The bytes are gathered first and decoded together at the end, because one character may
        // be spread over several escapes, as in %C3%A9. A % without two hexadecimal digits after
        // it stays as it is, so "50%" comes back unchanged.
        if (s[i] == '+')
            bytes += ' ';
        else if (s[i] == '%' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0) {
            bytes += (char)(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2]));
            i += 2;
        } else
            bytes += s[i];
    }
    return utf8(bytes);
}

// As an address's query writes it: letters, digits and *-._ as they are, a blank as '+', every
// other byte %XX.
std::string escape(const std::string &s)
{
    static const char *const digits = "0123456789ABCDEF";
    std::string out;
    // The text is made valid UTF-8 first, so a broken byte goes out as the three bytes of U+FFFD,
    // and unescape gives back the same text that was written.
    for (unsigned char c : utf8(s)) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
            c == '.' || c == '_')
            out += (char)c;
        else if (c == ' ')
            out += '+';
        else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

bool is_colour(const std::string &s)
{
    return s.size() == 7 && s[0] == '#' &&
           std::all_of(s.begin() + 1, s.end(), [](char c) { return hex_digit(c) >= 0; });
}

std::string ascii_lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c + 32);
    return s;
}

// Keeps the order in which the fields stand. Callers rely on it to match repeated fields by
// position, the i-th family or twins entry with the i-th pattern.
std::vector<std::string> all(const Fields &fields, const std::string &name)
{
    std::vector<std::string> out;
    for (const auto &[n, v] : fields)
        if (n == name)
            out.push_back(v);
    return out;
}

// True for a field that is there but empty too, which lets from_fragment tell "d=" from no d at
// all.
bool has(const Fields &fields, const std::string &name)
{
    return field(fields, name).has_value();
}

}  // namespace

// --- the fragment ---

std::vector<std::string> split(const std::string &s, char by)
{
    // There is at least one part, "" for an empty string, so callers may read parts[0] without a
    // test. Neighbouring separators give empty parts: "1,,3" has three.
    std::vector<std::string> parts;
    size_t start = 0, at;
    while ((at = s.find(by, start)) != std::string::npos) {
        parts.push_back(s.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(s.substr(start));
    return parts;
}

Fields fields_of(const std::string &fragment)
{
    const std::string &q = fragment;
    // One leading "#" and then one "?" are skipped, either of which may be missing.
    size_t start = q.compare(0, 1, "#") == 0 ? 1 : 0;
    start += q.compare(start, 1, "?") == 0 ? 1 : 0;
    Fields out;
    // Reads at most one field more than largest_fields. That one extra is how from_fragment knows
    // that there were too many, without the rest of a long fragment being read.
    while (start < q.size() && out.size() <= largest_fields) {
        size_t end = std::min(q.find('&', start), q.size());
        std::string part = q.substr(start, end - start);
        // After the last part end is the size of q, so start passes it and the loop ends.
        start = end + 1;
        if (part.empty())
            continue;
        // Only the first "=" parts name from value, so a value may hold more of them; a part
        // without any is a name with an empty value. The cut comes before unescaping, so that an
        // escaped "=" or "&" stays part of the text.
        size_t eq = part.find('=');
        out.emplace_back(unescape(part.substr(0, eq)), eq == std::string::npos ? "" : unescape(part.substr(eq + 1)));
    }
    return out;
}

std::optional<std::string> field(const Fields &fields, const std::string &name)
{
    // Where a name is repeated, the first one counts.
    for (const auto &[n, v] : fields)
        if (n == name)
            return v;
    return std::nullopt;
}

std::optional<Description> from_fragment(const std::string &fragment)
{
    Fields q = fields_of(fragment);
    // A fragment with neither height, width nor a pattern describes no quilt. Any one of them is
    // enough here: entries that are missing become "", and request_of reports those that are
    // needed.
    if ((!has(q, "h") && !has(q, "w") && !has(q, "p")) || q.size() > largest_fields)
        return std::nullopt;
    Description d;
    d.height = field(q, "h").value_or("");
    d.width = field(q, "w").value_or("");
    d.plan = field(q, "n").value_or("");
    std::vector<std::string> families = all(q, "f"), twins = all(q, "t");
    d.families = !families.empty();
    d.twins = !twins.empty();
    std::vector<std::string> patterns = all(q, "p");
    for (size_t i = 0; i < patterns.size(); i++) {
        // A pattern is pieces, colour and name, split at commas with the name taking all the rest:
        // "12,#AABBCC,Red, white" gives 12, #aabbcc and "Red, white". A colour of another form is
        // dropped rather than refused.
        std::vector<std::string> parts = split(patterns[i], ',');
        Pattern p;
        p.pieces = parts[0];
        std::string colour = parts.size() > 1 ? parts[1] : "";
        p.colour = is_colour(colour) ? ascii_lower(colour) : "";
        p.name = joined(parts, 2, ',');
        // Families and twins go with patterns by position; patterns past the end of either list
        // get a blank, and entries past the last pattern are ignored.
        if (d.families)
            p.family = i < families.size() ? families[i] : "";
        p.twins = i < twins.size() ? twins[i] : "";
        d.patterns.push_back(p);
    }
    // Distance, layout and spread stay unset when their field is missing, which request_of treats
    // differently from a value that it has to check.
    if (has(q, "d"))
        d.distance = field(q, "d");
    for (const std::string &x : all(q, "x")) {
        // The fourth side takes everything after the third comma, so that "1,2,3,4,5" has "4,5" as
        // its right side and is reported as no whole number, instead of losing its fifth part
        // unnoticed.
        std::vector<std::string> parts = split(x, ',');
        d.panels.push_back({parts[0], parts.size() > 1 ? parts[1] : "", parts.size() > 2 ? parts[2] : "",
                            joined(parts, 3, ',')});
    }
    if (has(q, "l"))
        d.layout = field(q, "l");
    if (has(q, "s"))
        d.spread = field(q, "s");
    return d;
}

Cutting cutting_of(const Fields &fields)
{
    // Cuts at the first comma; without one the second half is empty. Nothing is checked here: the
    // entries are passed on as text.
    auto strip = [](const std::string &value) {
        size_t comma = value.find(',');
        return Strip{value.substr(0, comma), comma == std::string::npos ? "" : value.substr(comma + 1)};
    };
    Cutting c;
    c.size = field(fields, "bs").value_or("");
    // Whatever is not exactly "cm", a missing field included, counts as inches.
    c.unit = field(fields, "bu") == std::optional<std::string>("cm") ? "cm" : "in";
    c.width = field(fields, "fw").value_or("");
    if (std::optional<std::string> sashing = field(fields, "sa"))
        c.sashing = strip(*sashing);
    c.cornerstones = field(fields, "co");
    // Borders beyond most_borders are left out, and the first ones are kept in their order.
    for (const std::string &border : all(fields, "bo"))
        if (c.borders.size() < most_borders)
            c.borders.push_back(strip(border));
    return c;
}

std::string to_fragment(const Description &d)
{
    // Height and width are written even when blank, while settings at their plain value (square,
    // distance 1, spread 0) are left out, so that a quilt without them has a short fragment.
    Fields q = {{"h", d.height}, {"w", d.width}};
    if (d.layout && *d.layout != "square")
        q.emplace_back("l", *d.layout);
    for (const Pattern &p : d.patterns)
        q.emplace_back("p", p.pieces + "," + p.colour + "," + p.name);
    if (d.distance && *d.distance != "1")
        q.emplace_back("d", *d.distance);
    // One pattern with a family is enough for an entry to be written for every pattern, blank ones
    // too: from_fragment matches them by position, and a gap would move later families to the
    // wrong patterns. The twins below follow the same rule.
    if (std::any_of(d.patterns.begin(), d.patterns.end(), [](const Pattern &p) { return !trimmed(p.family).empty(); }))
        for (const Pattern &p : d.patterns)
            q.emplace_back("f", p.family);
    if (std::any_of(d.patterns.begin(), d.patterns.end(), [](const Pattern &p) { return !trimmed(p.twins).empty(); }))
        for (const Pattern &p : d.patterns)
            q.emplace_back("t", p.twins);
    for (const Panel &x : d.panels)
        q.emplace_back("x", x.top + "," + x.left + "," + x.bottom + "," + x.right);
    if (d.spread && *d.spread != "0")
        q.emplace_back("s", *d.spread);
    if (!d.plan.empty())
        q.emplace_back("n", d.plan);
    // Names and values are escaped one by one, so that an "&", "=" or "#" in a pattern's name
    // cannot be taken for the fragment's own signs.
    std::string out = "#";
    for (size_t i = 0; i < q.size(); i++)
        out += (i ? "&" : "") + escape(q[i].first) + "=" + escape(q[i].second);
    return out;
}

// --- the entries ---

Whole whole(const std::string &entry, long long largest, long long smallest)
{
    // Reads an entry with its blanks cut off and an optional sign. The error is "" exactly when
    // the number is whole and from smallest to largest; a number out of range is still returned
    // beside its error, so callers must look at the error before they trust the value.
    std::string ask = "please enter a whole number from " + std::to_string(smallest) + " to " +
                      std::to_string(largest) + ".";
    std::string t = trimmed(entry);
    if (t.empty())
        return {0, "Empty: " + ask};
    size_t i = t[0] == '+' || t[0] == '-' ? 1 : 0;
    bool negative = t[0] == '-';
    // A sign with nothing after it fails here too, as do decimals, exponents and separators: "+",
    // "1.5" and "1,000".
    if (i == t.size() || !std::all_of(t.begin() + (long)i, t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {0, "Not a whole number: " + ask};
    long long value = 0;
    const long long most = std::numeric_limits<long long>::max();
    // Stops at the largest long long instead of overflowing, which would be undefined. An entry of
    // a hundred digits then simply fails the range check as too large, and negating the value
    // still fits.
    for (; i < t.size(); i++)
        value = value > (most - (t[i] - '0')) / 10 ? most : value * 10 + (t[i] - '0');
    if (negative)
        value = -value;
    if (value < smallest)
        return {value, (value < 0 ? "Negative: " : "Too small: ") + ask};
    if (value > largest)
        return {value, "Too large: " + ask};
    return {value, ""};
}

Limits limits()
{
    // INT_MAX and 4294967295 are the most that an int and a 32-bit unsigned number hold, so an
    // entry within its limit survives request_of's casts unchanged.
    return {INT_MAX, MAXCELLS, 4294967295LL, DISTANCEMOST};
}

std::vector<std::vector<int>> families_of(const std::vector<std::string> &names)
{
    // Names are compared trimmed and in lower case. The map would give them back sorted, so order
    // keeps them as they first appear, and the numbering of the families follows the list of
    // patterns. The names "Blue", "red", " blue" and "" give one family, {1, 3}, patterns counted
    // from 1.
    std::vector<std::string> order;
    std::map<std::string, std::vector<int>> by_name;
    for (size_t i = 0; i < names.size(); i++) {
        std::string key = lower(trimmed(names[i]));
        if (key.empty())
            continue;
        if (!by_name.count(key))
            order.push_back(key);
        by_name[key].push_back((int)i + 1);
    }
    std::vector<std::vector<int>> families;
    // A name that a single pattern bears makes no family, as there is no kin to keep apart.
    for (const std::string &key : order)
        if (by_name[key].size() > 1)
            families.push_back(by_name[key]);
    return families;
}

namespace {

// The layout of a name as the fragment writes it, by the engine's table: into layout, or false for
// a name that is none (a NUL within it included, which the table's C strings would not see).
bool layout_named(const std::string &name, int *layout)
{
    // On failure layout is left untouched, so request_of keeps the SQUARE that it set beforehand
    // and can go on checking the panels.
    int named = name.find('\0') == std::string::npos ? layoutnamed(name.c_str()) : -1;
    if (named >= 0)
        *layout = named;
    return named >= 0;
}

// What an unknown layout is told: the layouts' names in the table's order.
std::string no_such_layout()
{
    std::string names;
    for (int k = 0; k < LAYOUTS; k++)
        names += std::string(k == 0 ? "" : k == LAYOUTS - 1 ? " or " : ", ") + layoutfacts(k)->name;
    return "No such layout: please choose " + names + ".";
}

// A spread as the fragment writes it, the radius of its patches, exactly "1" to "3", or "0" for
// none: into radius, or false for anything else.
bool spread_named(const std::string &text, int *radius)
{
    // The length is compared first, so that "", "01" and " 1" are refused and text[0] exists when
    // it is read.
    if (text.size() != 1 || text[0] < '0' || text[0] - '0' > SPREADMOST)
        return false;
    *radius = text[0] - '0';
    return true;
}

// Rows and columns counted from 1, with the last row and column belonging to the panel.
struct Bounds {
    long long top, left, bottom, right;
};

// The good panels, their bad sides reported, as the page checks them: rows up to the rows of the
// shape, columns up to the width, each last one no less than its first.
std::vector<Bounds> check_panels(const std::vector<Panel> &panels, long long rows, long long width,
                                 std::vector<Problem> &problems)
{
    std::vector<Bounds> good;
    for (size_t index = 0; index < panels.size(); index++) {
        const Panel &p = panels[index];
        const std::string *entries[4] = {&p.top, &p.left, &p.bottom, &p.right};
        static const char *const sides[4] = {"top", "left", "bottom", "right"};
        long long got[4] = {0, 0, 0, 0};
        bool ok[4] = {false, false, false, false}, bad = false;
        for (int k = 0; k < 4; k++) {
            // The last row or column may not come before the first one, but only where that first
            // one was good; otherwise it is measured from 1, so that one bad entry is not blamed
            // on two sides. With top 4, a bottom of 2 is too small, as it must be at least 4.
            long long first = k < 2 ? 1 : ok[k - 2] ? got[k - 2] : 1;
            Whole w = whole(*entries[k], k % 2 == 0 ? rows : width, first);
            got[k] = w.value;
            ok[k] = w.error.empty();
            if (!ok[k]) {
                Problem e;
                e.field = "panel";
                e.index = (long)index;
                e.side = sides[k];
                e.message = w.error;
                problems.push_back(e);
                bad = true;
            }
        }
        // A panel with any bad side is left out whole, after all its bad sides have been reported.
        if (!bad)
            good.push_back({got[0], got[1], got[2], got[3]});
    }
    return good;
}

// The cells of the layout's shape, row after row, -1 inside a panel and 0 outside, in time that
// grows with the cells and the panels, however many panels overlap: each panel counted at its
// corners, then summed over the rows and the columns.
std::vector<int> panel_cells(const std::vector<Bounds> &panels, const Request &r)
{
    int rows = layoutrows(r.layout, r.height);
    // One column and one row more than the shape has, for the corners of panels that reach its
    // right or bottom edge.
    size_t across = (size_t)r.width + 1;
    std::vector<int> corners(((size_t)rows + 1) * across, 0);
    for (const Bounds &b : panels) {
        // From here the first row and column count from 0, and the last ones, left as they are,
        // mark the place just past the panel. A panel from 2,2 to 3,3 adds 1 at (1,1) and (3,3)
        // and takes 1 away at (1,3) and (3,1).
        size_t top = (size_t)b.top - 1, left = (size_t)b.left - 1, bottom = (size_t)b.bottom, right = (size_t)b.right;
        corners[top * across + left]++;
        corners[top * across + right]--;
        corners[bottom * across + left]--;
        corners[bottom * across + right]++;
    }
    std::vector<int> fixed;
    fixed.reserve((size_t)rowcells(r.layout, r.height, r.width));
    std::vector<int> above(across, 0);
    // inside sums the corners along the row, and above[c] carries each column's sum down from the
    // rows before, which makes it the number of panels over the cell. For that panel on a width of
    // 4, above is 0 1 1 0 after rows 1 and 2, and back to 0 after row 3.
    for (int row = 0; row < rows; row++) {
        int inside = 0;
        for (size_t c = 0; c < across; c++) {
            inside += corners[(size_t)row * across + c];
            above[c] += inside;
            // Rows may be shorter than the width on some layouts. Columns past a row's end are
            // still summed, since the rows below need them, but give no cell.
            if ((int)c < layoutrowlength(r.layout, r.width, row))
                fixed.push_back(above[c] > 0 ? -1 : 0);
        }
    }
    return fixed;
}

// Each pattern's own rule, "D" or "0,K" (blank for the quilt's), into the request's twins and
// group, with what is wrong with them under the field "twins".
void read_twins(const Description &d, Request &r, std::vector<Problem> &problems)
{
    size_t n = d.patterns.size();
    for (size_t i = 0; i < n; i++) {
        std::string entry = trimmed(d.patterns[i].twins);
        if (entry.empty())
            continue;
        // The lists grow to full length at the first pattern with an entry, and the others get the
        // quilt's rule. Without any entry both stay as they were.
        r.twins.resize(n, TWINSQUILT);
        r.group.resize(n, 0);
        std::vector<std::string> parts = split(entry, ',');
        // "2" is a distance of 2 without a group, "0,4" twins that may touch in groups of up to 4.
        // "2,4" is refused, since blocks kept apart cannot form a group. Everything after the
        // first comma is read as the group, so "0,4,5" fails as no whole number.
        Whole distance = whole(parts[0], limits().distance, 0);
        Whole group = parts.size() > 1 ? whole(joined(parts, 1, ','), GROUPMOST, 2) : Whole{};
        // One message per pattern: a bad distance is named before a bad group, and the conflict
        // between the two only when both are good.
        std::string error = !distance.error.empty() ? distance.error
                            : !group.error.empty()  ? group.error
                            : parts.size() > 1 && distance.value != 0
                                ? "A group is for twins that may touch: please set their distance to 0."
                                : "";
        if (!error.empty()) {
            Problem e;
            e.field = "twins";
            e.index = (long)i;
            e.message = error;
            problems.push_back(e);
            continue;
        }
        r.twins[i] = (int)distance.value;
        r.group[i] = (int)group.value;
    }
}

}  // namespace

Checked request_of(const Description &d, Largest largest)
{
    Checked out;
    Request &r = out.request;
    Limits lim = limits();
    // Reads one entry and notes what is wrong with it, then goes on, so that the answer lists the
    // mistakes of the whole form together. The number returned may be out of range, so the request
    // means something only while problems is empty.
    auto take = [&](const std::string &name, const std::string &entry, long index, long long most,
                    long long smallest) {
        Whole w = whole(entry, most, smallest);
        if (!w.error.empty()) {
            Problem e;
            e.field = name;
            e.index = index;
            e.message = w.error;
            out.problems.push_back(e);
        }
        return w.value;
    };
    r.height = (int)take("height", d.height, -1, lim.answer, 0);
    r.width = (int)take("width", d.width, -1, lim.answer, 0);
    // Each pattern gets its place even when its entry is bad, so that pieces and patterns keep the
    // same numbering.
    for (size_t i = 0; i < d.patterns.size(); i++)
        r.pieces.push_back((int)take("pieces", d.patterns[i].pieces, (long)i, lim.answer, 0));
    // A blank plan number or distance is no mistake: the request keeps the value it was made with.
    if (!d.plan.empty())
        r.seed = (std::uint32_t)take("seed", d.plan, -1, lim.seed, 0);
    if (d.distance && !d.distance->empty())
        r.distance = (int)take("distance", *d.distance, -1, lim.distance, 1);
    read_twins(d, r, out.problems);
    r.layout = SQUARE;
    if (d.layout) {
        if (!layout_named(*d.layout, &r.layout)) {
            Problem e;
            e.field = "layout";
            e.message = no_such_layout();
            out.problems.push_back(e);
        }
    }
    if (d.spread && !spread_named(*d.spread, &r.spread)) {
        Problem e;
        e.field = "spread";
        e.message = "No such spread: please choose 0 (off), 1, 2 or 3.";
        out.problems.push_back(e);
    }
    // measured only once the other entries are good, as the form does, before the panels: the
    // engine's grid, which on point holds a cell more in each short row, must fit the planner
    if (out.problems.empty() && gridcells(r.layout, r.height, r.width) > largest.cells) {
        Problem e;
        e.status = "toolarge";
        e.field = "width";
        e.message = "A quilt of " + std::to_string(r.height) + " x " + std::to_string(r.width) +
                    (r.layout == ONPOINT ? " blocks on point" : " blocks") +
                    " is too large: the planner holds at most " + std::to_string(largest.cells) + " blocks.";
        out.problems.push_back(e);
    }
    // Tested only when nothing is wrong so far, so a quilt with too many cells is not also told of
    // its patterns.
    if (out.problems.empty() && (long long)d.patterns.size() > largest.patterns) {
        Problem e;
        e.status = "toolarge";
        e.field = "patterns";
        e.message = std::to_string(d.patterns.size()) + " patterns are too many: the planner holds at most " +
                    std::to_string(largest.patterns) + " patterns.";
        out.problems.push_back(e);
    }
    // Height and width are read again, silently, since their mistakes are already noted. Where one
    // is bad, the panels are measured against the largest answer instead, so that they are not
    // blamed for a size that is itself wrong.
    Whole h = whole(d.height, lim.answer), w = whole(d.width, lim.answer);
    long long rows = h.error.empty() ? layoutrows(r.layout, (int)h.value) : lim.answer;
    std::vector<Bounds> panels = check_panels(d.panels, rows, w.error.empty() ? w.value : lim.answer, out.problems);
    std::vector<std::string> names;
    for (const Pattern &p : d.patterns)
        names.push_back(p.family);
    r.families = families_of(names);
    // panel_cells indexes its table by the panels' sides and sizes it by the request, so it must
    // run only when all of them have passed. Without panels fixed stays unset, which decode_wall
    // reads as no cells to keep free.
    if (!out.problems.empty())
        return out;
    if (!panels.empty())
        r.fixed = panel_cells(panels, r);
    return out;
}

Checked request_of(const Description &d)
{
    // With no tighter limits given, the cells are bounded by the engine's own and the patterns by
    // what an int holds, as spread_of passes their number to the engine as one.
    return request_of(d, {limits().cells, limits().answer});
}


std::vector<int> family_of(const Request &r)
{
    // One number per pattern, its family's from 1 or 0 for none: the family {1, 3} among four
    // patterns gives 1 0 1 0. Without families the list stays empty, and spread_of then passes a
    // null pointer.
    std::vector<int> family;
    for (size_t f = 0; f < r.families.size(); f++) {
        family.resize(r.pieces.size(), 0);
        for (int p : r.families[f])
            family[(size_t)p - 1] = (int)f + 1;
    }
    return family;
}

Spread spread_of(const Request &r, const std::vector<int> &cells)
{
    std::vector<int> family = family_of(r);
    double worst = 0;
    // The result has three cases: below 0 memory ran out, which is thrown on as such, 0 there is
    // no figure, and worst stays unset, and above 0 worst holds it. The line is written in the
    // last two.
    int found = rowsfigure(cells.data(), r.height, r.width, r.layout, family.empty() ? nullptr : family.data(),
                           (int)r.pieces.size(), r.spread, &worst);
    if (found < 0)
        throw std::bad_alloc();
    Spread out;
    out.radius = r.spread;
    if (found > 0)
        out.worst = worst;
    char line[WHYSIZE];
    spreadline(r.layout, r.spread, found > 0, worst, line);
    out.line = line;
    return out;
}

std::string side_name(const std::string &side)
{
    static const char *const sides[][2] = {{"top", "the first row"}, {"left", "the first column"},
                                           {"bottom", "the last row"}, {"right", "the last column"}};
    for (const auto &s : sides)
        if (side == s[0])
            return s[1];
    return side;
}

// Words for a problem's place, to stand before its message. Problems count patterns and panels
// from 0 and people count from 1, hence the 1 added; the remaining fields belong to the quilt as a
// whole.
std::string named(const Problem &e)
{
    if (e.field == "pieces")
        return "the pieces of pattern " + std::to_string(e.index + 1);
    if (e.field == "panel")
        return "panel " + std::to_string(e.index + 1) + ", " + side_name(e.side);
    if (e.field == "twins")
        return "the twins of pattern " + std::to_string(e.index + 1);
    return "its " + (e.field == "seed" ? "plan number" : e.field == "distance" ? "blocks between twins" : e.field);
}

std::size_t characters(const std::string &text)
{
    // Counts the bytes that begin a character and passes over the continuation bytes 10xxxxxx, so
    // two-byte "é" counts once. This holds for valid UTF-8.
    auto leads = [](char c) { return ((unsigned char)c & 0xC0) != 0x80; };
    return (std::size_t)std::count_if(text.begin(), text.end(), leads);
}

nlohmann::ordered_json errors_json(const std::vector<Problem> &problems)
{
    nlohmann::ordered_json errors = nlohmann::ordered_json::array();
    for (const Problem &e : problems) {
        // The ordered kind keeps the keys as they are added here. A negative index, row or column
        // and an empty side mean that the problem has none, and they are left out rather than
        // written as such.
        nlohmann::ordered_json one = {{"status", e.status}, {"field", e.field}};
        if (e.index >= 0)
            one["index"] = e.index;
        if (e.row >= 0)
            one["row"] = e.row;
        if (e.column >= 0)
            one["column"] = e.column;
        if (!e.side.empty())
            one["side"] = e.side;
        one["message"] = e.message;
        errors.push_back(one);
    }
    return errors;
}

// --- the wall ---

std::vector<std::vector<int>> rows_of(const Request &r, const std::vector<int> &cells)
{
    // Cuts the flat list into rows by the layout's own row lengths, which may differ from row to
    // row. The cells must number at least the sum of those lengths, as nothing checks it here. A
    // quilt without width gives no rows at all, not a list of empty ones.
    std::vector<std::vector<int>> rows;
    auto at = cells.begin();
    for (int row = 0; r.width > 0 && row < layoutrows(r.layout, r.height); row++) {
        auto end = at + layoutrowlength(r.layout, r.width, row);
        rows.emplace_back(at, end);
        at = end;
    }
    return rows;
}

namespace {

// A character's place in this string is its value, from 0 for "A" to 63 for "_". Saved fragments
// depend on the order.
const char *const wall_digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// a cell's number takes at most this many digits: 30 bits
const int widest = 5;

std::optional<std::vector<int>> digits_of(const std::string &text)
{
    std::vector<int> out;
    out.reserve(text.size());
    for (char c : text) {
        // A NUL is tested apart, because strchr would find the string's own end and give it the
        // value 64.
        const char *at = c ? std::strchr(wall_digits, c) : nullptr;
        if (!at)
            return std::nullopt;
        out.push_back((int)(at - wall_digits));
    }
    return out;
}

}  // namespace

std::optional<Wall> decode_wall(const std::string &g, const std::string &k, const Request &r)
{
    long long cells = rowcells(r.layout, r.height, r.width);
    // the length first, so that a wall of another size is refused before its digits are read
    const char *at = g.empty() || !g[0] ? nullptr : std::strchr(wall_digits, g[0]);
    long long size_digits = at ? at - wall_digits : 0;
    // The first digit tells how many digits each cell takes, so six cells of one digit need
    // exactly 7 characters. The product is worked out in floating point, where a large quilt
    // cannot overflow it.
    if (size_digits < 1 || size_digits > widest || (long double)g.size() != 1 + (long double)size_digits * cells)
        return std::nullopt;
    std::optional<std::vector<int>> digits = digits_of(g);
    if (!digits)
        return std::nullopt;
    size_t n = (size_t)cells, size = (size_t)(*digits)[0];
    Wall wall;
    std::vector<long> counts(r.pieces.size(), 0);
    for (size_t i = 0; i < n; i++) {
        // A cell's digits stand highest first: with two to a cell, "BA" is 1 * 64 + 0, pattern 64.
        long p = 0;
        for (size_t s = 0; s < size; s++)
            p = p * 64 + (*digits)[1 + i * size + s];
        // 0 stands for a cell inside a panel. With panels in the request, the zeros must lie
        // exactly where they do, so a wall made for other panels is refused.
        if (p > (long)r.pieces.size() || (r.fixed && (p == 0) != ((*r.fixed)[i] == -1)))
            return std::nullopt;
        if (p > 0)
            counts[(size_t)p - 1]++;
        wall.cells.push_back((int)p);
    }
    // The wall must use each pattern exactly as often as the request has pieces of it.
    for (size_t p = 0; p < counts.size(); p++)
        if (counts[p] != r.pieces[p])
            return std::nullopt;
    // Six cells share a digit, so 13 cells need at most 3. Fewer are accepted, and the cells that
    // they do not reach are unlocked.
    std::optional<std::vector<int>> locks = digits_of(k);
    if (!locks || locks->size() > (n + 5) / 6)
        return std::nullopt;
    wall.locked.assign(n, false);
    // The lowest bit is the first of the six cells: cell 8, counted from 0, is bit 2 of the second
    // digit. A lock past the last cell or inside a panel refuses the wall, and the range is tested
    // before the cell is read.
    for (size_t i = 0; i < locks->size() * 6; i++)
        if (((*locks)[i / 6] >> (i % 6)) & 1) {
            if (i >= n || wall.cells[i] == 0)
                return std::nullopt;
            wall.locked[i] = true;
        }
    return wall;
}

std::pair<std::string, std::string> encode_wall(const Wall &wall)
{
    long most = 0;
    for (int p : wall.cells)
        most = std::max(most, (long)p);
    // The fewest digits that hold the largest pattern number, the same for every cell: up to 63
    // takes one, 64 takes two. decode_wall reads this number from the first character.
    int size = 1;
    for (long reach = 64; reach <= most; reach *= 64)
        size++;
    std::string g(1, wall_digits[size]), k;
    for (int p : wall.cells)
        for (int s = size - 1; s >= 0; s--)
            g += wall_digits[(p >> (6 * s)) & 63];
    // The reverse of decode_wall's reading: with cells 0 and 2 of six locked, the bits are 1 + 4 =
    // 5, written "F".
    for (size_t i = 0; i < wall.locked.size(); i += 6) {
        int bits = 0;
        for (size_t b = 0; b < 6 && i + b < wall.locked.size(); b++)
            bits |= (wall.locked[i + b] ? 1 : 0) << b;
        k += wall_digits[bits];
    }
    // Trailing digits without locks are dropped, since decode_wall takes missing ones as unlocked.
    // A wall with no locks therefore has an empty k.
    while (!k.empty() && k.back() == 'A')
        k.pop_back();
    return {g, k};
}

std::optional<Wall> wall_of(const std::string &fragment, const Request &r)
{
    // A missing wall and one that does not fit the request both come back as none; a missing k
    // means that nothing is locked.
    Fields q = fields_of(fragment);
    std::string g = field(q, "g").value_or("");
    if (g.empty())
        return std::nullopt;
    return decode_wall(g, field(q, "k").value_or(""), r);
}

std::optional<Description> wall_description(const std::string &fragment)
{
    // The field holds a whole fragment of its own, escaped as a value. fields_of undoes that outer
    // escaping, and from_fragment then reads it like any other.
    std::optional<std::string> made = field(fields_of(fragment), "wd");
    return made ? from_fragment(*made) : std::nullopt;
}

// --- the saved quilt ---

namespace {

using json = nlohmann::json;

const char *const format = "quilt planner: saved quilt";
const int version = 1;
const size_t largest_photo = 1024 * 1024;
const char *const not_one = "This file is not a saved quilt.";

bool shaped(const json &data, std::vector<std::string> keys)
{
    // As many members as keys, and every key among them, means that there are no others. It relies
    // on the keys given being different from each other.
    if (!data.is_object() || data.size() != keys.size())
        return false;
    return std::all_of(keys.begin(), keys.end(), [&](const std::string &k) { return data.contains(k); });
}

// A JSON number as JavaScript holds it, or NaN for anything else.
double number(const json &data)
{
    // NaN equals nothing and is not integral, so one test at the caller refuses wrong types and
    // wrong numbers alike.
    return data.is_number() ? data.get<double>() : std::nan("");
}

bool integral(double v)
{
    // JavaScript has one kind of number, so 2.0 in a file is as whole as 2.
    return std::isfinite(v) && std::floor(v) == v;
}

// A whole number as JavaScript writes it: digits up to 1e21, and past that its shortest exponent form.
std::string js_whole(double v)
{
    char text[64];
    if (std::fabs(v) < 1e21) {
        // The test for 0 turns a negative zero into "0", as JavaScript writes it.
        std::snprintf(text, sizeof text, "%.0f", v == 0 ? 0.0 : v);
        return text;
    }
    // Looks for the fewest digits that read back as the same number; 17 are enough for any double,
    // so the last precision needs no test. The text is then written once more for the case where
    // the loop ended without a break.
    int precision = 1;
    for (; precision < 17; precision++) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, v);
        if (std::strtod(text, nullptr) == v)
            break;
    }
    std::snprintf(text, sizeof text, "%.*e", precision - 1, v);
    std::string s = text;
    size_t e = s.find('e');
    std::string mantissa = s.substr(0, e), exponent = s.substr(e + 1);
    std::string sign = exponent[0] == '-' ? "-" : "+";
    exponent = exponent.substr(1);
    while (exponent.size() > 1 && exponent[0] == '0')
        exponent.erase(0, 1);
    return mantissa + "e" + sign + exponent;
}

bool base64_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// What is wrong with the photos of a quilt of n patterns, or "" when nothing is; each good photo
// goes into its pattern's place in into.
std::string photo_problem(const json &photos, size_t n, std::vector<std::optional<Photo>> &into)
{
    if (!photos.is_array())
        return "its photos are not a list";
    std::vector<bool> seen(n + 1, false);
    for (size_t k = 0; k < photos.size(); k++) {
        const json &p = photos[k];
        // The shape is tested before the member is read, because [] on a const object with a
        // missing key is undefined. NaN then fails the test for a whole number.
        double at = shaped(p, {"pattern", "photo", "colour"}) ? number(p["pattern"]) : std::nan("");
        if (!integral(at))
            return "photo " + std::to_string(k + 1) + " is not one of a pattern";
        // The range is tested on the double, before the cast below, which would be undefined for a
        // number that does not fit.
        if (at < 1 || at > (double)n)
            return "it has a photo of pattern " + js_whole(at) + ", but its quilt has " + std::to_string(n) +
                   " patterns";
        size_t pattern = (size_t)at;
        if (seen[pattern])
            return "it has two photos of pattern " + std::to_string(pattern);
        seen[pattern] = true;
        if (!p["photo"].is_string() || !picture(p["photo"].get<std::string>()))
            return "the photo of pattern " + std::to_string(pattern) + " is not a JPEG or PNG picture";
        if (!p["colour"].is_string() || !is_colour(p["colour"].get<std::string>()))
            return "the colour of the photo of pattern " + std::to_string(pattern) + " is not a colour #rrggbb";
        // into must already have n places; read sets them up from the patterns of the fragment.
        into[pattern - 1] = Photo{p["photo"].get<std::string>(), ascii_lower(p["colour"].get<std::string>())};
    }
    return "";
}

// A saved quilt nests three deep, and holds a handful of values and three more for each photo, an
// object of some 80 bytes at least; JSON deeper or with more values (commas) than its length
// allows is taken for no saved quilt before it is parsed, so that a file of brackets or of a long
// list of numbers costs no memory beyond its own, and cannot exhaust it.
const int deepest = 16;
// Each photo brings three commas in 80 bytes or more, where this allows five. The 8 that read adds
// leave room for the commas between the outer members of a short file.
const size_t bytes_per_value = 16;

// The depth that JSON text reaches and the values that it holds past the first (its commas),
// outside its strings.
std::pair<int, size_t> shape_of(const std::string &text)
{
    // Only a measure, not a check of the syntax: brackets of different kinds are not matched, and
    // what is malformed is left for the parser to refuse.
    int depth = 0, deepest_seen = 0;
    size_t values = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (quoted) {
            // Skips the character after a backslash, so that an escaped quote does not end the
            // string and let its commas and brackets be counted.
            if (c == '\\')
                i++;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{') {
            deepest_seen = std::max(deepest_seen, ++depth);
        } else if (c == ']' || c == '}') {
            depth--;
        } else if (c == ',') {
            values++;
        }
    }
    return {deepest_seen, values};
}

// Memory kept back while a file is parsed, for when memory runs out: the parser's values take
// memory of their own to be freed, as many values' worth as it has read, and without it freeing
// them would end the program rather than let it say that memory ran out. The first allocation
// that fails frees it, and fails.
class KeptBack {
public:
    explicit KeptBack(size_t bytes)
    {
        // The memory is taken before the handler is set, so that a failure here does not call
        // give_back. Without the memory kept is null, and deleting it later does nothing.
        kept = new (std::nothrow) char[bytes];
        before = std::set_new_handler(give_back);
    }
    // A copy would put the handler back and free the memory a second time.
    KeptBack(const KeptBack &) = delete;
    KeptBack &operator=(const KeptBack &) = delete;
    ~KeptBack()
    {
        // The normal end of a parse. If give_back has run, the earlier handler is already back and
        // kept is null, so this changes nothing.
        std::set_new_handler(before);
        delete[] kept;
        kept = nullptr;
    }

private:
    static void give_back()
    {
        // A new-handler that returned would have the allocation tried again, and the parse would
        // use up the freed memory. Throwing instead leaves it for the clean-up. The earlier
        // handler goes back first, so that an allocation failing during the clean-up does not come
        // here again.
        delete[] kept;
        kept = nullptr;
        std::set_new_handler(before);
        throw std::bad_alloc();
    }

    // Static because a new-handler takes no arguments and cannot be told which object it serves.
    // So there may be only one KeptBack at a time.
    static inline char *kept = nullptr;
    static inline std::new_handler before = nullptr;
};

Reading refused(const std::string &why)
{
    Reading r;
    r.error = why;
    return r;
}

}  // namespace

bool picture(const std::string &text)
{
    static const std::pair<const char *, const char *> kinds[] = {{"data:image/jpeg;base64,", "/9j/"},
                                                                   {"data:image/png;base64,", "iVBORw0KGgo"}};
    if (text.size() > largest_photo)
        return false;
    for (const auto &[head, magic] : kinds) {
        // The head and the first characters of the data must belong to the same kind, so a PNG
        // labelled as a JPEG is refused. The picture itself is not decoded.
        std::string start = head;
        if (text.compare(0, start.size(), start) != 0)
            continue;
        std::string body = text.substr(start.size());
        // Base64 comes in groups of four characters, the last filled up with at most two "=". Any
        // "=" further in fails the test of the characters, and an empty body fails on the magic.
        size_t pad = 0;
        while (pad < 2 && pad < body.size() && body[body.size() - 1 - pad] == '=')
            pad++;
        if (body.size() % 4 != 0 || !std::all_of(body.begin(), body.end() - (long)pad, base64_char))
            return false;
        return body.compare(0, std::string(magic).size(), magic) == 0;
    }
    return false;
}

Reading read(std::string bytes)
{
    if (bytes.size() > largest_file)
        return refused("This file is too large to be a saved quilt: one is at most 32 MB.");
    std::string text = utf8(bytes);
    // Frees the original at once, which clear would not have to do, so that a large file is not
    // held twice while it is parsed.
    std::string().swap(bytes);
    const char *const bom = "\xEF\xBB\xBF";
    if (text.compare(0, 3, bom) == 0)
        text.erase(0, 3);
    // the JSON parser would skip a second byte-order mark and stop at a NUL, reading a file that is
    // more than one JSON object; a NUL belongs nowhere in JSON text, escaped or not
    auto [depth, values] = shape_of(text);
    if (text.compare(0, 3, bom) == 0 || text.find('\0') != std::string::npos || depth > deepest ||
        values > 8 + text.size() / bytes_per_value)
        return refused(not_one);
    json data;
    {
        // The memory is kept back for the parse alone; the braces end it before the checks below.
        // The last argument of parse asks for a discarded value instead of an exception on bad
        // syntax, but running out of memory still throws.
        KeptBack room(2 * (values + deepest) * sizeof(json));
        data = json::parse(text, nullptr, false);
    }
    std::string().swap(text);  // the parsed file holds its strings again
    // contains comes before [], which on an object that is not const would add a missing key and
    // so change what shaped counts later.
    if (data.is_discarded() || !data.is_object() || !data.contains("format") || data["format"] != format)
        return refused(not_one);
    // The version is judged before the set of keys, so that a file from a newer planner, which may
    // hold other members, is told so instead of being called damaged.
    double v = data.contains("version") ? number(data["version"]) : std::nan("");
    if (v != version)
        return refused(integral(v) && v > version
                           ? "This quilt was saved by a newer planner, in version " + js_whole(v) +
                                 " of the file; this planner reads version " + std::to_string(version) + "."
                           : "This saved quilt is damaged: its version is not one of the file.");
    if (!shaped(data, {"format", "version", "fragment", "photos"}))
        return refused("This saved quilt is damaged: it holds other things than a quilt.");
    const json &fragment = data["fragment"];
    std::optional<Description> d;
    // The "#" is required here, although from_fragment would read a description without it.
    if (fragment.is_string() && fragment.get_ref<const std::string &>().compare(0, 1, "#") == 0)
        d = from_fragment(fragment.get_ref<const std::string &>());
    if (!d)
        return refused("This saved quilt is damaged: it holds no description of a quilt.");
    Reading out;
    out.quilt.fragment = fragment.get_ref<const std::string &>();
    // One empty place per pattern, which photo_problem fills by pattern number; patterns without a
    // photo keep theirs empty.
    out.quilt.photos.assign(d->patterns.size(), std::nullopt);
    std::string why = photo_problem(data["photos"], d->patterns.size(), out.quilt.photos);
    if (!why.empty())
        return refused("This saved quilt is damaged: " + why + ".");
    return out;
}

std::string write(const Saved &quilt)
{
    nlohmann::ordered_json photos = nlohmann::ordered_json::array();
    // Patterns without a photo are left out, so each photo carries its pattern's number, counted
    // from 1 as photo_problem reads it.
    for (size_t i = 0; i < quilt.photos.size(); i++)
        if (quilt.photos[i])
            photos.push_back(
                {{"pattern", i + 1}, {"photo", quilt.photos[i]->photo}, {"colour", quilt.photos[i]->colour}});
    nlohmann::ordered_json data = {{"format", format}, {"version", version}, {"fragment", quilt.fragment},
                                   {"photos", photos}};
    // On one line, with characters beyond ASCII left as they are. Bytes that are not valid UTF-8
    // become U+FFFD, where the default handler would throw.
    return data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace quiltfile
