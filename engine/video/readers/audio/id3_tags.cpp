/*
 * Reads ID3 tags from audio files and mends files whose tag and sound data do not meet. The
 * readers share InputFile for bounded reads and FindAudioFrame for the place where the sound
 * starts. ID3V2Tags loads the frames and keeps them only when audio begins exactly at the tag's
 * end; the title, artist and album lookups each parse the file anew through it. CheckAndRepair
 * walks the same layout more leniently and lets RewriteHead cut off what lies before the audio.
 * The ID3v1 functions are separate and use just the last 128 bytes.
 */
#include "engine/video/readers/audio/id3_tags.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/dialogs/requester_questions.h"
#include "core/log/logger.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "engine/video/readers/audio/mpeg_audio_frame.h"
#include "model/arrangement/play_list_entry.h"
#include "model/records/model_text.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/file.h"
#include "platform/text/cp1252.h"
#include "platform/text/utf16.h"

namespace {

constexpr long kStringInvalidId3 = 4149;
constexpr int32_t kWarningIcon = 48;
constexpr uint8_t kExtendedHeaderFlag = 0x40;

// The frame identifiers of ID3v2.2.
constexpr std::string_view kFramesV22[] = {
    "BUF", "CNT", "COM", "CRA", "CRM", "ETC", "EQU", "GEO", "IPL", "LNK", "MCI", "MLL", "PIC", "POP", "REV", "RVA",
    "SLT", "STC", "TAL", "TBP", "TCM", "TCO", "TCR", "TDA", "TDY", "TEN", "TFT", "TIM", "TKE", "TLA", "TLE", "TMT",
    "TOA", "TOF", "TOL", "TOR", "TOT", "TP1", "TP2", "TP3", "TP4", "TPA", "TPB", "TRC", "TRD", "TRK", "TSI", "TSS",
    "TT1", "TT2", "TT3", "TXT", "TXX", "TYE", "UFI", "ULT", "WAF", "WAR", "WAS", "WCM", "WCP", "WPB", "WXX"};
// A forgotten comma would silently join two neighbouring literals into one item; the count catches
// that.
static_assert(std::size(kFramesV22) == 63);

// The frame identifiers of ID3v2.4 and those of ID3v2.3 that 2.4 dropped.
constexpr std::string_view kFramesV24[] = {
    "AENC", "APIC", "ASPI", "COMM", "COMR", "ENCR", "EQU2", "ETCO", "GEOB", "GRID", "LINK", "MCDI", "MLLT", "OWNE",
    "PRIV", "PCNT", "POPM", "POSS", "RBUF", "RVA2", "RVRB", "SEEK", "SIGN", "SYLT", "SYTC", "TALB", "TBPM", "TCOM",
    "TCON", "TCOP", "TDEN", "TDLY", "TDOR", "TDRC", "TDRL", "TDTG", "TENC", "TEXT", "TFLT", "TIPL", "TIT1", "TIT2",
    "TIT3", "TKEY", "TLAN", "TLEN", "TMCL", "TMED", "TMOO", "TOAL", "TOFN", "TOLY", "TOPE", "TOWN", "TPE1", "TPE2",
    "TPE3", "TPE4", "TPOS", "TPRO", "TPUB", "TRCK", "TRSN", "TRSO", "TSOA", "TSOP", "TSOT", "TSRC", "TSSE", "TSST",
    "TXXX", "UFID", "USER", "USLT", "WCOM", "WCOP", "WOAF", "WOAR", "WOAS", "WORS", "WPAY", "WPUB", "WXXX",
    "EQUA", "IPLS", "RVAD", "TDAT", "TIME", "TORY", "TRDA", "TSIZ", "TYER"};
static_assert(std::size(kFramesV24) == 92);

// n may be at most 4, since more bytes would push the first ones out of the result. The three
// bytes 00 01 02 give 258.
uint32_t BigEndian(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
}

// Four bytes carrying 7 bits each, most significant first.
uint32_t SevenBitSize(const uint8_t* p) {
    // The top bit of each byte is ignored, so the result stays below 2^28. The bytes 00 00 02 01
    // give 2 * 128 + 1 = 257.
    return uint32_t(p[0] & 0x7F) << 21 | uint32_t(p[1] & 0x7F) << 14 | uint32_t(p[2] & 0x7F) << 7 | (p[3] & 0x7F);
}

// A file opened for reading at explicit positions.
class InputFile {
public:
    // A null path is allowed and leaves the object closed, so callers need only test IsOpen.
    explicit InputFile(const char* path) {
        if (path != nullptr) file_ = plat::File::Open(path, plat::kRead);
        if (file_.IsOpen()) size_ = file_.Size();
    }
    bool IsOpen() const { return file_.IsOpen() && size_ >= 0; }
    int64_t Size() const { return size_; }
    int Fd() const { return file_.Fd(); }
    // Exactly n bytes at offset, else false.
    bool ReadAt(int64_t offset, void* out, size_t n) const {
        // Comparing n with the bytes left after offset, rather than adding the two, cannot
        // overflow. Callers may pass a negative offset, as happens for the ID3v1 block of a file
        // shorter than 128 bytes.
        if (offset < 0 || offset > size_ || int64_t(n) > size_ - offset) return false;
        size_t done = 0;
        while (done < n) {
            const ssize_t got = ::pread(file_.Fd(), static_cast<uint8_t*>(out) + done, n - done,
                                        static_cast<off_t>(offset + int64_t(done)));
            if (got < 0 && errno == EINTR) continue;
            // Zero means the file ends earlier than its size at opening said; a partial read
            // counts as a failure.
            if (got <= 0) return false;
            done += static_cast<size_t>(got);
        }
        return true;
    }

private:
    plat::File file_;
    // Stays -1 until a file is open, which makes ReadAt refuse every offset.
    int64_t size_ = -1;
};

// The audio search over a file, through a window of its bytes.
int64_t FindAudioFrame(const InputFile& file, int64_t start) {
    // One header pattern can turn up by chance in other data, so a position counts only when a
    // second valid header stands exactly where the first frame ends. The result is the offset of
    // the first of the two, or -1 when there is no such pair or a read fails.
    constexpr size_t kWindow = 1 << 16;
    std::vector<uint8_t> window;
    int64_t windowAt = 0;
    const int64_t size = file.Size();
    for (int64_t at = std::max<int64_t>(start, 0); at + 4 <= size;) {
        const size_t n = static_cast<size_t>(std::min<int64_t>(kWindow, size - at));
        window.resize(n);
        if (!file.ReadAt(at, window.data(), n)) return -1;
        windowAt = at;
        for (size_t i = 0; i + 4 <= n; ++i) {
            MpegAudioFrame frame;
            if (window[i] != 0xFF || !ParseMpegAudioFrame(&window[i], frame)) continue;
            // A header at 1000 with a frame of 417 bytes needs the next header at 1417.
            const int64_t next = windowAt + int64_t(i) + frame.bytes;
            uint8_t head[4];
            MpegAudioFrame second;
            // A frame with no room for a header behind it cannot be confirmed, so a file holding a
            // single frame yields -1.
            if (next + 4 > size) continue;
            // The second header often lies in the window already; only one that reaches past its
            // end costs another read.
            if (next + 4 <= windowAt + int64_t(n)) {
                std::memcpy(head, &window[static_cast<size_t>(next - windowAt)], 4);
            } else if (!file.ReadAt(next, head, 4)) {
                return -1;
            }
            if (ParseMpegAudioFrame(head, second)) return windowAt + int64_t(i);
        }
        // The last three positions were not tried as starts. A window of 65536 bytes at 0 is
        // followed by one at 65533. As n is at least 4 here, the search always moves on.
        at += int64_t(n) - 3;  // a header may straddle the window's end
    }
    return -1;
}

struct TagHeader {
    uint8_t version = 0;
    uint8_t revision = 0;
    uint8_t flags = 0;
    uint32_t size = 0;
};

bool ReadTagHeader(const InputFile& file, TagHeader& h) {
    uint8_t b[10];
    if (!file.ReadAt(0, b, sizeof b) || std::memcmp(b, "ID3", 3) != 0) return false;
    h.version = b[3];
    h.revision = b[4];
    h.flags = b[5];
    h.size = SevenBitSize(b + 6);
    return true;
}

bool UsableVersion(const TagHeader& h, const InputFile& file) {
    return h.version >= 2 && h.version <= 4 && int64_t{h.size} <= file.Size();
}

// The position after the extended header (or 10 without one); -1 when it
// cannot be read or runs past the tag.
int64_t FramesStart(const InputFile& file, const TagHeader& h) {
    // Version 2.2 has no extended header, so there the flag bit is ignored and the frames follow
    // the ten header bytes directly.
    if (h.version < 3 || (h.flags & kExtendedHeaderFlag) == 0) return 10;
    uint8_t b[4];
    if (!file.ReadAt(10, b, sizeof b)) return -1;
    int64_t end;
    if (h.version == 3) {
        end = 14 + int64_t{BigEndian(b, 4)};  // the size does not count itself
    } else {
        const uint32_t n = SevenBitSize(b);
        // In version 2.4 the size includes its own four bytes, so less than 4 is impossible. A
        // size of 6 ends at 16 here, but at 20 in version 2.3.
        if (n < 4) return -1;
        end = 10 + int64_t{n};
    }
    return end <= int64_t{h.size} + 10 ? end : -1;
}

// Packs the identifier into a number whose order is that of its bytes: "TIT2" becomes 0x54495432.
// Only four characters fit; from a longer one the first would be lost.
uint32_t KeyOf(std::string_view id) {
    uint32_t key = 0;
    for (const char c : id) key = key << 8 | static_cast<uint8_t>(c);
    return key;
}

std::unique_ptr<ID3V2Frame> NewFrameOfKind(std::string_view id) {
    if (id == "COMM") return std::make_unique<CommentFrame>();
    // These two must be caught before the general test for 'T', which would make them plain text
    // frames. TXXX is kept out of that test and stays a bare ID3V2Frame.
    if (id == "TDRC" || id == "TYER") return std::make_unique<TimeStampFrame>();
    if (!id.empty() && id[0] == 'T' && id != "TXXX") return std::make_unique<TextFrame>();
    return std::make_unique<ID3V2Frame>();
}

// The frame at `at` (versions 3 and 4), its data read whole; null when it
// cannot be read or does not fit the tag.
std::unique_ptr<ID3V2Frame> ReadFrame(const InputFile& file, const ID3V2Tag& tag, int64_t at) {
    uint8_t b[10];
    if (!file.ReadAt(at, b, sizeof b)) return nullptr;
    const std::string_view id(reinterpret_cast<const char*>(b), 4);
    if (!IsValidId3FrameIdentifier(tag.majorVersion, id)) return nullptr;
    // The two versions encode the size differently: 00 00 01 00 is 256 in version 2.3 but 128 in
    // version 2.4.
    const uint32_t size = tag.majorVersion == 4 ? SevenBitSize(b + 4) : BigEndian(b + 4, 4);
    // This check comes before the resize below, so a damaged size field cannot ask for more memory
    // than the tag's own size.
    if (size > tag.size || at + 10 + int64_t{size} > tag.TotalLength()) return nullptr;
    std::unique_ptr<ID3V2Frame> frame = NewFrameOfKind(id);
    frame->identifier.assign(id);
    frame->key = KeyOf(id);
    frame->flags = static_cast<uint16_t>(BigEndian(b + 8, 2));
    frame->size = size;
    // The frame only borrows the tag, which therefore has to outlive it and stay at the same
    // address.
    frame->tag = &tag;
    frame->data.resize(size);
    if (size != 0 && !file.ReadAt(at + 10, frame->data.data(), size)) return nullptr;
    return frame;
}

bool IsPadding(const uint8_t* id, size_t n) {
    return std::all_of(id, id + n, [](uint8_t c) { return c == 0; });
}

std::string Latin1(const uint8_t* p, size_t n) {
    // The text ends at the first zero byte, or fills the whole field when there is none.
    const size_t end = static_cast<size_t>(std::find(p, p + n, uint8_t{0}) - p);
    return plat::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p), end));
}

