/*
 * Draws text through GDI from a stored description, and keeps several texts with format variants
 * that are painted one after another into one rectangle. A single format makes its font at the
 * first draw and keeps it until CreateFontObject or ReleaseFontObject is called. The multiple
 * format walks a map ordered by key, so a higher key paints over a lower one, and hands each
 * format a private copy of the rectangle because drawing shrinks it.
 */
#include "gui/text/text_formats.h"

CQZTextFormat::~CQZTextFormat() { ReleaseFontObject(); }

int CQZTextFormat::Draw(CDC* dc, const std::string& text, RECT* rect) {
    if (dc == nullptr || dc->GetSafeHdc() == nullptr || rect == nullptr) return 0;
    HDC hdc = dc->GetSafeHdc();
    rect->left += margins_.left;
    rect->top += margins_.top;
    rect->right -= margins_.right;
    rect->bottom -= margins_.bottom;
    if (font_ == nullptr) CreateFontObject();
    // Without a font of its own the context's font draws.
    HGDIOBJ previousFont = font_ != nullptr ? SelectObject(hdc, static_cast<HFONT>(*font_)) : nullptr;
    const COLORREF previousColour = ::SetTextColor(hdc, textColor_);
    const int previousMode = SetBkMode(hdc, TRANSPARENT);
    const int height = DrawText(hdc, text.c_str(), static_cast<int>(text.size()), rect, drawFlags_);
    SetBkMode(hdc, previousMode);
    ::SetTextColor(hdc, previousColour);
    if (previousFont != nullptr) SelectObject(hdc, previousFont);
    return height;
}

IQZTextFormat* CQZTextFormat::Clone() const {
    auto* copy = new CQZTextFormat;
    copy->Assign(*this);
    return copy;
}

void CQZTextFormat::Assign(const CQZTextFormat& other) {
    if (&other == this) return;
    logFont_ = other.logFont_;
    textColor_ = other.textColor_;
    margins_ = other.margins_;
    drawFlags_ = other.drawFlags_;
    // The font is made from the copied description, not shared. If the source changed its
    // description after making its font, the copy therefore shows the new look.
    if (other.font_ != nullptr) CreateFontObject();
}

bool CQZTextFormat::CreateFontObject() {
    // The old font goes first, so a failure leaves none and the next Draw tries again.
    ReleaseFontObject();
    auto font = std::make_unique<CFont>();
    if (!font->CreateFontIndirect(&logFont_)) return false;
    font_ = std::move(font);
    return true;
}

void CQZTextFormat::ReleaseFontObject() { font_.reset(); }

bool CQZMultipleTextFormat::SetFormat(uint32_t key, int index, IQZTextFormat* format) {
    std::unique_ptr<IQZTextFormat> owned(format);
    if (owned == nullptr || index < 0 || index > 3) return false;
    // The index operator makes a missing entry with an empty text, so SetFormat and SetText may
    // come in either order.
    entries_[key].formats[static_cast<size_t>(index)] = std::move(owned);
    return true;
}

bool CQZMultipleTextFormat::SetText(uint32_t key, const char* text) {
    if (text == nullptr) return false;
    entries_[key].text = text;
    return true;
}

bool CQZMultipleTextFormat::Draw(CDC* dc, const RECT* rect, int index) {
    if (dc == nullptr || rect == nullptr || index < 0 || index > 3) return false;
    for (auto& [key, entry] : entries_) {
        IQZTextFormat* format = entry.formats[static_cast<size_t>(index)].get();
        if (format == nullptr) format = entry.formats[0].get();
        if (format == nullptr) continue;
        RECT copy = *rect;
        format->Draw(dc, entry.text, &copy);
    }
    return true;
}

IQZMultipleTextFormat* CQZMultipleTextFormat::Clone() const {
    auto* copy = new CQZMultipleTextFormat;
    for (const auto& [key, entry] : entries_) {
        Entry& made = copy->entries_[key];
        made.text = entry.text;
        for (size_t i = 0; i < 4; ++i)
            if (entry.formats[i] != nullptr) made.formats[i].reset(entry.formats[i]->Clone());
    }
    return copy;
}
