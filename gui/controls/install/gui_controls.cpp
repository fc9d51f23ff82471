/*
 * Plugs the skinned control classes into the control services and takes them out again.
 * InstallGuiControls puts a RealControlServices in front of the services it finds and swaps in the
 * button, animation and knob makers; UninstallGuiControls puts the earlier ones back. A control
 * takes three steps that build on each other: its type name gets the canonical spelling, that
 * spelling picks the object to construct, and ApplyTemplate passes object and entry to the Build
 * function of the class, which has the window made or subclassed. Names without a match at a step
 * are forwarded to the services before.
 */
#include "gui/controls/install/gui_controls.h"

#include <strings.h>

#include <cstdio>
#include <memory>

#include "gui/controls/colour_frame/colour_frame.h"
#include "gui/controls/colour_table/colour_table_ctrl.h"
#include "gui/controls/combobox/combo_box.h"
#include "gui/controls/datetime/date_time_ctrl.h"
#include "gui/controls/edit/edit_control.h"
#include "gui/controls/listbox/list_box.h"
#include "gui/controls/listview/list_ctrl.h"
#include "gui/controls/progress/progress_ctrl.h"
#include "gui/controls/richedit/rich_edit_ctrl.h"
#include "gui/controls/scrollbar/scroll_bar.h"
#include "gui/controls/simple_control.h"
#include "gui/controls/spin/spin_button.h"
#include "gui/controls/static/static_control.h"
#include "gui/controls/statusbar/status_bar_ctrl.h"
#include "gui/controls/tab/tab_ctrl.h"
#include "gui/controls/button_animation.h"
#include "gui/controls/uni_button.h"
#include "gui/drawing/button_animations.h"
#include "gui/drawing/objects/knob_drawing.h"
#include "gui/drawing/objects/uni_button_gui_base.h"
#include "gui/valuecontrols/color_wheel.h"
#include "gui/valuecontrols/fader.h"
#include "gui/valuecontrols/knob.h"
#include "gui/valuecontrols/peak_meter_ctrl.h"
#include "gui/valuecontrols/point_field.h"

