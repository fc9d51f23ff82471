#pragma once
// The program's control factory: the factory base with the program's default
// state bitmaps and its program-wide style section "Tuvo-StyleDefault", and
// the style values of its controls, each read from the caller's section, the
// default section or its built-in default.

#include <cstddef>
#include <string_view>
#include <vector>

#include "gui/program/control_factory_base.h"

enum class StyleKind { Rect, Colour, Font };

struct StyleEntry {
    StyleKind kind;
    const char* key;          // the font's face key for a font
    const char* def;          // "l t r b", "r g b", or the face name
    const char* styleKey;     // fonts: the key of "height weight italic underline"
    const char* styleDef;
};

class CQZTuvo_CreateCtrl : public CQZ_CreateCtrlBase {
    DECLARE_DYNAMIC(CQZTuvo_CreateCtrl)

public:
    static constexpr const char* kDefaultSection = "Tuvo-StyleDefault";

    CQZTuvo_CreateCtrl();

    // The base's start with the program's fall-back section and default
    // bitmaps ("qzgui.4.0/qzgui4_0_default*.bmp"), then the style values; 0
    // when the base fails (the values keep their built-in defaults then).
    int InitStyle(const char* section, CWnd* window, uint32_t options, const char* styleFile, const char* bitmapFolder,
                  const std::array<const char*, 4>& dialogNames);

    // The program's control types (program_control_fillers.cpp).
    int FillDialogParams(int type, QZDialogDesignRecord* record) override;
    int FillFrameParams(int type, QZColorFrameDesign* record) override;
    int FillStaticParams(int type, QZStaticDesign* record) override;
    int FillButtonParams(int type, QZUniButtonDesign* record) override;
    int FillFaderParams(int type, QZFaderDesign* record) override;
    int FillEditParams(int type, QZEditDesign* record) override;
    int FillComboParams(int type, QZComboBoxDesign* record) override;
    int FillPeakMeterParams(int type, QZPeakMeterDesign* record) override;
    int FillSpinParams(int type, QZSpinButtonDesign* record) override;

    // The entries in their order.
    static const std::vector<StyleEntry>& StyleTable();
    // A value by its key (the face key for a font); null for a key not in the
    // table or of another kind.
    const RECT* Rect(std::string_view key) const;
    const COLORREF* Colour(std::string_view key) const;
    const LOGFONT* Font(std::string_view key) const;

private:
    struct Value {
        RECT rect{};
        COLORREF colour = 0;
        LOGFONT font{};
    };
    const Value* Find(std::string_view key, StyleKind kind) const;
    // The fillers' reads: a key they name is always in the table.
    RECT RectOf(std::string_view key) const;
    COLORREF ColourOf(std::string_view key) const;
    LOGFONT FontOf(std::string_view key) const;
    void ReadStyleValues(const char* section);

    std::vector<Value> values_;
};
