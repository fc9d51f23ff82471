// The program factory's parameter fillers: the design records of its control
// types filled from the style values and the factory's own state images.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/designs/color_frame_design.h"
#include "gui/designs/dialog_design.h"
#include "gui/designs/list_control_designs.h"
#include "gui/designs/static_design.h"
#include "gui/designs/uni_button_design.h"
#include "gui/designs/value_control_designs.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/program/program_control_factory.h"

namespace {

// Button border style and picture indices (the symbol table's values).
constexpr uint16_t kBorderDotted = 0x10;   // QZB_BST_DOTTED
// These picture indices go into the index fields of a button record: 0 and 1 form the animation
// pair of types 1002 and 1004, while 6 and 1 choose the disabled looks of the check box and radio
// button.
constexpr int16_t kPictureStandard = 0;    // QZB_DIB_STANDARD
constexpr int16_t kPictureSecond = 1;      // QZB_DIB_SECOND
constexpr int16_t kPictureDisabled = 6;    // QZB_DIB_DISABLED
// Fader orientations in the generic type (QZF_GENERIC_HORIZONTAL, _VERTICAL).
constexpr uint32_t kFaderHorizontal = 3;
constexpr uint32_t kFaderVertical = 1;
// Written by static types 1, 1002, 1003 and 1006 to 1009. Types 1004 and 1005 leave the record's
// text height as the caller set it.
constexpr int32_t kTextHeight = 11;

// The picture buttons 1008 to 1032, in the order of their type codes.
constexpr const char* kPictureButtons[] = {
    "button_home_placement",       "button_rewind_placement",     "button_stop_placement",
    "button_play_placement",       "button_fastforward_placement", "button_stepforward_placement",
    "button_stepback_placement",   "button_pause_placement",      "button_record_placement",
    "button_recordstop_placement", "button_close_placement",      "button_minimize_placement",
    "button_maximize_placement",   "button_restore_placement",    "button_browse_placement",
    "button_plus_placement",       "button_minus_placement",      "button_moveup_placement",
    "button_movedown_placement",   "button_previous_placement",   "button_next_placement",
    "button_scrollleft_placement", "button_scrollright_placement", "button_scrollup_placement",
    "button_scrolldown_placement"};
// The table above is indexed by type minus this value, so its 25 names must stay in code order
// without gaps: 1008 gives index 0 and 1032 gives index 24. A name inserted in the middle would
// shift the placement of every later button.
constexpr int kFirstPictureButton = 1008;

// Prints the key and ends the process. Being noreturn, it lets the readers below dereference their
// pointer straight after the null check. The key is a string_view and need not end in a null
// character, so it is printed with an explicit length.
[[noreturn]] void UnknownStyleKey(std::string_view key) {
    // A filler naming a key outside the table is a fault of this file, found by its tests.
    std::fprintf(stderr, "control factory: no style entry \"%.*s\"\n", static_cast<int>(key.size()), key.data());
    std::abort();
}

}  // namespace

// Rect gives null both for a missing key and for a key of another kind, so asking for a colour by
// this route also ends in the abort. The rectangle is returned by value, which leaves the design
// record with its own copy, independent of the factory's stored values.
RECT CQZTuvo_CreateCtrl::RectOf(std::string_view key) const {
    const RECT* value = Rect(key);
    if (value == nullptr) UnknownStyleKey(key);
    return *value;
}

COLORREF CQZTuvo_CreateCtrl::ColourOf(std::string_view key) const {
    const COLORREF* value = Colour(key);
    if (value == nullptr) UnknownStyleKey(key);
    return *value;
}

// Copies the whole LOGFONT, face name included, so the record holds no pointer into the factory's
// values. The key to pass is the face key, not the key of the height and weight entry.
LOGFONT CQZTuvo_CreateCtrl::FontOf(std::string_view key) const {
    const LOGFONT* value = Font(key);
    if (value == nullptr) UnknownStyleKey(key);
    return *value;
}

