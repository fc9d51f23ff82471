// The tool and transport commands' outside answers while their parts are not built.

#include "app/commands/tools_transport_services.h"

#include <atomic>

#include "core/config/config_manager.h"
#include "core/log/absent_note.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "gui/Spindo/rv_static.h"
#include "platform/config/profile.h"
#include "platform/fs/process.h"
#include "platform/ui/input_state.h"

namespace {

// Longest installation value handed on, counted in characters without a terminating zero.
constexpr size_t kInstallTextLimit = 2047;
// One flag stands for one absent part, not one method: both assistants share g_assistantsNoted, so
// whichever is called first uses up the note for the pair.
std::atomic<bool> g_assistantsNoted{false};
std::atomic<bool> g_trackEffectsNoted{false};
std::atomic<bool> g_uploadsNoted{false};
std::atomic<bool> g_renderNoted{false};
std::atomic<bool> g_audioEditorNoted{false};

IToolsTransportServices g_defaults;
// Null means that nothing is installed and g_defaults answers. The pointer is not owned here, so
// an installed object must outlive its use or be replaced before it is destroyed.
std::atomic<IToolsTransportServices*> g_installed{nullptr};

}  // namespace

bool IToolsTransportServices::RunSoundtrackAssistant(ProjektInfo*) {
    NoteAbsentOnce(g_assistantsNoted, "Assistants", "RunSoundtrackAssistant");
    return false;
}
bool IToolsTransportServices::RunArrangementAssistant(ProjektInfo*) {
    NoteAbsentOnce(g_assistantsNoted, "Assistants", "RunArrangementAssistant");
    return false;
}
bool IToolsTransportServices::OpenTrackDynamicEffects(ProjektInfo*, SampleInfo*, const std::string&) {
    NoteAbsentOnce(g_trackEffectsNoted, "Track dynamic effects", "OpenTrackDynamicEffects");
    return false;
}
bool IToolsTransportServices::UploadOnlineEntry(ProjektInfo*, const OnlineExportEntry&) {
    NoteAbsentOnce(g_uploadsNoted, "Online uploads", "UploadOnlineEntry");
    return false;
}

bool IToolsTransportServices::OpenUrlOrDocument(const std::vector<std::string>& argv) {
    // The desktop opener is the only program this default starts, with the
    // address as its one argument.
    // It runs hidden and is waited for: success is its exit code 0.
    if (argv.size() != 2 || argv[0] != "xdg-open" || !IsOpenableLinkTarget(argv[1])) return false;
    return plat::SpawnProcess(argv, plat::kSpawnHidden, plat::SpawnWait::Block).exitCode == 0;
}

bool IToolsTransportServices::RenderFrameForMeasurement(ProjektInfo*, int32_t) {
    NoteAbsentOnce(g_renderNoted, "Frame cache rendering", "RenderFrameForMeasurement");
    return false;
}
// The high bit of the key state tells that the key is down at this moment; the mask drops the low
// bit, which can still report an earlier press.
bool IToolsTransportServices::IsEscapeHeld() { return (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

std::string IToolsTransportServices::ChooseWaveExportFile(const std::string& title, const std::string& filter,
                                                          const std::string& folder, const std::string& fileName) {
    std::string path;
    // The dialog takes folder and name by pointer, so it gets local copies and the caller's
    // strings stay as they were.
    std::string where = folder;
    std::string name = fileName;
    // Any result other than 1 gives an empty string, whatever the dialog left in path.
    if (ShowFileDialogTitled(path, title, &where, &name, filter.c_str(), false, 0) != 1) return {};
    return path;
}

bool IToolsTransportServices::HandOverExportedWave(const std::string&) {
    NoteAbsentOnce(g_audioEditorNoted, "Outside audio editor", "HandOverExportedWave");
    return false;
}

// An empty result can mean no configuration manager, a missing key, an empty value or one that is
// too long; the caller cannot tell these apart.
std::string IToolsTransportServices::InstallationText(const char* section, const char* key) {
    CConfigurationManager* manager = GetConfigurationManager();
    if (manager == nullptr) return {};
    // A value of 2047 characters is returned whole, one of 2048 comes back empty.
    std::string value = plat::ProfileGetString(manager->GetInstallCfg(), section, key, "");
    // An installation value longer than its field is refused, never cut.
    return value.size() <= kInstallTextLimit ? value : std::string();
}

IToolsTransportServices& ToolsTransportServices() {
    // The pointer is loaded once, so the null test and the dereference see the same value even if
    // another thread installs services in between.
    IToolsTransportServices* installed = g_installed.load();
    return installed != nullptr ? *installed : g_defaults;
}
void SetToolsTransportServices(IToolsTransportServices* services) { g_installed.store(services); }
