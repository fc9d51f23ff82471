/*
 * Keeps the title record attached to a play list entry and moves it between memory, its 136-byte
 * file form and RIFF title files. Each record owns its text buffer, and SetTitleRtf is the one
 * place that allocates it, so duplicating, loading and font rewriting all end there. Writing runs
 * from the record through EncodeTitleRecord into chunks; reading walks the chunks, decodes the
 * record, checks its text length and only then attaches the text. Entries release their records
 * through the model's hook table, so RegisterTitleDataHooks belongs before any entry's title is
 * replaced.
 */
#include "engine/video/titles/title_data.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

#include "core/files/path_helpers.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/records/effect_parameter_table.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/object_records.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/play_list_entry.h"
#include "model/records/file_fields.h"
#include "model/records/riff_form_bytes.h"
#include "platform/fs/atomic_file.h"

using namespace file_fields;

TitleData* NewTitleData() { return new (std::nothrow) TitleData(); }

// The old buffer is freed before the new text is copied, so `rtf` must not view this record's own
// text. Callers that rewrite the text build a separate string first.
bool SetTitleRtf(TitleData& data, std::string_view rtf) {
    delete[] data.td_pText;
    // Pointer and length are cleared together at once, so each early return below leaves a
    // consistent record without text.
    data.td_pText = nullptr;
    data.td_TextLength = 0;
    if (rtf.empty()) return true;
    // The length field is a signed 32-bit integer, so 2147483647 bytes is the longest text it can
    // describe.
    if (rtf.size() > 0x7FFFFFFF) return false;
    data.td_pText = new (std::nothrow) char[rtf.size()];
    if (data.td_pText == nullptr) return false;
    std::memcpy(data.td_pText, rtf.data(), rtf.size());
    data.td_TextLength = static_cast<int32_t>(rtf.size());
    return true;
}