namespace {

// This is the spelling CanonicalClassName answers with; Construct compares against it exactly,
// capitals included.
constexpr const char* kUniButtonClassName = "CQZ_UniButton";

// The point field from the designer's entry: made or subclassed, moved to its
// rectangle; its field, points and ranges are its owner's to set.
bool BuildPointField(CQZ_PointField& field, CWnd* parent, int id, const QZControlBuild& build) {
    // A control that already has a window is left as it is and counts as success, so applying an
    // entry twice neither makes a second window nor moves the first. The other Build functions
    // open with the same test.
    if (field.m_hWnd != nullptr) return true;
    // The record starts from its defaults. Unlike the other Build functions this one does not read
    // build.record, so nothing of a template's record reaches the field from here.
    QZPointFieldCreate record;
    // Exactly one of create and subclass is set, and the move bit is added independently: an entry
    // that subclasses and has a position gives QZPF_OPT_SUBCLASS | QZPF_OPT_MOVEWINDOW.
    record.options = (build.create ? QZPF_OPT_CREATE : QZPF_OPT_SUBCLASS) | (build.hasPosition ? QZPF_OPT_MOVEWINDOW : 0);
    // An entry style of 0 still gives WS_CHILD | WS_VISIBLE.
    record.style = build.style | WS_CHILD | WS_VISIBLE;
    record.rect = build.position;
    return field.Create(parent, static_cast<UINT>(id), &record) == 1;
}

// The colour wheel from its template's record, made or subclassed as the entry says.
bool BuildColorWheel(CQZ_ColorWheel& wheel, CWnd* parent, int id, const QZControlBuild& build) {
    if (wheel.m_hWnd != nullptr) return true;
    // The changes below go into a copy, so the template's record stays as it was for its next use.
    // build.record is untyped: for this class it must point to a QZColorWheelDesign, and the same
    // pairing of class and record type holds in the functions that follow.
    QZColorWheelDesign record = build.record != nullptr ? *static_cast<const QZColorWheelDesign*>(build.record)
                                                        : QZColorWheelDesign{};
    // The template's own choice is wiped before the entry's goes in. Without this, a record that
    // carries QZCW_OPT_CREATE and an entry that subclasses would together ask for both. The
    // record's other option bits pass through unchanged.
    record.options &= ~(QZCW_OPT_CREATE | QZCW_OPT_SUBCLASS | QZCW_OPT_MOVEWINDOW);
    record.options |= (build.create ? QZCW_OPT_CREATE : QZCW_OPT_SUBCLASS) | (build.hasPosition ? QZCW_OPT_MOVEWINDOW : 0);
    const RECT& r = build.position;
    // The rectangle travels as left, top, right and bottom, not as a width and a height. The cast
    // wraps negative edges instead of clipping them: a left of -8 is stored as 4294967288.
    record.unset1[0] = static_cast<uint32_t>(r.left), record.unset1[1] = static_cast<uint32_t>(r.top);
    record.unset1[2] = static_cast<uint32_t>(r.right), record.unset1[3] = static_cast<uint32_t>(r.bottom);
    record.unset2 = build.style | WS_CHILD | WS_VISIBLE;
    return wheel.Create(parent, static_cast<UINT>(id), &record) == 1;
}

// The fader from its template's record, made or subclassed as the entry says.
bool BuildFader(CQZ_Fader& fader, CWnd* parent, int id, const QZControlBuild& build) {
    if (fader.m_hWnd != nullptr) return true;
    // Without a record the fader gets a default one, and the entry's options, style and rectangle
    // are written into it in the same way.
    QZFaderDesign record = build.record != nullptr ? *static_cast<const QZFaderDesign*>(build.record) : QZFaderDesign{};
    record.options &= ~(QZF_OPT_CREATE | QZF_OPT_SUBCLASS | QZF_OPT_MOVEWINDOW);
    record.options |= (build.create ? QZF_OPT_CREATE : QZF_OPT_SUBCLASS) | (build.hasPosition ? QZF_OPT_MOVEWINDOW : 0);
    const RECT& r = build.position;
    // Slot 0 takes the style and slots 1 to 4 the edges, replacing whatever the template held
    // there. For a rectangle of 10, 20, 110, 45 the slots hold these four numbers, not the size
    // 100 × 25.
    record.designer[0] = build.style | WS_CHILD | WS_VISIBLE;
    record.designer[1] = static_cast<uint32_t>(r.left), record.designer[2] = static_cast<uint32_t>(r.top);
    record.designer[3] = static_cast<uint32_t>(r.right), record.designer[4] = static_cast<uint32_t>(r.bottom);
    return fader.ApplyTemplate(parent, static_cast<UINT>(id), &record) == 1;
}

// The level meter (and the progress bar) from its template's record, made or
// subclassed as the entry says; Init hands the template's pictures and bars
// to the meter's drawing object, which paints them.
bool BuildPeakMeter(CQZ_PeakMeterCtrl& meter, CWnd* parent, int id, const QZControlBuild& build) {
    if (meter.m_hWnd != nullptr) return true;
    // A progress bar arrives here as its base class CQZ_PeakMeterCtrl, so its entry too must bring
    // a QZPeakMeterDesign.
    QZPeakMeterDesign record =
        build.record != nullptr ? *static_cast<const QZPeakMeterDesign*>(build.record) : QZPeakMeterDesign{};
    record.options &= ~(QZPM_OPT_CREATE | QZPM_OPT_SUBCLASS | QZPM_OPT_MOVEWINDOW);
    record.options |= (build.create ? QZPM_OPT_CREATE : QZPM_OPT_SUBCLASS) | (build.hasPosition ? QZPM_OPT_MOVEWINDOW : 0);
    // The edges are written even when the entry has no position; the move bit set above is what
    // tells the two cases apart.
    const RECT& r = build.position;
    record.designer[0] = build.style | WS_CHILD | WS_VISIBLE;
    record.designer[1] = static_cast<uint32_t>(r.left), record.designer[2] = static_cast<uint32_t>(r.top);
    record.designer[3] = static_cast<uint32_t>(r.right), record.designer[4] = static_cast<uint32_t>(r.bottom);
    return meter.ApplyTemplate(parent, static_cast<UINT>(id), &record) == 1;
}

// The knob from its template's record, made or subclassed as the entry says.
bool BuildKnob(CQZ_Knob& knob, CWnd* parent, int id, const QZControlBuild& build) {
    if (knob.m_hWnd != nullptr) return true;
    QZKnobDesign record = build.record != nullptr ? *static_cast<const QZKnobDesign*>(build.record) : QZKnobDesign{};
    record.options &= ~(QZK_OPT_CREATE | QZK_OPT_SUBCLASS | QZK_OPT_MOVEWINDOW);
    record.options |= (build.create ? QZK_OPT_CREATE : QZK_OPT_SUBCLASS) | (build.hasPosition ? QZK_OPT_MOVEWINDOW : 0);
    const RECT& r = build.position;
    // The slot order is that of the fader and the meter. The style is the entry's alone: a style
    // of 0 does not bring back the one in the template, as it does for the scroll bar.
    record.designer[0] = build.style | WS_CHILD | WS_VISIBLE;
    record.designer[1] = static_cast<uint32_t>(r.left), record.designer[2] = static_cast<uint32_t>(r.top);
    record.designer[3] = static_cast<uint32_t>(r.right), record.designer[4] = static_cast<uint32_t>(r.bottom);
    return knob.Create(parent, static_cast<UINT>(id), &record) == 1;
}

// The scroll bar from its template's record, made or subclassed as the
// entry says; its parts are made by the record's own options.
bool BuildScrollBar(CQZ_ScrollBar& bar, CWnd* parent, int id, const QZControlBuild& build) {
    if (bar.m_hWnd != nullptr) return true;
    QZScrollBarDesign record =
        build.record != nullptr ? *static_cast<const QZScrollBarDesign*>(build.record) : QZScrollBarDesign{};
    // Only these three bits are cleared, so the options that ask for the bar's parts survive from
    // the template.
    record.options &= ~(QZSB_OPT_CREATE | QZSB_OPT_SUBCLASS | QZSB_OPT_MOVEWINDOW);
    record.options |= (build.create ? QZSB_OPT_CREATE : QZSB_OPT_SUBCLASS) | (build.hasPosition ? QZSB_OPT_MOVEWINDOW : 0);
    const RECT& r = build.position;
    // An entry style of 0 counts as not given, and the template's style in slot 0 is kept. With
    // WS_BORDER in the template and 0 in the entry the result is WS_BORDER | WS_CHILD |
    // WS_VISIBLE; a nonzero entry style replaces WS_BORDER rather than adding to it.
    record.designer[0] = (build.style != 0 ? build.style : record.designer[0]) | WS_CHILD | WS_VISIBLE;
    record.designer[1] = static_cast<uint32_t>(r.left), record.designer[2] = static_cast<uint32_t>(r.top);
    record.designer[3] = static_cast<uint32_t>(r.right), record.designer[4] = static_cast<uint32_t>(r.bottom);
    return bar.Create(parent, static_cast<UINT>(id), &record) == 1;
}

// The edit from its template's record, made or subclassed as the entry says.
bool BuildEdit(CQZ_Edit& edit, CWnd* parent, int id, const QZControlBuild& build) {
    if (edit.m_hWnd != nullptr) return true;
    // The record is made on the heap with its default values, which remain when the entry brings
    // no record, and it is freed when this function returns.
    auto record = std::make_unique<QZEditDesign>();
    if (build.record != nullptr) *record = *static_cast<const QZEditDesign*>(build.record);
    record->options &= ~(QZE_OPT_CREATE | QZE_OPT_SUBCLASS | QZE_OPT_MOVEWINDOW);
    record->options |= (build.create ? QZE_OPT_CREATE : QZE_OPT_SUBCLASS) | (build.hasPosition ? QZE_OPT_MOVEWINDOW : 0);
    const RECT& r = build.position;
    // The style follows the scroll bar's rule: the entry's when it is not 0, else the one already
    // in the record. Slot 0 is therefore read before it is overwritten.
    record->designer[0] = (build.style != 0 ? build.style : record->designer[0]) | WS_CHILD | WS_VISIBLE;
    record->designer[1] = static_cast<uint32_t>(r.left), record->designer[2] = static_cast<uint32_t>(r.top);
    record->designer[3] = static_cast<uint32_t>(r.right), record->designer[4] = static_cast<uint32_t>(r.bottom);
    return edit.Create(parent, static_cast<UINT>(id), record.get()) == 1;
}

// The combo box from its template's record, made or subclassed as the entry
// says, at the entry's rectangle.
bool BuildComboBox(CQZ_ComboBox& combo, CWnd* parent, int id, const QZControlBuild& build) {
    if (combo.m_hWnd != nullptr) return true;
    auto record = std::make_unique<QZComboBoxDesign>();
    if (build.record != nullptr) *record = *static_cast<const QZComboBoxDesign*>(build.record);
    record->options &= ~(QZCB_OPT_CREATE | QZCB_OPT_SUBCLASS | QZCB_OPT_MOVEWINDOW);
    record->options |= (build.create ? QZCB_OPT_CREATE : QZCB_OPT_SUBCLASS) | (build.hasPosition ? QZCB_OPT_MOVEWINDOW : 0);
    // This record has named fields for style and rectangle in place of numbered slots, so the
    // rectangle is copied whole and needs no casts. The style again falls back to the template's
    // when the entry gives 0.
    record->style = (build.style != 0 ? build.style : record->style) | WS_CHILD | WS_VISIBLE;
    record->position = build.position;
    return combo.Create(parent, static_cast<UINT>(id), record.get()) == 1;
}

// The list box from its template's record, made or subclassed as the entry
// says; its skinned bars come from the templates the record names.
bool BuildListBox(CQZ_ListBox& list, CWnd* parent, int id, const QZControlBuild& build) {
    if (list.m_hWnd != nullptr) return true;
    QZListBoxDesign record = build.record != nullptr ? *static_cast<const QZListBoxDesign*>(build.record)
                                                     : QZListBoxDesign{};
    // What is not written below, such as the names of the scroll bar templates, goes to the list
    // box as the template has it; only the way the window comes about is the entry's choice.
    record.options &= ~(QZL_OPT_CREATE | QZL_OPT_SUBCLASS | QZL_OPT_MOVEWINDOW);
    record.options |= (build.create ? QZL_OPT_CREATE : QZL_OPT_SUBCLASS) | (build.hasPosition ? QZL_OPT_MOVEWINDOW : 0);
    const RECT& r = build.position;
    record.designer[0] = (build.style != 0 ? build.style : record.designer[0]) | WS_CHILD | WS_VISIBLE;
    record.designer[1] = static_cast<uint32_t>(r.left), record.designer[2] = static_cast<uint32_t>(r.top);
    record.designer[3] = static_cast<uint32_t>(r.right), record.designer[4] = static_cast<uint32_t>(r.bottom);
    return list.ApplyListBoxTemplate(parent, static_cast<UINT>(id), &record) == 1;
}

// The rich edit from its template's record, made or subclassed as the entry
// says; no window while the rich edit library is absent.
bool BuildRichEdit(CQZ_RichEditCtrlEx& edit, CWnd* parent, int id, const QZControlBuild& build) {
    if (edit.m_hWnd != nullptr) return true;
    QZRichEditDesign record = build.record != nullptr ? *static_cast<const QZRichEditDesign*>(build.record)
                                                      : QZRichEditDesign{};
    record.options &= ~(QZRE_OPT_CREATE | QZRE_OPT_SUBCLASS | QZRE_OPT_MOVEWINDOW);
    record.options |= (build.create ? QZRE_OPT_CREATE : QZRE_OPT_SUBCLASS) | (build.hasPosition ? QZRE_OPT_MOVEWINDOW : 0);
    const RECT& r = build.position;
    // A style of 0 in the entry keeps the template's, so a template can settle the edit's style
    // for entries that name none.
    record.designer[0] = (build.style != 0 ? build.style : record.designer[0]) | WS_CHILD | WS_VISIBLE;
    record.designer[1] = static_cast<uint32_t>(r.left), record.designer[2] = static_cast<uint32_t>(r.top);
    record.designer[3] = static_cast<uint32_t>(r.right), record.designer[4] = static_cast<uint32_t>(r.bottom);
    return edit.Create(parent, static_cast<UINT>(id), &record) == 1;
}

// The spin button from its template's record, made or subclassed as the
// entry says, at the entry's rectangle.
bool BuildSpinButton(CQZ_SpinButtonCtrl& spin, CWnd* parent, int id, const QZControlBuild& build) {
    if (spin.m_hWnd != nullptr) return true;
    QZSpinButtonDesign record =
        build.record != nullptr ? *static_cast<const QZSpinButtonDesign*>(build.record) : QZSpinButtonDesign{};
    record.options &= ~(QZSP_OPT_CREATE | QZSP_OPT_SUBCLASS | QZSP_OPT_MOVEWINDOW);
    record.options |= (build.create ? QZSP_OPT_CREATE : QZSP_OPT_SUBCLASS) | (build.hasPosition ? QZSP_OPT_MOVEWINDOW : 0);
    const RECT& r = build.position;
    // When neither the entry nor a template brings a style, slot 0 of the default record is used,
    // with the child and visible bits added.
    record.designer[0] = (build.style != 0 ? build.style : record.designer[0]) | WS_CHILD | WS_VISIBLE;
    record.designer[1] = static_cast<uint32_t>(r.left), record.designer[2] = static_cast<uint32_t>(r.top);
    record.designer[3] = static_cast<uint32_t>(r.right), record.designer[4] = static_cast<uint32_t>(r.bottom);
    return spin.ApplyTemplate(parent, static_cast<UINT>(id), &record) == 1;
}

// The date and time field from its template's record, made or subclassed as
// the entry says, at the entry's rectangle with the entry's style.
bool BuildDateTime(CQZ_DateTimeCtrl& picker, CWnd* parent, int id, const QZControlBuild& build) {
    if (picker.m_hWnd != nullptr) return true;
    QZDateTimeDesign record =
        build.record != nullptr ? *static_cast<const QZDateTimeDesign*>(build.record) : QZDateTimeDesign{};
    record.options &= ~(QZDTC_OPTION_CREATE | QZDTC_OPTION_SUBCLASS | QZDTC_OPTION_MOVEWINDOW);
    record.options |= (build.create ? QZDTC_OPTION_CREATE : QZDTC_OPTION_SUBCLASS) |
                      (build.hasPosition ? QZDTC_OPTION_MOVEWINDOW : 0);
    const RECT& r = build.position;
    // This record is laid out differently from the fader's: the edges start at slot 0 and the
    // style has a place of its own in unset[0]. With the fader's order the style would land in the
    // slot of the left edge and each edge would move one slot on.
    record.designer[0] = static_cast<uint32_t>(r.left), record.designer[1] = static_cast<uint32_t>(r.top);
    record.designer[2] = static_cast<uint32_t>(r.right), record.designer[3] = static_cast<uint32_t>(r.bottom);
    // ApplyDateTimeTemplate takes no id argument, so the id has to travel inside the record.
    record.designer[5] = static_cast<uint32_t>(id);
    record.unset[0] = build.style | WS_CHILD | WS_VISIBLE;
    return picker.ApplyDateTimeTemplate(parent, &record);
}

// The static from its template's record: made or subclassed as the entry
// says, at the entry's rectangle, with the entry's text when no record came.
bool BuildStatic(CQZ_Static& label, CWnd* parent, int id, const QZControlBuild& build) {
    if (label.m_hWnd != nullptr) return true;
    auto record = std::make_unique<QZStaticDesign>();
    // The entry's text is used only when no record came; otherwise the record's own text stands.
    // snprintf cuts a text that is too long to the field's size less one and still ends it with a
    // zero, and the "%s" keeps a percent sign in the text from being read as a format.
    if (build.record != nullptr) *record = *static_cast<const QZStaticDesign*>(build.record);
    else std::snprintf(record->text, sizeof record->text, "%s", build.text.c_str());
    record->options &= ~(QZS_OPT_CREATE | QZS_OPT_SUBCLASS | QZS_OPT_MOVEWINDOW);
    record->options |= (build.create ? QZS_OPT_CREATE : QZS_OPT_SUBCLASS) | (build.hasPosition ? QZS_OPT_MOVEWINDOW : 0);
    const RECT& r = build.position;
    // The entry's style replaces the template's here even when it is 0, which then leaves just
    // WS_CHILD | WS_VISIBLE.
    record->designer[0] = build.style | WS_CHILD | WS_VISIBLE;
    record->designer[1] = static_cast<uint32_t>(r.left), record->designer[2] = static_cast<uint32_t>(r.top);
    record->designer[3] = static_cast<uint32_t>(r.right), record->designer[4] = static_cast<uint32_t>(r.bottom);
    return label.Create(parent, static_cast<UINT>(id), record.get()) == 1;
}

// The colour table from its template's record, made or subclassed as the
// entry says, at the entry's rectangle; its image step runs as the record asks.
bool BuildColorTable(CQZ_FarbTafelCtrl& table, CWnd* parent, int id, const QZControlBuild& build) {
    if (table.m_hWnd != nullptr) return true;
    QZColorTableDesign record =
        build.record != nullptr ? *static_cast<const QZColorTableDesign*>(build.record) : QZColorTableDesign{};
    record.options &= ~(QZFTC_OPTION_CREATE | QZFTC_OPTION_SUBCLASS | QZFTC_OPTION_MOVEWINDOW);
    record.options |= (build.create ? QZFTC_OPTION_CREATE : QZFTC_OPTION_SUBCLASS) |
                      (build.hasPosition ? QZFTC_OPTION_MOVEWINDOW : 0);
    const RECT& r = build.position;
    // The layout is the one of the date and time field: edges in slots 0 to 3, id in slot 5, style
    // in unset[0]. Slot 4 keeps the template's value.
    record.designer[0] = static_cast<uint32_t>(r.left), record.designer[1] = static_cast<uint32_t>(r.top);
    record.designer[2] = static_cast<uint32_t>(r.right), record.designer[3] = static_cast<uint32_t>(r.bottom);
    record.designer[5] = static_cast<uint32_t>(id);
    record.unset[0] = build.style | WS_CHILD | WS_VISIBLE;
    return table.ApplyTableTemplate(parent, record);
}

// The colour frame from its template's record, made or subclassed as the
// entry says, at the entry's rectangle; the designer sets its text after.
bool BuildColorFrame(CQZ_ColorFrame& frame, CWnd* parent, int id, const QZControlBuild& build) {
    if (frame.m_hWnd != nullptr) return true;
    auto record = std::make_unique<QZColorFrameDesign>();
    if (build.record != nullptr) *record = *static_cast<const QZColorFrameDesign*>(build.record);
    record->options &= ~(QZCOLF_OPT_CREATE | QZCOLF_OPT_SUBCLASS | QZCOLF_OPT_MOVEWINDOW);
    record->options |= (build.create ? QZCOLF_OPT_CREATE : QZCOLF_OPT_SUBCLASS) |
                       (build.hasPosition ? QZCOLF_OPT_MOVEWINDOW : 0);
    const RECT& r = build.position;
    // Back to the order with the style in slot 0 and the edges in slots 1 to 4. build.text is not
    // carried over by this function.
    record->designer[0] = build.style | WS_CHILD | WS_VISIBLE;
    record->designer[1] = static_cast<uint32_t>(r.left), record->designer[2] = static_cast<uint32_t>(r.top);
    record->designer[3] = static_cast<uint32_t>(r.right), record->designer[4] = static_cast<uint32_t>(r.bottom);
    return frame.ApplyTemplate(parent, static_cast<UINT>(id), record.get()) == 1;
}

// The real classes first, everything else by the services they replaced.
class RealControlServices : public IControlClassServices {
public:
    // Only a reference is kept, so the services before must outlive this object.
    explicit RealControlServices(IControlClassServices& before) : before_(before) {}

