/*
 * Keeps rich text in two sets of parallel arrays: text_ and index_ run per character, paras_ and
 * starts_ per paragraph, with one more paragraph than there are breaks. A character refers to its
 * format by a slot number in formats_, which Intern finds through the hash map byHash_. Replace
 * splices the arrays and has Reindex rebuild starts_, while Append extends them at the end. An
 * edit to one array of a set must change its partner too, or positions stop lining up.
 */
#include "platform/richtext/document.h"

#include <algorithm>
#include <functional>

#include "platform/text/utf8.h"

namespace plat::richtext {

namespace {

int32_t Limit(int32_t v, int32_t lo, int32_t hi) { return std::clamp(v, lo, hi); }

// The hash only narrows the search: InternSlow still compares whole formats, so a collision costs
// time but never merges two formats.
size_t Hash(const CharFormat& f) {
    size_t h = std::hash<std::string>{}(f.face);
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001B3ull; };
    mix(static_cast<uint32_t>(f.height));
    mix(static_cast<uint64_t>(f.bold) | f.italic << 1 | f.underline << 2 | f.strike << 3 | f.autoColor << 4 |
        f.autoBack << 5);
    mix(f.color);
    mix(f.backColor);
    mix(static_cast<uint64_t>(f.charset) << 8 | f.pitchAndFamily);
    mix(static_cast<uint32_t>(f.offset));
    return h;
}

}  // namespace

// Brings a format to one canonical form, so that formats with the same effect compare equal and
// can share a slot.
CharFormat Clamped(CharFormat f) {
    f.height = Limit(f.height, 1, kMaxFontHeight);
    f.offset = Limit(f.offset, -kMaxDistance, kMaxDistance);
    // A face name holds no control characters or ';' (font tables end names
    // with it) and no spaces at its end; it fits a LOGFONT.
    if (std::any_of(f.face.begin(), f.face.end(), [](char c) { return (c >= 0 && c < 0x20) || c == ';'; }))
        std::erase_if(f.face, [](char c) { return (c >= 0 && c < 0x20) || c == ';'; });
    // The cut comes before the trimming below because it can leave a new space at the end.
    if (f.face.size() > kMaxFaceBytes) f.face.resize(Utf8CutPoint(f.face, kMaxFaceBytes));
    while (!f.face.empty() && f.face.back() == ' ') f.face.pop_back();
    // Automatic colours ignore the stored value, so it gets a fixed one; otherwise two such
    // formats would differ by an unused number.
    f.color = f.autoColor ? 0 : f.color & 0xFFFFFF;
    f.backColor = f.autoBack ? 0xFFFFFF : f.backColor & 0xFFFFFF;
    // Pitch in the low two bits, family (none, roman, swiss, modern, script,
    // decorative) in bits 4 to 6, as font tables can say them.
    const uint8_t family = f.pitchAndFamily & 0x70;
    // 0x22 stays as it is, while 0x72 has family 0x70, above 0x50, and becomes 0x02.
    f.pitchAndFamily = static_cast<uint8_t>((f.pitchAndFamily & 0x03) | (family <= 0x50 ? family : 0));
    return f;
}

ParaFormat Clamped(ParaFormat p) {
    // A number outside the enum falls back to Left.
    if (p.alignment != Align::Right && p.alignment != Align::Center) p.alignment = Align::Left;
    p.leftIndent = Limit(p.leftIndent, -kMaxDistance, kMaxDistance);
    p.firstIndent = Limit(p.firstIndent, -kMaxDistance, kMaxDistance);
    p.rightIndent = Limit(p.rightIndent, -kMaxDistance, kMaxDistance);
    p.spaceBefore = Limit(p.spaceBefore, 0, kMaxDistance);
    p.spaceAfter = Limit(p.spaceAfter, 0, kMaxDistance);
    if (p.lineSpacingRule > 5) p.lineSpacingRule = 0;
    p.lineSpacing = Limit(p.lineSpacing, 0, kMaxDistance);
    // One spacing, one form: 20ths of a line that are single, one and a half
    // or double lines take those rules; rules without a value drop it.
    if (p.lineSpacingRule == 5 && p.lineSpacing % 10 == 0 && p.lineSpacing >= 20 && p.lineSpacing <= 40)
        p.lineSpacingRule = static_cast<uint8_t>(p.lineSpacing / 10 - 2);
    // Rules 3 to 5 with a spacing of 0 fall back to single.
    if (p.lineSpacingRule <= 2 || p.lineSpacing == 0) {
        if (p.lineSpacingRule > 2) p.lineSpacingRule = 0;
        p.lineSpacing = 0;
    }
    return p;
}