std::string Utf16(const uint8_t* p, size_t n, bool bigEndian) {
    // A byte-order mark overrides the caller's choice and is not part of the text.
    if (n >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
        bigEndian = p[0] == 0xFE;
        p += 2;
        n -= 2;
    }
    std::u16string text;
    // An odd byte at the end is dropped, and a zero unit ends the text.
    for (size_t i = 0; i + 1 < n; i += 2) {
        const char16_t c = bigEndian ? char16_t(p[i] << 8 | p[i + 1]) : char16_t(p[i + 1] << 8 | p[i]);
        if (c == 0) break;
        text.push_back(c);
    }
    return plat::Utf16ToUtf8(text);
}

}  // namespace

// The first byte names the encoding and the text starts after it, so a single byte gives an empty
// string.
std::string DecodeId3Text(const uint8_t* data, size_t size) {
    if (data == nullptr || size == 0) return std::string();
    const uint8_t* p = data + 1;
    const size_t n = size - 1;
    switch (data[0]) {
    case 1: return Utf16(p, n, false);  // the byte-order mark decides; little-endian without one
    case 2: return Utf16(p, n, true);
    case 3: {
        const size_t end = static_cast<size_t>(std::find(p, p + n, uint8_t{0}) - p);
        return plat::TextFromLegacyBytes(std::string_view(reinterpret_cast<const char*>(p), end));
    }
    // Takes encoding 0 and also values that are not known.
    default: return Latin1(p, n);
    }
}

