/*
 * Reads RTF into a Document and writes a Document range back as RTF. Reading walks the input once:
 * braces push and pop a State, control words change the top State, and characters go to the text,
 * the font table, the colour table or nowhere, as its destination says. 8-bit text gathers as raw
 * bytes until Flush decodes it in the code page of the current font, so the font table must come
 * before the text that uses it. Writing takes two passes over the range, one to number fonts and
 * colours and one to emit paragraphs and runs that refer to those numbers.
 */
#include "platform/richtext/rtf.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "platform/text/cp1252.h"
#include "platform/text/utf8.h"

namespace plat::richtext {

namespace {

// ---- code pages ----------------------------------------------------------

int CodePageOfCharset(int charset) {
    // Font charset numbers map to Windows code pages, for example 204 to 1251. Charset 0 falls to
    // the default branch, and callers then use the "\ansicpg" value.
    switch (charset) {
        case 128: return 932;
        case 129: return 949;
        case 134: return 936;
        case 136: return 950;
        case 161: return 1253;
        case 162: return 1254;
        case 163: return 1258;
        case 177: return 1255;
        case 178: return 1256;
        case 186: return 1257;
        case 204: return 1251;
        case 222: return 874;
        case 238: return 1250;
        default: return 0;  // the document's code page
    }
}

// Converters from code pages to UTF-8, opened once per reading.
class Converters {
public:
    Converters() = default;
    // A copy would hold the same iconv descriptors, and both destructors would close them.
    Converters(const Converters&) = delete;
    Converters& operator=(const Converters&) = delete;
    ~Converters() {
        for (auto& [cp, cd] : open_)
            if (cd != kNone) iconv_close(cd);
    }
    // None for CP1252 and for code pages the system cannot convert.
    iconv_t Get(int cp) {
        // Bytes in 1252 take the built-in conversion in DecodeBytes, so no descriptor is opened
        // for them.
        if (cp == 1252 || cp <= 0) return kNone;
        auto it = open_.find(cp);
        if (it != open_.end()) return it->second;
        // A document may name a new code page with each "\ansicpg", so the number of open
        // descriptors is capped. Past the cap DecodeBytes falls back to CP1252.
        if (open_.size() >= 64) return kNone;
        const std::string name = "CP" + std::to_string(cp);
        // A failed open is stored too, as kNone, so an unsupported code page is tried once and not
        // again for each piece of text.
        return open_[cp] = iconv_open("UTF-8", name.c_str());
    }
    // The value iconv_open returns on failure, which lets a failed open and a refused one look the
    // same to callers.
    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

private:
    std::map<int, iconv_t> open_;
};

// Bytes of code page `cp` as code points; a byte the code page cannot
// decode becomes U+FFFD.
void DecodeBytes(Converters& converters, int cp, const std::string& bytes, std::u32string& out) {
    if (bytes.empty()) return;
    std::string utf8;
    {
        iconv_t cd = converters.Get(cp);
        if (cd == Converters::kNone) {
            utf8 = Cp1252ToUtf8(bytes);
        } else {
            // The descriptor is shared between calls, so shift state left by an earlier piece of
            // text is cleared first.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            std::string in = bytes;
            char* src = in.data();
            size_t left = in.size();
            std::string buf(in.size() * 4 + 8, '\0');
            while (left > 0) {
                char* dst = buf.data();
                size_t room = buf.size();
                const size_t r = iconv(cd, &src, &left, &dst, &room);
                // Output is kept before the result is checked, because iconv may have converted
                // part of the input before it stopped.
                utf8.append(buf.data(), static_cast<size_t>(dst - buf.data()));
                if (r == static_cast<size_t>(-1)) {
                    // The buffer was full but src and left have moved on, so the loop goes on with
                    // an empty buffer.
                    if (errno == E2BIG) continue;
                    utf8 += "\xEF\xBF\xBD";  // undecodable or cut-off byte
                    // Stepping over exactly one byte guarantees progress and lets decoding pick up
                    // at the next byte. A lead byte at the end of the input gives one U+FFFD this
                    // way.
                    ++src;
                    --left;
                    iconv(cd, nullptr, nullptr, nullptr, nullptr);
                }
            }
        }
    }
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t c = 0;
        pos += DecodeUtf8Char(utf8, pos, c);
        out.push_back(c);
    }
}

// ---- reader ----------------------------------------------------------------

inline constexpr char32_t kLineBreakChar = 0x0B;

// Where the characters of a group go. Nested groups inherit it, so a group inside a skipped one is
// skipped as well.
enum class Dest : uint8_t { Text, FontTable, ColorTable, Skip };

struct FontEntry {
    std::string name;  // bytes in the entry's code page
    uint8_t charset = 0;
    uint8_t pitchAndFamily = 0;
};

// The set flag tells black from automatic: "\red0\green0\blue0;" is set with zeros, while a bare
// ";" is not set.
struct ColorEntry {
    bool set = false;  // an empty entry is the automatic colour
    int r = 0, g = 0, b = 0;
};

// The formatting scope of one brace group. An opening brace copies the enclosing State and a
// closing brace drops the copy, which is how formats end with their group. sl and slMult keep the
// raw "\sl" and "\slmult" values, since the line spacing depends on both.
struct State {
    Dest dest = Dest::Text;
    CharFormat cf;
    ParaFormat pf;
    int font = -1;  // number of the current font, -1 none
    int uc = 1;     // characters that stand in for a "\uN"
    int32_t sl = 0;
    bool slMult = false;
};

// Words that turn their group into Dest::Skip, even without a "\*" before them. Their contents,
// such as footnote text or picture data, would otherwise end up in the document's text.
const char* const kSkipped[] = {
    "stylesheet", "info",       "pict",           "header",     "footer",     "headerl",  "headerr",
    "headerf",    "footerl",    "footerr",        "footerf",    "footnote",   "object",   "themedata",
    "colorschememapping",       "latentstyles",   "listtable",  "listoverridetable",      "rsidtbl",
    "xmlnstbl",   "mmathPr",    "generator",      "fldinst",    "datastore",  "filetbl",  "revtbl",
    "bkmkstart",  "bkmkend", "pntext", "pntxta", "pntxtb", "listtext",    "nonshppict",     "shp",        "pgdsctbl",   "template", "userprops"};

bool IsSkipped(std::string_view word) {
    for (const char* s : kSkipped)
        if (word == s) return true;
    return false;
}

// Works out the line spacing again from both raw values, so "\sl" and "\slmult" may come in either
// order. Multiples are in 240ths of a line in RTF and in twentieths here: "\sl360\slmult1" gives
// rule 5 with 360 / 12 = 30, one and a half lines. Without the multiple flag a positive value is a
// minimum (rule 3) and a negative one an exact height (rule 4). Zero, or a negative multiple,
// leaves the default rule 0.
void LineSpacingOf(State& s) {
    ParaFormat& p = s.pf;
    p.lineSpacing = 0;
    p.lineSpacingRule = 0;
    if (s.sl == 0) return;
    if (s.slMult) {
        if (s.sl > 0) {
            p.lineSpacingRule = 5;
            p.lineSpacing = std::max<int32_t>(1, s.sl / 12);
        }
    } else {
        p.lineSpacingRule = s.sl > 0 ? 3 : 4;
        // INT32_MIN has no positive counterpart, so negating it would overflow.
        p.lineSpacing = s.sl > 0 ? s.sl : (s.sl == INT32_MIN ? INT32_MAX : -s.sl);
    }
    p = Clamped(p);
}

// Reads one RTF text into its own Document, handed over at the end of Run. It is meant for a
// single Run, because the tables, stack and flags are not reset.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}

