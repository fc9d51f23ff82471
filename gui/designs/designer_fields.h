#pragma once
// The fields of a control's design record that the dialog designer fills
// from a layout entry before the control builds its window: the option bits
// for create, subclass and position, the window style, the rectangle, the
// control id and the text. Templates never set them. Each class keeps them
// in its own place (named fields, or the record's words for the designer:
// style, then left, top, right and bottom, then the id where there is room);
// the date and colour table records hold the rectangle first and the id
// last, their parent is handed beside the record.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ui/ui_types.h"

struct QZDesignerBits {
    uint32_t create = 0;
    uint32_t subclass = 0;
    uint32_t position = 0;
};

class QZDesignerFieldView {
public:
    // The view of the record of that class (exact name); empty (Valid false)
    // for a class without designer fields or a null record.
    QZDesignerFieldView(const std::string& className, void* record);

    bool Valid() const { return options_ != nullptr; }
    const QZDesignerBits& Bits() const { return bits_; }
    uint32_t Options() const { return options_ != nullptr ? *options_ : 0; }
    void SetOptionBits(uint32_t bits);
    void ClearOptionBits(uint32_t bits);
    bool HasStyle() const { return style_ != nullptr; }
    uint32_t Style() const { return style_ != nullptr ? *style_ : 0; }
    void SetStyle(uint32_t style);
    bool HasRect() const { return rectWords_ != nullptr || rect_ != nullptr; }
    RECT Rect() const;
    void SetRect(const RECT& r);
    bool HasId() const { return id_ != nullptr; }
    int Id() const { return id_ != nullptr ? static_cast<int>(*id_) : 0; }
    void SetId(int id);
    // The record's text field (null when it has none) and its size with the terminator.
    const char* Text() const { return text_; }
    size_t TextSize() const { return textSize_; }
    // Copies as much of the text as fits, cut at a UTF-8 character boundary.
    void SetText(const std::string& text);

private:
    QZDesignerBits bits_;
    uint32_t* options_ = nullptr;
    uint32_t* style_ = nullptr;
    uint32_t* rectWords_ = nullptr;
    RECT* rect_ = nullptr;
    uint32_t* id_ = nullptr;
    char* text_ = nullptr;
    size_t textSize_ = 0;
};
