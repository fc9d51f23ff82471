/*
 * Connects the preview to the main frame and the application object. One file-level object
 * implements the preview's service interface and forwards its calls to frame functions, the
 * pre-listen player or the frame services. It keeps no state of its own; installing hands its
 * address over, and uninstalling passes null.
 */
#include "app/frame/preview_host.h"

#include <string>

#include "app/frame/frame_services.h"
#include "app/frame/main_frame.h"
#include "app/frame/main_frame_access.h"
#include "app/prelisten/prelisten.h"
#include "app/preview/preview_host_services.h"
#include "platform/afx/app.h"

namespace {

class ProgramPreviewHost final : public IPreviewHostServices {
public:
    void PostUserInterfaceRefresh() override {
        // Before the main frame exists and after it is gone there is nothing to refresh.
        PostToMainFrame(CMainFrame::kIdleOnceMessage, 0, 0);
    }
    // Reads and clears the help mode in one go: the first command after help mode starts is taken,
    // the next one runs normally.
    bool CommandTakenByContextHelp() override {
        CWinApp* app = AfxGetApp();
        if (app == nullptr || !app->m_bHelpMode) return false;
        app->m_bHelpMode = FALSE;
        return true;
    }
    bool PreListenFile(const std::string& file) override { return PlayWave(file) != 0; }
    void ShowHintText(const std::string& text) override { SetMainFrameHintText(text.c_str()); }
    ProjektInfo* MainPreviewProject() override { return FrameServices().GetGraphicsProject(); }
    void ShowRangeInfo(ProjektInfo*, const std::string& in, const std::string& out, const std::string& length,
                       const std::string&) override {
        // The joined text is a temporary that lives until this call returns, so its pointer is
        // good only during the call.
        SetMainFrameHintText((in + "   " + out + "   " + length).c_str());
    }
};

ProgramPreviewHost g_previewHost;

}  // namespace

void InstallPreviewHost() { SetPreviewHostServices(&g_previewHost); }
void UninstallPreviewHost() { SetPreviewHostServices(nullptr); }