bool IsValidId3FrameIdentifier(int majorVersion, std::string_view id) {
    if (majorVersion < 2 || majorVersion > 4) return false;
    if (id.size() != (majorVersion == 2 ? 3u : 4u)) return false;
    // The length check above makes id[0] valid. Identifiers with these first letters pass whatever
    // follows, as they are set aside for experiments.
    if (id[0] == 'X' || id[0] == 'Y' || id[0] == 'Z') return true;
    if (majorVersion == 2) return std::find(std::begin(kFramesV22), std::end(kFramesV22), id) != std::end(kFramesV22);
    // Versions 2.3 and 2.4 share one list, so TYER is accepted in a 2.4 tag and TDRC in a 2.3 tag.
    return std::find(std::begin(kFramesV24), std::end(kFramesV24), id) != std::end(kFramesV24);
}

const ID3V2Frame* ID3V2Tag::FindFrame(std::string_view identifier) const {
    // The first of equal keys is the first in tag order.
    const auto it = frames.lower_bound(KeyOf(identifier));
    // For a missing key lower_bound stops at the next larger one, so the identifier itself has to
    // be compared.
    return it != frames.end() && it->second->identifier == identifier ? it->second.get() : nullptr;
}

std::string ID3V2Tag::FindText(std::string_view identifier) const {
    // The cast gives null both for a missing frame and for one that is not a text frame, such as
    // TXXX; either way the answer is empty.
    const auto* text = dynamic_cast<const TextFrame*>(FindFrame(identifier));
    return text != nullptr ? text->Text() : std::string();
}

