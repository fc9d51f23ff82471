#pragma once
// The older picture button of the player kit: normal, pressed, hover and
// disabled skin pictures, an optional caption with a shadow, a help text
// shown in a neighbouring dialog item, a hover sound, auto-repeat, and
// WM_COMMAND reports to the parent for clicks (id), right clicks
// (id + 0x20000) and double-clicks (id + 0x50000).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/controls.h"
#include "platform/afx/wnd.h"
#include "platform/gdi/gdi.h"

class CDIB;

inline constexpr uint32_t kUniTwoState = 0x1;
inline constexpr uint32_t kUniWindowText = 0x2;
inline constexpr uint32_t kUniShadow = 0x4;
inline constexpr uint32_t kUniPictureSize = 0x8;
inline constexpr uint32_t kUniCommandOnPress = 0x10;
inline constexpr uint32_t kUniDirect = 0x20;
inline constexpr uint32_t kUniBottom = 0x40;
inline constexpr uint32_t kUniRight = 0x80;
inline constexpr uint32_t kUniAutoRepeat = 0x100;
inline constexpr uint32_t kUniNoPressedLook = 0x200;
inline constexpr uint32_t kUniStretch = 0x400;
inline constexpr uint32_t kUniPlaceholders = 0x800;
inline constexpr uint32_t kUniExtraValue = 0x1000;

inline constexpr uint32_t kUniRightClick = 0x20000;
inline constexpr uint32_t kUniDoubleClick = 0x50000;

struct TQ_UniButtonInit {
    int id = 0;
    const char* normal = nullptr;   // required
    const char* pressed = nullptr;  // null: no pressed picture
    const char* caption = "";
    uint32_t flags = 0;
    int helpItemId = 0;
    UINT helpTextId = 0;
    const char* disabled = nullptr;
    COLORREF normalColour = 0;
    COLORREF pressedColour = 0;
    const char* soundFile = nullptr;
    const char* hover = nullptr;
    const char* const* placeholders = nullptr;  // null-terminated
    int32_t extraValue = 0;
    int captionOffsetX = 0, captionOffsetY = 0;
};

// Every "%s" of the text replaced in order by the next placeholder text. A
// "%s" left when the list ends is dropped and the rest follows unchanged;
// then `warning` receives the five lines of the trace warning for the id.
std::string FillHelpPlaceholders(const std::string& text, const char* const* placeholders, int32_t id,
                                 std::vector<std::string>* warning);

class TQ_UniButton : public CStatic {
public:
    TQ_UniButton();
    ~TQ_UniButton() override;

    // False when the normal picture cannot be loaded (the button then draws
    // its light grey ground only).
    bool Init(const TQ_UniButtonInit& init);
    void SetState(int state);
    int GetCheckState() const;

    bool IsShownPressed() const { return shownPressed_; }
    bool IsChecked() const { return checked_; }
    bool IsHovering() const { return hovering_; }
    bool IsSoundPlaying() const { return soundPlaying_; }
    bool HasPressedPicture() const { return !noPressedPicture_; }
    const std::string& GetHelpText() const { return helpText_; }
    const std::string& GetCaption() const { return caption_; }
    int32_t GetExtraValue() const { return extraValue_; }
    int PaintCount() const { return paintCount_; }

    UINT m_repeatInterval = 180;
    int m_captionWeight = FW_NORMAL;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool Inside(int x, int y) const;
    void ShowHelp(bool show) const;
    void EndHover();
    void OnMouseMove(int x, int y);
    void OnLeftDown(int x, int y);
    void OnLeftUp(int x, int y);
    void OnTimer(UINT_PTR id);
    void Post(uint32_t code) const;
    void Redraw(bool erase);
    void Paint();
    void DrawPicture(HDC dc, CDIB* picture, const RECT& area) const;
    void DrawCaption(HDC dc, const RECT& area) const;

    int id_ = 0;
    uint32_t flags_ = 0;
    bool enabled_ = true, trackLeft_ = false, trackRight_ = false, shownPressed_ = false, checked_ = false;
    bool hovering_ = false, soundPlaying_ = false, hasCaption_ = false, noPressedPicture_ = true;
    int ticks_ = 0;
    std::string caption_, helpText_, soundFile_;
    bool soundExists_ = false;
    int helpItemId_ = 0;
    COLORREF normalColour_ = 0, pressedColour_ = 0;
    int offsetX_ = 0, offsetY_ = 0;
    int32_t extraValue_ = 0;
    int paintCount_ = 0;
    std::unique_ptr<CDIB> normal_, pressed_, disabled_, hover_;
};