    // Case is ignored, and the answer has the constant's own capitals: "cqz_unibutton" gives
    // "CQZ_UniButton". Construct and ApplyTemplate compare exactly, so a name has to pass through
    // here first. A class added to this list needs its line in Construct as well, or its name goes
    // on to the services before.
    std::string CanonicalClassName(const std::string& typeName) const override {
        if (::strcasecmp(typeName.c_str(), kSimpleControlClassName) == 0) return kSimpleControlClassName;
        if (::strcasecmp(typeName.c_str(), kUniButtonClassName) == 0) return kUniButtonClassName;
        if (::strcasecmp(typeName.c_str(), kStaticClassName) == 0) return kStaticClassName;
        if (::strcasecmp(typeName.c_str(), kPointFieldClassName) == 0) return kPointFieldClassName;
        if (::strcasecmp(typeName.c_str(), kColorWheelClassName) == 0) return kColorWheelClassName;
        if (::strcasecmp(typeName.c_str(), kFaderClassName) == 0) return kFaderClassName;
        if (::strcasecmp(typeName.c_str(), kPeakMeterClassName) == 0) return kPeakMeterClassName;
        if (::strcasecmp(typeName.c_str(), kKnobClassName) == 0) return kKnobClassName;
        if (::strcasecmp(typeName.c_str(), kProgressClassName) == 0) return kProgressClassName;
        if (::strcasecmp(typeName.c_str(), kScrollBarClassName) == 0) return kScrollBarClassName;
        if (::strcasecmp(typeName.c_str(), kEditClassName) == 0) return kEditClassName;
        if (::strcasecmp(typeName.c_str(), kComboBoxClassName) == 0) return kComboBoxClassName;
        if (::strcasecmp(typeName.c_str(), kListCtrlClassName) == 0) return kListCtrlClassName;
        if (::strcasecmp(typeName.c_str(), kSpinButtonClassName) == 0) return kSpinButtonClassName;
        if (::strcasecmp(typeName.c_str(), kDateTimeClassName) == 0) return kDateTimeClassName;
        if (::strcasecmp(typeName.c_str(), kStatusBarClassName) == 0) return kStatusBarClassName;
        if (::strcasecmp(typeName.c_str(), kTabCtrlClassName) == 0) return kTabCtrlClassName;
        if (::strcasecmp(typeName.c_str(), kListBoxClassName) == 0) return kListBoxClassName;
        if (::strcasecmp(typeName.c_str(), kRichEditClassName) == 0) return kRichEditClassName;
        if (::strcasecmp(typeName.c_str(), kColorTableClassName) == 0) return kColorTableClassName;
        if (::strcasecmp(typeName.c_str(), kColorFrameClassName) == 0) return kColorFrameClassName;
        // What an unknown name turns into is decided by the services before.
        return Before().CanonicalClassName(typeName);
    }
    // Makes the object only; its window comes later, through ApplyTemplate. No pointer to it is
    // kept here, so deleting it falls to whoever receives it.
    CWnd* Construct(const std::string& className) override {
        if (className == kSimpleControlClassName) return new CQZ_SimpleControl();
        if (className == kUniButtonClassName) return new CQZ_UniButton();
        if (className == kStaticClassName) return new CQZ_Static();
        if (className == kPointFieldClassName) return new CQZ_PointField(nullptr, nullptr, nullptr);
        if (className == kColorWheelClassName) return new CQZ_ColorWheel();
        if (className == kFaderClassName) return new CQZ_Fader();
        if (className == kPeakMeterClassName) return new CQZ_PeakMeterCtrl();
        if (className == kKnobClassName) return new CQZ_Knob();
        if (className == kProgressClassName) return new CQZ_ProgressCtrl();
        if (className == kScrollBarClassName) return new CQZ_ScrollBar();
        if (className == kSpinButtonClassName) return new CQZ_SpinButtonCtrl();
        if (className == kDateTimeClassName) return new CQZ_DateTimeCtrl();
        if (className == kStatusBarClassName) return new CQZ_StatusBarCtrl();
        if (className == kEditClassName) return new CQZ_Edit();
        if (className == kComboBoxClassName) return new CQZ_ComboBox();
        if (className == kListCtrlClassName) return new CQZ_ListCtrl();
        if (className == kTabCtrlClassName) return new CQZ_TabCtrl();
        if (className == kListBoxClassName) return new CQZ_ListBox();
        if (className == kRichEditClassName) return new CQZ_RichEditCtrlEx();
        if (className == kColorTableClassName) return new CQZ_FarbTafelCtrl();
        if (className == kColorFrameClassName) return new CQZ_ColorFrame();
        // A known name in other capitals also ends up here, because the comparisons above are
        // exact.
        return Before().Construct(className);
    }
    // The class name and the object come in separately, so each branch checks that they fit before
    // its Build function casts the record. dynamic_cast gives null for a null control as well as
    // for one of another class, and both are refused. For the classes handled here the parent must
    // already have its window, since the new or subclassed window is a child of it.
    bool ApplyTemplate(CWnd* control, const std::string& className, CWnd* parent, int id,
                       const QZControlBuild& build) override {
        // The button builds its window from its record itself (CQZ_UniButton::Create),
        // as the services before already ask it to.
        if (className == kStaticClassName) {
            auto* label = dynamic_cast<CQZ_Static*>(control);
            if (label == nullptr || parent == nullptr || parent->m_hWnd == nullptr) return false;
            // To subclass, the parent needs a child with this id that no other CWnd object holds
            // yet; two objects on one window would compete for its messages. The test is skipped
            // when a window is to be created or the label already has one.
            if (!build.create && label->m_hWnd == nullptr) {
                HWND item = ::GetDlgItem(parent->m_hWnd, id);
                if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr) return false;
            }
            return BuildStatic(*label, parent, id, build);
        }
        if (className == kEditClassName) {
            auto* edit = dynamic_cast<CQZ_Edit*>(control);
            if (edit == nullptr || parent == nullptr || parent->m_hWnd == nullptr) return false;
            return BuildEdit(*edit, parent, id, build);
        }
        if (className == kComboBoxClassName) {
            auto* combo = dynamic_cast<CQZ_ComboBox*>(control);
            if (combo == nullptr || parent == nullptr || parent->m_hWnd == nullptr) return false;
            return BuildComboBox(*combo, parent, id, build);
        }
        if (className == kListBoxClassName) {
            auto* list = dynamic_cast<CQZ_ListBox*>(control);
            if (list == nullptr || parent == nullptr || parent->m_hWnd == nullptr) return false;
            return BuildListBox(*list, parent, id, build);
        }
        if (className == kRichEditClassName) {
            auto* edit = dynamic_cast<CQZ_RichEditCtrlEx*>(control);
            if (edit == nullptr || parent == nullptr || parent->m_hWnd == nullptr) return false;
            return BuildRichEdit(*edit, parent, id, build);
        }
        if (className == kColorFrameClassName) {
            auto* frame = dynamic_cast<CQZ_ColorFrame*>(control);
            if (frame == nullptr || parent == nullptr || parent->m_hWnd == nullptr) return false;
            return BuildColorFrame(*frame, parent, id, build);
        }
        if (className == kColorTableClassName) {
            auto* table = dynamic_cast<CQZ_FarbTafelCtrl*>(control);
            if (table == nullptr || parent == nullptr || parent->m_hWnd == nullptr) return false;
            return BuildColorTable(*table, parent, id, build);
        }
        if (className == kScrollBarClassName) {
            auto* bar = dynamic_cast<CQZ_ScrollBar*>(control);
            if (bar == nullptr || parent == nullptr || parent->m_hWnd == nullptr) return false;
            return BuildScrollBar(*bar, parent, id, build);
        }
        if (className == kSpinButtonClassName) {
            auto* spin = dynamic_cast<CQZ_SpinButtonCtrl*>(control);
            if (spin == nullptr || parent == nullptr || parent->m_hWnd == nullptr) return false;
            return BuildSpinButton(*spin, parent, id, build);
        }
        if (className == kDateTimeClassName) {
            auto* picker = dynamic_cast<CQZ_DateTimeCtrl*>(control);
            if (picker == nullptr || parent == nullptr || parent->m_hWnd == nullptr) return false;
            return BuildDateTime(*picker, parent, id, build);
        }
        // These six classes share one parent test; after it, each line needs both the object's
        // type and the class name to match.
        if (className == kPointFieldClassName || className == kColorWheelClassName || className == kFaderClassName ||
            className == kPeakMeterClassName || className == kProgressClassName || className == kKnobClassName) {
            if (parent == nullptr || parent->m_hWnd == nullptr) return false;
            // A progress bar passes this cast too, being derived from the meter, so the name has
            // to decide. Under kProgressClassName it moves on to the next test, which ends in the
            // same BuildPeakMeter.
            if (auto* meter = dynamic_cast<CQZ_PeakMeterCtrl*>(control); meter != nullptr && className == kPeakMeterClassName)
                return BuildPeakMeter(*meter, parent, id, build);
            if (auto* bar = dynamic_cast<CQZ_ProgressCtrl*>(control); bar != nullptr && className == kProgressClassName)
                return BuildPeakMeter(*bar, parent, id, build);
            if (auto* knob = dynamic_cast<CQZ_Knob*>(control); knob != nullptr && className == kKnobClassName)
                return BuildKnob(*knob, parent, id, build);
            if (auto* fader = dynamic_cast<CQZ_Fader*>(control); fader != nullptr && className == kFaderClassName)
                return BuildFader(*fader, parent, id, build);
            if (auto* field = dynamic_cast<CQZ_PointField*>(control); field != nullptr && className == kPointFieldClassName)
                return BuildPointField(*field, parent, id, build);
            if (auto* wheel = dynamic_cast<CQZ_ColorWheel*>(control); wheel != nullptr && className == kColorWheelClassName)
                return BuildColorWheel(*wheel, parent, id, build);
            // Reached when the object is null or not of the class that was named. The services
            // before are not asked, as the name is one of ours.
            return false;
        }
        // Every remaining name but the simple control's goes on to the services before. Among them
        // are classes that Construct makes here but that have no branch above: the button, the
        // list control, the tab control and the status bar.
        if (className != kSimpleControlClassName) return Before().ApplyTemplate(control, className, parent, id, build);
        auto* simple = dynamic_cast<CQZ_SimpleControl*>(control);
        if (simple == nullptr || parent == nullptr || parent->m_hWnd == nullptr) return false;
        // If the window is there already, nothing is made or moved and only the id is set again.
        if (simple->m_hWnd == nullptr) {
            if (build.create) {
                const RECT& r = build.position;
                // WS_VISIBLE is not added here, unlike in the Build functions, so the entry's
                // style decides whether the control shows. CreateEx wants a size, not the far
                // edges: 10, 20, 110, 45 becomes position 10, 20 and size 100 × 25. For a child
                // window the menu argument carries the id, hence the cast.
                if (!simple->CreateEx(0, "Static", build.text.c_str(), build.style | WS_CHILD, r.left, r.top,
                                      r.right - r.left, r.bottom - r.top, parent->m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<intptr_t>(id))))
                    return false;
            } else {
                HWND item = ::GetDlgItem(parent->m_hWnd, id);
                // The tests run from left to right, so SubclassWindow is tried only on a window
                // that exists and belongs to no other CWnd object. The entry's text and style are
                // not used on this path.
                if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr || !simple->SubclassWindow(item))
                    return false;
                // The move comes after the subclassing, so the messages it causes already pass
                // through the control. Without a position the window stays where it is.
                if (build.hasPosition) {
                    const RECT& r = build.position;
                    ::MoveWindow(item, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
                }
            }
        }
        // Runs for a created, a subclassed and an already existing window alike; the failures
        // above return before it.
        simple->SetId(static_cast<uint32_t>(id));
        return true;
    }

