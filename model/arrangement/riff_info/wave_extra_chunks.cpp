/*
 * Writes a project's loop, markers, texts, tempo record and DSP markers as RIFF chunks, and holds
 * the helpers that fill, copy and query those texts. WriteExtraChunksFile opens a file and a RIFF
 * form around WriteWaveExtraChunks, which can equally run inside a form its caller has open. The
 * chunk writers build their little-endian payload in memory, hand it to WriteChunk and return the
 * first MMIO error upward. Only the public functions turn such an error into a log entry and a
 * plain result. Chunks land at the file's current position, so the order of the calls is the order
 * in the file.
 */
#include "model/arrangement/riff_info/wave_extra_chunks.h"

#include <strings.h>

#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include "model/arrangement/dsp_marker_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/records/marker_list_entry.h"
#include "model/records/mmio_error_text.h"
#include "platform/text/utf8.h"
#include "platform/base/byte_order.h"

namespace {

using namespace riff_info;

// MIDI note 60 is middle C, the pitch at which a sampler plays the sound unchanged.
constexpr uint32_t kMidiUnityNote = 60;
constexpr uint16_t kDspmVersion = 1;

// Indexed by ProjectInfoText, as pi_InfoTexts is, so the three must keep the same order:
// INFO_COPYRIGHT is 7 and finds ICOP here.
constexpr FOURCC kInfoIds[kProjectInfoTextCount] = {
    mmioFOURCC('I', 'N', 'A', 'M'), mmioFOURCC('I', 'C', 'M', 'T'), mmioFOURCC('I', 'S', 'B', 'J'),
    mmioFOURCC('I', 'K', 'E', 'Y'), mmioFOURCC('I', 'S', 'F', 'T'), mmioFOURCC('I', 'E', 'N', 'G'),
    mmioFOURCC('I', 'T', 'C', 'H'), mmioFOURCC('I', 'C', 'O', 'P'), mmioFOURCC('I', 'A', 'R', 'T')};

// Cursors that are not markers of the user: the range bounds travel in the
// loop of "smpl", the play cursor is the program's own.
bool IsExportedMarker(const MarkerListEntry* m) {
    return m->mle_Kind != MARKER_START && m->mle_Kind != MARKER_END && m->mle_Kind != MARKER_PLAY;
}

// The size is left 0 when the chunk is created and settled by mmioAscend, once the data is
// written. On an error the chunk stays open, so callers have to give up on the file instead of
// writing on.
UINT WriteChunk(HMMIO file, FOURCC id, const void* data, size_t size) {
    MMCKINFO chunk{};
    chunk.ckid = id;
    if (UINT err = mmioCreateChunk(file, &chunk, 0)) return err;
    const auto length = static_cast<LONG>(size);
    // A short write counts as a failure too, since the chunk would hold less than its data.
    if (mmioWrite(file, data, length) != length) return MMIOERR_CANNOTWRITE;
    return mmioAscend(file, &chunk, 0);
}

UINT WriteChunk(HMMIO file, FOURCC id, const std::vector<uint8_t>& data) {
    return WriteChunk(file, id, data.data(), data.size());
}

// A text chunk; an empty text writes nothing.
UINT WriteTextChunk(HMMIO file, FOURCC id, const char* text) {
    if (text == nullptr || text[0] == '\0') return MMSYSERR_NOERROR;
    // The terminating zero belongs to the chunk, so "abc" takes 4 bytes.
    return WriteChunk(file, id, text, std::strlen(text) + 1);
}

// A LIST of the form type whose contents `body` writes.
template <typename Body>
UINT WriteList(HMMIO file, FOURCC type, Body body) {
    MMCKINFO list{};
    list.fccType = type;
    if (UINT err = mmioCreateChunk(file, &list, MMIO_CREATELIST)) return err;
    // The body has to run between creating and ascending, because that is what nests its chunks
    // inside the list.
    if (UINT err = body()) return err;
    return mmioAscend(file, &list, 0);
}

// Nine 32-bit header values (36 bytes, kSamplerHeaderBytes) are followed by one loop of six values
// (24 bytes), 60 bytes in all. The order of the appends is the chunk's layout.
UINT WriteLoop(ProjektInfo* pi, HMMIO file) {
    std::vector<uint8_t> smpl;
    plat::AppendLe32(smpl, 0);  // manufacturer
    plat::AppendLe32(smpl, 0);  // product
    // At 44100 Hz this gives 22675 after truncation; the test keeps a rate of 0 from dividing.
    plat::AppendLe32(smpl, pi->pi_Periods > 0 ? static_cast<uint32_t>(1000000000 / pi->pi_Periods) : 0);  // ns per sample
    plat::AppendLe32(smpl, kMidiUnityNote);
    plat::AppendLe32(smpl, 0);  // pitch fraction
    plat::AppendLe32(smpl, 0);  // SMPTE format
    plat::AppendLe32(smpl, 0);  // SMPTE offset
    plat::AppendLe32(smpl, 1);  // one loop
    plat::AppendLe32(smpl, 0);  // sampler data
    const RangeInfo& range = pi->pi_RangeInfo;
    // A right bound of 0 or less, or INT_MAX, counts as no range end, and the loop then runs to
    // the project's size.
    const int32_t loopEnd = range.ri_Right > 0 && range.ri_Right != INT_MAX ? range.ri_Right : pi->pi_Size;
    plat::AppendLe32(smpl, 0);  // cue id
    plat::AppendLe32(smpl, 0);  // loop type: forward
    plat::AppendLe32(smpl, static_cast<uint32_t>(range.ri_Left));
    plat::AppendLe32(smpl, static_cast<uint32_t>(loopEnd));
    plat::AppendLe32(smpl, 0);  // fraction
    plat::AppendLe32(smpl, 0);  // play count: endless
    return WriteChunk(file, kSmpl, smpl);
}

// Cue points get the running index of the exported markers as their id; the
// labels name them by it.
UINT WriteMarkers(ProjektInfo* pi, HMMIO file) {
    std::vector<uint8_t> cue;
    plat::AppendLe32(cue, 0);  // count, filled in below
    uint32_t count = 0;
    for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m)) {
        // The label pass below must skip exactly the same markers, or names would attach to the
        // wrong cue points.
        if (!IsExportedMarker(m)) continue;
        const auto position = static_cast<uint32_t>(m->mle_StartSample);
        plat::AppendLe32(cue, count);     // cue id
        plat::AppendLe32(cue, position);  // play order position
        plat::AppendLe32(cue, 0);         // chunk
        plat::AppendLe32(cue, 0);         // chunk start
        plat::AppendLe32(cue, 0);         // block start
        plat::AppendLe32(cue, position);  // sample offset
        ++count;
    }
    // Overwrites the four placeholder bytes, lowest first: 258 becomes 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i) cue[i] = static_cast<uint8_t>(count >> (8 * i));
    if (UINT err = WriteChunk(file, kCue, cue)) return err;
    // Without markers the file still gets a cue chunk with count 0, but no empty label list.
    if (count == 0) return MMSYSERR_NOERROR;
    return WriteList(file, kAdtl, [&]() -> UINT {
        // Counts again from 0 over the filtered list. With start, A, play and B in the list, A
        // gets id 0 and B id 1 in both passes.
        uint32_t id = 0;
        std::vector<uint8_t> label;
        for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m)) {
            if (!IsExportedMarker(m)) continue;
            label.clear();
            plat::AppendLe32(label, id++);
            // Bounded by the field, so a name that fills it without a zero is not read past its
            // end; the zero is appended separately.
            const size_t n = strnlen(m->mle_Name, sizeof m->mle_Name - 1);
            label.insert(label.end(), m->mle_Name, m->mle_Name + n);
            label.push_back(0);
            if (UINT err = WriteChunk(file, kLabl, label)) return err;
        }
        return MMSYSERR_NOERROR;
    });
}

