/*
 * Supplies the default answers for saving and renaming, and the switch between them and an
 * installed implementation. Callers fetch the current object through ProjektSaveServices() and
 * call its virtual methods, so an override replaces a default without changes at the call sites.
 * The name checks read the shared project list afresh on each call.
 */
#include "model/projects/project_save_services.h"

#include <atomic>

#include "core/dialogs/requester_questions.h"
#include "core/files/path_helpers.h"
#include "core/messages/message_box.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/projects/project_file.h"
#include "platform/text/nocase.h"

namespace {

IProjektSaveServices g_defaultProjektSaveServices;
std::atomic<IProjektSaveServices*> g_installedProjektSaveServices{nullptr};

constexpr long kStringMulticamActive = 8994;

}  // namespace

bool IProjektSaveServices::WriteProjectFile(ProjektInfo* pi, int32_t /*option*/) {
    char path[kProjektPathSize];
    // A path that cannot be built fails silently; only a failed SaveProjectFile shows a message.
    if (pi == nullptr || !GetProjektFullPath(pi, path, sizeof path)) return false;
    std::string error;
    if (SaveProjectFile(pi, path, 0, &error)) return true;
    ShowMessageText(error.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool IProjektSaveServices::IsMovieNameInUse(const std::string& name) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr || name.empty()) return false;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        // Titles are compared, so "Trip.ZUZ" matches "trip".
        if (plat::EqualsNoCase(SplitPathParts(pi->pi_FileName).title, name)) return true;
    }
    return false;
}

std::string IProjektSaveServices::MakeAlternativeMovieName(const std::string& name) {
    for (int n = 2; n < 1000; ++n) {
        std::string candidate = name + " (" + std::to_string(n) + ")";
        // With "Trip (2)" loaded, "Trip" gives "Trip (3)". Once 999 is taken too, the name comes
        // back unchanged.
        if (!IsMovieNameInUse(candidate)) return candidate;
    }
    return name;
}

bool IProjektSaveServices::RefuseInMulticamMode(ProjektInfo* pi) {
    if (pi == nullptr || (pi->pi_Flags2 & PI_FLAG2_MULTICAM) == 0) return false;
    ShowMessageID(kStringMulticamActive, MB_OK | MB_ICONEXCLAMATION);
    return true;
}

IProjektSaveServices& ProjektSaveServices() {
    // Acquire pairs with the release store below, so a thread that sees the pointer also sees the
    // object set up before it was installed.
    IProjektSaveServices* s = g_installedProjektSaveServices.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaultProjektSaveServices;
}

void SetProjektSaveServices(IProjektSaveServices* services) {
    g_installedProjektSaveServices.store(services, std::memory_order_release);
}
