// The troubleshooting report while its dialog is not built: the report goes
// to the log and to the program's message box.

#include "app/shell_services/troubleshooting_services.h"

#include <atomic>
#include <string>

#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/messages/service_slot.h"

namespace {

class TroubleshootingStandIn final : public ITroubleshootingServices {
public:
    void ShowTroubleshootingDialog(const char* report) override {
        const std::string text = report != nullptr ? report : "";
        TraceLine("Troubleshooting: %s\n", text.c_str());
        ShowMessageBox(("The program met an error and goes on:\n" + text).c_str(), MB_OK | MB_ICONERROR, 0);
    }
};

constinit TroubleshootingStandIn g_standIn;
constinit ServiceSlot<ITroubleshootingServices> g_slot{g_standIn};

}  // namespace

ITroubleshootingServices& TroubleshootingServices() { return g_slot.Get(); }
void SetTroubleshootingServices(ITroubleshootingServices* services) { g_slot.Set(services); }
