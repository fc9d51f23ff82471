// A rich-text document: characters with character formats, split into
// paragraphs with paragraph formats. Positions count characters (code
// points); every paragraph break between two paragraphs counts as one
// character ('\r'). Text comes in and goes out as UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gdi/gdi.h"

namespace plat::richtext {

inline constexpr char32_t kParagraphBreak = U'\r';

// Sizes and distances are in twips (1/1440 inch).
struct CharFormat {
    std::string face = "Arial";
    int32_t height = 200;  // 10 points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool autoColor = true;  // drawn in the window text colour
    COLORREF color = 0;
    bool autoBack = true;  // no background of its own
    COLORREF backColor = 0xFFFFFF;
    uint8_t charset = 0;
    uint8_t pitchAndFamily = 0;
    int32_t offset = 0;  // baseline offset, positive upwards

    bool operator==(const CharFormat&) const = default;
};

enum class Align : uint8_t { Left = 1, Right = 2, Center = 3 };

// Line spacing as the rich-edit controls count it: 0 single, 1 one and a
// half, 2 double, 3 at least `lineSpacing`, 4 exactly `lineSpacing`, 5
// `lineSpacing` / 20 lines.
struct ParaFormat {
    Align alignment = Align::Left;
    int32_t leftIndent = 0;   // every line
    int32_t firstIndent = 0;  // the first line, relative to leftIndent
    int32_t rightIndent = 0;
    int32_t spaceBefore = 0;
    int32_t spaceAfter = 0;
    uint8_t lineSpacingRule = 0;
    int32_t lineSpacing = 0;

    bool operator==(const ParaFormat&) const = default;
};

// Limits that keep hostile input bounded; values beyond are clamped.
inline constexpr int32_t kMaxFontHeight = 1638 * 20;  // 1638 points
inline constexpr int32_t kMaxDistance = 22 * 1440;    // 22 inches
inline constexpr size_t kMaxFaceBytes = 31;

CharFormat Clamped(CharFormat f);
ParaFormat Clamped(ParaFormat p);

class Document {
public:
    Document();

    int32_t Length() const { return static_cast<int32_t>(text_.size()); }
    int32_t ParagraphCount() const { return static_cast<int32_t>(paras_.size()); }
    std::u32string_view Chars() const { return text_; }
    char32_t At(int32_t pos) const { return text_[static_cast<size_t>(pos)]; }
    // UTF-8 of [first, last), paragraph breaks as '\r'.
    std::string Text(int32_t first = 0, int32_t last = -1) const;

    // The format of one character; at the end, the format typing would use.
    const CharFormat& FormatAt(int32_t pos) const;
    const CharFormat& DefaultFormat() const { return formats_[0]; }
    void SetDefaultFormat(const CharFormat& f);

    // The paragraph holding `pos` (a break belongs to the paragraph it ends).
    int32_t ParagraphOf(int32_t pos) const;
    int32_t ParagraphStart(int32_t para) const { return starts_[static_cast<size_t>(para)]; }
    // Just past the paragraph's last character, its break excluded.
    int32_t ParagraphEnd(int32_t para) const;
    const ParaFormat& Paragraph(int32_t para) const { return paras_[static_cast<size_t>(para)]; }
    void SetParagraph(int32_t para, const ParaFormat& p) { paras_[static_cast<size_t>(para)] = Clamped(p); }

    // Replaces [first, last) by UTF-8 text in format `f`; "\r\n", "\n" and
    // "\r" start new paragraphs, which take the format of the paragraph the
    // text goes into. Invalid UTF-8 becomes U+FFFD. Positions are clamped.
    void Replace(int32_t first, int32_t last, std::string_view utf8, const CharFormat& f);
    void Replace(int32_t first, int32_t last, std::u32string_view text, const CharFormat& f);
    // Appends one character (the reader's path); a break starts a paragraph
    // in format `p`, which the last paragraph takes as well.
    void Append(char32_t c, const CharFormat& f);
    void SetLastParagraph(const ParaFormat& p) { paras_.back() = Clamped(p); }
    void Clear();

    void SetFormat(int32_t first, int32_t last, const CharFormat& f);
    // Applies `change` to the format of every character in [first, last).
    template <typename Change>
    void ChangeFormat(int32_t first, int32_t last, Change change) {
        Clamp(first, last);
        for (int32_t i = first; i < last; ++i) {
            CharFormat f = formats_[index_[static_cast<size_t>(i)]];
            change(f);
            index_[static_cast<size_t>(i)] = Intern(Clamped(f));
        }
    }

    bool operator==(const Document& other) const;

    // Number of distinct character formats in use (the format table).
    size_t FormatCount() const { return formats_.size(); }

private:
    void Clamp(int32_t& first, int32_t& last) const;
    uint32_t Intern(const CharFormat& f);
    uint32_t InternSlow(const CharFormat& f);
    void Reindex();

    std::u32string text_;
    std::vector<uint32_t> index_;       // format of each character
    std::vector<CharFormat> formats_;  // [0] is the default format
    std::unordered_multimap<size_t, uint32_t> byHash_;
    uint32_t lastInterned_ = 0;
    std::vector<ParaFormat> paras_;
    std::vector<int32_t> starts_;      // first character of each paragraph
};

}  // namespace plat::richtext