// Accepts type 1001 only. As in the other fillers, 0 means that the record was null or the type
// unknown, and nothing has been written then.
int CQZTuvo_CreateCtrl::FillDialogParams(int type, QZDialogDesignRecord* record) {
    if (record == nullptr || type != 1001) return 0;
    // Mask and flags are combined with OR, so bits already set by the caller survive. The record
    // must therefore be initialised before the call, since stale bits would survive too.
    record->mask |= QZBDLG_OPT_DARKEN_SURFACE;
    record->flags |= QZBDLG_FLG_CUSTOMBKGND | QZBDLG_FLG_HANDLE_KEYS | QZBDLG_FLG_MOUSE_REFLECT;
    // The plain statics and the edit field read this same key for their surroundings, so one style
    // entry keeps them in step with the dialog's background.
    record->backgroundColor = ColourOf("dialog_bkgcolor");
    return 1;
}

int CQZTuvo_CreateCtrl::FillFrameParams(int type, QZColorFrameDesign* record) {
    if (record == nullptr || type != 1) return 0;
    record->graphic = OwnImage(kStandard);
    record->graphicPlacement = RectOf("frame_default_placement");
    record->frameMargins = RectOf("frame_default_margins");
    record->font = FontOf("frame_default_font");
    record->captionColor = ColourOf("frame_default_textcolor");
    return 1;
}

// Fills only the fields that a type uses and leaves the others as they came in, so the caller has
// to supply a record with sensible defaults. Types 1 to 1003 paint on a plain dialog-coloured
// background, while 1004 to 1009 take a background from the standard sheet and a placement within
// it.
int CQZTuvo_CreateCtrl::FillStaticParams(int type, QZStaticDesign* record) {
    if (record == nullptr) return 0;
    switch (type) {
        case 1:
        case 1002:
            record->textHeight = kTextHeight;
            record->textColor = ColourOf("static_default_textcolor");
            record->backgroundColor = ColourOf("dialog_bkgcolor");
            // The font is the only difference between types 1 and 1002.
            record->font = FontOf(type == 1 ? "static_default_font" : "static_defaultsmall_font");
            record->activeColor = ColourOf("static_default_activetextcolor");
            return 1;
        case 1003:
            record->genericOffset = RectOf("static_info_margins");
            record->genericType = 1;
            record->textHeight = kTextHeight;
            record->textColor = ColourOf("static_info_textcolor");
            record->font = FontOf("static_info_font");
            record->backgroundColor = ColourOf("dialog_bkgcolor");
            return 1;
        case 1004:
            record->background = OwnImage(kStandard);
            record->placement = RectOf("static_subline_placement");
            // This type borrows its text colour from the subline buttons and its font from the
            // default static, so a change to either entry shows here as well.
            record->textColor = ColourOf("button_subline_textcolor");
            record->font = FontOf("static_default_font");
            record->textOffset = RectOf("static_subline_textmargins");
            return 1;
        case 1005:
            record->background = OwnImage(kStandard);
            record->placement = RectOf("static_status_placement");
            record->textColor = ColourOf("static_status_textcolor");
            record->font = FontOf("static_status_font");
            record->textOffset = RectOf("static_status_textmargins");
            return 1;
        case 1006:
        case 1007:
        case 1008:
        case 1009: {
            // The step number comes from the type code: 1006 gives "static_step1_placement" and
            // 1009 gives "static_step4_placement". A further step needs both a case label here and
            // a table entry, because a key missing from the table aborts. No colour or font is set
            // for these types.
            const std::string key = "static_step" + std::to_string(type - 1005) + "_placement";
            record->textHeight = kTextHeight;
            record->background = OwnImage(kStandard);
            record->placement = RectOf(key);
            return 1;
        }
        default:
            return 0;
    }
}

