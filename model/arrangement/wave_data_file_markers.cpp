// The "smpl" and "cue " chunks a wave data file gets when it is closed: the
// project's loop range and its markers, so that other programs (and this one,
// when the file is opened again) see them.

#include <climits>
#include <vector>

#include "model/arrangement/project_info.h"
#include "model/arrangement/wave_data_file.h"
#include "model/records/marker_list_entry.h"
#include "model/records/mmio_error_text.h"

namespace {

constexpr FOURCC kSmpl = mmioFOURCC('s', 'm', 'p', 'l');
constexpr FOURCC kCue = mmioFOURCC('c', 'u', 'e', ' ');
constexpr uint32_t kMidiUnityNote = 60;

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Cursors that are not markers of the user: the range bounds travel in the
// loop of "smpl", the play cursor is the program's own.
bool IsExportedMarker(const MarkerListEntry* m) {
    return m->mle_Kind != MARKER_START && m->mle_Kind != MARKER_END && m->mle_Kind != MARKER_PLAY;
}

UINT WriteChunk(HMMIO file, FOURCC id, const std::vector<uint8_t>& data) {
    MMCKINFO chunk{};
    chunk.ckid = id;
    if (UINT err = mmioCreateChunk(file, &chunk, 0)) return err;
    const LONG size = static_cast<LONG>(data.size());
    if (mmioWrite(file, data.data(), size) != size) return MMIOERR_CANNOTWRITE;
    return mmioAscend(file, &chunk, 0);
}

}  // namespace

int WriteSmplAndCueChunks(ProjektInfo* pi, HMMIO file, const char* /*text*/, int /*flag*/) {
    if (pi == nullptr || file == nullptr) return 0;
    std::vector<uint8_t> smpl;
    Put32(smpl, 0);  // manufacturer
    Put32(smpl, 0);  // product
    Put32(smpl, pi->pi_Periods > 0 ? static_cast<uint32_t>(1000000000 / pi->pi_Periods) : 0);  // ns per sample
    Put32(smpl, kMidiUnityNote);
    Put32(smpl, 0);  // pitch fraction
    Put32(smpl, 0);  // SMPTE format
    Put32(smpl, 0);  // SMPTE offset
    Put32(smpl, 1);  // one loop
    Put32(smpl, 0);  // sampler data
    const RangeInfo& range = pi->pi_RangeInfo;
    const int32_t loopEnd = range.ri_Right > 0 && range.ri_Right != INT_MAX ? range.ri_Right : pi->pi_Size;
    Put32(smpl, 0);  // cue id
    Put32(smpl, 0);  // loop type: forward
    Put32(smpl, static_cast<uint32_t>(range.ri_Left));
    Put32(smpl, static_cast<uint32_t>(loopEnd));
    Put32(smpl, 0);  // fraction
    Put32(smpl, 0);  // play count: endless
    if (UINT err = WriteChunk(file, kSmpl, smpl)) return MmioErrorText(err);

    std::vector<uint8_t> cue;
    Put32(cue, 0);  // count, filled in below
    uint32_t count = 0;
    for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m)) {
        if (!IsExportedMarker(m)) continue;
        const auto position = static_cast<uint32_t>(m->mle_StartSample);
        Put32(cue, count);     // cue id: running index
        Put32(cue, position);  // play order position
        Put32(cue, 0);         // chunk
        Put32(cue, 0);         // chunk start
        Put32(cue, 0);         // block start
        Put32(cue, position);  // sample offset
        ++count;
    }
    for (int i = 0; i < 4; ++i) cue[i] = static_cast<uint8_t>(count >> (8 * i));
    if (UINT err = WriteChunk(file, kCue, cue)) return MmioErrorText(err);
    return 1;
}
