#pragma once
// The skinned rich edit: a "RichEdit20A" window of the rich-text engine,
// made once the rich edit library "RICHED20.DLL" is there (it is loaded once
// for the whole program and freed at its end; a failed load is tried again
// at the next creation). Built from its creation record, it takes the
// skin's background colour and can replace its own scroll bars by skinned
// bars beside it in its parent, which follow its scroll state at every
// EN_UPDATE and scroll it as its owner.

#include <cstdint>
#include <memory>

#include "gui/controls/control_base.h"
#include "gui/controls/scrollbar/scroll_bar.h"
#include "gui/designs/list_control_designs.h"
#include "platform/afx/common_controls.h"

// Creation options beside those of gui/designs/list_control_designs.h.
inline constexpr uint32_t QZRE_OPT_NONE = 0x0;
inline constexpr uint32_t QZRE_OPT_SUBCLASS = 0x1;
inline constexpr uint32_t QZRE_OPT_CREATE = 0x2;
inline constexpr uint32_t QZRE_OPT_MOVEWINDOW = 0x4;
inline constexpr uint32_t QZRE_OPT_CREATEQZSCROLLBARS = 0x10;

inline constexpr uint32_t QZRE_FLAG_NONE = 0x0;
inline constexpr uint32_t QZRE_FLAG_USEQZSCROLLBARS = 0x1;

class CQZ_RichEditCtrlEx : public CRichEditCtrl, public CQZ_ControlBase {
    DECLARE_DYNAMIC(CQZ_RichEditCtrlEx)
public:
    CQZ_RichEditCtrlEx() = default;
    ~CQZ_RichEditCtrlEx() override;

    // Subclass or create, move, background colour, flags, then the skinned
    // bars whose templates the record names. 1 on success; 0 for a null
    // parent or record, an item to subclass that is missing or taken, or a
    // window that cannot be made (no rich edit library).
    int Create(CWnd* parent, UINT id, const QZRichEditDesign* record);
    // The "RichEdit20A" child without a name; FALSE while the library cannot be loaded.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    using CWnd::Create;

    // True when the framework's rich edit set-up succeeds and "RICHED20.DLL"
    // is held for the program (loaded at the first call that finds it).
    static bool LoadRichEditLibrary();

    // Stores the flags; with QZRE_FLAG_USEQZSCROLLBARS the frame is taken
    // again, the system bar strips are cut away, skinned bars made before are
    // deleted and EN_UPDATE and EN_REQUESTRESIZE are asked for. The size is
    // kept for the callers that pass it; nothing uses it.
    void SetFlags(uint32_t flags, POINT scrollBarSize);
    uint32_t GetFlags() const { return flags_; }

    // direction 0 horizontal, 1 vertical. The bar is made in the parent from
    // the record, or along the window's bottom or right edge without one, and
    // reports to this rich edit. Nothing without QZRE_FLAG_USEQZSCROLLBARS,
    // a window or a parent.
    void CreateScrollBar(int direction, UINT id, uint32_t style, uint32_t exStyle, const QZScrollBarDesign* record);
    CQZ_ScrollBar* GetScrollBar(int direction, bool create = false);
    // 0 horizontal, 1 vertical, 3 both.
    void DeleteScrollBars(int which);
    RECT GetNonClientMargins() const { return nonClientMargins_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void RecalcFrame();
    void UpdateScrollBars();

    uint32_t flags_ = QZRE_FLAG_NONE;
    std::unique_ptr<CQZ_ScrollBar> horizontal_;
    std::unique_ptr<CQZ_ScrollBar> vertical_;
    RECT nonClientMargins_{0, 0, 0, 0};
};