// Works in stages: reject unknown types, set the state images, finish the picture buttons early,
// then set the font and the fields of each remaining type. A new type has to be added to the test
// of known types as well as to the switch.
int CQZTuvo_CreateCtrl::FillButtonParams(int type, QZUniButtonDesign* record) {
    if (record == nullptr) return 0;
    const bool picture = type >= kFirstPictureButton && type <= 1032;
    const bool known = type == 6 || type == 10 || type == 1001 || type == 1002 || type == 1003 || type == 1004 ||
                       type == 1006 || type == 1033 || picture;
    // Checked before the first write, so a refused type leaves the record untouched. Codes inside
    // the overall range can be refused too, such as 1005 and 1007.
    if (!known) return 0;

    record->standard = OwnImage(kStandard);
    record->pressed = OwnImage(kPressed);
    // Type 1033 keeps whatever disabled and highlight images the record already had. Its case
    // below likewise leaves out the mouse-over colour, though it does set a disabled text colour.
    if (type != 1033) {
        record->disabled = OwnImage(kDisabled);
        record->hilite = OwnImage(kHighlighted);
    }
    if (picture) {
        // For example, type 1011 gives index 3, "button_play_placement". The range test behind the
        // picture flag keeps the index inside the table.
        record->placement = RectOf(kPictureButtons[type - kFirstPictureButton]);
        // The same rectangle serves the highlighted picture, so the highlighted look differs
        // through its image and not through its position in the sheet.
        record->hilitePlacement = record->placement;
        // Picture buttons stop here, without font, text colours or focus border.
        return 1;
    }
    record->font = FontOf("button_subline_font");

    // The text colours: text and highlight, pressed, mouse-over, disabled.
    auto colours = [record, this](const char* text, const char* pressed, const char* mouseOver,
                                  const char* disabled) {
        // Text and highlight colour share one lookup and are always equal. Only the mouse-over
        // colour can differ from them while the pointer is on the button.
        record->textColor = record->hiliteColor = ColourOf(text);
        record->pressedColor = ColourOf(pressed);
        // A null key means that the type has no mouse-over colour of its own, and the record's
        // value stays. The test is needed because a string_view must not be built from a null
        // pointer.
        if (mouseOver != nullptr) record->mouseOverColor = ColourOf(mouseOver);
        record->disabledColor = ColourOf(disabled);
    };
    // Each caller passes the key of its normal text colour, so the dotted border matches the
    // caption. Type 1033 does not call this and keeps the record's border fields.
    auto border = [record, this](const char* rect, const char* colour) {
        record->borderStyle = kBorderDotted;
        record->unset3 = 1;  // the value after the border style
        record->borderRect = RectOf(rect);
        record->borderColor = ColourOf(colour);
    };

    switch (type) {
        case 6:
        case 10: {
            // Both types follow the same steps and differ only in their keys. Colours and focus
            // margins are shared, the radio button using the check box's focus margins.
            const bool check = type == 6;
            record->placement = RectOf(check ? "button_checkbox_placement" : "button_radio_placement");
            record->hilitePlacement = record->placement;
            // The second picture is cut from the disabled sheet with a placement of its own. The
            // index fields at the end of this case refer to it: a disabled checked button uses
            // picture 1, the second one, and a disabled unchecked button uses picture 6.
            record->second = OwnImage(kDisabled);
            record->secondPlacement =
                RectOf(check ? "button_checkbox_secondplacement" : "button_radio_secondplacement");
            record->genericOffset = RectOf(check ? "button_checkbox_margins" : "button_radio_margins");
            record->textOffset = RectOf(check ? "button_checkbox_textmargins" : "button_radio_textmargins");
            colours("button_default_textcolor", "button_default_textcolor", "button_default_textcolorhighlighted",
                    "button_default_textcolordisabled");
            border("button_checkbox_focusmargins", "button_default_textcolor");
            record->disabledIndex = kPictureDisabled;
            record->disabledCheckedIndex = kPictureSecond;
            return 1;
        }
        case 1001:
            record->placement = RectOf("button_subline_placement");
            record->genericOffset = RectOf("button_subline_margins");
            colours("button_subline_textcolor", "button_subline_textcolorpressed",
                    "button_subline_textcolorhighlighted", "button_subline_textcolordisabled");
            record->textOffset = RectOf("button_subline_textmargins");
            border("button_subline_focusmargins", "button_subline_textcolor");
            return 1;
        case 1002:
        case 1003:
        case 1004: {
            static constexpr const char* kPlacement[] = {"button_default_placement", "button_defaultsmall_placement",
                                                         "button_doubleframe_placement"};
            static constexpr const char* kTextOffset[] = {"button_subline_textmargins",
                                                          "button_defaultsmall_textmargins",
                                                          "button_subline_textmargins"};
            static constexpr const char* kBorder[] = {"button_default_focusmargins",
                                                      "button_defaultsmall_focusmargins",
                                                      "button_doubleframe_focusmargins"};
            // Index into the three tables above, which must keep the same order: 1002 gives 0,
            // 1003 gives 1 and 1004 gives 2. Type 1003 thus reads "button_defaultsmall_placement"
            // along with its own text and focus margins.
            const int kind = type - 1002;
            record->placement = RectOf(kPlacement[kind]);
            // Type 1004 leaves the record's generic offset unchanged.
            if (type != 1004) record->genericOffset = RectOf("button_subline_margins");
            colours("button_default_textcolor", "button_default_textcolorpressed",
                    "button_default_textcolorhighlighted", "button_default_textcolordisabled");
            record->textOffset = RectOf(kTextOffset[kind]);
            border(kBorder[kind], "button_default_textcolor");
            // Types 1002 and 1004 have a second picture, also from the standard sheet, and the
            // animation runs between picture 0 and picture 1. Type 1003 has none, so its second
            // picture and animation indices stay as they were.
            if (type != 1003) {
                record->second = OwnImage(kStandard);
                record->secondPlacement =
                    RectOf(type == 1002 ? "button_default_secondplacement" : "button_doubleframe_secondplacement");
                record->animationIndex = kPictureStandard;
                record->animationHighlightIndex = kPictureSecond;
            }
            return 1;
        }
        case 1006:
            record->placement = RectOf("button_sublinecheckbox_placement");
            record->genericOffset = RectOf("button_checkbox_margins");
            record->textOffset = RectOf("button_checkbox_textmargins");
            // The normal text colour is passed for the pressed state too, so pressing does not
            // change the caption's colour, unlike type 1001 with its separate pressed key.
            colours("button_subline_textcolor", "button_subline_textcolor", "button_subline_textcolorhighlighted",
                    "button_subline_textcolordisabled");
            border("button_checkbox_focusmargins", "button_subline_textcolor");
            return 1;
        case 1033:
            record->placement = RectOf("button_tab_placement");
            record->genericOffset = RectOf("button_tab_margins");
            colours("button_default_textcolor", "button_default_textcolorpressed", nullptr,
                    "button_default_textcolordisabled");
            return 1;
        // Not reached while the test of known types and the cases agree. A type added only to that
        // test would end here with 0 after its images and font had already been written.
        default:
            return 0;
    }
}