bool HasInfoTexts(const ProjektInfo* pi) {
    for (const auto& text : pi->pi_InfoTexts)
        if (text[0] != '\0') return true;
    return false;
}

UINT WriteTempo(const ProjektInfo* pi, HMMIO file) {
    ProjektInfo const& p = *pi;
    uint8_t record[kTempoInfoBytes];
    // Must come before the loop below, which overwrites bytes 24 to 31, where StoreTempoInfo put
    // the record's own bar measures. Only the bytes change: the project's tuvo_BarMeasures stay as
    // they are.
    StoreTempoInfo(&p, record);
    // The bar measures are the project's metre.
    for (int i = 0; i < 2; ++i) {
        const auto value = static_cast<uint32_t>(p.pi_BarMeasures[i]);
        for (int b = 0; b < 4; ++b) record[24 + 4 * i + b] = static_cast<uint8_t>(value >> (8 * b));
    }
    return WriteChunk(file, kTuvo, record, sizeof record);
}

// The header is 2 + 2 + 4 = 8 bytes, so the count sits at offset 4. Each entry adds two 32-bit
// values, which has to match the kDspmEntryBytes written in the header.
UINT WriteDspMarkers(ProjektInfo* pi, HMMIO file) {
    std::vector<uint8_t> dspm;
    plat::AppendLe16(dspm, kDspmVersion);
    plat::AppendLe16(dspm, kDspmEntryBytes);
    plat::AppendLe32(dspm, 0);  // count, filled in below
    uint32_t count = 0;
    for (auto* d = ListFirstAs<DspMarkerEntry>(&pi->pi_DspMarkerList); d != nullptr; d = ListNextAs(d)) {
        // Positions from 0x80000000 up are negative when read as signed and are left out, so the
        // count comes from this loop and not from the list.
        if (static_cast<int32_t>(d->dme_Position) < 0) continue;
        plat::AppendLe32(dspm, d->dme_Position);
        plat::AppendLe32(dspm, d->dme_KindBits);
        ++count;
    }
    for (int i = 0; i < 4; ++i) dspm[4 + i] = static_cast<uint8_t>(count >> (8 * i));
    return WriteChunk(file, kDspm, dspm);
}

}  // namespace

