/*
 * Builds text from printf-style formats in two ways. FormatRuntime takes a format known only at
 * run time and arguments that carry their kind: it parses each place, compares it with the next
 * argument, and passes a rebuilt specification to snprintf through AppendOne. Because the length
 * modifier comes from the stored value and not from the format, a wrong format can't make snprintf
 * read an argument of another type. FormatText and FormatTextV leave the format to vsnprintf, so
 * there the caller has to supply matching arguments.
 */
#include "core/text/text_format.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

// Text and real arguments give 0. An unsigned value above the int64_t maximum wraps to a negative
// one.
int64_t FormatArg::AsSigned() const
{
    switch (kind_) {
    case Kind::Signed:
        return signed_;
    case Kind::Unsigned:
        return static_cast<int64_t>(unsigned_);
    default:
        return 0;
    }
}

// Negative values wrap modulo 2^64, so -1 printed with "%x" gives sixteen f digits.
uint64_t FormatArg::AsUnsigned() const
{
    switch (kind_) {
    case Kind::Signed:
        return static_cast<uint64_t>(signed_);
    case Kind::Unsigned:
        return unsigned_;
    default:
        return 0;
    }
}

// Integers are accepted for real conversions too; beyond 2^53 they may be rounded.
double FormatArg::AsReal() const
{
    switch (kind_) {
    case Kind::Signed:
        return static_cast<double>(signed_);
    case Kind::Unsigned:
        return static_cast<double>(unsigned_);
    case Kind::Real:
        return real_;
    default:
        return 0.0;
    }
}

namespace {

// snprintf of one conversion with a format we built ourselves.
template <typename T>
void AppendOne(std::string& out, const std::string& spec, T value)
{
    char small[128];
    // snprintf returns the full length even when the buffer is too small, so one call both tries
    // and measures.
    const int needed = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (needed < 0) {
        return;
    }
    // Strictly less, because the terminator needs a byte: up to 127 characters fit.
    if (static_cast<size_t>(needed) < sizeof small) {
        out.append(small, static_cast<size_t>(needed));
        return;
    }
    std::vector<char> large(static_cast<size_t>(needed) + 1);
    std::snprintf(large.data(), large.size(), spec.c_str(), value);
    out.append(large.data(), static_cast<size_t>(needed));
}

bool IsIntegerConversion(char c)
{
    // strchr also finds the terminator of its list, so a zero character would count as a match.
    // FormatRuntime leaves its loop before it could pass one.
    return std::strchr("diouxXc", c) != nullptr;
}

bool IsRealConversion(char c)
{
    return std::strchr("eEfFgGaA", c) != nullptr;
}

}  // namespace

// A null format gives an empty text. Each place uses up one argument, fitting or not, so later
// places keep their own arguments; "%%" uses none. Arguments left over are ignored.
std::string FormatRuntime(const char* format, std::span<const FormatArg> args)
{
    std::string out;
    if (format == nullptr) {
        return out;
    }
    size_t next = 0;
    const char* p = format;
    while (*p != '\0') {
        if (*p != '%') {
            out.push_back(*p++);
            continue;
        }
        if (p[1] == '%') {
            out.push_back('%');
            p += 2;
            continue;
        }
        // Parse one place: flags, width, precision, length, conversion.
        const char* start = p++;
        std::string flagsWidthPrecision = "%";
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) {
            flagsWidthPrecision.push_back(*p++);
        }
        int digits = 0;
        // At most four digits are taken, which limits the padding to 9999 characters. In "%12345d"
        // the 5 is then taken as the conversion, so "%12345" is copied literally and the "d"
        // follows as plain text.
        while (*p >= '0' && *p <= '9' && digits < 4) {
            flagsWidthPrecision.push_back(*p++);
            ++digits;
        }
        bool usable = !(*p >= '0' && *p <= '9');  // widths of 5 digits or more are refused
        if (*p == '.') {
            flagsWidthPrecision.push_back(*p++);
            digits = 0;
            while (*p >= '0' && *p <= '9' && digits < 4) {
                flagsWidthPrecision.push_back(*p++);
                ++digits;
            }
            usable = usable && !(*p >= '0' && *p <= '9');
        }
        // Length modifiers are skipped and not kept, since the integers are stored with 64 bits
        // and get "ll" below.
        while (*p != '\0' && std::strchr("hlLqjzt", *p) != nullptr) {
            ++p;
        }
        const char conversion = *p;
        // The format ends inside a place: everything from its percent sign on is copied.
        if (conversion == '\0') {
            out.append(start);
            break;
        }
        ++p;
        const FormatArg* arg = next < args.size() ? &args[next] : nullptr;
        bool written = false;
        if (usable && arg != nullptr) {
            if (IsIntegerConversion(conversion) && arg->kind() != FormatArg::Kind::Text &&
                arg->kind() != FormatArg::Kind::Real) {
                if (conversion == 'c') {
                    // "%c" takes an int, so this case gets no "ll".
                    AppendOne(out, flagsWidthPrecision + "c", static_cast<int>(arg->AsSigned()));
                } else if (conversion == 'd' || conversion == 'i') {
                    AppendOne(out, flagsWidthPrecision + "lld",
                              static_cast<long long>(arg->AsSigned()));
                } else {
                    AppendOne(out, flagsWidthPrecision + "ll" + conversion,
                              static_cast<unsigned long long>(arg->AsUnsigned()));
                }
                written = true;
            } else if (IsRealConversion(conversion) && arg->kind() != FormatArg::Kind::Text) {
                AppendOne(out, flagsWidthPrecision + conversion, arg->AsReal());
                written = true;
            } else if (conversion == 's' && arg->kind() == FormatArg::Kind::Text) {
                // "%s" needs a terminated text, which this copy provides; it must live until
                // AppendOne returns.
                const std::string text(arg->AsText());
                AppendOne(out, flagsWidthPrecision + "s", text.c_str());
                written = true;
            }
        }
        if (written) {
            ++next;
        } else {
            // No argument of a fitting kind: the place stays as it was written.
            out.append(start, static_cast<size_t>(p - start));
            // The argument that didn't fit is skipped. Otherwise it would move on to the next
            // place and shift all the later ones.
            if (arg != nullptr) {
                ++next;
            }
        }
    }
    return out;
}

std::string FormatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = FormatTextV(format, args);
    va_end(args);
    return out;
}

std::string FormatTextV(const char* format, va_list args)
{
    if (format == nullptr) {
        return {};
    }
    va_list copy;
    // The measuring pass uses up its va_list, so it works on a copy and leaves args intact for the
    // second pass.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Covers both an encoding error, reported as negative, and an empty result.
    if (needed <= 0) {
        return {};
    }
    // vsnprintf writes a terminator too, so one extra byte is reserved and cut off again
    // afterwards.
    std::string out(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(needed));
    return out;
}
