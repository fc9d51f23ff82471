#include "app/preview/preview_host_services.h"

#include <atomic>

#include "app/preview/play_position_windows.h"
#include "core/dialogs/requester_message_box.h"
#include "core/log/absent_note.h"

namespace {

IPreviewHostServices* g_installed = nullptr;

}  // namespace

void IPreviewHostServices::PostUserInterfaceRefresh() {
    static std::atomic<bool> noted{false};
    NoteAbsentOnce(noted, "Preview and transport", "the main window's refresh (no main window)");
}

void IPreviewHostServices::ShowMessage(long id) { RequesterMessageBoxById(id, 0, 0); }
void IPreviewHostServices::UpdatePlayPositionWindows() { UpdatePlayPositionDependentWindows(); }

// The play engine has no tempo factor of a whole project and no frame-range
// playback yet: varispeed and the jog stay off.
bool IPreviewHostServices::SetTempoFactor(ProjektInfo*, float) {
    static std::atomic<bool> noted{false};
    NoteAbsentOnce(noted, "Preview and transport", "the project tempo factor (varispeed)");
    return false;
}
bool IPreviewHostServices::PlayJogRange(ProjektInfo*, int32_t, int32_t) {
    static std::atomic<bool> noted{false};
    NoteAbsentOnce(noted, "Preview and transport", "frame-range playback (jog)");
    return false;
}

// The media explorer is not built: nothing is saved into it.
bool IPreviewHostServices::SaveObjectsToExplorer(ProjektInfo*, const std::vector<PlayListEntry*>&, int32_t,
                                                 int32_t) {
    static std::atomic<bool> noted{false};
    NoteAbsentOnce(noted, "Preview and transport", "saving objects into the media explorer");
    return false;
}

IPreviewHostServices& PreviewHostServices() {
    static IPreviewHostServices defaults;
    return g_installed != nullptr ? *g_installed : defaults;
}

void SetPreviewHostServices(IPreviewHostServices* services) { g_installed = services; }