// Null comes back both for a null source and for failed allocation; a caller that must tell them
// apart checks the source, as CopyObjectTitleData does.
TitleData* DuplicateTitleRecord(const TitleData* source) {
    if (source == nullptr) return nullptr;
    TitleData* copy = new (std::nothrow) TitleData(*source);
    if (copy == nullptr) return nullptr;
    // The member-wise copy still points at the source's buffer. Without this reset SetTitleRtf
    // would delete the text the source owns.
    copy->td_pText = nullptr;
    copy->td_TextLength = 0;
    if (!SetTitleRtf(*copy, source->Text())) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// TitleData has no destructor, so a plain delete would leak the text; records have to be released
// here.
void DeleteTitleData(TitleData* data) {
    if (data == nullptr) return;
    delete[] data->td_pText;
    delete data;
}

namespace {

// The size and count style arguments go unused, because a title record is always a single object
// that knows its own text length.
void* CopyTitleHook(const void* record, int32_t, uint32_t) {
    return DuplicateTitleRecord(static_cast<const TitleData*>(record));
}
void FreeTitleHook(void* record, int32_t) { DeleteTitleData(static_cast<TitleData*>(record)); }

}  // namespace

void RegisterTitleDataHooks() {
    ObjectRecordHooks hooks;
    hooks.copy = &CopyTitleHook;
    hooks.free = &FreeTitleHook;
    RegisterObjectRecordHooks(ObjectRecordKind::kTitleData, hooks);
}

TitleData* GetTitleData(const PlayListEntry* ple) {
    return ple ? static_cast<TitleData*>(ple->ple_pTitleData) : nullptr;
}

bool CreateTitleData(PlayListEntry* ple, int32_t designWidth, int32_t designHeight) {
    if (ple == nullptr) return false;
    // Goes through the model's record table, which reaches FreeTitleHook, instead of deleting
    // directly.
    FreeObjectRecord(ObjectRecordKind::kTitleData, &ple->ple_pTitleData, 1);
    TitleData* data = NewTitleData();
    if (data == nullptr) return false;
    data->td_DesignWidth = designWidth;
    data->td_DesignHeight = designHeight;
    ple->ple_pTitleData = data;
    return true;
}

bool CopyObjectTitleData(PlayListEntry* target, const PlayListEntry* source) {
    if (target == nullptr || source == nullptr || target == source) return false;
    // When both entries hold the same pointer, freeing the target's record would destroy the
    // source's before it is duplicated; the target then simply swaps the shared pointer for its
    // own copy.
    if (target->ple_pTitleData != source->ple_pTitleData)
        FreeObjectRecord(ObjectRecordKind::kTitleData, &target->ple_pTitleData, 1);
    TitleData* copy = DuplicateTitleRecord(GetTitleData(source));
    target->ple_pTitleData = copy;
    // A source without a title counts as success and leaves the target without one; its position
    // effects are then not touched. Null with a source record present means memory ran out.
    if (copy == nullptr) return source->ple_pTitleData == nullptr;
    // Movement steps and the older centre stay those of fresh title data;
    // the place goes with the position effects.
    const TitleData fresh;
    copy->td_TickerStep = fresh.td_TickerStep;
    copy->td_RollStep = fresh.td_RollStep;
    copy->td_CenterX = fresh.td_CenterX;
    copy->td_CenterY = fresh.td_CenterY;
    std::copy(std::begin(fresh.td_Reserved68), std::end(fresh.td_Reserved68), copy->td_Reserved68);
    // The switch is set in both directions, so a target whose effect was active turns passive when
    // the source's is.
    for (int32_t effect : {RFX_X_POSITION, RFX_Y_POSITION}) {
        SFXSetValue(target, effect, SFXGetValue(source, effect), 0);
        if (SFXIsActive(source, effect)) SFXSetActive(target, effect);
        else SFXSetPassive(target, effect);
    }
    return true;
}

int32_t GetDefaultTitleLength(const ProjektInfo* project) {
    if (project == nullptr) project = ArrangerServices().GetCurrentPI();
    // The rate is widened to 64 bits because rate x 5000 passes the 32-bit range above about
    // 429,000 Hz. At 44100 the result is 220500 samples, at 48000 it is 240000.
    const int64_t rate = project != nullptr && project->pi_Periods > 0 ? project->pi_Periods : 48000;
    return static_cast<int32_t>((rate * 5000 + 500) / 1000);
}

// ---- The file record ----------------------------------------------------------

namespace {

// The 32-bit fields after td_Size and td_pText with their file offsets, in record order.
template <typename F>
void ForEachWord(TitleData& d, F&& f) {
    // Offsets are spelled out because the file gives the text pointer four bytes at offset 4,
    // while in memory its size depends on the platform; copying the struct as a block would shift
    // the fields. Encoding and decoding share this one list, so they cannot drift apart. The last
    // field ends at 132 + 4 = 136, which must stay equal to kTitleDataFileSize.
    f(8, d.td_TextLength);
    f(12, d.td_ReadPos);
    f(16, d.td_Reserved16[0]);
    f(20, d.td_Reserved16[1]);
    f(24, d.td_DesignHeight);
    f(28, d.td_DesignWidth);
    f(32, d.td_Reserved32[0]);
    f(36, d.td_Reserved32[1]);
    f(40, d.td_Flags);
    f(44, d.td_Reserved44[0]);
    f(48, d.td_Reserved44[1]);
    f(52, d.td_TickerStep);
    f(56, d.td_RollStep);
    f(60, d.td_CenterX);
    f(64, d.td_CenterY);
    for (int i = 0; i < 8; ++i) f(68 + 4 * i, d.td_Reserved68[i]);
    f(100, d.td_ShadowColor);
    f(104, d.td_ShadowY);
    f(108, d.td_ShadowX);
    f(112, d.td_BorderColor);
    f(116, d.td_BorderWidth);
    f(120, d.td_BorderFilled);
    f(124, d.td_DepthColor);
    f(128, d.td_DepthY);
    f(132, d.td_DepthX);
}

}  // namespace

void EncodeTitleRecord(const TitleData& data, uint8_t out[kTitleDataFileSize]) {
    // ForEachWord takes a mutable reference, hence the copy. It shares the text pointer, which is
    // harmless as TitleData frees nothing when it goes out of scope.
    TitleData copy = data;  // only read; the pointer is never written
    PutI32(out, data.td_Size);
    PutU32(out + 4, 0);
    // The bit pattern is stored, not the converted number, so the float centre 0.5 goes out as
    // 0x3F000000.
    ForEachWord(copy, [&](int offset, auto& v) { PutU32(out + offset, std::bit_cast<uint32_t>(v)); });
}

// This sets the text length without touching the text pointer, so Text() must not be used until
// the caller has made the two agree, as ReadTitleFileBytes does.
void DecodeTitleRecord(const uint8_t* bytes, size_t size, TitleData& data) {
    const size_t n = std::min<size_t>(size, kTitleDataFileSize);
    if (n >= 4) data.td_Size = GetI32(bytes);
    ForEachWord(data, [&](int offset, auto& v) {
        // A field is taken only when all four of its bytes are present. With 30 bytes the field at
        // 24 is read (24 + 4 = 28), while the one at 28 would need 32 and keeps its earlier value.
        if (static_cast<size_t>(offset) + 4 <= n) v = std::bit_cast<std::remove_reference_t<decltype(v)>>(GetU32(bytes + offset));
    });
}

// ---- File kinds ---------------------------------------------------------------

namespace {

// Only the path is lowered, so `ext` has to be given in lower case.
bool HasExtension(std::string_view path, std::string_view ext) {
    if (path.size() < ext.size()) return false;
    const std::string_view tail = path.substr(path.size() - ext.size());
    for (size_t i = 0; i < ext.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != ext[i]) return false;
    return true;
}

}  // namespace

bool IsRichTextTitleFile(std::string_view path) { return HasExtension(path, ".ttl") || HasExtension(path, ".rtf"); }

int GetTitleFileKind(std::string_view path) {
    if (HasExtension(path, ".tpt")) return 1;
    if (HasExtension(path, ".tfx") || HasExtension(path, ".cfx")) return 2;
    return 0;
}

// ---- Title files --------------------------------------------------------------

namespace {

void AppendLe32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}


// Returns false so that callers can report and leave in one statement; a null `error` drops the
// text.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

}  // namespace

