/*
 * Turns mouse messages for a mixer panel into value changes, focus, selection and callbacks.
 * SctrlMouse is the way in: it undoes the panel zoom, then hands the message to the control
 * holding the press, to the hot control for a move, or down the tree through Route, which picks a
 * handler by type. A handler returning 0 lets the search go on. A press that captures sets the
 * panel's captured pointer and the control's tracking bit, and EndCapture clears both on button
 * up. A few globals carry repeat and cursor-warp state from one message to the next.
 */
#include "gui/NewStyleMixer/sctrl_mouse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gui/NewStyleMixer/mixer_kit_services.h"
#include "gui/NewStyleMixer/sctrl_paint.h"
#include "gui/NewStyleMixer/sctrl_values.h"
#include "platform/desktop/input.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window_tree.h"

// The repeat message a press asks for: step down, step up or click. A drag on the value display
// sets it back to 0.
uint32_t SctrlPendingRepeat = 0;
// True from a press that warps the cursor to the knob's tip until the move message the warp
// causes, which must not count as a drag.
bool SctrlWarpPending = false;
// Position of the latest message other than a move, releases included, in panel coordinates with
// the zoom already removed.
POINT SctrlLastPress{};

namespace {

// The second press of a fast pair arrives as a double click instead of a button down, so both must
// count.
bool IsPress(uint32_t m) { return m == SCTRL_LBUTTON_DOWN || m == SCTRL_LBUTTON_DOUBLE; }

// The bit and the pointer belong together: SctrlMouse routes by captured, while the handlers
// choose their drag branch by the tracking bit.
void Capture(SctrlControl* c) {
    c->state |= SCTRL_STATE_TRACKING;
    c->panel->captured = c;
    if (c->panel->window != nullptr) SetCapture(c->panel->window);
}

// Checks the holder first, so a capture that another window has taken is left alone.
void Release(SctrlPanel* p) {
    if (p->window != nullptr && GetCapture() == p->window) ReleaseCapture();
}

double Clamp(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

void Changed(SctrlControl* c) {
    if (c->panel != nullptr) c->panel->layerFlags |= SCTRL_LAYER_CONTROLS_CHANGED;
    SctrlInvalidate(c);
}

// Value 1 puts the thumb at the top. With top 10, height 110, thumb length 10 and value 0.25 the
// result is 10 + 100 * 0.75 = 85.
int ThumbTop(const SctrlFader* f) {
    return f->top + static_cast<int>((f->height - f->geometry.thumbLength) * (1 - f->faderValue));
}

// Shift wins when both keys are held. Down with Shift gives 0x613, up with Ctrl gives 0x913.
uint32_t StepBits(bool down, uint32_t keys) {
    uint32_t bits = down ? 0x213 : 0x113;
    if ((keys & SCTRL_KEY_SHIFT) != 0) bits |= 0x400;
    else if ((keys & SCTRL_KEY_CTRL) != 0) bits |= 0x800;
    return bits;
}

// Panel flag 0x40 is set by a press on the value display and cleared by one on the fader itself,
// so steps and repeats count in user units only after the former.
void Step(SctrlFader* f, bool down, uint32_t keys) {
    uint32_t bits = StepBits(down, keys);
    if ((f->panel->panelFlags & 0x40) != 0) bits |= SCTRL_V_USER_UNITS;
    f->faderValue = Clamp(SctrlStepValue(f, bits));
    Changed(f);
    SctrlFireChange(f, 0x13);
}

// Opens the owner's inline editor over the control with the text; the
// control hears of the text only when an editor opened.
void OpenEditor(SctrlControl* c, const char* text) {
    SctrlPanel* p = c->panel;
    if (!MixerKitServices().OpenValueEditor(c, text)) return;
    // Remembered so that the next message other than a move makes SctrlMouse close the editor.
    p->editorOwner = c;
    if (c->editorTextCallback != nullptr) c->editorTextCallback(c, text);
}

// Called only for a point inside the control. It answers 1 to every message, so nothing later in
// the tree receives it. With panel flag 0x20 a left press moves the focus instead of calling the
// press callback.
int PassiveMouse(SctrlControl* c, uint32_t m) {
    SctrlPanel* p = c->panel;
    switch (m) {
        case SCTRL_MOUSE_MOVE: SctrlSetHot(p, c); return 1;
        case SCTRL_LBUTTON_DOWN:
            if ((p->panelFlags & 0x20) != 0) SctrlSetFocus(p, c, 0);
            else if (c->pressCallback != nullptr) c->pressCallback(c, MixerKitServices().PanelProject(p), c->sub1, c->sub2, 0);
            return 1;
        case SCTRL_LBUTTON_DOUBLE:
            if ((c->style & SCTRL_STYLE_EDITOR) != 0 && (c->style & SCTRL_STYLE_DISABLED) == 0) OpenEditor(c, c->label);
            return 1;
        case SCTRL_RBUTTON_DOWN:
            if (c->rightClickCallback != nullptr) c->rightClickCallback(c, MixerKitServices().PanelProject(p), c->sub1, c->sub2, 0);
            return 1;
        default: return 1;
    }
}

// The press of a window mover: the cursor and the window where they were.
struct MoverPress {
    POINT cursor{};
    RECT window{};
};
MoverPress g_moverPress;

int MoverMouse(SctrlControl* c, bool inside, uint32_t m) {
    SctrlPanel* p = c->panel;
    const bool tracking = (c->state & SCTRL_STATE_TRACKING) != 0;
    if (tracking) {
        if (m != SCTRL_MOUSE_MOVE || p->window == nullptr) return 1;
        // Screen coordinates are needed because the panel moves with the cursor, which would shift
        // the client coordinates x and y during the drag.
        POINT now{};
        GetCursorPos(&now);
        const RECT& w = g_moverPress.window;
        // Offsets are taken from the press, not from the last move, so a refused rectangle leaves
        // no drift. A press at x 500 with the window at 100 puts the window at 120 when the cursor
        // reaches 520.
        const RECT to{w.left + now.x - g_moverPress.cursor.x, w.top + now.y - g_moverPress.cursor.y,
                      w.right + now.x - g_moverPress.cursor.x, w.bottom + now.y - g_moverPress.cursor.y};
        if (MixerKitServices().AcceptsWindowRect(p->window, to))
            MoveWindow(p->window, to.left, to.top, to.right - to.left, to.bottom - to.top, TRUE);
        return 1;
    }
    if (!inside || m == SCTRL_MOUSE_MOVE) return 0;
    if ((p->panelFlags & 0x20) != 0) {
        if (IsPress(m)) SctrlSetFocus(p, c, 0);
        return 1;
    }
    if (m != SCTRL_LBUTTON_DOWN) return 1;
    GetCursorPos(&g_moverPress.cursor);
    if (p->window != nullptr) GetWindowRect(p->window, &g_moverPress.window);
    Capture(c);
    SctrlSetFocus(p, nullptr, 0);
    return 1;
}

int ScrollBarMouse(SctrlScrollBar* b, bool inside, int32_t x, uint32_t m, uint32_t keys) {
    SctrlPanel* p = b->panel;
    if ((b->state & SCTRL_STATE_TRACKING) != 0) {
        if (m != SCTRL_MOUSE_MOVE) return 1;
        const double width = b->width > 0 ? b->width : 1;
        // The drag is a share of the bar's width: from 0.25, moving 50 pixels on a bar 200 wide
        // gives 0.5.
        b->dragPosition = std::clamp((x - b->dragOriginX) / width + b->startPosition, 0.0, 1.0);
        SctrlFireChange(b, 0x3);
        return 1;
    }
    if (!inside) return 0;
    if (m == SCTRL_MOUSE_MOVE) {
        SctrlSetHot(p, b);
        return 1;
    }
    if (m == SCTRL_RBUTTON_DOWN) {
        if (b->rightClickCallback != nullptr)
            b->rightClickCallback(b, MixerKitServices().PanelProject(p), b->sub1, b->sub2, static_cast<float>(b->hitPart));
        return 1;
    }
    if (!IsPress(m) || (b->style & SCTRL_STYLE_DISABLED) != 0) return 1;
    if ((b->style & SCTRL_STYLE_NO_FOCUS) == 0) SctrlSetFocus(p, b, keys);
    if ((keys & SCTRL_KEY_CTRL) != 0) return 1;
    // A press beside the thumb does not capture; it reports at once, with hitPart 16 before the
    // thumb and 17 after it.
    if (x < b->thumbStart || x >= b->thumbEnd) {
        b->hitPart = x < b->thumbStart ? 16 : 17;
        SctrlInvalidate(b);
        SctrlFireChange(b, 0x3);
        return 1;
    }
    // The drag starts from the panel's scroll state: first visible strip 5 of 20 gives 0.25.
    // Without strips it starts at 0, which avoids dividing by zero.
    b->startPosition = p->stripsTotal != 0 ? static_cast<double>(p->firstVisibleStrip) / p->stripsTotal : 0.0;
    b->dragOriginX = x;
    b->hitPart = 0;
    Capture(b);
    return 1;
}

// Toggle switches show a provisional value on the press and report on release; the others change
// and report on the press. KEEP leaves the value untouched here while the change is still fired.
int SwitchMouse(SctrlSwitch* s, bool inside, uint32_t m, uint32_t keys) {
    SctrlPanel* p = s->panel;
    const bool tracking = (s->state & SCTRL_STATE_TRACKING) != 0;
    const bool momentary = (s->switchStyle & SCTRL_SWITCH_MOMENTARY) != 0;
    const bool keeps = (s->switchStyle & SCTRL_SWITCH_KEEP) != 0;
    // A held switch left by the cursor takes back its value from before the press, or 0 when
    // momentary, and fires no change. Letting go outside therefore calls a toggle off.
    if (!inside) {
        if (!tracking) return 0;
        const int32_t restored = momentary ? 0 : s->beforePress;
        if (!keeps && s->value != restored) {
            s->value = restored;
            SctrlInvalidate(s);
        }
        return 1;
    }
    switch (m) {
        case SCTRL_MOUSE_MOVE: SctrlSetHot(p, s); return 1;
        case SCTRL_REPEAT_CLICK: if (s->repeatCallback != nullptr) s->repeatCallback(s, MixerKitServices().PanelProject(p), s->sub1, s->sub2, static_cast<float>(s->value)); return 1;
        case SCTRL_RBUTTON_DOWN: if (s->rightClickCallback != nullptr) s->rightClickCallback(s, MixerKitServices().PanelProject(p), s->sub1, s->sub2, static_cast<float>(s->value)); return 1;
        case SCTRL_RBUTTON_DOUBLE: return 1;
        case SCTRL_LBUTTON_DOWN: case SCTRL_LBUTTON_UP: case SCTRL_LBUTTON_DOUBLE: break;
        default: return 0;
    }
    // While a hot group is set, switches with no group flags swallow the click without acting on
    // it.
    if ((p->hotGroup != 0 && s->groupFlags == 0) || (s->style & SCTRL_STYLE_DISABLED) != 0) return 1;
    if ((s->style & SCTRL_STYLE_NO_FOCUS) == 0 && m != SCTRL_LBUTTON_UP) SctrlSetFocus(p, s, keys);
    if ((keys & SCTRL_KEY_CTRL) != 0) return 1;
    const bool blocked = (s->value == 0 && (s->switchStyle & SCTRL_SWITCH_BLOCK_AT_ZERO) != 0) ||
                         (s->value != 0 && (s->switchStyle & SCTRL_SWITCH_BLOCK_AT_NONZERO) != 0);
    if ((s->switchStyle & SCTRL_SWITCH_TOGGLE) != 0) {
        if (m == SCTRL_LBUTTON_DOWN && s->pressCallback != nullptr)
            s->pressCallback(s, MixerKitServices().PanelProject(p), s->sub1, s->sub2, static_cast<float>(s->value));
        if (blocked) return 1;
        if (IsPress(m) && !tracking) {
            s->beforePress = s->value;
            if (!keeps) {
                // Value 2 is a temporary pressed look, used only when the switch has that extra
                // bitmap. Otherwise a switch at 0 shows 1, and one already on stays as it is.
                if (s->bitmaps[3] != nullptr) s->value = 2;
                else if (s->value == 0) s->value = 1;
                SctrlInvalidate(s);
            }
            Capture(s);
        } else if (m == SCTRL_LBUTTON_UP) {
            const int32_t old = s->value;
            // Works from beforePress because value may hold the temporary look by now: a switch at
            // 1 may show 2 while held and ends at 0.
            if (!keeps) s->value = momentary ? 0 : (s->beforePress == 0 ? 1 : 0);
            Release(p);
            SctrlFireChange(s, 0x3);
            if (s->value != old) SctrlInvalidate(s);
        }
        return 1;
    }
    if (IsPress(m) && !tracking) {
        if (blocked) return 1;
        s->beforePress = s->value;
        // Without MOMENTARY the values go 0 to 1, 1 to 0, 2 to 1 and 3 to 0.
        if (!keeps) s->value = momentary ? 1 : (s->value > 1 ? (s->value + 1) % 2 : 1 - s->value);
        Capture(s);
        SctrlFireChange(s, 0x3);
        SctrlInvalidate(s);
        if ((s->switchStyle & SCTRL_SWITCH_REPEAT) != 0) SctrlPendingRepeat = SCTRL_REPEAT_CLICK;
    } else if (m == SCTRL_LBUTTON_UP && momentary &&
               (s->switchStyle & (SCTRL_SWITCH_BLOCK_AT_ZERO | SCTRL_SWITCH_BLOCK_AT_NONZERO | SCTRL_SWITCH_KEEP)) == 0) {
        s->value = 0;
        SctrlInvalidate(s);
    }
    return 1;
}

// The value is valueAtPress plus the distance from the anchor over the thumb's travel. With Shift,
// or with the cursor 31 or more pixels to the side, the distance is scaled down and the anchor
// moves along with each message. For example, 60 pixels aside gives a scale of 0.5, so 10 pixels
// up on a travel of 100 adds 0.05.
void DragVertical(SctrlFader* f, int32_t x, int32_t y, uint32_t keys) {
    const double travel = f->height - f->geometry.thumbLength;
    if (travel <= 0) return;
    int& anchor = f->geometry.dragAnchors[0];
    int& fine = f->geometry.dragAnchors[1];  // 1 once a fine or side drag re-anchored
    const int side = x < f->left ? f->left - x : x >= f->right ? x - f->right + 1 : 0;
    double v;
    if ((keys & SCTRL_KEY_SHIFT) != 0 || side >= 31) {
        const double scale = (keys & SCTRL_KEY_SHIFT) != 0 ? 0.1 : 30.0 / side;
        // The first fine move still counts its distance at full scale, since the anchor dates from
        // the coarse drag; scaling it would make the thumb jump back.
        if (fine == 0) {
            f->valueAtPress += (anchor - y) / travel;
            fine = 1;
            v = f->valueAtPress;
        } else {
            f->valueAtPress += (anchor - y) / travel * scale;
            v = f->valueAtPress;
        }
        anchor = y;
    } else {
        // A fine drag leaves the anchor and valueAtPress at its last point, so the coarse drag
        // goes on from there without a jump.
        fine = 0;
        v = f->valueAtPress + (anchor - y) / travel;
    }
    // Past either end the anchor is put at the middle of the resting thumb. On the way back the
    // value stays put until the cursor passes that middle, however far it overshot.
    if (v >= 1 && y < f->top) anchor = f->top + f->geometry.thumbLength / 2, f->valueAtPress = 1.0, fine = 0;
    if (v <= 0 && y >= f->bottom) anchor = f->bottom - f->geometry.thumbLength / 2, f->valueAtPress = 0.0, fine = 0;
    f->faderValue = Clamp(v);
}

// The display's left and top are relative to the fader, and its right and bottom are used as width
// and height. Fader left 100 with display left 5 and right 40 covers x from 105 to 144.
bool InValueDisplay(const SctrlFader* f, int32_t x, int32_t y) {
    if ((f->faderStyle & SCTRL_FADER_VALUE_DISPLAY) == 0) return false;
    const int32_t l = f->left + f->valueDisplay.left, t = f->top + f->valueDisplay.top;
    return x >= l && x < l + f->valueDisplay.right && y >= t && y < t + f->valueDisplay.bottom;
}

// words3[0] marks a press that began on the value display.
bool FromDisplay(const SctrlFader* f) { return f->words3[0] != 0; }

// The step of a plain click on the display: in user units whatever the panel flag says, and with
// no modifier keys.
void DisplayStepDown(SctrlFader* f) {
    f->faderValue = Clamp(SctrlStepValue(f, 0x213 | SCTRL_V_USER_UNITS));
    Changed(f);
    SctrlFireChange(f, 0x13);
}

int ValueDisplayMouse(SctrlFader* f, int32_t x, int32_t y, uint32_t m, uint32_t keys) {
    SctrlPanel* p = f->panel;
    void* context = MixerKitServices().PanelProject(p);
    switch (m) {
        case SCTRL_LBUTTON_DOWN:
            p->panelFlags |= 0x40;
            if ((keys & SCTRL_KEY_CTRL) == 0) SctrlSetFocus(p, f, keys);
            SctrlPendingRepeat = SCTRL_REPEAT_DOWN;
            f->valueAtPress = f->faderValue;
            f->state &= ~SCTRL_STATE_REPEATED;
            // Without a converter the fader value itself stands in as the user value.
            f->userAtPress = f->toUser != nullptr ? f->toUser(f, context, f->sub1, f->sub2, f->faderValue) : f->faderValue;
            f->userAccumulated = f->userAtPress;
            f->lastDragX = x, f->lastDragY = y;
            f->words3[0] = 1;
            Capture(f);
            Changed(f);
            SctrlFireChange(f, 0x13);
            return 1;
        case SCTRL_LBUTTON_DOUBLE:
            f->state &= ~SCTRL_STATE_REPEATED;
            if ((f->faderStyle & SCTRL_FADER_VALUE_EDITOR) != 0) {
                // The release of the first click has already stepped the value down, so the value
                // from before that press is put back before the editor shows it.
                f->faderValue = f->valueAtPress;
                SctrlFormatValue(f);
                OpenEditor(f, f->valueText);
                SctrlFireChange(f, 0x13);
            } else {
                f->valueAtPress = f->faderValue;
                DisplayStepDown(f);
            }
            return 1;
        case SCTRL_RBUTTON_DOWN: case SCTRL_RBUTTON_DOUBLE: {
            p->panelFlags |= 0x40;
            // The right button is the upward counterpart of the left one. Shift and Ctrl add the
            // same 0x400 and 0x800 as in StepBits.
            uint32_t bits = 0x21113;
            if ((keys & SCTRL_KEY_SHIFT) != 0) bits = 0x21513;
            else if ((keys & SCTRL_KEY_CTRL) != 0) bits = 0x21913;
            SctrlApplyValue(f, -1, bits);
            SctrlPendingRepeat = SCTRL_REPEAT_UP;
            return 1;
        }
        default: return 1;  // a move there keeps the fader hot
    }
}

// Handles a held fader first, then a point outside it, then a fresh press. The order matters,
// because a drag must go on when the cursor has left the fader.
int FaderMouse(SctrlFader* f, bool inside, int32_t x, int32_t y, uint32_t m, uint32_t keys) {
    SctrlPanel* p = f->panel;
    const bool tracking = (f->state & SCTRL_STATE_TRACKING) != 0;
    if (tracking) {
        const double before = f->faderValue;
        if (m == SCTRL_LBUTTON_UP && FromDisplay(f)) {
            f->words3[0] = 0;
            // If repeats or a drag have already moved the value, the release only reports it; a
            // short click takes its single step here.
            if ((f->state & SCTRL_STATE_REPEATED) != 0) {
                Changed(f);
                SctrlFireChange(f, 0x13);
            } else {
                DisplayStepDown(f);
            }
            return 1;
        }
        if (m != SCTRL_MOUSE_MOVE) {
            if (m == SCTRL_REPEAT_DOWN || m == SCTRL_REPEAT_UP) {
                f->state |= SCTRL_STATE_REPEATED;
                Step(f, m == SCTRL_REPEAT_DOWN, keys);
                return 1;
            }
            SctrlFireChange(f, 0x3);
            return 1;
        }
        if ((p->panelFlags & 0x40) != 0) {
            double unit = f->wheelStep != 0 ? f->wheelStep : 0.1;
            if ((keys & SCTRL_KEY_SHIFT) != 0) unit *= 0.1;
            else if ((keys & SCTRL_KEY_CTRL) != 0) unit *= 10;
            // Ten pixels make one step, and the division drops the rest, so up to 9 pixels either
            // way do nothing. lastDragY stays at the press: from 100 to 75 is 2 steps, or +1 with
            // a wheel step of 0.5.
            const int n = (f->lastDragY - y) / 10;
            if (n != 0) {
                f->state |= SCTRL_STATE_REPEATED;
                // Once the drag has moved a step, the held button must no longer repeat on its
                // own.
                SctrlPendingRepeat = 0;
            }
            const double user = f->userAtPress + n * unit;
            uint32_t report = 0x3;
            if (f->toUser != nullptr && f->fromUser != nullptr) {
                f->faderValue = Clamp(f->fromUser(f, MixerKitServices().PanelProject(p), f->sub1, f->sub2, user));
                // With a user value callback the move is reported even if the clamped fader value
                // stayed the same.
                if (f->userValueCallback != nullptr) f->userAccumulated = user, report = 0x80003;
            }
            if (f->faderValue != before || report == 0x80003) {
                Changed(f);
                SctrlFireChange(f, report);
            }
            return 1;
        }
        if (f->type == SCTRL_VFADER) {
            DragVertical(f, x, y, keys);
        } else if (f->type == SCTRL_KNOB && (f->faderStyle & SCTRL_FADER_ANGLE_DRAG) != 0) {
            if (SctrlWarpPending) {
                SctrlWarpPending = false;  // the move the warp made
                return 1;
            }
            const double a = SctrlKnobAngle(x - (f->left + f->geometry.knobCentreX), y - (f->top + f->geometry.knobCentreY), 0);
            // A change of 0.5 or more is ignored, so crossing the gap at the knob's foot cannot
            // flip it from one end to the other: 0.95 to 0.1 is dropped.
            if (std::fabs(a - f->faderValue) < 0.5) f->faderValue = Clamp(a);
        } else if (f->type == SCTRL_KNOB) {
            double factor = 0.005;
            if ((keys & SCTRL_KEY_SHIFT) != 0) factor *= 0.1;
            else if ((keys & SCTRL_KEY_CTRL) != 0) factor *= 10;
            // Up and right both add: 20 pixels give 0.1, or 0.01 with Shift. The last position is
            // updated on each move, so pressing a modifier midway changes only the movement that
            // follows.
            f->faderValue = Clamp(f->faderValue + ((f->lastDragY - y) + (x - f->lastDragX)) * factor);
            f->lastDragX = x, f->lastDragY = y;
        } else {
            const double travel = f->width - f->geometry.hThumbOffset1;
            if (travel > 0) {
                double v = f->valueAtPress + (x - f->geometry.dragAnchors[0]) / travel;
                // Moving up or down adds 0.005 a pixel on top of the horizontal drag, whatever the
                // fader's width.
                if ((f->faderStyle & SCTRL_FADER_FINE_VERTICAL) != 0) v += (f->geometry.dragAnchors[1] - y) * 0.005;
                f->faderValue = Clamp(v);
            }
        }
        if (f->faderValue != before) {
            Changed(f);
            SctrlFireChange(f, 0x3);
        }
        return 1;
    }
    if (!inside) {
        // The value display may lie outside the fader's own hit area, so it is tested separately
        // before the message is declined.
        if (p->hotGroup == 0 && InValueDisplay(f, x, y) && (f->style & SCTRL_STYLE_DISABLED) == 0)
            return ValueDisplayMouse(f, x, y, m, keys);
        return 0;
    }
    SctrlSetHot(p, f);
    if (m == SCTRL_MOUSE_MOVE || (f->style & SCTRL_STYLE_DISABLED) != 0) return 1;
    f->valueAtLastEvent = f->faderValue;
    // While a hot group is set, a press edits membership instead of the value: it takes the fader
    // out of that group or puts it in.
    if (p->hotGroup != 0 && IsPress(m)) {
        if (f->group == p->hotGroup) SctrlSetGroup(f, 0, 0);
        else SctrlSetGroup(f, p->hotGroup, (keys & SCTRL_KEY_SHIFT) != 0 ? 4 : 0);
        SctrlInvalidate(f);
        return 1;
    }
    if (m == SCTRL_REPEAT_DOWN || m == SCTRL_REPEAT_UP) {
        f->state |= SCTRL_STATE_REPEATED;
        Step(f, m == SCTRL_REPEAT_DOWN, keys);
        return 1;
    }
    if (m == SCTRL_RBUTTON_DOWN) {
        p->panelFlags &= ~0x40u;
        SctrlSetFocus(p, f, keys);
        if (f->rightClickCallback != nullptr) {
            f->rightClickCallback(f, MixerKitServices().PanelProject(p), f->sub1, f->sub2, static_cast<float>(f->faderValue));
            if ((f->style & SCTRL_STYLE_NO_GROUP_RIGHT_CLICK) == 0) SctrlPropagateToGroup(f, 0x11);
        }
        return 1;
    }
    if (!IsPress(m)) return 1;
    p->panelFlags &= ~0x40u;
    SctrlSetFocus(p, f, keys);
    if ((keys & SCTRL_KEY_CTRL) != 0) return 1;
    int pageStep = 0;  // −1 down, 1 up
    if (f->type == SCTRL_VFADER) {
        const int top = ThumbTop(f);
        if (y >= top + f->geometry.thumbLength) pageStep = -1;
        else if (y < top) pageStep = 1;
    } else if (f->type == SCTRL_KNOB) {
        // The knob's corners act as step buttons: both left corners step down and both right ones
        // up. A point 4 pixels from the left and 5 from the top sums to 9, under 12, and steps
        // down.
        const int dl = x - f->left, dr = f->right - 1 - x, dt = y - f->top, db = f->bottom - 1 - y;
        if (dl + std::min(dt, db) < 12) pageStep = -1;
        else if (dr + std::min(dt, db) < 12) pageStep = 1;
    }
    if (pageStep != 0) {
        // One step at once, then a repeat is asked for. Nothing is captured, so the repeats arrive
        // in the untracked branch above.
        Step(f, pageStep < 0, keys & SCTRL_KEY_SHIFT);
        SctrlPendingRepeat = pageStep < 0 ? SCTRL_REPEAT_DOWN : SCTRL_REPEAT_UP;
        return 1;
    }
    if (m == SCTRL_LBUTTON_DOUBLE) {
        // Double clicks swap between the default and the value it replaced: with default 0.5, a
        // fader at 0.8 goes to 0.5 and the next double click brings back 0.8. The tolerance
        // absorbs rounding.
        if (std::fabs(f->faderValue - f->defaultValue) >= 1e-12) {
            f->resetValue = f->faderValue;
            f->faderValue = f->defaultValue;
        } else {
            f->faderValue = f->resetValue;
        }
        if (f->type == SCTRL_KNOB && (f->faderStyle & SCTRL_FADER_POSITION_DRAG) == 0) SctrlWarpCursorToKnob(f);
        SctrlInvalidate(f);
        SctrlFireChange(f, 0x13);
        return 1;
    }
    f->valueAtPress = f->faderValue;
    // The first anchor lies along the drag axis. The second is the starting y for a horizontal
    // fader, but for a vertical one it is the fine-drag flag of DragVertical and must start at 0.
    f->geometry.dragAnchors[0] = f->type == SCTRL_HFADER ? x : y;
    f->geometry.dragAnchors[1] = f->type == SCTRL_HFADER ? y : 0;
    f->lastDragX = x, f->lastDragY = y;
    Capture(f);
    p->groupAtPress = f->group;
    if ((f->faderStyle & SCTRL_FADER_POSITION_DRAG) == 0) {
        SctrlWarpPending = f->type == SCTRL_KNOB && (f->faderStyle & SCTRL_FADER_ANGLE_DRAG) != 0;
    } else if (f->type == SCTRL_KNOB) {
        // Done before the press callback, so the callback receives the value the knob has jumped
        // to.
        f->faderValue = Clamp(SctrlKnobAngle(x - (f->left + f->geometry.knobCentreX), y - (f->top + f->geometry.knobCentreY), 0));
        SctrlInvalidate(f);
    }
    if (f->pressCallback != nullptr)
        f->pressCallback(f, MixerKitServices().PanelProject(p), f->sub1, f->sub2, static_cast<float>(f->faderValue));
    if (SctrlWarpPending && SctrlWarpCursorToKnob(f) == 0) SctrlWarpPending = false;  // no warp, no move to skip
    return 1;
}

int Route(SctrlControl* c, int32_t x, int32_t y, uint32_t m, uint32_t keys);

// Children are asked in list order and the first to answer nonzero takes the message. A strip
// area's track groups come from the services, not from its child list, and are asked last.
int RouteChildren(SctrlControl* c, int32_t x, int32_t y, uint32_t m, uint32_t keys) {
    for (SctrlControl* child = SctrlFirstChild(SctrlAsContainer(c)); child != nullptr; child = SctrlNextSibling(child))
        if (Route(child, x, y, m, keys) != 0) return 1;
    if (c->type == SCTRL_STRIP_AREA || c->type == SCTRL_STRIP_AREA_UNSEARCHED) {
        for (SctrlContainer* g : MixerKitServices().TrackGroups(c->panel))
            if (g != nullptr && Route(g, x, y, m, keys) != 0) return 1;
    }
    return 0;
}

// An invisible control hides its whole subtree. Containers need the point inside them, but
// switches, faders, scroll bars and movers are called in either case with the result of the hit
// test, because a held one must still get moves and the release beyond its edges.
int Route(SctrlControl* c, int32_t x, int32_t y, uint32_t m, uint32_t keys) {
    if ((c->state & SCTRL_STATE_VISIBLE) == 0) return 0;
    const bool inside = SctrlHitTest(c, x, y) != 0;
    if (SctrlIsContainerType(c->type)) return inside ? RouteChildren(c, x, y, m, keys) : 0;
    if (auto* s = SctrlAsSwitch(c)) return SwitchMouse(s, inside, m, keys);
    if (auto* f = SctrlAsFader(c)) return FaderMouse(f, inside, x, y, m, keys);
    if (auto* b = SctrlAsScrollBar(c)) return ScrollBarMouse(b, inside, x, m, keys);
    if (c->type == SCTRL_WINDOW_MOVER) return MoverMouse(c, inside, m);
    if (!inside) return 0;
    switch (c->type) {
        case SCTRL_PICTURE: case SCTRL_METER: case SCTRL_XY: case SCTRL_COLOUR_LABEL: case SCTRL_OWNER_DRAWN:
        case SCTRL_HOSTED_WINDOW:
            return PassiveMouse(c, m);
        default: return 0;
    }
}

// The visible switch under the point, looked for in the whole tree.
SctrlControl* SwitchAt(SctrlControl* c, int32_t x, int32_t y) {
    if ((c->state & SCTRL_STATE_VISIBLE) == 0) return nullptr;
    if (c->type == SCTRL_SWITCH) return SctrlHitTest(c, x, y) != 0 ? c : nullptr;
    if (!SctrlIsContainerType(c->type) || SctrlHitTest(c, x, y) == 0) return nullptr;
    for (SctrlControl* child = SctrlFirstChild(SctrlAsContainer(c)); child != nullptr; child = SctrlNextSibling(child))
        if (SctrlControl* s = SwitchAt(child, x, y)) return s;
    if (c->type == SCTRL_STRIP_AREA || c->type == SCTRL_STRIP_AREA_UNSEARCHED) {
        for (SctrlContainer* g : MixerKitServices().TrackGroups(c->panel))
            if (g != nullptr)
                if (SctrlControl* s = SwitchAt(g, x, y)) return s;
    }
    return nullptr;
}

// Captured is cleared before the mouse is released, so a capture-lost notice raised by the release
// finds no pressed control to undo. The group is brought up to date before the release callback
// runs.
void EndCapture(SctrlPanel* p, SctrlControl* c) {
    c->state &= ~(SCTRL_STATE_TRACKING | SCTRL_STATE_TRACKING2);
    p->captured = nullptr;
    p->groupAtPress = 0;
    Release(p);
    c->state |= SCTRL_STATE_FROM_OUTSIDE;
    SctrlPropagateToGroup(c, 0x10);
    if (c->releaseCallback != nullptr) {
        const auto* f = SctrlAsFader(c);
        c->releaseCallback(c, MixerKitServices().PanelProject(p), c->sub1, c->sub2,
                           static_cast<float>(f != nullptr ? f->faderValue : c->value));
    }
}

}  // namespace

// The angle is 0 straight up and grows clockwise, which maps to 0.5. Straight right gives 0.75 on
// a full circle and 0.8 otherwise, where 150 degrees to either side reaches 0 or 1. Further round
// it runs to -0.1 or 1.1, so the drag code clamps it; the centre has no direction and gives 0.5.
double SctrlKnobAngle(int32_t dx, int32_t dy, int fullCircle) {
    if (dx == 0 && dy == 0) return 0.5;
    const double a = std::atan2(static_cast<double>(dx), static_cast<double>(-dy));
    return fullCircle != 0 ? 0.5 + a / (2 * std::numbers::pi) : 0.5 + a * 3 / (5 * std::numbers::pi);
}

int SctrlKnobTipOnScreen(const SctrlFader* knob, POINT* point) {
    if (knob == nullptr || point == nullptr || knob->panel == nullptr || knob->panel->window == nullptr) return 0;
    POINT from{}, to{};
    SctrlKnobPointer(knob, &from, &to);
    *point = POINT{static_cast<LONG>(to.x * NsmZoomX), static_cast<LONG>(to.y * NsmZoomY)};
    return ClientToScreen(knob->panel->window, point) ? 1 : 0;
}

// A result of 1 means the cursor was placed, so the press code can expect a move message; on 0 it
// clears SctrlWarpPending.
int SctrlWarpCursorToKnob(SctrlFader* knob) {
    POINT tip{};
    if (SctrlKnobTipOnScreen(knob, &tip) == 0) return 0;
    return SetCursorPos(tip.x, tip.y) ? 1 : 0;
}

void SctrlSetHot(SctrlPanel* panel, SctrlControl* control) {
    if (panel == nullptr && control != nullptr) panel = control->panel;
    if (panel == nullptr || panel->hot == control) return;
    if (SctrlControl* old = panel->hot) {
        old->state &= ~SCTRL_STATE_HOT;
        SctrlInvalidate(old);
    }
    panel->hot = control;
    if (control != nullptr && (control->style & SCTRL_STYLE_HOVER) != 0) {
        control->state |= SCTRL_STATE_HOT;
        SctrlInvalidate(control);
        // A hovered control needs the mouse captured so that the window still hears the move that
        // leaves it. The branch below gives the capture back, unless a control is pressed or panel
        // flag 0x40000 is set.
        if (panel->window != nullptr && GetCapture() == nullptr) SetCapture(panel->window);
    } else if (panel->window != nullptr && (panel->panelFlags & 0x40000) == 0 && panel->captured == nullptr &&
               GetCapture() == panel->window) {
        ReleaseCapture();
    }
}

// A plain press on an unselected control replaces the selection, while one on a selected control
// keeps it. Ctrl adds a control of the focus's type or drops a selected one; Shift selects a range
// of faders with the same id. A control in a group is selected or dropped with its whole group.
// Passing null clears the focus and leaves the selection alone.
void SctrlSetFocus(SctrlPanel* p, SctrlControl* c, uint32_t keys) {
    if (p == nullptr) return;
    const uint32_t mods = keys & (SCTRL_KEY_SHIFT | SCTRL_KEY_CTRL);
    SctrlControl* focus = p->focus;
    auto selectWithGroup = [&](SctrlControl* x, int on) {
        if (x->group != 0) SctrlSelectWhere(p, x->group, on != 0 ? 1 : 2, 0, -1, 0, -1);
        else SctrlSelect(x, on);
    };
    if (c == nullptr) {
        p->focus = nullptr;
        return;
    }
    if (c == focus) {
        if (mods == SCTRL_KEY_CTRL && (c->style & SCTRL_STYLE_SELECTED) != 0) {
            selectWithGroup(c, 0);
            p->focus = nullptr;
        } else if (mods == (SCTRL_KEY_CTRL | SCTRL_KEY_SHIFT)) {
            c->groupFlags ^= 4;
            SctrlInvalidate(c);
            SctrlRelinkGroup(p, 0, 0);
        }
        return;
    }
    if (focus != nullptr && mods == SCTRL_KEY_CTRL && (c->style & SCTRL_STYLE_SELECTED) != 0) {
        selectWithGroup(c, 0);
        // Dropping the group has deselected the focus as well when it belongs to the same group,
        // so it cannot stay the focus.
        if (c->group != 0 && c->group == focus->group) p->focus = nullptr;
        return;
    }
    const bool sameKind = focus != nullptr && ((SctrlAsFader(focus) != nullptr) == (SctrlAsFader(c) != nullptr)) &&
                          focus->type == c->type;
    if (focus != nullptr && mods == SCTRL_KEY_SHIFT && !(static_cast<uint16_t>(GetKeyState(VK_MENU)) & 0x8000) &&
        SctrlAsFader(c) != nullptr && c->id == focus->id && (p->panelFlags & 0x80000) == 0) {
        // Minimum and maximum let the range run either way: from sub1 5 back to 2 covers 2 to 5.
        SctrlSelectWhere(p, c->id, 3, std::min(focus->sub1, c->sub1), std::max(focus->sub1, c->sub1),
                         std::min(focus->sub2, c->sub2), std::max(focus->sub2, c->sub2));
        SctrlRelinkGroup(p, 0, 0);
    } else if (!(focus != nullptr && mods == SCTRL_KEY_CTRL && sameKind)) {
        if ((c->style & SCTRL_STYLE_SELECTED) == 0) SctrlSelectWhere(p, 0, 2, 0, -1, 0, -1);
        else if (focus != nullptr) SctrlNotifyChanged(focus);
    }
    if ((c->style & SCTRL_STYLE_SELECTED) == 0) selectWithGroup(c, 1);
    if (mods == SCTRL_KEY_CTRL) SctrlRelinkGroup(p, 0, 0);
    if (mods == (SCTRL_KEY_CTRL | SCTRL_KEY_SHIFT)) {
        const SctrlFader* f = SctrlAsFader(c);
        if (f == nullptr || (f->faderStyle & SCTRL_FADER_NO_FOCUS_HIGHLIGHT) == 0) c->groupFlags ^= 4;
        SctrlRelinkGroup(p, 0, 0);
    }
    p->focus = c;
    SctrlNotifyChanged(c);
}

// A control that is not a panel gets the message straight through Route, without the zoom, capture
// and editor handling below.
int SctrlMouse(SctrlControl* control, int32_t x, int32_t y, uint32_t m, uint32_t keys) {
    if (control == nullptr || control->panel == nullptr) return 0;
    NsmAssertUiThread();
    if (control->type != SCTRL_PANEL && control->type != SCTRL_PANEL_EMBEDDED) return Route(control, x, y, m, keys);
    auto* p = static_cast<SctrlPanel*>(control);
    if ((p->panelFlags2 & SCTRL_PANEL2_LOCKED) != 0) return 0;
    // Page steps and right clicks capture nothing, so a release with no captured control has
    // nothing to finish.
    if (m == SCTRL_LBUTTON_UP && p->captured == nullptr) return 0;
    if (p->zoomMode == 3 && p->zoomX > 0 && p->zoomY > 0) {
        // Controls are laid out unzoomed: x 300 at zoom 1.5 becomes 200.
        x = static_cast<int32_t>(x / p->zoomX);
        y = static_cast<int32_t>(y / p->zoomY);
    }
    if (m == SCTRL_MOUSE_MOVE && p->captured == nullptr) {
        if (p->hot != nullptr) {
            // The hot control is asked first, which spares the tree search while the cursor stays
            // on it. If it declines, it loses the hot state and the search runs.
            if (Route(p->hot, x, y, m, keys) != 0) return 1;
            SctrlSetHot(p, nullptr);
        }
    } else if (m != SCTRL_MOUSE_MOVE) {
        SctrlLastPress = POINT{x, y};
    }
    if (SctrlControl* c = p->captured) {
        if (m == SCTRL_RBUTTON_DOWN) return 0;
        if (m == SCTRL_MOUSE_MOVE && c->type == SCTRL_SWITCH && (p->panelFlags & 0x40000) != 0) {
            SctrlControl* under = SwitchAt(p, x, y);
            if (under != nullptr && under != c) SctrlSetHot(p, under);
            if (p->hot != nullptr && p->hot != c && p->hot->type == SCTRL_SWITCH && p->hot->id == c->id) {
                SctrlControl* next = p->hot;
                // Sliding onto another switch with the same id ends one press and starts the next.
                // The release is sent to a point just inside the old switch so that it counts as a
                // click, and the capture must end before the new switch takes it.
                Route(c, c->left + 1, c->top + 1, SCTRL_LBUTTON_UP, keys);
                EndCapture(p, c);
                Route(next, x, y, SCTRL_LBUTTON_DOWN, keys);
                return 1;
            }
        }
        int taken = 1;
        if (m == SCTRL_MOUSE_MOVE && c->type == SCTRL_SWITCH && (p->panelFlags & 0x40000) == 0) return 1;
        // The handler runs before EndCapture because it needs the tracking bit to recognise the
        // release as the end of its own press.
        taken = Route(c, x, y, m, keys);
        if (m == SCTRL_LBUTTON_UP) {
            EndCapture(p, c);
            return 1;
        }
        if (m == SCTRL_MOUSE_MOVE && c->type == SCTRL_SWITCH) return taken;
        return 1;
    }
    if (m != SCTRL_MOUSE_MOVE && p->editorOwner != nullptr) {
        // The editor is closed before the message is routed, so a committed text takes effect
        // before the click changes anything.
        MixerKitServices().CloseValueEditor(p->editorOwner, (SctrlGlobalFlags & SCTRL_GLOBAL_COMMIT_EDITOR) != 0);
        p->editorOwner = nullptr;
        p->editorWindow = nullptr;
    }
    const int taken = RouteChildren(p, x, y, m, keys);
    // A press that no control took clears the focus.
    if (taken == 0 && IsPress(m)) SctrlSetFocus(p, nullptr, 0);
    return taken;
}

// Ends a press without a button up: a momentary switch falls back to 0 and other values stay as
// the drag left them. Neither a change nor the release callback is fired.
void SctrlCaptureLost(SctrlPanel* p) {
    if (p == nullptr) return;
    if (SctrlControl* c = p->captured) {
        if (auto* s = SctrlAsSwitch(c); s != nullptr && (s->switchStyle & SCTRL_SWITCH_MOMENTARY) != 0 && s->value != 0) {
            s->value = 0;
            SctrlInvalidate(s);
        }
        c->state &= ~(SCTRL_STATE_TRACKING | SCTRL_STATE_TRACKING2 | SCTRL_STATE_HOT);
    } else if (p->hot != nullptr) {
        p->hot->state &= ~SCTRL_STATE_HOT;
    }
    p->captured = nullptr;
}