Document::Document() { Clear(); }

void Document::Clear() {
    text_.clear();
    index_.clear();
    // The default format survives a clear; the table is empty only when the constructor calls,
    // which then takes the built-in values.
    const CharFormat def = formats_.empty() ? CharFormat{} : formats_[0];
    formats_.assign(1, def);
    byHash_.clear();
    byHash_.emplace(Hash(def), 0);
    paras_.assign(1, ParaFormat{});
    starts_.assign(1, 0);
}

void Document::SetDefaultFormat(const CharFormat& f) {
    // The default keeps slot 0; characters that used it keep their own copy.
    const CharFormat old = formats_[0];
    const CharFormat now = Clamped(f);
    if (now == old) return;
    formats_.push_back(old);
    byHash_.emplace(Hash(old), static_cast<uint32_t>(formats_.size() - 1));
    const uint32_t moved = static_cast<uint32_t>(formats_.size() - 1);
    for (auto& i : index_)
        if (i == 0) i = moved;
    // The map now lists the old format under two slots. The entry for slot 0 has to go, since that
    // slot is about to hold another format with its own hash.
    auto range = byHash_.equal_range(Hash(old));
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == 0) {
            byHash_.erase(it);
            break;
        }
    formats_[0] = now;
    // The new default may already have a later slot, and the table then holds it twice, so equal
    // formats do not imply equal slot numbers.
    byHash_.emplace(Hash(now), 0);
}

// The remembered slot is checked for range and by value because Clear and SetDefaultFormat change
// the table without resetting it.
uint32_t Document::Intern(const CharFormat& f) {
    // Runs of one format are the common case: the last format found answers first.
    if (lastInterned_ < formats_.size() && formats_[lastInterned_] == f) return lastInterned_;
    lastInterned_ = InternSlow(f);
    return lastInterned_;
}

// Appends the format when no slot with the same hash matches it. Slots stay until Clear, even when
// no character uses them any more.
uint32_t Document::InternSlow(const CharFormat& f) {
    const size_t h = Hash(f);
    auto range = byHash_.equal_range(h);
    for (auto it = range.first; it != range.second; ++it)
        if (formats_[it->second] == f) return it->second;
    formats_.push_back(f);
    const auto i = static_cast<uint32_t>(formats_.size() - 1);
    byHash_.emplace(h, i);
    return i;
}

std::string Document::Text(int32_t first, int32_t last) const {
    // A negative end means the end of the document.
    if (last < 0) last = Length();
    Clamp(first, last);
    std::string out;
    out.reserve(static_cast<size_t>(last - first));
    for (int32_t i = first; i < last; ++i) AppendUtf8(out, text_[static_cast<size_t>(i)]);
    return out;
}

// A position at or past the end gives the last character's format. The reference points into
// formats_, so it must not be kept across a call that may add a format.
const CharFormat& Document::FormatAt(int32_t pos) const {
    if (text_.empty()) return formats_[0];
    pos = std::clamp(pos, 0, Length() - 1);
    return formats_[index_[static_cast<size_t>(pos)]];
}