// Three outcomes are possible: no tag; a tag with only its header fields, when the version or size
// is unusable; or a tag with its frames. A contradiction found during the walk leads back to the
// first.
ID3V2Tags::ID3V2Tags(const std::string& path) : path_(path), tag_(std::make_unique<ID3V2Tag>()) {
    const InputFile file(path.c_str());
    TagHeader h;
    if (!file.IsOpen() || !ReadTagHeader(file, h)) return;
    hasTag_ = true;
    tag_->majorVersion = h.version;
    tag_->revision = h.revision;
    tag_->flags = h.flags;
    tag_->size = h.size;
    if (!UsableVersion(h, file)) return;  // the header alone

    bool consistent = true;
    int64_t at = FramesStart(file, h);
    if (at < 0) consistent = false;
    const size_t idLength = h.version == 2 ? 3 : 4;
    // Room for a frame header (6 bytes in version 2.2) and at least one byte of data.
    const int64_t headerLength = h.version == 2 ? 6 : 10;
    while (consistent && at + headerLength < tag_->TotalLength()) {
        uint8_t id[4];
        if (!file.ReadAt(at, id, idLength)) {
            consistent = false;
            break;
        }
        // Zero bytes where an identifier should be mean the rest of the tag is padding, which is a
        // normal end.
        if (IsPadding(id, idLength)) break;
        if (h.version == 2) {  // frames of version 2.2 are not read
            consistent = false;
            break;
        }
        std::unique_ptr<ID3V2Frame> frame = ReadFrame(file, *tag_, at);
        if (frame == nullptr) {
            consistent = false;
            break;
        }
        at += frame->TotalLength();
        // Copied out first, because the frame is given away in the next statement.
        const uint32_t key = frame->key;
        tag_->frames.emplace(key, std::move(frame));
    }
    // The search starts after the last frame and runs over the padding. Audio found earlier or
    // later than the tag's end shows that the stated size is wrong, and then the frames are not
    // trusted either.
    if (consistent && FindAudioFrame(file, at) != tag_->TotalLength()) consistent = false;
    if (!consistent) {
        // Replacing the tag also drops the frames read so far, so Tag() returns an empty tag and
        // the lookups give empty strings.
        tag_ = std::make_unique<ID3V2Tag>();
        hasTag_ = false;
    }
}