    // Input that does not start with "{\rtf" after blanks returns with ok unset and leaves out
    // untouched. Past that point ok stays true, and broken nesting or a cut-off end is reported
    // through damaged while the text read so far is kept.
    RtfReadResult Run(Document& out) {
        RtfReadResult result;
        size_t start = 0;
        while (start < in_.size() && (in_[start] == ' ' || in_[start] == '\r' || in_[start] == '\n' ||
                                      in_[start] == '\t'))
            ++start;
        if (in_.substr(start, 5) != "{\\rtf") return result;
        result.ok = true;
        doc_.Clear();
        pos_ = start;
        Parse();
        Flush();
        // Nothing appends a break after the last "\par", so its paragraph format is set here. Text
        // that follows the last "\par" uses the format noted with its last character, since the
        // group that held it is gone from the stack by now.
        if (pendingBreak_) doc_.SetLastParagraph(pendingPf_);
        else if (touched_) doc_.SetLastParagraph(lastTextPf_);
        result.damaged = damaged_ || !stack_.empty() || extraDepth_ > 0;
        out = std::move(doc_);
        return result;
    }

private:
    State& Top() { return stack_.back(); }

    // Splits the input into braces, control words and plain characters until the outermost group
    // closes. Anything after that closing brace is ignored.
    void Parse() {
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                Flush();
                // While extraDepth_ is above zero no State is pushed, and closing braces count it
                // down before the stack is touched again. That keeps the braces matched and the
                // stack bounded for deeply nested input.
                if (extraDepth_ > 0 || static_cast<int>(stack_.size()) >= kMaxRtfDepth) {
                    ++extraDepth_;  // too deep: read the group's braces only
                    damaged_ = true;
                    continue;
                }
                State s = stack_.empty() ? State{} : Top();
                if (stack_.empty()) s.cf.height = 240;  // 12 points unless said
                stack_.push_back(std::move(s));
                ignorableNext_ = false;
            } else if (c == '}') {
                ++pos_;
                // Pending bytes must be decoded before the group is popped, while its font and
                // destination are still on top. The opening brace flushes for the same reason.
                Flush();
                if (extraDepth_ > 0) {
                    --extraDepth_;
                    continue;
                }
                if (stack_.empty()) {
                    damaged_ = true;  // more closing than opening braces
                    return;
                }
                EndGroup();
                if (stack_.empty()) return;  // the document's group ends
            } else if (c == '\\') {
                // Called for too-deep groups as well, so that an escaped "\{" or "\}" is not
                // counted as a brace.
                ControlWord();
            } else {
                ++pos_;
                if (extraDepth_ > 0 || stack_.empty()) continue;
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t') continue;  // line ends and the like
                if (skipChars_ > 0) {
                    --skipChars_;
                    continue;
                }
                if (static_cast<unsigned char>(c) >= 0x80) {
                    bytes_.push_back(c);  // 8-bit text in the code page
                    continue;
                }
                Flush();
                Char(static_cast<unsigned char>(c));
            }
        }
        damaged_ = true;  // the input ended inside the document's group
    }

    void EndGroup() {
        State& s = Top();
        // The last font entry may lack its ";", so a name still pending is committed when the
        // group closes.
        if (s.dest == Dest::FontTable && !fontName_.empty()) CommitFont();
        stack_.pop_back();
        skipChars_ = 0;
    }

    // The code page "\'hh" bytes of the current font are read in.
    int CodePage() {
        if (!stack_.empty() && Top().font >= 0) {
            auto it = fonts_.find(Top().font);
            if (it != fonts_.end()) {
                if (int cp = CodePageOfCharset(it->second.charset); cp != 0) return cp;
            }
        }
        return codePage_;
    }

    // Decodes the gathered bytes in one go, so that a two-byte character written as two "\'hh"
    // escapes is seen whole. Inside the font table the code page comes from the entry being read,
    // elsewhere from the current font. The decoded characters then go through Char like any
    // others.
    void Flush() {
        if (bytes_.empty()) return;
        std::u32string chars;
        const int cp = stack_.empty() ? codePage_ : (Top().dest == Dest::FontTable ? fontCodePage_ : CodePage());
        DecodeBytes(converters_, cp, bytes_, chars);
        bytes_.clear();
        for (char32_t ch : chars) Char(ch);
    }

    // Routes one decoded character by the destination of the current group. In the two tables ";"
    // ends an entry.
    void Char(char32_t c) {
        if (stack_.empty()) return;
        State& s = Top();
        switch (s.dest) {
            case Dest::Text: Emit(c); break;
            case Dest::FontTable:
                if (c == U';') CommitFont();
                else if (fontName_.size() < 4 * kMaxFaceBytes) AppendUtf8(fontName_, c);
                break;
            case Dest::ColorTable:
                if (c == U';') {
                    // Entries are numbered by position, so the bare ";" that usually opens the
                    // table becomes entry 0, the automatic colour. Entries beyond the limit are
                    // dropped.
                    if (colors_.size() < kMaxRtfTableEntries) colors_.push_back(color_);
                    color_ = ColorEntry{};
                }
                break;
            case Dest::Skip: break;
        }
    }

    void Emit(char32_t c) {
        if (highSurrogate_ != 0) {
            const char32_t high = highSurrogate_;
            // Cleared before the nested Emit below, which would otherwise find the same half again
            // and recurse without end.
            highSurrogate_ = 0;
            if (c >= 0xDC00 && c <= 0xDFFF) {
                c = 0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00);
            } else {
                Emit(0xFFFD);
            }
        }
        if (c >= 0xD800 && c <= 0xDBFF) {
            highSurrogate_ = c;
            return;
        }
        if (c >= 0xDC00 && c <= 0xDFFF) c = 0xFFFD;
        if (c < 0x20 && c != U'\t' && c != kLineBreakChar) return;  // not text
        // A held-back paragraph break goes in now that text is known to follow it. The finished
        // paragraph gets its format first, while it is still the last one.
        if (pendingBreak_) {
            pendingBreak_ = false;
            doc_.SetLastParagraph(pendingPf_);
            doc_.Append(kParagraphBreak, pendingCf_);
        }
        // Text may start without any "\f" word, so the default font is applied at the first
        // character, when the font table has been read.
        if (Top().font < 0 && !fonts_.empty()) ApplyFont(Top(), defaultFont_);
        touched_ = true;
        lastTextPf_ = Top().pf;
        doc_.Append(c, Top().cf);
    }

    // Notes a paragraph end with the formats in force at the "\par". A break already held back is
    // written out first, so "a\par\par" yields "a", one break and an empty last paragraph.
    void Paragraph() {
        if (Top().dest != Dest::Text) return;
        if (pendingBreak_) {
            doc_.SetLastParagraph(pendingPf_);
            doc_.Append(kParagraphBreak, pendingCf_);
        }
        // Held back: the last "\par" of a document is its own end.
        pendingBreak_ = true;
        pendingPf_ = Top().pf;
        pendingCf_ = Top().cf;
        touched_ = false;
    }

    // Stores the entry being read and resets the fields for the next one. An entry without an
    // "\fN" number, or one past the table limit, is dropped. A number given twice keeps the later
    // entry.
    void CommitFont() {
        if (fontNumber_ >= 0 && fonts_.size() < kMaxRtfTableEntries) {
            FontEntry& f = fonts_[fontNumber_];
            f = font_;
            std::string name = fontName_;
            while (!name.empty() && name.back() == ' ') name.pop_back();
            f.name = name;
        }
        fontName_.clear();
        font_ = FontEntry{};
        fontNumber_ = -1;
    }

    // An unknown font number falls back to the default font. If that is missing too, the State
    // keeps its font and face.
    void ApplyFont(State& s, int number) {
        auto it = fonts_.find(number);
        if (it == fonts_.end()) it = fonts_.find(defaultFont_);
        if (it == fonts_.end()) return;
        s.font = it->first;
        s.cf.face = it->second.name;
        s.cf.charset = it->second.charset;
        s.cf.pitchAndFamily = it->second.pitchAndFamily;
        s.cf = Clamped(s.cf);
    }

    // An index outside the table, or one of an unset entry such as 0, selects the automatic
    // colour.
    void ApplyColor(State& s, int index, bool back) {
        const bool known = index >= 0 && static_cast<size_t>(index) < colors_.size() && colors_[index].set;
        if (back) {
            s.cf.autoBack = !known;
            if (known) s.cf.backColor = RGB(colors_[index].r, colors_[index].g, colors_[index].b);
        } else {
            s.cf.autoColor = !known;
            if (known) s.cf.color = RGB(colors_[index].r, colors_[index].g, colors_[index].b);
        }
        s.cf = Clamped(s.cf);
    }

    // Resets the character format to 12 points in the default font. Paragraph format is left
    // alone.
    void PlainFormat(State& s) {
        s.cf = CharFormat{};
        s.cf.height = 240;
        s.font = -1;
        ApplyFont(s, defaultFont_);
    }

    // A control word or symbol at pos_ (a backslash).
    void ControlWord() {
        ++pos_;
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            Symbol(c);
            return;
        }
        const size_t wordStart = pos_;
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_]))) ++pos_;
        // Only the kept part of a word is limited to 32 characters; pos_ has already passed the
        // whole word, so its tail is not taken for text.
        std::string_view word = in_.substr(wordStart, std::min<size_t>(pos_ - wordStart, 32));
        bool hasParam = false;
        bool negative = false;
        int64_t value = 0;
        if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() &&
            std::isdigit(static_cast<unsigned char>(in_[pos_ + 1]))) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
            hasParam = true;
            if (value < 0x80000000ll) value = value * 10 + (in_[pos_] - '0');  // huge numbers saturate
            ++pos_;
        }
        // One space after a control word belongs to the word. A second space is text.
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        // The digits are held to the int32 maximum before the sign is applied, so the negation
        // cannot overflow and INT32_MIN does not occur here.
        value = std::min<int64_t>(value, 0x7FFFFFFF);
        const auto n = static_cast<int32_t>(negative ? -value : value);
        if (extraDepth_ > 0 || stack_.empty()) return;
        if (word != "u" && skipChars_ > 0) {
            // A control word stands in for a "\uN" as one character.
            --skipChars_;
            return;
        }
        if (word != "u") Flush();
        Word(word, hasParam, n);
    }

    void Symbol(char c) {
        if (extraDepth_ > 0 || stack_.empty()) return;
        if (c == '\'') {
            int v = 0;
            int digits = 0;
            while (digits < 2 && pos_ < in_.size() && std::isxdigit(static_cast<unsigned char>(in_[pos_]))) {
                const char h = in_[pos_++];
                v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
                ++digits;
            }
            if (digits == 0) return;
            if (skipChars_ > 0) {
                --skipChars_;
                return;
            }
            // Kept as a raw byte, not a character, because its meaning depends on the code page
            // and perhaps on the byte after it.
            bytes_.push_back(static_cast<char>(v));
            return;
        }
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        Flush();
        switch (c) {
            case '\\':
            case '{':
            case '}': Char(static_cast<unsigned char>(c)); break;
            case '~': Char(0xA0); break;
            case '_': Char(0x2011); break;
            case '*': ignorableNext_ = true; break;
            // A backslash before a line end means "\par". With CR LF the CR is taken here and the
            // LF is dropped later as a plain control character, so one paragraph end results.
            case '\r':
            case '\n': Paragraph(); break;
            default: break;  // "\-" optional hyphen, "\|", "\:" and the like
        }
    }

    void Word(std::string_view w, bool hasParam, int32_t n) {
        State& s = Top();
        const bool ignorable = ignorableNext_;
        // The "\*" mark covers just the next word, so it is cleared whatever that word turns out
        // to be.
        ignorableNext_ = false;
        // Destinations.
        if (w == "bin") {
            // Binary data: its bytes are not RTF.
            if (hasParam && n > 0) pos_ += std::min<size_t>(static_cast<size_t>(n), in_.size() - pos_);
            return;
        }
        if (w == "fonttbl") {
            s.dest = Dest::FontTable;
            return;
        }
        if (w == "colortbl") {
            s.dest = Dest::ColorTable;
            return;
        }
        if (IsSkipped(w)) {
            s.dest = Dest::Skip;
            return;
        }
        if (w == "u") {
            Unicode(n);
            return;
        }
        if (w == "uc") {
            s.uc = std::clamp(n, 0, 16);
            return;
        }
        if (s.dest == Dest::FontTable) {
            FontWord(w, hasParam, n);
            // The inner group's text would otherwise be added to the font name. Because its
            // destination is now Skip, closing it does not commit the entry early either.
            if (ignorable) s.dest = Dest::Skip;  // "\*\panose" and the like inside an entry
            return;
        }
        if (s.dest == Dest::ColorTable) {
            // One component is enough to mark the entry as set; components left out stay 0.
            const int v = std::clamp(n, 0, 255);
            if (w == "red") color_.r = v, color_.set = true;
            else if (w == "green") color_.g = v, color_.set = true;
            else if (w == "blue") color_.b = v, color_.set = true;
            return;
        }
        // A word marked "\*" that is not known here hides its whole group, as RTF asks of readers.
        if (ignorable && s.dest == Dest::Text && !Known(w)) {
            s.dest = Dest::Skip;
            return;
        }
        if (s.dest == Dest::Skip) return;
        // Toggle words switch on without a number: "\b" and "\b1" set bold, "\b0" clears it.
        const bool on = !hasParam || n != 0;
        CharFormat& cf = s.cf;
        ParaFormat& pf = s.pf;
        if (w == "ansicpg") codePage_ = n > 0 ? n : 1252;
        else if (w == "deff") defaultFont_ = n;
        else if (w == "par") Paragraph();
        else if (w == "line") Char(0x0B);
        else if (w == "tab") Char(U'\t');
        else if (w == "emdash") Char(0x2014);
        else if (w == "endash") Char(0x2013);
        else if (w == "bullet") Char(0x2022);
        else if (w == "lquote") Char(0x2018);
        else if (w == "rquote") Char(0x2019);
        else if (w == "ldblquote") Char(0x201C);
        else if (w == "rdblquote") Char(0x201D);
        else if (w == "plain") PlainFormat(s);
        else if (w == "f") ApplyFont(s, n);
        else if (w == "fs") cf.height = std::clamp(n <= 0 ? 24 : n, 1, kMaxFontHeight / 10) * 10;
        else if (w == "b") cf.bold = on;
        else if (w == "i") cf.italic = on;
        else if (w == "ul") cf.underline = on;
        else if (w == "ulnone") cf.underline = false;
        else if (w == "strike") cf.strike = on;
        else if (w == "cf") ApplyColor(s, n, false);
        else if (w == "highlight" || w == "cb") ApplyColor(s, n, true);
        else if (w == "up") cf.offset = std::clamp((hasParam ? n : 6), 0, kMaxDistance / 10) * 10;
        else if (w == "dn") cf.offset = -std::clamp((hasParam ? n : 6), 0, kMaxDistance / 10) * 10;
        else if (w == "pard") {
            pf = ParaFormat{};
            // The raw values must go as well, or a later "\slmult" would bring back the line
            // spacing of an earlier paragraph.
            s.sl = 0;
            s.slMult = false;
        } else if (w == "ql" || w == "qj") pf.alignment = Align::Left;
        else if (w == "qc") pf.alignment = Align::Center;
        else if (w == "qr") pf.alignment = Align::Right;
        else if (w == "li") pf.leftIndent = std::clamp(n, -kMaxDistance, kMaxDistance);
        else if (w == "ri") pf.rightIndent = std::clamp(n, -kMaxDistance, kMaxDistance);
        else if (w == "fi") pf.firstIndent = std::clamp(n, -kMaxDistance, kMaxDistance);
        else if (w == "sb") pf.spaceBefore = std::clamp(n, 0, kMaxDistance);
        else if (w == "sa") pf.spaceAfter = std::clamp(n, 0, kMaxDistance);
        else if (w == "sl") {
            s.sl = n;
            LineSpacingOf(s);
        } else if (w == "slmult") {
            s.slMult = on;
            LineSpacingOf(s);
        }
    }

    static bool Known(std::string_view w) { return w == "ul" || w == "ulnone"; }

    // Collects the properties of the font entry being read. The pitch sits in the low bits of
    // pitchAndFamily and the family in the high four, and each word keeps the other's bits:
    // "\froman\fprq2" gives 0x10 | 2 = 0x12 in either order.
    void FontWord(std::string_view w, bool hasParam, int32_t n) {
        if (w == "f") {
            // A new number while a name is pending means the previous entry had no ";".
            if (!fontName_.empty()) CommitFont();
            fontNumber_ = hasParam ? n : -1;
        } else if (w == "fcharset") {
            font_.charset = static_cast<uint8_t>(std::clamp(n, 0, 255));
            // Set as soon as the charset is known, because the bytes of the font's name follow in
            // the same entry.
            const int cp = CodePageOfCharset(font_.charset);
            fontCodePage_ = cp != 0 ? cp : codePage_;
        } else if (w == "fprq") {
            font_.pitchAndFamily = static_cast<uint8_t>((font_.pitchAndFamily & 0xF0) | std::clamp(n, 0, 3));
        } else {
            static const char* const kFamilies[] = {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor"};
            for (int i = 0; i < 6; ++i)
                if (w == kFamilies[i])
                    font_.pitchAndFamily = static_cast<uint8_t>((font_.pitchAndFamily & 0x0F) | (i << 4));
        }
    }

    void Unicode(int32_t n) {
        char32_t c = static_cast<char32_t>(n < 0 ? n + 65536 : n);
        if (n < -32768 || n > 0x10FFFF) c = 0xFFFD;
        Char(c);
        skipChars_ = Top().uc;
    }

    std::string_view in_;
    size_t pos_ = 0;
    Converters converters_;
    Document doc_;
    std::vector<State> stack_;
    int extraDepth_ = 0;
    bool damaged_ = false;
    bool ignorableNext_ = false;
    int skipChars_ = 0;
    std::string bytes_;
    int codePage_ = 1252;
    int fontCodePage_ = 1252;
    int defaultFont_ = 0;
    std::map<int, FontEntry> fonts_;
    FontEntry font_;
    std::string fontName_;
    int fontNumber_ = -1;
    std::vector<ColorEntry> colors_;
    ColorEntry color_;
    char32_t highSurrogate_ = 0;
    bool pendingBreak_ = false;
    bool touched_ = false;
    ParaFormat pendingPf_;
    ParaFormat lastTextPf_;
    CharFormat pendingCf_;
};