FOURCC InfoTextChunkId(int32_t text) {
    return text >= 0 && text < kProjectInfoTextCount ? kInfoIds[text] : 0;
}

// The last byte of the field is kept for the zero. value must not point into the same field, since
// memcpy does not allow overlap.
void SetProjectInfoText(ProjektInfo* pi, int32_t text, const char* value) {
    if (pi == nullptr || text < 0 || text >= kProjectInfoTextCount) return;
    char* field = pi->pi_InfoTexts[text];
    const std::string_view v = value != nullptr ? std::string_view(value) : std::string_view();
    const size_t n = plat::Utf8CutPoint(v, kProjectInfoTextSize - 1);
    std::memcpy(field, v.data(), n);
    field[n] = '\0';
}

// The pointer leads into the project itself: it lasts as long as the project and shows later
// changes of the text.
const char* GetProjectInfoText(const ProjektInfo* pi, int32_t text) {
    if (pi == nullptr || text < 0 || text >= kProjectInfoTextCount) return "";
    return pi->pi_InfoTexts[text];
}

int WriteRiffTextChunk(const char* text, FOURCC chunkId, HMMIO file) {
    // Tested here as well because WriteTextChunk reports an empty text as success, which would be
    // returned as 1.
    if (text == nullptr || text[0] == '\0') return 0;
    if (UINT err = WriteTextChunk(file, chunkId, text)) return MmioErrorText(err);
    return 1;
}