private:
    // A const method that gives a mutable reference, because CanonicalClassName is const while
    // Construct and ApplyTemplate are not, and all three forward through it.
    IControlClassServices& Before() const { return before_; }
    IControlClassServices& before_;
};

// What an install replaced, kept so that it can be put back. A non-null services marks the
// installed state, and the other fields matter only while it is set. The services object is owned
// here; before only points to someone else's.
struct Installation {
    std::unique_ptr<RealControlServices> services;
    IControlClassServices* before = nullptr;
    UniButtonDrawingMaker buttonDrawingsBefore;
    GuiAnimationFactory animationsBefore;
    KnobDrawingMaker knobDrawingsBefore;
};

// The one record for the whole process. It is made on the first call and not at load time, so it
// does not depend on the order of static construction.
Installation& Installed() {
    static Installation installation;
    return installation;
}

}  // namespace

// True when this call did the installing; false when the controls were installed already, in which
// case nothing is changed.
bool InstallGuiControls() {
    Installation& installation = Installed();
    // Without this test a second call would take our own services for the ones before, and the
    // assignment below would free them while the new object still forwards to them.
    if (installation.services) return false;
    // Has to be read before the switch below, after which the current services are ours.
    installation.before = &GetControlClassServices();
    installation.services = std::make_unique<RealControlServices>(*installation.before);
    SetControlClassServices(installation.services.get());
    // Each of the three setters answers with the maker it replaces, and that answer is what
    // UninstallGuiControls puts back.
    installation.buttonDrawingsBefore = SetUniButtonDrawingMaker(
        []() -> std::unique_ptr<IQZUniButtonDrawing> { return std::make_unique<CQZ_UniButtonGUIBase>(); });
    installation.animationsBefore = SetGuiAnimationFactory(&MakeButtonAnimation);
    // The flag picks the drawing class for each knob as it is asked for.
    installation.knobDrawingsBefore = SetKnobDrawingMaker([](bool extended) -> std::unique_ptr<IQZKnobDrawing> {
        if (extended) return std::make_unique<CQZ_KnobGUIExtended>();
        return std::make_unique<CQZ_KnobGUIBase>();
    });
    return true;
}

// Does nothing when the controls are not installed. When other services have been set over ours it
// also changes nothing, and AreGuiControlsInstalled stays true; a later call can finish the job
// once ours are the current ones again.
void UninstallGuiControls() {
    Installation& installation = Installed();
    if (!installation.services) return;
    // Services set over ours may still forward to them: they then stay.
    if (&GetControlClassServices() != installation.services.get()) return;
    // The services before become current first and ours are freed only at the reset below, so the
    // current services are at no moment an object already freed.
    SetControlClassServices(installation.before);
    SetUniButtonDrawingMaker(std::move(installation.buttonDrawingsBefore));
    SetGuiAnimationFactory(std::move(installation.animationsBefore));
    SetKnobDrawingMaker(std::move(installation.knobDrawingsBefore));
    // Clears the installed mark, so that InstallGuiControls can run again and record afresh what
    // it finds.
    installation.services.reset();
    installation.before = nullptr;
}

// Stays true after an uninstall that was held back by services set over ours.
bool AreGuiControlsInstalled() { return Installed().services != nullptr; }
