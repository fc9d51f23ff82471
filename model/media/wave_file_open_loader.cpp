// The program's own reading of a wave file as a wave project.

#include <string>

#include "core/dialogs/requester_questions.h"
#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/sample_info.h"
#include "model/media/riff_info/wave_extra_chunks_read.h"
#include "model/media/wave_file_open.h"
#include "model/media/wave_split.h"
#include "model/media/wave_split_layout.h"
#include "model/records/project_options.h"

namespace {

constexpr int32_t kFormatPcm = 1;
constexpr int32_t kFormatFloat = 3;

// Gives up a half-built project; the user's file stays as it is.
ProjektInfo* Abandon(ProjektInfo* pi) {
    pi->pi_Flags |= PI_FLAG_KEEP_FILES;
    DeleteProjekt(pi);
    return nullptr;
}

// One track over the file where it lies. The channel's data file is the
// file itself, whatever case its name is spelled in (the project's own
// channel file names would spell the extension "WAV").
ProjektInfo* OpenInPlace(const std::string& path, const WaveFileLayout& layout) {
    if (layout.frames * layout.channels > INT32_MAX) {
        TraceLevel(4, "OpenWaveFileAsProjekt: %s is too long for a wave project\n", path.c_str());
        return nullptr;
    }
    const PathParts parts = SplitPathParts(path);
    const std::string name = parts.title + parts.extension;
    ProjektParams p;
    p.Init();
    p.pp_Type = PI_TYPE_WAVE;
    p.pp_TrackCount = 0;
    p.pp_FileName = name.c_str();
    p.pp_DirName = parts.folder.c_str();
    p.sp_Size = static_cast<int32_t>(layout.frames);
    p.sp_Bits = layout.bits;
    p.pp_Rate = layout.rate;
    p.sp_Flags = SI_FLAG_DISK | SI_FLAG_EXISTING | SI_FLAG_WAVFILE | (layout.channels == 2 ? SI_FLAG_STEREO : 0u);
    ProjektInfo* pi = CreateProjekt(&p, 0);
    if (pi == nullptr) return nullptr;

    SampleInfo* si = CreateSample(pi, &p, path.c_str(), 1);
    if (si == nullptr) return Abandon(pi);
    ListAddTail(&pi->pi_SampleInfoList, &si->si_Node, &pi->pi_SampleInfoCount, kListLockGlobal);
    si->si_Rate = pi->pi_Periods;
    SetTrackNumber(si, 0);
    if ((GetProjektCreateOptions() & kProjektOptionNoOverviews) == 0) {
        char overview[kProjektPathSize];
        if (!MakeChannelFileName(path.c_str(), 0, overview, sizeof overview, false) ||
            AttachOverviewSamples(pi, si, &p, overview, AOS_CHECK_EXISTING, 0) == 0)
            return Abandon(pi);
    }
    si->si_ProjectValue = -1;
    for (int32_t v = 0; v < kProjektViewCount; ++v) pi->pi_ViewEndTrack[v] = 1;
    // Closing writes 32-bit sizes and a plain format; an RF64 file, an
    // extensible one and a stream whose sizes were never written are left
    // as they are instead.
    if (layout.rf64 || layout.streamed || layout.formatTag != layout.plainTag) pi->pi_State |= PI_STATE_NO_FIXUP;
    return pi;
}

// Projects in the audio temporary folder: the pairs of a multichannel file
// or one float copy of a file of 32-bit integers; the first of them.
ProjektInfo* OpenAsCopies(const std::string& path, const WaveFileLayout& layout) {
    const std::string folder = ProjectLookupServices().GetFolderByType(6, nullptr);
    if (folder.empty()) {
        TraceLevel(4, "OpenWaveFileAsProjekt: no audio temporary folder for %s\n", path.c_str());
        return nullptr;
    }
    ProjektInfo* first = nullptr;
    int32_t count = 0;
    if (layout.channels <= 2)
        CopyWaveFileAsFloat(&first, path.c_str(), folder.c_str());
    else
        SplitMultichannelWav(&first, &count, 0, path.c_str(), folder.c_str());
    return first;
}

// The markers, loop, texts and tempo record the file keeps beside its
// sound. A base tempo in the record is the project's tempo.
void ReadKeptChunks(ProjektInfo* pi, const std::string& path) {
    ReadOnlyWaveFile file(path.c_str());
    if (file.get() == nullptr || ReadWaveExtraChunks(pi, file.get(), path.c_str()) == 0) return;
    if (IsTempoInfoBPMValid(pi, 0)) pi->pi_BPM = GetTempoInfoBPM(pi, 0);
}

}  // namespace

ProjektInfo* OpenWaveFileAsProjekt(const std::string& pathIn) {
    const std::string path = ToForwardSlashes(pathIn);
    if (path.empty()) return nullptr;
    if (path.size() >= static_cast<size_t>(kProjektPathSize)) {
        TraceLevel(4, "OpenWaveFileAsProjekt: path too long: %s\n", path.c_str());
        return nullptr;
    }
    WaveFileLayout layout;
    if (!ReadWaveFileLayoutOf(path.c_str(), layout)) return nullptr;
    // The sample code reads integers of up to 24 bits and float where they lie.
    const bool readable = (layout.plainTag == kFormatPcm || layout.plainTag == kFormatFloat) && !HoldsInt32Samples(layout);
    if (readable && layout.channels <= 2) {
        ProjektInfo* pi = OpenInPlace(path, layout);
        if (pi != nullptr) ReadKeptChunks(pi, path);
        return pi;
    }
    // More channels, or 32-bit integers.
    return OpenAsCopies(path, layout);
}
