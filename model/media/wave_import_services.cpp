// Default answers of the services that opening and splitting wave files use.

#include "model/media/wave_import_services.h"

#include <atomic>

#include "core/files/file_system_limits.h"
#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/editing/object_copies.h"
#include "model/media/file_copy_progress.h"
#include "model/media/file_kinds.h"
#include "model/media/tempo/tempo_adaption.h"
#include "model/media/wave_file_open.h"
#include "model/projects/project_save.h"
#include "model/media/audio_project_load.h"
#include "model/records/sample_info_services.h"
#include "model/records/status_progress.h"
#include "platform/fs/file_info.h"
#include "platform/fs/volume.h"

namespace {

// Supplies the default behaviour of the wave import services and decides whether callers get it or
// an installed implementation. Most defaults forward to functions of the model, while the
// old-style import and the disc copy name do some work of their own. Copying goes through the same
// service object twice: the import calls its copy method, and ServicesProgress sends the copy's
// progress back to that object's status methods. An implementation that overrides only some
// methods therefore still takes part in the defaults it keeps.
constexpr long kStringCannotOpen = 1485;

std::atomic<IWaveImportServices*> g_installedWaveImportServices{nullptr};

// Built on first use, so it is ready even for calls made while other static objects are being set
// up.
IWaveImportServices& DefaultWaveImportServices() {
    static IWaveImportServices services;
    return services;
}

// The copy's progress goes to the status-bar progress of the services.
class ServicesProgress : public ICopyProgress {
public:
    // Only a reference is kept, so the adapter must not outlive the services;
    // CopyFileRangeWithProgress keeps it on the stack for a single copy.
    explicit ServicesProgress(IWaveImportServices& services) : services_(services) {}
    void Open(int64_t range, long captionId) override { services_.OpenStatusProgress(range, captionId); }
    bool Step(int64_t position) override { return services_.SetStatusProgress(position); }
    void Close() override { services_.CloseStatusProgress(); }

private:
    IWaveImportServices& services_;
};

}  // namespace

// Walks the channels and builds level 1, then level 2 for each. A channel that fails sets the
// result to 0 but does not stop the loop, so the remaining channels still get their overviews. An
// empty range gives 0 without touching the project.
int IWaveImportServices::BuildSubSampleDataForProjekt(ProjektInfo* pi, int64_t first, int64_t count, bool progress) {
    if (pi == nullptr || first < 0 || count <= 0) return 0;
    int result = 1;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        // The sample info host counts single samples, not frames: for a stereo channel sample,
        // first 1000 and count 500 become 2000 and 1000.
        const int64_t a = first * si->si_Channels, n = count * si->si_Channels;
        if (SampleInfoServices().BuildSubSampleData(si, a, n, progress) == 0) {
            result = 0;
        } else if (si->si_Overview != nullptr) {
            // Level 2 from the level 1 just built.
            SampleInfoServices().BuildSubSampleData(si->si_Overview, a / kOverviewReduction, n / kOverviewReduction,
                                                    progress);
        }
    }
    return result;
}

// The leading :: selects the model's function; without it the method would call itself without
// end.
bool IWaveImportServices::SaveWaveProjektIfChanged(ProjektInfo* pi) { return ::SaveWaveProjektIfChanged(pi); }

// The model's function takes the copy first and the source before the target, the reverse of the
// order here.
void IWaveImportServices::ConvertObjectToProjectRate(ProjektInfo* target, ProjektInfo* source, ProjektInfo*,
                                                     PlayListEntry* copy) {
    ConvertCopyToProjectRate(copy, source, target);
}

ProjektInfo* IWaveImportServices::OpenProjectFile(const std::string& path, int32_t /*mode*/, int32_t type,
                                                  uint32_t /*openFlags*/, uint32_t /*projectFlags*/) {
    // The file's kind is tested before the requested type, so an audio project opens even when
    // another type was asked for. Its load error goes to the log only.
    const int32_t kind = GetFileKind(path.c_str(), __FILE__, __LINE__);
    if (kind == kFileKindAudioProject || kind == kFileKindRapProject) {
        std::string error;
        ProjektInfo* pi = LoadAudioProjectFile(path, &error);
        if (pi == nullptr) TraceLevel(4, "OpenProjectFile: %s\n", error.c_str());
        return pi;
    }
    // No kind test is made for the remaining files: OpenWaveFileAsProjekt reads the layout itself
    // and gives null when it cannot.
    if (type != kOpenProjectTypeWave) return nullptr;
    return OpenWaveFileAsProjekt(path);
}

