#include "app/preview/preview_host_services.h"

#include <atomic>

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

IPreviewHostServices& PreviewHostServices() {
    static IPreviewHostServices defaults;
    return g_installed != nullptr ? *g_installed : defaults;
}

void SetPreviewHostServices(IPreviewHostServices* services) { g_installed = services; }
