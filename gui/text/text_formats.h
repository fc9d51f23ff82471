#pragma once
// Text formats: a font description, a text colour, margins and the flags of
// the text drawing call, drawing one text into a rectangle; and multiple
// text formats holding several texts under numeric keys, each with up to
// four format variants, drawn into one rectangle in key order.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/afx/gdi_objects.h"
#include "platform/gdi/gdi.h"

class IQZTextFormat {
public:
    virtual ~IQZTextFormat() = default;
    // The height DrawText answers; 0 for a null context or rectangle.
    virtual int Draw(CDC* dc, const std::string& text, RECT* rect) = 0;
    virtual IQZTextFormat* Clone() const = 0;
};

struct QZMargins {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class CQZTextFormat : public IQZTextFormat {
public:
    // DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS.
    static constexpr uint32_t kDefaultFlags = 0x8025;

    CQZTextFormat() = default;
    CQZTextFormat(const CQZTextFormat&) = delete;
    CQZTextFormat& operator=(const CQZTextFormat&) = delete;
    ~CQZTextFormat() override;

    // Shrinks the caller's rectangle by the margins, then draws the text in
    // the colour with a transparent background; the context's mode, colour
    // and font are restored.
    int Draw(CDC* dc, const std::string& text, RECT* rect) override;
    IQZTextFormat* Clone() const override;
    void Assign(const CQZTextFormat& other);

    // Copies the description only: a font made earlier stays in use.
    void SetLogFont(const LOGFONT& font) { logFont_ = font; }
    LOGFONT& GetLogFont() { return logFont_; }
    const LOGFONT& GetLogFont() const { return logFont_; }
    void SetTextColor(COLORREF colour) { textColor_ = colour; }
    COLORREF GetTextColor() const { return textColor_; }
    void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) { margins_ = {left, top, right, bottom}; }
    const QZMargins& GetMargins() const { return margins_; }
    void SetDrawFlags(uint32_t flags) { drawFlags_ = flags; }
    uint32_t GetDrawFlags() const { return drawFlags_; }
    bool CreateFontObject();
    void ReleaseFontObject();
    bool HasFontObject() const { return font_ != nullptr; }

private:
    LOGFONT logFont_{};
    COLORREF textColor_ = 0;
    QZMargins margins_;
    uint32_t drawFlags_ = kDefaultFlags;
    std::unique_ptr<CFont> font_;
};

class IQZMultipleTextFormat {
public:
    virtual ~IQZMultipleTextFormat() = default;
    virtual bool SetFormat(uint32_t key, int index, IQZTextFormat* format) = 0;
    virtual bool SetText(uint32_t key, const char* text) = 0;
    virtual bool Draw(CDC* dc, const RECT* rect, int index) = 0;
    virtual IQZMultipleTextFormat* Clone() const = 0;
};

class CQZMultipleTextFormat : public IQZMultipleTextFormat {
public:
    CQZMultipleTextFormat() = default;
    CQZMultipleTextFormat(const CQZMultipleTextFormat&) = delete;
    CQZMultipleTextFormat& operator=(const CQZMultipleTextFormat&) = delete;

    // Takes the format over (also when it answers false, it is deleted).
    // False for a null format or a variant index outside 0 to 3.
    bool SetFormat(uint32_t key, int index, IQZTextFormat* format) override;
    bool SetText(uint32_t key, const char* text) override;
    // Each entry with its variant, else variant 0, into a fresh copy of the
    // rectangle; false for a null context or rectangle or an index outside 0 to 3.
    bool Draw(CDC* dc, const RECT* rect, int index) override;
    IQZMultipleTextFormat* Clone() const override;
    size_t EntryCount() const { return entries_.size(); }

private:
    struct Entry {
        std::string text;
        std::array<std::unique_ptr<IQZTextFormat>, 4> formats;
    };
    std::map<uint32_t, Entry> entries_;
};
