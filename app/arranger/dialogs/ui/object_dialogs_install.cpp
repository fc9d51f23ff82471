/*
 * Routes the arranger's requests for object dialogs to the functions that show them, through one
 * stateless object registered at installation.
 */
#include "app/arranger/dialogs/ui/object_dialogs_install.h"

#include "app/arranger/dialogs/ui/object_length_dialog.h"
#include "app/arranger/dialogs/ui/object_properties_dialog.h"
#include "app/arranger/object_dialog_services.h"

namespace {

class ObjectDialogOpeners final : public IObjectDialogServices {
public:
    bool OpenObjectProperties(ProjektInfo* pi, PlayListEntry* ple) override {
        // Null is stopped here because ShowObjectProperties would otherwise fall back to the
        // movie's current object.
        return ple != nullptr && ShowObjectProperties(pi, ple);
    }
    bool EditObjectLength(ProjektInfo* pi, PlayListEntry* ple) override { return ShowObjectLengthDialog(pi, ple); }
    bool EditTransitionLength(ProjektInfo* pi, PlayListEntry* ple) override {
        return ShowTransitionLengthDialog(pi, ple);
    }
};

ObjectDialogOpeners g_objectDialogOpeners;

}  // namespace

void InstallObjectDialogs() { SetObjectDialogServices(&g_objectDialogOpeners); }

void UninstallObjectDialogs() {
    // Services installed by someone else in the meantime stay in place.
    if (&ObjectDialogServices() == &g_objectDialogOpeners) SetObjectDialogServices(nullptr);
}
