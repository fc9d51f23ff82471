/*
 * Builds display strings by scanning the templates itself instead of handing them to printf as
 * format strings, so a template with surplus or unknown conversions cannot read arguments that are
 * not there. VariantText picks the text for a key, such as the one MediaKeyOf derives, and the
 * Fill functions put values into it; FormatFileSizeText does both in one call. A time span has to
 * go in before the numbers, since FillTimeSpan leaves number conversions in place for FillNumbers.
 * No function keeps state.
 */
#include "app/arranger/dialogs/object_page_texts.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "platform/text/utf8.h"

namespace {

// The field keeps 29 bytes and its terminating zero.
constexpr size_t kObjectNameBytes = 29;

// The length of an integer conversion "%[0][width]ld" or "%[0][width]d"
// (width of at most two digits) at the start of the text; 0 when there is none.
size_t IntegerSpec(std::string_view text, bool* zero, int* width) {
    // Starts behind the '%', which the caller has already found. "%05ld" gives the zero flag,
    // width 5 and length 5; "%123d" gives 0, because a third digit is not taken as width.
    size_t i = 1;
    *zero = i < text.size() && text[i] == '0';
    if (*zero) ++i;
    *width = 0;
    for (int digits = 0; i < text.size() && digits < 2 && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
        *width = *width * 10 + (text[i] - '0');
    if (text.substr(i).starts_with("ld")) return i + 2;
    if (text.substr(i).starts_with("d")) return i + 1;
    return 0;
}

}  // namespace

std::string VariantText(std::string_view variants, char key) {
    std::string_view found[3];  // key, 'a', '-'
    bool has[3] = {false, false, false};
    size_t pos = 0;
    while (pos < variants.size()) {
        const size_t open = variants.find('<', pos);
        if (open == std::string_view::npos || open + 1 >= variants.size()) break;
        const size_t close = variants.find('>', open + 1);
        if (close == std::string_view::npos) break;
        const char k = variants[open + 1];
        const std::string_view text = variants.substr(open + 2, close - open - 2);
        const int slot = k == key ? 0 : k == 'a' ? 1 : k == '-' ? 2 : -1;
        // The first segment of a key wins and later duplicates are ignored. "<sSound><aAny>" gives
        // "Sound" for 's' and "Any" for 'v'.
        if (slot >= 0 && !has[slot]) {
            found[slot] = text;
            has[slot] = true;
        }
        pos = close + 1;
    }
    for (int i = 0; i < 3; ++i)
        if (has[i]) return std::string(found[i]);
    return {};
}

char MediaKeyOf(uint32_t kind) {
    // The order decides for words with several bits: picture goes before sound and sound before
    // video, so 0x2010 gives 'b' and 0x11 gives 's'.
    if (kind & 0x2000) return 'b';
    if (kind & 0x802B) return 's';
    if (kind & 0x36010) return 'v';
    return '-';
}

std::string FillNumbers(std::string_view text, std::initializer_list<int64_t> integers,
                        std::initializer_list<double> doubles) {
    std::string out;
    auto nextInt = integers.begin();
    auto nextDouble = doubles.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        const std::string_view rest = text.substr(i);
        char buffer[64];
        bool zero = false;
        int width = 0;
        if (rest.starts_with("%%")) {
            out += '%';
            i += 1;
        } else if (size_t length = IntegerSpec(rest, &zero, &width); length > 0 && nextInt != integers.end()) {
            std::snprintf(buffer, sizeof buffer, zero ? "%0*lld" : "%*lld", width, static_cast<long long>(*nextInt++));
            out += buffer;
            // The loop's own increment steps over the last character of the conversion.
            i += length - 1;
        } else if ((rest.starts_with("%.1f") || rest.starts_with("%.2f")) && nextDouble != doubles.end()) {
            std::snprintf(buffer, sizeof buffer, rest[2] == '1' ? "%.1f" : "%.2f", *nextDouble++);
            out += buffer;
            i += 3;
        } else {
            // Only the '%' is copied here; what follows it is then read as plain text. With 640 as
            // the only integer, "%ld x %ld" becomes "640 x %ld".
            out += '%';
        }
    }
    return out;
}

std::string FillTimeSpan(std::string_view text, int64_t seconds) {
    if (seconds < 0) seconds = 0;
    std::string out;
    char buffer[32];
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[i + 1];
        if (c == 'H' || c == 'M' || c == 'S') {
            // Hours do not wrap at a day and nothing is padded: 3725 seconds give 1, 2 and 5, and
            // 90000 seconds give 25 hours.
            const int64_t value = c == 'H' ? seconds / 3600 : c == 'M' ? seconds / 60 % 60 : seconds % 60;
            std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
            out += buffer;
            ++i;
        } else if (c == '%') {
            out += '%';
            ++i;
        } else {
            out += '%';
        }
    }
    return out;
}

std::string FormatFileSizeText(std::string_view variants, int64_t bytes) {
    if (bytes < 1024) return FillNumbers(VariantText(variants, '1'), {bytes});
    // This variant and the next get a double and no integer: 1536 bytes fill "%.1f" with 1.5,
    // while a "%ld" in them would stay as text.
    if (bytes < 1048576) return FillNumbers(VariantText(variants, '2'), {}, {static_cast<double>(bytes) / 1024.0});
    return FillNumbers(VariantText(variants, '3'), {}, {static_cast<double>(bytes) / 1024.0 / 1024.0});
}

std::string CutObjectName(std::string_view name) {
    return std::string(name.substr(0, plat::Utf8CutPoint(name, kObjectNameBytes)));
}

std::string FormatTempoText(double bpm) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%6.2f", bpm);
    return buffer;
}

std::string FormatPercentText(double value) {
    // Keeps a zero free of sign and padding. A value of 0.04 is past the limit and gives " +0.0".
    if (std::fabs(value) < 0.001) return "0.0";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%+5.1f", value);
    return buffer;
}
