#pragma once
// Formatting of texts whose format is only known at run time (texts of the
// string table with "%s" and "%d" places). The arguments travel with their
// kinds, so a place that does not match its argument, or has none, is written
// literally instead of reading a wrong or missing argument. Formats written in
// the code use FormatText, which the compiler checks.

#include <cstdarg>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#define VIDCRAFT_TEXT_PRINTF(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))

class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Real, Text };

    template <typename T>
        requires std::is_integral_v<T>
    FormatArg(T value)  // NOLINT: implicit on purpose, arguments are listed plainly
    {
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Signed;
            signed_ = value;
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = value;
        }
    }
    template <typename T>
        requires std::is_floating_point_v<T>
    FormatArg(T value) : kind_(Kind::Real), real_(static_cast<double>(value))
    {
    }
    FormatArg(const char* text) : kind_(Kind::Text), text_(text != nullptr ? text : "(null)") {}
    FormatArg(const std::string& text) : kind_(Kind::Text), text_(text) {}
    FormatArg(std::string_view text) : kind_(Kind::Text), text_(text) {}

    Kind kind() const { return kind_; }
    int64_t AsSigned() const;
    uint64_t AsUnsigned() const;
    double AsReal() const;
    std::string_view AsText() const { return text_; }

private:
    Kind kind_;
    int64_t signed_ = 0;
    uint64_t unsigned_ = 0;
    double real_ = 0.0;
    std::string_view text_;
};

// printf-style formatting of a run-time format: flags, width and precision as
// printf knows them, length modifiers accepted and ignored, "%%" a percent
// sign. "%*" widths and "%n" are never taken from the format.
std::string FormatRuntime(const char* format, std::span<const FormatArg> args);

template <typename... Args>
std::string FormatRuntimeArgs(const char* format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return FormatRuntime(format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatRuntime(format, list);
    }
}

// printf into a string, for formats written in the code (compiler-checked).
std::string FormatText(const char* format, ...) VIDCRAFT_TEXT_PRINTF(1, 2);
std::string FormatTextV(const char* format, va_list args) VIDCRAFT_TEXT_PRINTF(1, 0);