// The range check also protects the table lookup further down: 1007 returns before it, which
// leaves 1001 to 1006 for the six names.
int CQZTuvo_CreateCtrl::FillFaderParams(int type, QZFaderDesign* record) {
    if (record == nullptr || type < 1001 || type > 1007) return 0;
    // The images by the fader template's own defaults: the background and the
    // default pictures from the standard sheet, the thumb pressed, the
    // disabled thumb from the disabled sheet.
    record->background = OwnImage(kStandard);
    record->backgroundDefault = OwnImage(kStandard);
    record->thumb = OwnImage(kPressed);
    record->thumbDefault = OwnImage(kStandard);
    record->thumbDisabled = OwnImage(kDisabled);
    // Odd codes are horizontal and even codes vertical, matching the alternating order of the
    // names below.
    const bool horizontal = type == 1001 || type == 1003 || type == 1005 || type == 1007;
    record->genericType = horizontal ? kFaderHorizontal : kFaderVertical;

    // The play position fader has only its two placements to itself. It takes its margins and
    // thumb margins from the horizontal fader, so editing those entries changes both.
    if (type == 1007) {
        record->backgroundPlacement = RectOf("fader_playposition_placement");
        record->thumbPlacement = RectOf("fader_playposition_thumbplacement");
        record->genericOffset = RectOf("fader_horizontal_margins");
        record->thumbMargins = RectOf("fader_horizontal_thumbmargins");
        return 1;
    }
    static constexpr const char* kKinds[] = {"fader_horizontal", "fader_vertical",   "fader_slidehorz",
                                             "fader_slidevert",  "fader_scrollhorz", "fader_scrollvert"};
    // Held as a std::string so that suffixes can be appended. Type 1005, for example, reads
    // "fader_scrollhorz_placement", "fader_scrollhorz_thumbplacement", "fader_scrollhorz_margins"
    // and "fader_scrollhorz_thumbmargins".
    const std::string kind = kKinds[type - 1001];
    record->backgroundPlacement = RectOf(kind + "_placement");
    record->thumbPlacement = RectOf(kind + "_thumbplacement");
    record->genericOffset = RectOf(kind + "_margins");
    // This test and the next decide which optional keys are built: a default placement for the two
    // plain faders only, and thumb margins for all but the slide pair. Widening either test needs
    // matching table entries, or the lookup aborts.
    if (type == 1001 || type == 1002) record->backgroundDefaultPlacement = RectOf(kind + "_defaultplacement");
    if (type != 1003 && type != 1004) record->thumbMargins = RectOf(kind + "_thumbmargins");
    return 1;
}

