#pragma once
// The program's preview window with its transport bar built into the
// window's bottom band. The bar (CNewVovevWindowCGraph) reads the skin
// section "NEWTRAKO:CGRAPH:PLUS" of the program's skin file and is laid out
// in the band under the video area; CNewVovevAdder joins it to a preview
// window class: commands and their updates go to the bar first, the
// position fader's messages go to the bar, and every size change lays the
// bar out again. CTheNewVovevGraphics is the class the program opens and
// the layout makes: it shows play or stop by the preview's state, the
// record button only in the source window, and answers the transport's
// state query while it is the main window. User-interface thread only.

#include <string>

#include "app/preview/transport_commands.h"
#include "app/preview/ui/graphics_window_ex.h"
#include "app/preview/ui/transport_bar.h"
#include "gui/Spindo/kit_control_base.h"
#include "layout/layout_services.h"

inline constexpr const char* kGraphicsBarSection = "NEWTRAKO:CGRAPH:PLUS";
// Posted to create the bar's controls later when the skin asks for it.
inline constexpr UINT kMsgCreateBarControls = 2313;

// The bar of a preview window.
class CNewVovevWindowCGraph : public CNewVovevWindowBase {
public:
    explicit CNewVovevWindowCGraph(CGraphics* owner) : owner_(owner) {}

    CWnd* GetHostWindow() override;
    void GetIniLocation(std::string* file, std::string* section) override;
    // The design and current rectangle: the client area's bottom band (its
    // height the window's bottom margin).
    void GetLayoutRects(RECT* design, RECT* current) override;
    // The bar of the main preview window shows the driver's button modes.
    bool IsActive() override { return IsMainBar(); }
    bool IsMainBar();
    void ReportCreateFailure(const std::string& reason) override;
    // Shown while the bar is (SetBarShown); the band's height.
    void SetBarShown(bool shown);
    bool IsBarShown() const { return IsVisible(); }
    int GetBarHeight();
    void RelayoutBar() { LayoutControls(nullptr); }
    // The window's own rules: which controls show, and the updates the bar
    // leaves to the window (false: the bar's routing).
    struct WindowRules {
        virtual ~WindowRules() = default;
        virtual bool Visible(const TransportBarRow& row) = 0;
        virtual bool Update(const TransportBarRow& row, CCmdUI* ui) = 0;
        virtual bool AnswerPreviewState(uint32_t* state) = 0;
    };
    void SetWindowRules(WindowRules* rules) { rules_ = rules; }
    bool QueryPreviewState(uint32_t* state) override;
    CGraphics* Owner() const { return owner_; }
    std::string LastFailure() const { return lastFailure_; }

protected:
    bool ControlVisible(const TransportBarRow& row) override;
    bool UpdateOtherControl(const TransportBarRow& row, CCmdUI* ui, AFX_CMDHANDLERINFO* handlerInfo) override;

private:
    CGraphics* owner_;
    WindowRules* rules_ = nullptr;
    std::string lastFailure_;
};

// A preview window class with the bar joined to it.
template <typename Window>
class CNewVovevAdder : public Window {
public:
    CNewVovevAdder() : bar_(this) {}
    CNewVovevWindowCGraph& Bar() { return bar_; }

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override {
        if (bar_.OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
        return Window::OnCmdMsg(id, code, extra, handlerInfo);
    }
    BOOL OnInitDialog() override {
        const BOOL r = Window::OnInitDialog();
        if (bar_.GetSkinInt("late_creation", 0) != 0)
            ::PostMessage(this->m_hWnd, kMsgCreateBarControls, 0, 0);
        else
            MakeBar();
        return r;
    }
    // False when the skin's state pictures did not load (the bar has no controls then).
    bool BarMade() const { return barMade_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_SIZE: {
                const LRESULT r = Window::WindowProc(message, wParam, lParam);
                bar_.RelayoutBar();
                return r;
            }
            case kMsgCreateBarControls: MakeBar(); return 0;
            case WM_NOTIFY:
                // The tooltips of the bar's controls.
                if (bar_.OnToolTipNeedText(reinterpret_cast<NMHDR*>(lParam))) return TRUE;
                break;
            case kMsgFaderHorzPos:
            case kMsgFaderDragBegin:
            case kMsgFaderDragEnd:
                if (bar_.OnFaderMessage(message, wParam, lParam)) return 0;
                break;
            default: break;
        }
        return Window::WindowProc(message, wParam, lParam);
    }

    void MakeBar() {
        barMade_ = bar_.CreateControls();
        // The bar's controls come after the window's own: its tooltips are
        // made again to cover them, when the program shows tooltips at all.
        if (barMade_ && bar_.ControlCount() > 0 &&
            (layout::LayoutServices().DisplayOptionFlags() & layout::kDisplayOptionToolTips) != 0)
            this->EnableToolTips(TRUE);
    }

    CNewVovevWindowCGraph bar_;
    bool barMade_ = false;
};

using CNewVovevGraphicsEx = CNewVovevAdder<CGraphicsEx>;

class CTheNewVovevGraphics : public CNewVovevGraphicsEx, private CNewVovevWindowCGraph::WindowRules {
    DECLARE_DYNCREATE(CTheNewVovevGraphics)

public:
    CTheNewVovevGraphics();
    ~CTheNewVovevGraphics() override;

    // Only the main window answers, and only a source window that is not
    // the program monitor too: the internal state, adjusted as its play and
    // stop buttons show it.
    bool AnswerPreviewState(uint32_t* state) override;
    // The state the play and stop buttons follow.
    uint32_t ButtonState();
    // Every control of the bar brought up to date (their command updates).
    void UpdateBarControls();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // A published position brings the buttons up to date when what they
    // show changed (play and stop swap as the project starts or stops);
    // otherwise it costs two look-ups.
    class Follower final : public PlayPositionListener {
    public:
        explicit Follower(CTheNewVovevGraphics* window) : window_(window) {}
        void OnPlayPositionChanged(ProjektInfo*, int32_t) override { window_->FollowState(); }

    private:
        CTheNewVovevGraphics* window_;
    };
    void FollowState();
    uint64_t shownState_ = ~uint64_t{0};
    bool Visible(const TransportBarRow& row) override;
    bool Update(const TransportBarRow& row, CCmdUI* ui) override;

    Follower follower_{this};
    bool updating_ = false;
};
