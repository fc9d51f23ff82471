/*
 * Saves and reads back a debug dialog's window rectangle and open state through the private
 * profile functions. OnDestroy writes what RestorePlacement and IsDebugDialogClosed read later, so
 * both sides must agree on the section, the keys and the order of the four numbers.
 * DebugDialogsToReopen filters the known ids by the stored status.
 */
#include "engine/video/ui/debug_dialog.h"

#include <cstdio>
#include <utility>

#include "platform/config/profile.h"

CQZ_DebugDialog::CQZ_DebugDialog(int32_t id, uint32_t options, std::string iniFile)
    : id_(id), options_(options), iniFile_(std::move(iniFile)) {}

std::string CQZ_DebugDialog::SectionName() const { return "dbgdlg_" + std::to_string(id_); }

bool CQZ_DebugDialog::RestorePlacement(RECT* normal) const {
    if ((options_ & kDebugDialogRemember) == 0 || normal == nullptr) return false;
    char text[128] = {};
    if (GetPrivateProfileStringA(SectionName().c_str(), "placement", "", text, sizeof text, iniFile_.c_str()) == 0)
        return false;
    int left = 0, top = 0, right = 0, bottom = 0;
    // A damaged value is no placement: the window keeps where it would open.
    if (std::sscanf(text, "%d %d %d %d", &left, &top, &right, &bottom) != 4) return false;
    *normal = RECT{left, top, right, bottom};
    return true;
}

void CQZ_DebugDialog::OnDestroy(const RECT& normal) {
    if ((options_ & kDebugDialogRemember) == 0) return;
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d %d", static_cast<int>(normal.left), static_cast<int>(normal.top),
                  static_cast<int>(normal.right), static_cast<int>(normal.bottom));
    const std::string section = SectionName();
    WritePrivateProfileStringA(section.c_str(), "placement", text, iniFile_.c_str());
    // The close handlers must have run before this point: a dialog destroyed without them is
    // written as 1 and counts as open at the next start.
    WritePrivateProfileStringA(section.c_str(), "status", closed_ ? "0" : "1", iniFile_.c_str());
}

// Works without a dialog object, so it builds the section name itself, which must stay equal to
// SectionName().
bool IsDebugDialogClosed(int32_t id, const char* iniFile) {
    const std::string section = "dbgdlg_" + std::to_string(id);
    return GetPrivateProfileIntA(section.c_str(), "status", 0, iniFile) == 0;
}

std::vector<int32_t> DebugDialogsToReopen(const char* iniFile) {
    std::vector<int32_t> open;
    for (const int32_t id : {kFrameCacheDebugDialogId, kPerformanceDialogId, kArrangementObjectListDialogId})
        if (!IsDebugDialogClosed(id, iniFile)) open.push_back(id);
    return open;
}