int CQZTuvo_CreateCtrl::FillEditParams(int type, QZEditDesign* record) {
    if (record == nullptr || type != 1) return 0;
    record->backgroundColor = ColourOf("edit_default_bkgcolor");
    record->textColor = ColourOf("edit_default_textcolor");
    // The edit field has a background colour of its own, and the dialog's colour is passed
    // separately in this field.
    record->dialogColor = ColourOf("dialog_bkgcolor");
    record->border = RectOf("edit_default_margins");
    record->font = FontOf("edit_default_font");
    return 1;
}

int CQZTuvo_CreateCtrl::FillComboParams(int type, QZComboBoxDesign* record) {
    if (record == nullptr || type != 1) return 0;
    record->standard = OwnImage(kStandard);
    record->pressed = OwnImage(kPressed);
    record->disabled = OwnImage(kDisabled);
    record->hilite = OwnImage(kHighlighted);
    record->comboPlacement = RectOf("combo_default_placement");
    record->buttonPlacement = RectOf("combo_default_buttonplacement");
    record->backgroundColor = ColourOf("combo_default_menucolor");
    record->backgroundSelectedColor = ColourOf("combo_default_menucolorselected");
    record->textColor = ColourOf("combo_default_textcolor");
    record->selectedTextColor = ColourOf("combo_default_textcolorselected");
    record->disabledTextColor = ColourOf("combo_default_textcolordisabled");
    record->font = FontOf("combo_default_font");
    return 1;
}

// One placement serves both images, so the lit picture must lie at the same position in the
// pressed sheet as the background does in the standard sheet.
int CQZTuvo_CreateCtrl::FillPeakMeterParams(int type, QZPeakMeterDesign* record) {
    if (record == nullptr || type != 1001) return 0;
    record->background = OwnImage(kStandard);
    record->led = OwnImage(kPressed);
    record->placement = RectOf("peak_default_placement");
    record->genericOffset = RectOf("peak_default_margins");
    return 1;
}

int CQZTuvo_CreateCtrl::FillSpinParams(int type, QZSpinButtonDesign* record) {
    if (record == nullptr || (type != 1001 && type != 1002)) return 0;
    const bool withEdit = type == 1001;
    const RECT up = RectOf(withEdit ? "spin_edit_upplacement" : "spin_embedded_upplacement");
    const RECT down = RectOf(withEdit ? "spin_edit_downplacement" : "spin_embedded_downplacement");
    // Only the chosen branch is evaluated, so type 1002 never looks up the edit margins. It writes
    // explicit zeros instead, which replace any margins already in the record.
    const RECT upMargins = withEdit ? RectOf("spin_edit_upmargins") : RECT{0, 0, 0, 0};
    const RECT downMargins = withEdit ? RectOf("spin_edit_downmargins") : RECT{0, 0, 0, 0};
    // Up and down of the standard, pressed and highlighted states.
    const State states[3] = {kStandard, kPressed, kHighlighted};
    for (int i = 0; i < 3; ++i) {
        // Each state takes two neighbouring slots, up at the even index and down at the odd one:
        // pressed, with i = 1, fills slots 2 and 3. Both slots share one sheet and are told apart
        // by placement. The order of the states array therefore fixes the slot layout, and the
        // loop fills six slots with no disabled state among them.
        record->bitmaps[2 * i] = record->bitmaps[2 * i + 1] = OwnImage(states[i]);
        record->placements[2 * i] = up;
        record->placements[2 * i + 1] = down;
        record->borders[2 * i] = upMargins;
        record->borders[2 * i + 1] = downMargins;
    }
    record->correction = withEdit ? RectOf("spin_edit_correction") : RECT{0, 0, 0, 0};
    return 1;
}