std::string TitleFileBytes(const TitleData& data, std::optional<int32_t> objectCount) {
    std::string body = "KTRV";
    if (objectCount) {
        std::string count;
        AppendLe32(count, static_cast<uint32_t>(*objectCount));
        AppendRiffChunk(body, "SCOI", count);
    }
    uint8_t record[kTitleDataFileSize];
    EncodeTitleRecord(data, record);
    // The record must precede the text, since the reader skips a "ttxt" that comes before "titl".
    AppendRiffChunk(body, "titl", std::string_view(reinterpret_cast<const char*>(record), sizeof record));
    if (data.td_TextLength > 0 && data.td_pText) AppendRiffChunk(body, "ttxt", data.Text());
    return WrapRiffForm(body);
}

// The first "titl" and the first "ttxt" after it count, while a later "SCOI" replaces an earlier
// one. `text` only views `bytes`, so nothing is copied until the length has been checked.
bool ReadTitleFileBytes(std::string_view bytes, TitleFile& out, std::string* error) {
    if (!IsRiffFormOf(bytes, "KTRV")) return Fail(error, "not a title file (no \"KTRV\" RIFF form)");
    TitleData* data = nullptr;
    std::optional<int32_t> count;
    bool haveRecord = false;
    std::string_view text;
    bool haveText = false;
    bool outOfMemory = false;
    std::string why;
    const bool walked = ForEachRiffFormChunk(
        bytes,
        [&](std::string_view id, std::string_view chunk) {
            if (id == "titl" && !haveRecord) {
                data = NewTitleData();
                if (data == nullptr) {
                    outOfMemory = true;
                    return;
                }
                DecodeTitleRecord(reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size(), *data);
                data->td_Flags &= ~kTitleHighResolutionAnswered;  // ask again after loading
                data->td_ReadPos = 0;
                haveRecord = true;
            } else if (id == "ttxt" && haveRecord && !haveText) {
                text = chunk;
                haveText = true;
            } else if (id == "SCOI" && chunk.size() >= 4) {
                count = GetI32(reinterpret_cast<const uint8_t*>(chunk.data()));
            }
        },
        &why);
    if (outOfMemory) return Fail(error, "out of memory");
    if (!walked) {
        DeleteTitleData(data);
        return Fail(error, why);
    }
    if (!haveRecord) return Fail(error, "the file has no title record (\"titl\" chunk)");
    // Taken now because the field is cleared further down and then set again from the bytes really
    // attached.
    const int32_t length = data->td_TextLength;
    if (length < 0) {
        DeleteTitleData(data);
        return Fail(error, "the title record gives a negative text length (" + std::to_string(length) + ")");
    }
    // The bound is the whole file, not the text chunk. In a 1000-byte file, a length of 500 with a
    // 300-byte "ttxt" passes here, and the substr below yields the 300 bytes present.
    if (static_cast<uint64_t>(length) > bytes.size()) {
        DeleteTitleData(data);
        return Fail(error, "the title record gives " + std::to_string(length) +
                               " bytes of text, beyond the file's " + std::to_string(bytes.size()));
    }
    if (!haveText && length > 0) {
        DeleteTitleData(data);
        return Fail(error, "the title record gives " + std::to_string(length) + " bytes of text, the file has none");
    }
    // A short "ttxt" gives the bytes present; the record's length never
    // makes the reader invent bytes.
    const std::string_view rtf = haveText ? text.substr(0, static_cast<size_t>(length)) : std::string_view();
    data->td_pText = nullptr;
    data->td_TextLength = 0;
    if (!SetTitleRtf(*data, rtf)) {
        DeleteTitleData(data);
        return Fail(error, "out of memory");
    }
    // `out` changes only after every check has passed, which keeps it intact on failure; a record
    // it held from an earlier read is freed here.
    DeleteTitleData(out.data);
    out.data = data;
    out.objectCount = count;
    return true;
}