int32_t Document::ParagraphOf(int32_t pos) const {
    // Finds the first start beyond pos and steps back one. For "ab\rcd" the starts are 0 and 3, so
    // position 2, the break, gives paragraph 0 and position 3 gives paragraph 1.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
    return static_cast<int32_t>(it - starts_.begin()) - 1;
}

int32_t Document::ParagraphEnd(int32_t para) const {
    const auto next = static_cast<size_t>(para) + 1;
    return next < starts_.size() ? starts_[next] - 1 : Length();
}

void Document::Clamp(int32_t& first, int32_t& last) const {
    first = std::clamp(first, 0, Length());
    // The end is held at or above the start, so a reversed range becomes an empty one at first.
    last = std::clamp(last, first, Length());
}

void Document::Reindex() {
    starts_.assign(1, 0);
    for (size_t i = 0; i < text_.size(); ++i)
        if (text_[i] == kParagraphBreak) starts_.push_back(static_cast<int32_t>(i + 1));
}

void Document::Replace(int32_t first, int32_t last, std::string_view utf8, const CharFormat& f) {
    std::u32string text;
    text.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t c = 0;
        pos += DecodeUtf8Char(utf8, pos, c);
        if (c == U'\r' && pos < utf8.size() && utf8[pos] == '\n') continue;  // "\r\n" is one break
        text.push_back(c == U'\n' ? kParagraphBreak : c);
    }
    Replace(first, last, std::u32string_view(text), f);
}

void Document::Replace(int32_t first, int32_t last, std::u32string_view text, const CharFormat& f) {
    Clamp(first, last);
    // Both numbers must be taken before text_ changes, while starts_ still describes it.
    const int32_t firstPara = ParagraphOf(first);
    const int32_t lastPara = ParagraphOf(last);
    // The paragraphs the range covers merge into the first; the inserted
    // breaks split it again, every piece keeping its format.
    const ParaFormat kept = paras_[static_cast<size_t>(firstPara)];
    const uint32_t fi = Intern(Clamped(f));
    // The copy also lets the argument be a view of this document's own characters, which the
    // replacement below would change.
    std::u32string clean(text);
    for (auto& c : clean)
        if (c == U'\n') c = kParagraphBreak;
    const auto added = static_cast<size_t>(std::count(clean.begin(), clean.end(), kParagraphBreak));
    text_.replace(static_cast<size_t>(first), static_cast<size_t>(last - first), clean);
    index_.erase(index_.begin() + first, index_.begin() + last);
    index_.insert(index_.begin() + first, clean.size(), fi);
    // With "ab\rcd", replacing [1, 4) by "x\ry\rz" removes paragraphs 0 and 1 and inserts 2 + 1 =
    // 3, which keeps one format per paragraph.
    paras_.erase(paras_.begin() + firstPara, paras_.begin() + lastPara + 1);
    paras_.insert(paras_.begin() + firstPara, added + 1, kept);
    Reindex();
}

// Works at the end only, so starts_ can grow without a full Reindex. The format is stored as
// given, without Clamped.
void Document::Append(char32_t c, const CharFormat& f) {
    text_.push_back(c);
    index_.push_back(Intern(f));
    if (c == kParagraphBreak) {
        paras_.push_back(paras_.back());
        // The length already counts the break, so this is the position just after it.
        starts_.push_back(Length());
    }
}

void Document::SetFormat(int32_t first, int32_t last, const CharFormat& f) {
    Clamp(first, last);
    const uint32_t fi = Intern(Clamped(f));
    std::fill(index_.begin() + first, index_.begin() + last, fi);
}

// The same format can sit in different slots of the two tables, so formats are compared by value.
// The default formats take no part.
bool Document::operator==(const Document& other) const {
    if (text_ != other.text_ || paras_ != other.paras_) return false;
    for (size_t i = 0; i < text_.size(); ++i)
        if (!(formats_[index_[i]] == other.formats_[other.index_[i]])) return false;
    return true;
}

}  // namespace plat::richtext
