// The project loader for media files: every kind goes through the opening
// of media as wave projects (wave files in place, other kinds through the
// media import).

#include "model/media/media_loader.h"

#include <map>
#include <mutex>
#include <string>

#include "core/dialogs/requester_questions.h"
#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_info.h"
#include "model/media/file_kinds.h"
#include "model/media/project_file_load.h"
#include "model/media/wave_file_open.h"

namespace {

constexpr long kStringWaveCorrupt = 1493;

thread_local HRESULT t_lastResult = 0;

ProjektInfo* Failed(HRESULT code) {
    t_lastResult = code;
    return nullptr;
}



// A wave project that plays the file itself.
bool PlaysFileInPlace(ProjektInfo* pi, const std::string& path) {
    auto* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    return pi->pi_Type == PI_TYPE_WAVE && first != nullptr &&
           ToForwardSlashes(SampleDataFileName(first)) == ToForwardSlashes(path);
}

}  // namespace

ProjektInfo* LoadProject(const char* path, int mode, ProjektInfo* parent, uint32_t /*optionsLow*/,
                         uint32_t /*optionsHigh*/, int32_t /*frameRange*/, float /*tempo*/, const CFileType* type) {
    t_lastResult = 0;
    if (path == nullptr || path[0] == '\0') return Failed(kLoadProjectMissing);
    // A path that does not fit the project's fields would name another file once cut.
    if (std::string(path).size() >= static_cast<size_t>(kProjektPathSize)) {
        TraceLevel(4, "LoadProject: path too long: %s\n", path);
        return Failed(kLoadProjectFailed);
    }
    if (HasExtension(path, ".dip")) {
        ShowMessageText(("The disc project cannot be loaded: this program has no disc project loader.\n" +
                         std::string(path)).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return Failed(kLoadProjectFailed);
    }
    const int32_t kind = type != nullptr ? type->kind : GetFileKind(path, __FILE__, __LINE__);
    if (HasExtension(path, ".zuz") || kind == kFileKindVirtualProject) {
        if (kind == kFileKindMissing) return Failed(kLoadProjectMissing);
        std::string error;
        if (ProjektInfo* vip = LoadVirtualProjectFile(path, 0, &error)) return vip;
        ShowMessageText(error.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return Failed(kLoadProjectFailed);
    }
    // An empty or unrecognisable file named as a wave file gets the wave
    // loader's message, not silence.
    if ((kind == kFileKindEmpty || kind == kFileKindUnknown) && HasExtension(path, ".wav")) {
        ShowMessageID(kStringWaveCorrupt, MB_OK);
        return Failed(kind == kFileKindEmpty ? kLoadProjectEmpty : kLoadProjectFailed);
    }
    ProjektInfo* loadedBefore = FindWaveProjektBySource(path, nullptr);
    std::string opened = path;
    ProjektInfo* pi = OpenMediaFileAsWaveProject(opened, mode, parent, true, 0, kWaveOpenLookupByKind);
    if (pi == nullptr)
        return Failed(kind == kFileKindMissing ? kLoadProjectMissing
                      : kind == kFileKindEmpty ? kLoadProjectEmpty
                                               : kLoadProjectFailed);
    if (pi == loadedBefore) return pi;
    // A recording opened where it lies is the user's file: the program never
    // rewrites it when the project is closed (its own copies it may fix up).
    if (PlaysFileInPlace(pi, path)) pi->pi_State |= PI_STATE_NO_FIXUP;
    return pi;
}

HRESULT LastLoadProjectResult() { return t_lastResult; }

namespace {

class LoaderLookup : public IProjectLookupServices {
public:
    ProjektInfo* LoadProjektDefault(const std::string& path) override {
        return LoadProject(path.c_str(), 5, nullptr, 0, 0, -1, 120.0f, nullptr);
    }
};

}  // namespace

IProjectLookupServices& LoaderProjectLookup() {
    static LoaderLookup lookup;
    return lookup;
}
