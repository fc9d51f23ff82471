// The object dialogs' openers while the dialogs are not installed: nothing
// opens, and each missing dialog is named once in the log.

#include "app/arranger/object_dialog_services.h"

#include <mutex>
#include <set>
#include <string>

#include "core/log/logger.h"

namespace {

// Keeps a set of its own, apart from the one in NotJoined, and logs a phrase only when insert
// finds it new. The lock covers both the test and the insertion.
void ObjectDialogNotInstalled(const char* what) {
    static std::mutex lock;
    static std::set<std::string> told;
    std::lock_guard guard(lock);
    if (!told.insert(what).second) return;
    TraceLine("Arranger: %s is not available in this build yet\n", what);
}

IObjectDialogServices g_objectDialogDefaults;
// Null means that the defaults above answer.
IObjectDialogServices* g_objectDialogServices = nullptr;

}  // namespace

bool IObjectDialogServices::OpenObjectProperties(ProjektInfo*, PlayListEntry*) {
    ObjectDialogNotInstalled("the object properties");
    return false;
}
// Also reached through IObjectCommandServices::EditObjectLength, whose default forwards here.
bool IObjectDialogServices::EditObjectLength(ProjektInfo*, PlayListEntry*) {
    ObjectDialogNotInstalled("the object length dialog");
    return false;
}
bool IObjectDialogServices::EditTransitionLength(ProjektInfo*, PlayListEntry*) {
    ObjectDialogNotInstalled("the transition length dialog");
    return false;
}

// The pointer is tested on each call, so installing or removing services takes effect at the next
// call.
IObjectDialogServices& ObjectDialogServices() { return g_objectDialogServices != nullptr ? *g_objectDialogServices : g_objectDialogDefaults; }
void SetObjectDialogServices(IObjectDialogServices* services) { g_objectDialogServices = services; }
