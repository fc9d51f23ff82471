/*
 * Sets up a fader from a design record, applying the parts whose bits are set in options. The
 * window comes first, attached or created, then its style and place, the generic options, the
 * values and at last the bitmaps and margins. The answer is 0 for missing arguments or when the
 * window cannot be had, and 1 otherwise; with neither window bit set, the remaining steps still
 * run.
 */
#include <cstdlib>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/valuecontrols/fader.h"

int CQZ_Fader::ApplyTemplate(CWnd* parent, UINT id, const QZFaderDesign* record) {
    if (parent == nullptr || parent->m_hWnd == nullptr || record == nullptr) return 0;
    const QZFaderDesign& d = *record;
    const uint32_t mask = d.options;
    const RECT rect{static_cast<LONG>(d.designer[1]), static_cast<LONG>(d.designer[2]),
                    static_cast<LONG>(d.designer[3]), static_cast<LONG>(d.designer[4])};
    if ((mask & QZF_OPT_SUBCLASS) != 0) {
        HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
        // An item that already belongs to a permanent CWnd is refused. Success sets m_hWnd, so a
        // record with both window bits fails at the create step.
        if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr || !SubclassWindow(item)) return 0;
    }
    if ((mask & QZF_OPT_CREATE) != 0) {
        if (m_hWnd != nullptr) return 0;
        if (!CreateEx(0, "Static", "", d.designer[0], rect.left, rect.top, rect.right - rect.left,
                      rect.bottom - rect.top, parent->m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(id))))
            return 0;
    }
    if ((mask & QZF_OPT_STYLEEX) != 0 && m_hWnd != nullptr) ModifyStyleEx(0, d.designer[5]);
    if ((mask & QZF_OPT_MOVEWINDOW) != 0) {
        SetPosition(rect.left, rect.top);
        SetSize(rect.right - rect.left, rect.bottom - rect.top);
    }
    if ((mask & QZF_OPT_PREGENERIC) != 0 && drawing_) {
        // Starts from the current options, so a genericType of 0 keeps the present type; the full
        // structure below, if also chosen, replaces the result.
        QZBitmapPlacement background = drawing_->GenericOptions(0);
        if (d.genericType != 0) background.type = static_cast<uint16_t>(d.genericType);
        background.borders = d.genericOffset;
        SetGenericOptions(background, 0);
    }
    if ((mask & QZF_OPT_PREGENERICSTRUCT) != 0) SetGenericOptions(d.genericBackground, 0);
    if ((mask & QZF_OPT_PREGENERICSTRUCT_THUMB) != 0) SetGenericOptions(d.genericThumb, 1);
    if ((mask & QZF_OPT_PREGENERICSTRUCT_INDICATOR) != 0) SetGenericOptions(d.genericIndicator, 2);
    const long maximum = d.range, position = d.position;
    const long defaultValue = static_cast<int32_t>(d.unset1[0]);
    if ((mask & QZF_OPT_INIT) != 0) Init(id, maximum, defaultValue, position, parent, d.flags, d.unset1[1], false);
    // Runs after Init, which gets a maximum but no minimum. The stored words are read as signed,
    // so bounds can be negative.
    if ((mask & QZF_OPT_SETRANGE) != 0)
        SetRangeAndDefault(static_cast<int32_t>(d.unset2[0]), static_cast<int32_t>(d.unset2[1]), defaultValue);
    // Part numbers differ from the generic ones above: the thumb is 2 here and 1 there, the
    // indicator 6 and 2.
    if ((mask & QZF_OPT_BKGDIB) != 0) SetPartBitmap(0, d.background, d.backgroundPlacement);
    if ((mask & QZF_OPT_BKGDEF) != 0) SetPartBitmap(1, d.backgroundDefault, d.backgroundDefaultPlacement);
    if ((mask & QZF_OPT_THUMBDIB) != 0) SetPartBitmap(2, d.thumb, d.thumbPlacement);
    if ((mask & QZF_OPT_THUMBDEF) != 0) SetPartBitmap(3, d.thumbDefault, d.thumbDefaultPlacement);
    if ((mask & QZF_OPT_THUMBDIS) != 0) SetPartBitmap(5, d.thumbDisabled, d.thumbDisabledPlacement);
    if ((mask & QZF_OPT_THUMBMARGINS) != 0) SetThumbMargins(d.thumbMargins);
    if ((mask & QZF_OPT_THUMBAREAS) != 0) SetGrabZones(d.thumbAreas);
    if ((mask & QZF_OPT_MINTHUMBSIZE) != 0) SetMinThumbSize(d.minThumbSize);
    if ((mask & QZF_OPT_POSITIONINDICATORDIB) != 0) SetPartBitmap(6, d.positionIndicator, d.positionIndicatorPlacement);
    MarkDesignDirty();
    return 1;
}