// ---- writer ------------------------------------------------------------------

struct FontKey {
    std::string face;
    uint8_t charset;
    uint8_t pitchAndFamily;
    bool operator<(const FontKey& o) const {
        return std::tie(face, charset, pitchAndFamily) < std::tie(o.face, o.charset, o.pitchAndFamily);
    }
};

void AppendText(std::string& out, char32_t c) {
    if (c == U'\\' || c == U'{' || c == U'}') {
        out += '\\';
        out += static_cast<char>(c);
    } else if (c == U'\t') {
        out += "\\tab ";
    } else if (c == 0x0B) {
        out += "\\line ";
    } else if (c >= 0x20 && c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x20) {
        // Other control characters are not text.
    } else {
        auto unit = [&out](uint32_t u) {
            out += "\\u";
            out += std::to_string(static_cast<int16_t>(static_cast<uint16_t>(u)));
            out += '?';
        };
        if (c >= 0x10000) {
            const uint32_t v = c - 0x10000;
            unit(0xD800 + (v >> 10));
            unit(0xDC00 + (v & 0x3FF));
        } else {
            unit(c);
        }
    }
}

void AppendFace(std::string& out, const std::string& face) {
    for (size_t pos = 0; pos < face.size();) {
        char32_t c = 0;
        pos += DecodeUtf8Char(face, pos, c);
        // A semicolon ends a font entry, so it is left out of the name.
        if (c == U';') continue;
        AppendText(out, c);
    }
}

}  // namespace