bool HasID3v2Tag(const char* path) { return path != nullptr && ID3V2Tags(path).HasTag(); }

std::string GetID3v2Title(const char* path) { return path != nullptr ? ID3V2Tags(path).Tag().FindText("TIT2") : ""; }
std::string GetID3v2Artist(const char* path) { return path != nullptr ? ID3V2Tags(path).Tag().FindText("TPE1") : ""; }
std::string GetID3v2Album(const char* path) { return path != nullptr ? ID3V2Tags(path).Tag().FindText("TALB") : ""; }

bool ReadID3v1(const char* path, Id3v1Fields* fields) {
    const InputFile file(path);
    uint8_t b[128];
    // The block is the last 128 bytes: "TAG", then fields of 30, 30, 30, 4 and 30 bytes and one
    // genre byte.
    if (fields == nullptr || !file.IsOpen() || !file.ReadAt(file.Size() - 128, b, sizeof b) ||
        std::memcmp(b, "TAG", 3) != 0)
        return false;
    fields->title = Latin1(b + 3, 30);
    fields->artist = Latin1(b + 33, 30);
    fields->album = Latin1(b + 63, 30);
    fields->year = Latin1(b + 93, 4);
    // Where a tag keeps a track number behind a zero byte at the end of the comment, decoding
    // stops at that zero and the number stays out of the text.
    fields->comment = Latin1(b + 97, 30);
    fields->genre = b[127];
    return true;
}

void LookupID3v1(const char* path, PlayListEntry* ple) {
    if (path == nullptr) {
        TraceLine("LookUp ID3 : bad parameter\n");
        return;
    }
    if (!InputFile(path).IsOpen()) {
        TraceLine("LookUp ID3 : cannot open file\n");
        return;
    }
    Id3v1Fields fields;
    // Without an ID3v1 block the entry keeps its texts. With one, all three are replaced, even by
    // empty fields.
    if (ple == nullptr || !ReadID3v1(path, &fields)) return;
    ReplaceModelText(ple->ple_Title, fields.title.c_str());
    ReplaceModelText(ple->ple_Artist, fields.artist.c_str());
    ReplaceModelText(ple->ple_Album, fields.album.c_str());
}

int64_t FindFirstAudioFrame(const std::string& path, int64_t start) {
    const InputFile file(path.c_str());
    return file.IsOpen() ? FindAudioFrame(file, start) : -1;
}

