/*
 * Hands the arranger the address of one constant table of two functions; uninstalling passes null,
 * so the table is never freed.
 */
#include "app/arranger/multicam/multicam_install.h"

#include "app/arranger/multicam/multicam_cut.h"
#include "app/arranger/multicam/multicam_mode.h"
#include "app/arranger/views/arranger_view_services.h"

namespace {
const ArrangerMulticamAnswers kMulticamAnswers{&IsMulticamOverviewShown, &LeaveMulticamOverview};
}  // namespace

void InstallMulticam() { SetArrangerMulticamAnswers(&kMulticamAnswers); }
void UninstallMulticam() { SetArrangerMulticamAnswers(nullptr); }