// Replaces the characters from first up to last with the RTF's content; a negative last means the
// end of the document. The RTF is read into a separate Document first, so input that is not RTF
// leaves doc unchanged, while damaged input is still inserted as far as it was read.
RtfReadResult ReadRtf(std::string_view rtf, Document& doc, int32_t first, int32_t last) {
    Document part;
    part.SetDefaultFormat(doc.DefaultFormat());
    const RtfReadResult r = Reader(rtf).Run(part);
    if (!r.ok) return r;
    if (last < 0) last = doc.Length();
    first = std::clamp(first, 0, doc.Length());
    last = std::clamp(last, first, doc.Length());
    if (first == 0 && last == doc.Length()) {
        // The moved-in document brings its own default format, so the caller's is saved and put
        // back.
        const CharFormat def = doc.DefaultFormat();
        doc = std::move(part);
        doc.SetDefaultFormat(def);
        return r;
    }
    // Paragraph number of the insertion point, taken before the text changes.
    const int32_t para = doc.ParagraphOf(first);
    doc.Replace(first, last, part.Chars(), part.DefaultFormat());
    for (int32_t i = 0; i < part.Length(); ++i) doc.SetFormat(first + i, first + i + 1, part.FormatAt(i));
    // The last paragraph of the part has no break of its own and joins the text after the
    // insertion, so its format is not applied. Pasting "a", a break and "b" sets one paragraph.
    for (int32_t p = 0; p + 1 < part.ParagraphCount(); ++p) doc.SetParagraph(para + p, part.Paragraph(p));
    return r;
}