// Returns 1 when the audio starts where it should or the file was rewritten so that it does, and 0
// when the file cannot be used, the user declines or the rewriting fails. A null path counts as a
// file that cannot be opened.
int CheckAndRepair(const char* path, bool silent) {
    int64_t audio = -1;
    // Without an ID3v2 header the audio has to start at byte 0.
    int64_t expected = 0;
    {
        const InputFile file(path);
        if (!file.IsOpen()) return 0;
        int64_t at = 0;
        uint8_t magic[3];
        if (file.ReadAt(0, magic, 3) && std::memcmp(magic, "ID3", 3) == 0) {
            TagHeader h;
            if (!ReadTagHeader(file, h) || !UsableVersion(h, file)) return 0;
            at = FramesStart(file, h);
            if (at < 0) return 0;
            expected = int64_t{h.size} + 10;
            // Only a stand-by for ReadFrame, which needs the version and size for its checks; the
            // frames read here are thrown away.
            ID3V2Tag tag;
            tag.majorVersion = h.version;
            tag.size = h.size;
            const size_t idLength = h.version == 2 ? 3 : 4;
            const int64_t headerLength = h.version == 2 ? 6 : 10;
            bool lastInvalid = false;
            while (at + headerLength < expected) {
                uint8_t id[4];
                if (!file.ReadAt(at, id, idLength) || IsPadding(id, idLength)) break;
                const std::string_view name(reinterpret_cast<const char*>(id), idLength);
                if (IsValidId3FrameIdentifier(h.version, name)) {
                    // The frames of version 2.2 are not read, so the audio search starts at the
                    // first one with a known identifier.
                    if (h.version == 2) break;
                    const std::unique_ptr<ID3V2Frame> frame = ReadFrame(file, tag, at);
                    if (frame == nullptr) break;
                    at += frame->TotalLength();
                    lastInvalid = false;
                    continue;
                }
                // An unknown frame is stepped over once; a second in a row ends the walk.
                if (lastInvalid) break;
                lastInvalid = true;
                uint8_t sizeField[4];
                const int sizeLength = h.version == 2 ? 3 : 4;
                if (!file.ReadAt(at + int64_t(idLength), sizeField, static_cast<size_t>(sizeLength))) break;
                const uint32_t size = h.version == 4 ? SevenBitSize(sizeField) : BigEndian(sizeField, sizeLength);
                // Steps over identifier, size, the two flag bytes that version 2.2 lacks, and the
                // data. A size of 20 moves on by 30 bytes, or by 26 in version 2.2. The 64-bit sum
                // cannot wrap; a step past the tag just ends the loop.
                at += int64_t(idLength) + sizeLength + (h.version == 2 ? 0 : 2) + int64_t{size};
            }
        }
        // Starting where the walk stopped, not at the stated end, also finds audio that begins
        // before that end. Reading is over after this block, so the file is closed before the
        // question and the rewriting.
        audio = FindAudioFrame(file, at);
    }
    if (audio == expected) return 1;
    if (audio < 0) return 0;  // no audio at all: nothing a repair could mend
    if (!silent) {
        const std::string text = FormatRuntimeArgs(LoadMessageText(kStringInvalidId3).c_str(), std::string_view(path));
        // Any answer but the first button leaves the file untouched. In silent mode the repair
        // goes ahead unasked.
        if (AskTwoButtonsSecondDefault(text.c_str(), kStringYes, kStringNo, kWarningIcon) != 1) return 0;
    }
    // Cuts everything before the audio, the tag included. With a tag that should end at 1010 and
    // audio at 1500, the first 1500 bytes go and the audio then starts at 0, as a file without a
    // tag requires.
    return audio == 0 || RewriteHead(path, audio, nullptr, 0) ? 1 : 0;
}

// Puts newLength bytes of newData in place of the first oldLength bytes and keeps the rest. No new
// data with a length of 0 simply removes the head; an oldLength equal to the file size keeps
// nothing of the old content.
bool RewriteHead(const std::string& path, int64_t oldLength, const void* newData, int64_t newLength) {
    const InputFile file(path.c_str());
    if (!file.IsOpen() || oldLength < 0 || oldLength > file.Size() || newLength < 0 ||
        (newLength > 0 && newData == nullptr))
        return false;
    plat::AtomicFileWriter writer;
    if (!writer.Open(path) || !writer.Write(newData, static_cast<size_t>(newLength))) return false;
    loff_t from = oldLength;
    bool copyRange = true;
    std::vector<uint8_t> buffer;
    while (from < file.Size()) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(file.Size() - from, 1 << 24));
        if (copyRange) {
            // The call advances from itself, while the null output offset makes it write at the
            // descriptor's current position, right behind the new head.
            const ssize_t n = ::copy_file_range(file.Fd(), &from, writer.Fd(), nullptr, want, 0);
            if (n > 0) continue;
            // The four excepted errors mean that this way of copying is not available here, so the
            // loop below takes over from the same position. Others end the copy.
            if (n < 0 && errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
                writer.Fail(errno);
                break;
            }
            if (n == 0) break;  // the file shrank meanwhile
            copyRange = false;  // not across these file systems: plain reads and writes
        }
        // The plain path goes in steps of at most 1 MiB, so that a large file is never held in
        // memory whole.
        buffer.resize(std::min<size_t>(want, 1 << 20));
        if (!file.ReadAt(from, buffer.data(), buffer.size()) || !writer.Write(buffer.data(), buffer.size())) {
            writer.Fail(EIO);
            break;
        }
        from += static_cast<loff_t>(buffer.size());
    }
    // Catches a copy that ended early, such as after the file shrank, and marks it as failed
    // before Commit gives the result.
    if (from != file.Size()) writer.Fail(EIO);
    return writer.Commit();
}