// Stops at the first failing chunk and leaves those already written in the file. The caller still
// has to ascend out of its own form afterwards.
int WriteWaveExtraChunks(ProjektInfo* pi, HMMIO file, bool withMarkers) {
    if (pi == nullptr || file == nullptr) return -1;
    plat::MmioFile::Hold hold(*file);
    UINT err = MMSYSERR_NOERROR;
    if (withMarkers && ((err = WriteLoop(pi, file)) || (err = WriteMarkers(pi, file)))) return MmioErrorText(err);
    // Avoids a LIST without content when all texts are empty; inside the list, empty texts are
    // skipped one by one.
    if (HasInfoTexts(pi)) {
        err = WriteList(file, kInfo, [&]() -> UINT {
            for (int32_t t = 0; t < kProjectInfoTextCount; ++t)
                if (UINT e = WriteTextChunk(file, kInfoIds[t], pi->pi_InfoTexts[t])) return e;
            return MMSYSERR_NOERROR;
        });
        if (err) return MmioErrorText(err);
    }
    // The tempo record and the DSP markers do not depend on withMarkers, and both are written even
    // when they hold nothing.
    if ((err = WriteTempo(pi, file)) || (err = WriteDspMarkers(pi, file))) return MmioErrorText(err);
    // Writes are buffered: a full disk shows here, not after the caller
    // believed the chunks written.
    if ((err = mmioFlush(file))) return MmioErrorText(err);
    return 1;
}

bool WriteExtraChunksFile(ProjektInfo* pi, const char* path, FOURCC formType) {
    if (pi == nullptr || path == nullptr) return false;
    UINT err = MMSYSERR_NOERROR;
    auto file = plat::MmioFile::Open(path, MMIO_CREATE | MMIO_WRITE, &err);
    if (!file) {
        MmioErrorText(err);
        return false;
    }
    MMCKINFO riff{};
    riff.fccType = formType;
    // The steps stop at the first failure. WriteWaveExtraChunks logs its own errors and leaves err
    // at MMSYSERR_NOERROR, so the check at the end does not log them twice.
    bool ok = (err = file->CreateChunk(&riff, MMIO_CREATERIFF)) == MMSYSERR_NOERROR &&
              WriteWaveExtraChunks(pi, file.get(), true) == 1 && (err = file->Ascend(&riff, 0)) == MMSYSERR_NOERROR;
    // Closing runs after a failure too, but its error only counts when all went well before, so
    // the first error is the one logged.
    if (const UINT closed = file->Close(); closed != MMSYSERR_NOERROR && ok) {
        err = closed;
        ok = false;
    }
    if (!ok && err != MMSYSERR_NOERROR) MmioErrorText(err);
    return ok;
}

bool IsMakerFile(const ProjektInfo* pi) {
    if (pi == nullptr) return false;
    const std::string_view copyright = pi->pi_InfoTexts[INFO_COPYRIGHT];
    const std::string_view firm = kMakerFirmText;
    for (size_t i = 0; i + firm.size() <= copyright.size(); ++i)
        if (strncasecmp(copyright.data() + i, firm.data(), firm.size()) == 0) return true;
    return false;
}

void SetNewMixTexts(ProjektInfo* pi, bool withBpm) {
    if (pi == nullptr) return;
    SetProjectInfoText(pi, INFO_SOFTWARE, "Created with Tovek Tuvolin");
    SetProjectInfoText(pi, INFO_NAME, "Mix file");
    // Refused while a tempo set by hand or detected is valid; the texts above are replaced either
    // way.
    if (withBpm) SetTempoInfoBPM(pi, pi->pi_BPM, true);
}

void CopyProjectTexts(ProjektInfo* target, const ProjektInfo* source) {
    if (target == nullptr || source == nullptr || target == source) return;
    // Whole fields are copied, so an empty source text also clears the target's. The tempos and
    // tuvo_PatchText are not taken over.
    std::memcpy(target->pi_InfoTexts, source->pi_InfoTexts, sizeof target->pi_InfoTexts);
    std::memcpy(target->tuvo_KeyText, source->tuvo_KeyText, sizeof target->tuvo_KeyText);
    std::memcpy(target->tuvo_SecondText, source->tuvo_SecondText, sizeof target->tuvo_SecondText);
    std::memcpy(target->tuvo_ThirdText, source->tuvo_ThirdText, sizeof target->tuvo_ThirdText);
}