ProjektInfo* IWaveImportServices::AdaptWaveProjektToTempo(ProjektInfo* target, ProjektInfo* wave, float tempo) {
    return AdaptImportedTempo(target, wave, tempo).project;
}

ProjektInfo* IWaveImportServices::ImportFileNameOldStyle(const std::string& path, ProjektInfo* target,
                                                         double /*tempo*/) {
    // Only wave files can be imported without the media import part: they
    // are copied into the audio temporary folder and opened there.
    if (!plat::PathExists(path)) {
        ShowMessage(FormatRuntimeArgs(LoadMessageText(kStringCannotOpen).c_str(), path).c_str());
        return nullptr;
    }
    const std::string folder = ProjectLookupServices().GetFolderByType(6, target);
    if (folder.empty() || GetFileKind(path.c_str(), __FILE__, __LINE__) != kFileKindWave) {
        TraceLevel(4, "ImportFileNameOldStyle - ERROR failed to get IFI for %s\n", path.c_str());
        return nullptr;
    }
    // The parts are joined without a separator, so the folder must end with one.
    const std::string copy = folder + GetFileNameOfPath(path.c_str());
    // A file of that name already in the folder is opened as it is, without copying again. The
    // unqualified call is virtual, so an installed copy routine is used here.
    if (!plat::PathExists(copy) && !CopyFileRangeWithProgress(path, copy, 2)) return nullptr;
    ProjektInfo* pi = OpenWaveFileAsProjekt(copy);
    if (pi == nullptr) TraceLevel(4, "ImportFileNameOldStyle - ERROR failed to get IFI for %s\n", path.c_str());
    return pi;
}

// A file "track01.wav" on a disc mounted at "/media/ALBUM" gives "ALBUM_track01.wav", which keeps
// equally named files of differently named discs apart. If either part is empty, so is the result.
std::string IWaveImportServices::MakeDiscCopyName(const std::string& path) {
    plat::VolumeInfo info;
    if (path.empty() || !plat::GetVolumeInfo(ToForwardSlashes(path), info)) return std::string();
    // Discs are mounted under a folder named after their volume name.
    const std::string volume = GetFileNameOfPath(info.mountPoint.c_str());
    const std::string name = GetFileNameOfPath(path.c_str());
    if (volume.empty() || name.empty()) return std::string();
    return volume + "_" + name;
}

bool IWaveImportServices::CopyFileRangeWithProgress(const std::string& source, const std::string& destination,
                                                    int mode) {
    ServicesProgress progress(*this);
    // The global function expects the destination first, so the two paths change places here.
    return ::CopyFileRangeWithProgress(destination.c_str(), source.c_str(), static_cast<uint32_t>(mode), 0,
                                       &progress) != 0;
}

IWaveImportServices& WaveImportServices() {
    // Acquire pairs with the release in SetWaveImportServices: a thread that sees the new pointer
    // also sees the object behind it fully built.
    IWaveImportServices* installed = g_installedWaveImportServices.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultWaveImportServices();
}

// The swap does not wait for calls in progress, so the previous object must stay alive until they
// have returned.
void SetWaveImportServices(IWaveImportServices* services) { g_installedWaveImportServices.store(services, std::memory_order_release); }

void IWaveImportServices::OpenStatusProgress(int64_t range, long captionId) {
    ::OpenStatusProgress(0, range, captionId, 0, 0, kProgressPlainCaption);
}

bool IWaveImportServices::SetStatusProgress(int64_t position) {
    ::SetStatusProgress(position, false);
    // Step passes this false on to the copy, and the splitting loop stops only on true, so neither
    // is cancelled through the defaults.
    return false;
}

void IWaveImportServices::CloseStatusProgress() { ::CloseStatusProgress(); }