bool ReadTitleFile(const std::string& path, TitleFile& out, std::string* error) {
    // Title files are small; more than this is not one.
    constexpr size_t kMaxTitleFile = 64u << 20;
    std::string bytes;
    int err = 0;
    if (!plat::ReadFileWhole(path, kMaxTitleFile, bytes, &err)) {
        if (err == EFBIG) return Fail(error, path + " is larger than a title file can be");
        if (err == EIO) return Fail(error, "cannot read " + path);
        return Fail(error, "cannot open " + path + ": " + std::strerror(err));
    }
    // A separate string lets the path be put in front of the parser's reason.
    std::string why;
    if (!ReadTitleFileBytes(bytes, out, &why)) return Fail(error, path + ": " + why);
    return true;
}

bool WriteTitleFile(const std::string& path, const TitleData& data, std::optional<int32_t> objectCount,
                    std::string* error) {
    int err = 0;
    if (!plat::WriteFileAtomically(path, TitleFileBytes(data, objectCount), {}, &err))
        return Fail(error, "cannot write " + path + ": " + std::strerror(err));
    return true;
}

// ---- Font sizes and names -----------------------------------------------------

namespace {

// Every "\fsN" (not after an escaping backslash) with N replaced by size(N).
template <typename F>
std::string RewriteFontSizes(std::string_view rtf, F&& size) {
    std::string out;
    out.reserve(rtf.size());
    for (size_t i = 0; i < rtf.size();) {
        if (rtf.compare(i, 2, "\\\\") == 0) {
            out += "\\\\";  // an escaped backslash starts no control word
            i += 2;
            continue;
        }
        // A digit has to follow directly, so longer control words that merely begin with "\fs" are
        // copied through unchanged.
        if (rtf.compare(i, 3, "\\fs") == 0 && i + 3 < rtf.size() &&
            std::isdigit(static_cast<unsigned char>(rtf[i + 3]))) {
            size_t j = i + 3;
            int64_t n = 0;
            while (j < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[j]))) {
                // Stops growing once nine significant digits are held, so later arithmetic stays
                // within 64 bits. The remaining digits are still skipped: "\fs12345678901" hands
                // 123456789 to `size`.
                if (n < 100000000) n = n * 10 + (rtf[j] - '0');
                ++j;
            }
            out += "\\fs" + std::to_string(size(n));
            i = j;
            continue;
        }
        out.push_back(rtf[i++]);
    }
    return out;
}

}  // namespace

std::string ScaleRtfFontSizes(std::string_view rtf, double factor) {
    return RewriteFontSizes(rtf, [&](int64_t n) {
        // The cap comes before rounding because llround has no defined result for values beyond
        // its range. A size of 25 at factor 1.5 is 37.5 and becomes 38.
        return static_cast<long long>(std::llround(std::min(static_cast<double>(n) * factor, 2147483647.0)));
    });
}

bool ScaleTitleFontSizes(TitleData& data, double factor) {
    if (data.td_TextLength <= 0 || data.td_pText == nullptr) return false;
    return SetTitleRtf(data, ScaleRtfFontSizes(data.Text(), factor));
}

// Nothing in the record marks it as converted, so a second call shrinks the text again: at 96 dpi
// 24 becomes 24 x 180 / 216 = 20, then 16. Above 96 dpi the factor is 1 and sizes keep their
// values.
bool ConvertTitleFontSizes(TitleData& data, int32_t dpi) {
    if (data.td_TextLength <= 0 || data.td_pText == nullptr) return false;
    const int64_t h = dpi <= 96 ? 180 : 216;
    // In integers: height x h / 216, truncated (h / 216 first would be 0).
    return SetTitleRtf(data, RewriteFontSizes(data.Text(), [&](int64_t n) { return n * h / 216; }));
}

std::string CutTitleName(std::string_view name) {
    size_t n = std::min<size_t>(name.size(), 29);
    // Step back over continuation bytes so no character is cut in half.
    if (n < name.size())
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    return std::string(name.substr(0, n));
}