// Writes the characters from first up to last; a negative or too large last means the end of the
// document, and first is held within the range.
std::string WriteRtf(const Document& doc, int32_t first, int32_t last) {
    if (last < 0 || last > doc.Length()) last = doc.Length();
    first = std::clamp(first, 0, last);
    // Tables of the fonts and colours in use.
    std::map<FontKey, int> fonts;
    std::map<COLORREF, int> colors;
    auto note = [&](const CharFormat& f) {
        fonts.emplace(FontKey{f.face, f.charset, f.pitchAndFamily}, 0);
        if (!f.autoColor) colors.emplace(f.color, 0);
        if (!f.autoBack) colors.emplace(f.backColor, 0);
    };
    // Noted even if no character uses it, because "\deff0" refers to it and an empty range is
    // written in it.
    note(doc.DefaultFormat());
    for (int32_t i = first; i < last; ++i) note(doc.FormatAt(i));
    // The default font is number 0.
    const CharFormat& def = doc.DefaultFormat();
    // Numbers are handed out in map order, so the same formats give the same numbers on each
    // writing.
    int next = 1;
    for (auto& [key, number] : fonts)
        number = (key.face == def.face && key.charset == def.charset && key.pitchAndFamily == def.pitchAndFamily)
                     ? 0
                     : next++;
    // Colours count from 1, as entry 0 is the empty automatic one written as the leading ";" of
    // the table.
    next = 1;
    for (auto& [color, number] : colors) number = next++;

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    std::vector<std::pair<int, const FontKey*>> ordered;
    for (auto& [key, number] : fonts) ordered.emplace_back(number, &key);
    // Sorting by number puts the default font, number 0, at the head of the table.
    std::sort(ordered.begin(), ordered.end());
    static const char* const kFamilies[] = {"nil", "roman", "swiss", "modern", "script", "decor"};
    for (auto& [number, key] : ordered) {
        out += "{\\f" + std::to_string(number) + "\\f" + kFamilies[(key->pitchAndFamily >> 4) & 7];
        if (key->pitchAndFamily & 3) out += "\\fprq" + std::to_string(key->pitchAndFamily & 3);
        out += "\\fcharset" + std::to_string(key->charset) + ' ';
        AppendFace(out, key->face);
        out += ";}";
    }
    out += "}\r\n{\\colortbl ;";
    for (auto& [color, number] : colors)
        out += "\\red" + std::to_string(color & 0xFF) + "\\green" + std::to_string((color >> 8) & 0xFF) + "\\blue" +
               std::to_string((color >> 16) & 0xFF) + ';';
    out += "}\r\n";

    const CharFormat* current = nullptr;
    int32_t para = doc.ParagraphOf(first);
    bool paraOpen = false;
    // Starts a paragraph from "\pard", so values left at zero can be omitted instead of being
    // reset one by one.
    auto paragraphHead = [&](const ParaFormat& p) {
        out += "\\pard";
        out += p.alignment == Align::Center ? "\\qc" : p.alignment == Align::Right ? "\\qr" : "\\ql";
        if (p.leftIndent) out += "\\li" + std::to_string(p.leftIndent);
        if (p.rightIndent) out += "\\ri" + std::to_string(p.rightIndent);
        if (p.firstIndent) out += "\\fi" + std::to_string(p.firstIndent);
        if (p.spaceBefore) out += "\\sb" + std::to_string(p.spaceBefore);
        if (p.spaceAfter) out += "\\sa" + std::to_string(p.spaceAfter);
        int32_t sl = 0;
        bool mult = false;
        // The reverse of LineSpacingOf. Rule 5 with 30 gives "\sl360\slmult1", which reads back as
        // 30. Rule 1 writes the same words, so it returns as rule 5 with 30.
        switch (p.lineSpacingRule) {
            case 1: sl = 360, mult = true; break;
            case 2: sl = 480, mult = true; break;
            case 3: sl = p.lineSpacing; break;
            case 4: sl = -p.lineSpacing; break;
            case 5: sl = p.lineSpacing * 12, mult = true; break;
            default: break;
        }
        if (sl != 0) out += "\\sl" + std::to_string(sl) + (mult ? "\\slmult1" : "\\slmult0");
        out += ' ';
        current = nullptr;  // "\pard" keeps the run's format, but say it again for readers that do not
    };
    auto runHead = [&](const CharFormat& f) {
        // States the full format after "\plain", so a run does not depend on the one before it.
        // The lookups find existing entries, because the first pass noted the formats of the range
        // and the default.
        out += "\\plain\\f" + std::to_string(fonts[FontKey{f.face, f.charset, f.pitchAndFamily}]);
        // Twips are rounded to the nearest half-point: 240 gives 24, and 245 gives 25, which reads
        // back as 250.
        out += "\\fs" + std::to_string((f.height + 5) / 10);
        if (f.bold) out += "\\b";
        if (f.italic) out += "\\i";
        if (f.underline) out += "\\ul";
        if (f.strike) out += "\\strike";
        if (!f.autoColor) out += "\\cf" + std::to_string(colors[f.color]);
        if (!f.autoBack) out += "\\highlight" + std::to_string(colors[f.backColor]);
        if (f.offset > 0) out += "\\up" + std::to_string((f.offset + 5) / 10);
        if (f.offset < 0) out += "\\dn" + std::to_string((-f.offset + 5) / 10);
        out += ' ';
        current = &f;
    };
    for (int32_t i = first; i < last; ++i) {
        if (!paraOpen) {
            paragraphHead(doc.Paragraph(para));
            paraOpen = true;
        }
        const CharFormat& f = doc.FormatAt(i);
        // Neighbouring characters with equal formats share one run head.
        if (current == nullptr || !(*current == f)) runHead(f);
        const char32_t c = doc.At(i);
        if (c == kParagraphBreak) {
            out += "\\par\r\n";
            ++para;
            paraOpen = false;
        } else {
            AppendText(out, c);
        }
    }
    // The range is empty or ended with a break, so the paragraph after it still needs its head.
    if (!paraOpen) paragraphHead(doc.Paragraph(para));
    // The document's own end: its last paragraph's format and the format of
    // the text typed there.
    if (last == first) runHead(doc.DefaultFormat());
    // This last "\par" closes the final paragraph. The reader holds it back and adds no break for
    // it, so "a" reads back as "a" and not with an empty paragraph after it.
    out += "\\par\r\n}\r\n";
    return out;
}

}  // namespace plat::richtext
