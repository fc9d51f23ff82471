/*
 * Parses the side chunks of RIFF wave and project files into a ProjektInfo, or into a few texts
 * for display. A walk usually descends into the form, loads a child chunk into a string and hands
 * it to a parser that works on that memory alone. Cue points and their labels sit in different
 * chunks, so markers are remembered by cue id during the walk and named once it ends. In the
 * project walk, a chunk that cannot be read ends the loop, and what was parsed before it is kept.
 */
#include "model/media/riff_info/wave_extra_chunks_read.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/arrangement/dsp_marker_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/riff_info/wave_extra_chunks.h"
#include "model/markers/cursor_entries.h"
#include "model/records/file_fields.h"
#include "platform/base/byte_order.h"

namespace {

using file_fields::GetU32;

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kKtrv = mmioFOURCC('K', 'T', 'R', 'V');
using namespace riff_info;

constexpr size_t kSampleLoopBytes = 24;
constexpr size_t kLongestText = kProjectInfoTextSize - 1;
// No chunk this reader knows is anywhere near this; a larger one is read up
// to here and its counts bounded by what was read.
constexpr int64_t kLargestChunk = 64 << 20;

using Bytes = std::string_view;

// The length of the text without a character its chunk's end cut short.
size_t WithoutCutCharacter(std::string_view text) {
    // Steps back over trailing continuation bytes (10xxxxxx) to the last lead byte; `lead` ends
    // one past it. Four steps are enough, as a UTF-8 character has at most four bytes.
    size_t lead = text.size();
    while (lead > 0 && text.size() - lead < 4 && (static_cast<uint8_t>(text[lead - 1]) & 0xC0) == 0x80) --lead;
    if (lead == 0) return text.size();
    const auto first = static_cast<uint8_t>(text[lead - 1]);
    // The lead byte tells how long its character should be. For 'a' followed by 0xC3, lead is 2
    // and length is 2; 1 + 2 exceeds the size 2, so the result is 1 and just the 'a' stays.
    const size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return lead - 1 + length > text.size() ? lead - 1 : text.size();
}

// A text of a chunk: up to its first zero, at most `limit` bytes, cut at a
// character boundary.
std::string_view ChunkText(Bytes data, size_t limit) {
    const size_t end = std::min(data.find('\0'), data.size());
    std::string_view text = data.substr(0, end);
    text = text.substr(0, plat::Utf8CutPoint(text, limit));
    // Dropping one cut character may leave another at the end.
    for (size_t n = WithoutCutCharacter(text); n != text.size(); n = WithoutCutCharacter(text)) text = text.substr(0, n);
    return text;
}

// Walks the sub-chunks of a LIST body (after its form type); a size running
// past the body is cut to it.
template <typename Visit>
void ForEachSubChunk(Bytes body, Visit visit) {
    size_t at = 0;
    while (body.size() - at >= 8) {
        const FOURCC id = plat::LoadLe32(body.data() + at);
        // The declared size is bounded by what remains after the eight header bytes, so `visit` is
        // never given bytes outside the body.
        const size_t size = std::min<size_t>(plat::LoadLe32(body.data() + at + 4), body.size() - at - 8);
        visit(id, body.substr(at + 8, size));
        // Chunks are padded to an even length and the pad byte is not counted in the size: a size
        // of 3 advances by 8 + 3 + 1 = 12.
        at += 8 + size + (size & 1);
        // When the last odd chunk lacks its pad byte, `at` is one past the end, and the unsigned
        // subtraction in the loop condition would wrap to a huge value.
        if (at > body.size()) break;
    }
}

// Markers made from cue points, by cue id, for their labels.
using CueMarkers = std::unordered_map<uint32_t, MarkerListEntry*>;

void ReadCuePoints(ProjektInfo* pi, Bytes data, CueMarkers& markers) {
    if (data.size() < 4) return;
    // The count in the file is only an upper bound; the whole records that fit after it decide,
    // which also keeps the reserve in proportion to the data.
    const size_t count = std::min<size_t>(plat::LoadLe32(data.data()), (data.size() - 4) / kCuePointBytes);
    markers.reserve(markers.size() + count);
    for (size_t i = 0; i < count; ++i) {
        const char* point = data.data() + 4 + i * kCuePointBytes;
        const uint32_t id = plat::LoadLe32(point);
        const uint32_t position = plat::LoadLe32(point + 20);  // sample offset
        // Marker positions are signed 32-bit, so a larger offset would turn negative; such a point
        // makes no marker.
        if (position > static_cast<uint32_t>(INT32_MAX)) continue;
        char name[16];
        std::snprintf(name, sizeof name, "%lu", static_cast<unsigned long>(id));
        const CursorDescription d{static_cast<int32_t>(position), static_cast<int32_t>(position), 0x7FFF, -0x8000,
                                  name};
        if (MarkerListEntry* mle = NewCursorEntry(pi, MARKER_GENERAL, &d, nullptr)) {
            mle->mle_CueId = id;
            mle->mle_HasCueId = 1;
            // emplace keeps the first marker for a repeated id, so only that one can receive the
            // label, while later ones keep their number as name.
            markers.emplace(id, mle);
        }
    }
}

void ReadLabels(Bytes body, const CueMarkers& markers) {
    ForEachSubChunk(body, [&](FOURCC id, Bytes data) {
        if (id != kLabl || data.size() < 4) return;
        const auto found = markers.find(plat::LoadLe32(data.data()));
        if (found == markers.end()) return;
        const std::string label(ChunkText(data.substr(4), kLongestText));
        char* name = found->second->mle_Name;
        // Replaces the number given by ReadCuePoints. The terminator goes to name[n], so mle_Name
        // needs room for kMarkerNameMaxLength + 1 bytes.
        const size_t n = plat::Utf8CutPoint(label, kMarkerNameMaxLength);
        std::memcpy(name, label.data(), n);
        name[n] = '\0';
    });
}

void ReadInfoTexts(ProjektInfo* pi, Bytes body) {
    ForEachSubChunk(body, [&](FOURCC id, Bytes data) {
        if (data.empty()) return;
        for (int32_t t = 0; t < kProjectInfoTextCount; ++t) {
            if (InfoTextChunkId(t) != id) continue;
            SetProjectInfoText(pi, t, std::string(ChunkText(data, kLongestText)).c_str());
        }
    });
}

void ReadLoop(ProjektInfo* pi, Bytes data) {
    if (data.size() < kSamplerHeaderBytes) return;
    const size_t count = (data.size() - kSamplerHeaderBytes) / kSampleLoopBytes;
    for (size_t i = 0; i < count; ++i) {
        const char* loop = data.data() + kSamplerHeaderBytes + i * kSampleLoopBytes;
        // Each pass overwrites the range, so with several loops the last whole record stays. Start
        // and end lie at bytes 8 and 12 of a record.
        pi->pi_RangeInfo.ri_Left = static_cast<int32_t>(plat::LoadLe32(loop + 8));
        pi->pi_RangeInfo.ri_Right = static_cast<int32_t>(plat::LoadLe32(loop + 12));
    }
}

// Entries are stepped by the size the chunk gives; each one reads at most
// the eight bytes it knows. An entry size of 0 reads nothing.
void ReadDspMarkers(ProjektInfo* pi, Bytes data) {
    if (data.size() < kDspmHeaderBytes) return;
    const size_t entrySize = plat::LoadLe16(data.data() + 2);
    const auto declared = static_cast<int32_t>(plat::LoadLe32(data.data() + 4));
    // Checked before the free below, so a chunk without a positive count and entry size leaves the
    // existing markers in place.
    if (declared <= 0 || entrySize == 0) return;
    FreeDspMarkerList(&pi->pi_DspMarkerList, &pi->pi_DspMarkerCount);
    const size_t count = std::min<size_t>(static_cast<size_t>(declared), (data.size() - kDspmHeaderBytes) / entrySize);
    for (size_t i = 0; i < count; ++i) {
        // Zeroed for each entry, so a short one reads as zero where it has no bytes: an entry size
        // of 4 gives a position and kind bits of 0.
        char entry[kDspmEntryBytes] = {};
        std::memcpy(entry, data.data() + kDspmHeaderBytes + i * entrySize, std::min<size_t>(entrySize, kDspmEntryBytes));
        DspMarkerEntry* marker = CreateDspMarkerEntry(__FILE__, __LINE__);
        if (marker == nullptr) return;
        marker->dme_Position = plat::LoadLe32(entry);
        marker->dme_KindBits = plat::LoadLe32(entry + 4);
        InsertDspMarkerSorted(pi, marker);
    }
}

void ReadTempo(ProjektInfo* pi, Bytes data, const char* fileName) {
    // A short record leaves the rest of a fresh one.
    InitTempoInfo(pi);
    uint8_t record[kTempoInfoBytes];
    // The defaults are put into record form first, so the file's bytes can be laid over them and
    // ApplyTempoInfo gets a full-length record whatever the chunk's size.
    StoreTempoInfo(pi, record);
    std::memcpy(record, data.data(), std::min(data.size(), sizeof record));
    ApplyTempoInfo(pi, record, sizeof record, fileName);
}

// Descends into the file's "WAVE" form, else its "KTRV" form.
bool DescendForm(HMMIO file, MMCKINFO& form) {
    for (const FOURCC type : {kWave, kKtrv}) {
        // Each search starts from the beginning again, because a failed one has moved the file
        // position.
        if (mmioSeek(file, 0, SEEK_SET) != 0) return false;
        form = MMCKINFO{};
        form.fccType = type;
        if (mmioDescend(file, &form, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR) return true;
    }
    return false;
}

// The body of the chunk the file is descended into (after the form type of
// a LIST); false when it cannot be read whole.
bool ReadBody(HMMIO file, const MMCKINFO& chunk, std::string& body) {
    int64_t size = file->ChunkSize64(chunk);
    // A LIST's size includes its four-byte form type, which descending has already consumed.
    if (chunk.ckid == FOURCC_LIST) size -= 4;
    // A LIST too short for its form type would give a negative size; it becomes an empty body,
    // which counts as read.
    size = std::clamp<int64_t>(size, 0, kLargestChunk);
    body.resize(static_cast<size_t>(size));
    return size == 0 || mmioRead(file, body.data(), static_cast<LONG>(size)) == size;
}

// Decides which chunks are loaded into memory; the others, audio data among them, are skipped by
// ascending. A new kind needs an entry here and a branch in ReadExtraChunksOf, whose last else
// takes whatever is left as adtl.
bool IsKnownChunk(const MMCKINFO& ck) {
    if (ck.ckid == FOURCC_LIST) return ck.fccType == kInfo || ck.fccType == kAdtl;
    return ck.ckid == kCue || ck.ckid == kSmpl || ck.ckid == kTuvo || ck.ckid == kDspm;
}

}  // namespace

int ReadWaveExtraChunks(ProjektInfo* pi, HMMIO file, const char* fileName) {
    if (pi == nullptr || file == nullptr) return 0;
    plat::MmioFile::Hold hold(*file);
    MMCKINFO form;
    if (!DescendForm(file, form)) return 0;
    ReadExtraChunksOf(pi, file, form, fileName);
    return 1;
}

void ReadExtraChunksOf(ProjektInfo* pi, HMMIO file, const MMCKINFO& form, const char* fileName) {
    if (pi == nullptr || file == nullptr) return;
    plat::MmioFile::Hold hold(*file);
    // Set before the walk, so a file without a tempo record does not keep the values of an earlier
    // read.
    pi->tuvo_ReadMark = pi->tuvo_BG = pi->tuvo_FG = -1;
    pi->pi_KeyNumber = pi->pi_KeySecond = -1;
    // Goes to the first child: the data offset points at the four-byte form type. The caller may
    // have left the position elsewhere.
    if (mmioSeek(file, static_cast<int64_t>(form.dwDataOffset) + 4, SEEK_SET) < 0) return;
    CueMarkers markers;
    std::string adtl;  // labels may come before their cue points
    bool tempo = false;
    std::string body;
    MMCKINFO ck{};
    while (mmioDescend(file, &ck, &form, 0) == MMSYSERR_NOERROR) {
        if (IsKnownChunk(ck)) {
            if (!ReadBody(file, ck, body)) break;
            if (ck.ckid == kCue) {
                ReadCuePoints(pi, body, markers);
            } else if (ck.ckid == kSmpl) {
                ReadLoop(pi, body);
            } else if (ck.ckid == kTuvo) {
                ReadTempo(pi, body, fileName);
                tempo = true;
            } else if (ck.ckid == kDspm) {
                ReadDspMarkers(pi, body);
            } else if (ck.fccType == kInfo) {
                ReadInfoTexts(pi, body);
            } else {
                adtl += body;
            }
        }
        if (mmioAscend(file, &ck, 0) != MMSYSERR_NOERROR) break;
        ck = MMCKINFO{};
    }
    ReadLabels(adtl, markers);
    if (tempo && IsMakerFile(pi)) pi->pi_Flags |= PI_FLAG_MAKER_TEMPO;
}

bool ReadHdpDspMarkers(ProjektInfo* pi, const char* hdpPath) {
    if (pi == nullptr || hdpPath == nullptr) return false;
    const std::string_view path(hdpPath);
    if (path.size() < 4 || strcasecmp(hdpPath + path.size() - 4, ".hdp") != 0) return false;
    auto file = plat::MmioFile::Open(hdpPath, MMIO_READ);
    MMCKINFO form;
    if (!file || !DescendForm(file.get(), form)) return false;
    bool read = false;
    std::string body;
    MMCKINFO ck{};
    ck.ckid = kDspm;
    while (file->Descend(&ck, &form, MMIO_FINDCHUNK) == MMSYSERR_NOERROR) {
        if (!ReadBody(file.get(), ck, body)) break;
        ReadDspMarkers(pi, body);
        read = true;
        if (file->Ascend(&ck, 0) != MMSYSERR_NOERROR) break;
        ck = MMCKINFO{};
        // The struct is both search key and result, so the id must be set again before the next
        // search.
        ck.ckid = kDspm;
    }
    return read;
}

bool FillWaveInfo(WaveInfoTexts& info, HMMIO file) {
    if (file == nullptr) return false;
    plat::MmioFile::Hold hold(*file);
    MMCKINFO form{};
    form.fccType = kWave;
    if (mmioSeek(file, 0, SEEK_SET) != 0 || mmioDescend(file, &form, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR)
        return false;
    constexpr FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
    constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');
    uint32_t channels = 0, rate = 0, bits = 0;
    std::string body;
    char text[64];
    MMCKINFO ck{};
    while (mmioDescend(file, &ck, &form, 0) == MMSYSERR_NOERROR) {
        if (ck.ckid == kData) {
            // Needs the format chunk to have come first; otherwise frameBytes is 0 and no duration
            // is set. Bits are rounded up to bytes: 16-bit stereo has 2 * 2 = 4 bytes per frame,
            // so 352800 data bytes at 44100 Hz are 88200 frames, shown as "2.000 sec.".
            const uint32_t frameBytes = channels * ((bits + 7) / 8);
            if (frameBytes > 0 && rate > 0) {
                const double seconds = static_cast<double>(file->ChunkSize64(ck) / frameBytes) / rate;
                std::snprintf(text, sizeof text, "%5.3f sec.", seconds);
                info.duration = text;
            }
        } else if (ck.ckid == kFmt || ck.ckid == kTuvo || (ck.ckid == FOURCC_LIST && ck.fccType == kInfo)) {
            if (!ReadBody(file, ck, body)) break;
            if (ck.ckid == kFmt && body.size() >= 16) {
                channels = plat::LoadLe16(body.data() + 2);
                rate = plat::LoadLe32(body.data() + 4);
                bits = plat::LoadLe16(body.data() + 14);
                std::snprintf(text, sizeof text, "%lu Hz; %lu Bit; %s", static_cast<unsigned long>(rate),
                              static_cast<unsigned long>(bits), channels == 2 ? "Stereo" : "Mono");
                info.format = text;
            } else if (ck.ckid == kTuvo && body.size() >= 24) {
                const auto* record = reinterpret_cast<const uint8_t*>(body.data());
                std::snprintf(text, sizeof text, "%g",
                              ComposeTempoBPM(static_cast<int32_t>(GetU32(record + 16)),
                                              static_cast<int32_t>(GetU32(record + 20))));
                info.bpm = text;
                // The size check keeps substr from throwing on a start beyond the end. The field's
                // width is the limit in case no zero ends the key.
                if (body.size() > 34) info.key = ChunkText(Bytes(body).substr(34, kTempoKeyTextSize), kTempoKeyTextSize);
            } else if (ck.ckid == FOURCC_LIST) {
                ForEachSubChunk(body, [&](FOURCC id, Bytes data) {
                    std::string* target = id == InfoTextChunkId(INFO_NAME)        ? &info.name
                                          : id == InfoTextChunkId(INFO_COPYRIGHT) ? &info.copyright
                                          : id == InfoTextChunkId(INFO_SOFTWARE)  ? &info.software
                                          : id == InfoTextChunkId(INFO_COMMENT)   ? &info.comment
                                                                                  : nullptr;
                    if (target != nullptr && !data.empty()) *target = ChunkText(data, kLongestText);
                });
            }
        }
        if (mmioAscend(file, &ck, 0) != MMSYSERR_NOERROR) break;
        ck = MMCKINFO{};
    }
    return true;
}

double ReadTempoInfoFromFile(const char* fileName) {
    if (fileName == nullptr) return -1.0;
    auto file = plat::MmioFile::Open(fileName, MMIO_READ);
    if (!file) return -1.0;
    MMCKINFO form;
    if (!DescendForm(file.get(), form)) return -1.0;
    MMCKINFO ck{};
    ck.ckid = kTuvo;
    if (file->Descend(&ck, &form, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return -1.0;
    uint8_t record[kTempoInfoBytes] = {};
    const int64_t got = file->Read(record, std::min<int64_t>(file->ChunkSize64(ck), sizeof record));
    // The two tempo fields end at byte 24, so a shorter record counts as having no tempo, even
    // though the buffer is zeroed.
    if (got < 24) return -1.0;
    return ComposeTempoBPM(static_cast<int32_t>(GetU32(record + 16)), static_cast<int32_t>(GetU32(record + 20)));
}

std::string ReadKtrvTextChunk(const char* fileName, FOURCC chunkId) {
    if (fileName == nullptr) return {};
    auto file = plat::MmioFile::Open(fileName, MMIO_READ);
    if (!file) return {};
    MMCKINFO form{};
    form.fccType = kKtrv;
    if (file->Descend(&form, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return {};
    MMCKINFO ck{};
    ck.ckid = chunkId;
    if (file->Descend(&ck, &form, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return {};
    std::string body;
    if (!ReadBody(file.get(), ck, body)) return {};
    // The limit is the chunk's own size, so this text is not cut to kLongestText as the INFO texts
    // are.
    return std::string(ChunkText(body, body.size()));
}
