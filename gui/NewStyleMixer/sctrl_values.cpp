/*
 * Carries a value into a switch or fader, then on to its callbacks, its link group or the
 * selection, and the panel's repaint. SctrlApplyValue changes one control; SctrlSetValue searches
 * a tree and applies the value to the controls that match. SctrlPropagateToGroup starts that
 * search at the panel with the changed control as sender and the propagate flag removed, which
 * ends the spread after one round. Linked faders move by their distance from linkOrigin, so the
 * origin has to be taken before a move is passed on.
 */
#include "gui/NewStyleMixer/sctrl_values.h"

#include <cmath>
#include <cstdio>

#include "gui/NewStyleMixer/mixer_kit_services.h"
#include "platform/afx/wnd.h"
#include "platform/ui/input_state.h"

namespace {

void* Context(SctrlControl* c) { return MixerKitServices().PanelProject(c->panel); }

void Call(SctrlCallback cb, SctrlControl* c, double value) {
    if (cb != nullptr) cb(c, Context(c), c->sub1, c->sub2, static_cast<float>(value));
}

bool KeyDown(int key) { return (static_cast<uint16_t>(GetKeyState(key)) & 0x8000) != 0; }

void SetLayer(SctrlControl* c, uint32_t flag) {
    if (c->panel != nullptr) c->panel->layerFlags |= flag;
}

// The value a callback reports for the control's type.
double ReportedValue(SctrlControl* c) {
    if (auto* f = SctrlAsFader(c)) return f->faderValue;
    if (auto* sb = SctrlAsScrollBar(c)) return sb->hitPart != 0 ? sb->hitPart : sb->dragPosition;
    return c->value;
}

void ReportValue(SctrlControl* c, uint32_t flags) {
    if (c->valueCallback == nullptr) return;
    auto* f = SctrlAsFader(c);
    if (f != nullptr && (flags & SCTRL_V_ACCUMULATE) != 0 && f->userValueCallback != nullptr) {
        Call(f->userValueCallback, c, f->userAccumulated);
        return;
    }
    Call(c->valueCallback, c, ReportedValue(c));
}

bool TakesValues(const SctrlControl* c) { return c->type == SCTRL_SWITCH || SctrlIsFaderType(c->type); }

// Every control of the tree, the groups of the project's tracks under strip areas included.
template <typename Visit>
void Walk(SctrlControl* c, Visit& visit, bool withUnsearched) {
    visit(c);
    auto* container = SctrlAsContainer(c);
    if (container == nullptr) return;
    // The next sibling is read after the child's visit, so a visitor must leave the child linked.
    for (SctrlControl* child = SctrlFirstChild(container); child != nullptr; child = SctrlNextSibling(child))
        Walk(child, visit, withUnsearched);
    // Track groups are fetched from the services, apart from the area's own children. Both callers
    // pass true, so selecting and relinking also reach unsearched areas, which SetValueIn leaves
    // out.
    if (c->type == SCTRL_STRIP_AREA || (withUnsearched && c->type == SCTRL_STRIP_AREA_UNSEARCHED)) {
        for (SctrlContainer* g : MixerKitServices().TrackGroups(c->panel))
            if (g != nullptr) Walk(g, visit, withUnsearched);
    }
}

void TakeLinkOrigin(SctrlFader* f) { f->linkOrigin = SctrlLinkValue(f); }

int SetValueIn(SctrlControl* c, int32_t id, int32_t sub1, int32_t sub2, int32_t group, double value,
               SctrlControl* sender, uint32_t flags) {
    if (auto* container = SctrlAsContainer(c)) {
        int took = 0;
        for (SctrlControl* child = SctrlFirstChild(container); child != nullptr; child = SctrlNextSibling(child))
            took |= SetValueIn(child, id, sub1, sub2, group, value, sender, flags);
        // Sub1 −1 enters each track group and 0 to 0xFFFE only the group with that sub1; for other
        // values the search stays with the area's own children.
        if (c->type == SCTRL_STRIP_AREA && sub1 >= -1 && sub1 <= 0xFFFE) {
            for (SctrlContainer* g : MixerKitServices().TrackGroups(c->panel)) {
                if (g == nullptr || (sub1 >= 0 && g->sub1 != sub1)) continue;
                took |= SetValueIn(g, id, sub1, sub2, group, value, sender, flags);
            }
        }
        return took;
    }
    if (!TakesValues(c) || c == sender) return 0;
    // Selection outranks the group and the group outranks the ids: with either of the first two,
    // id and sub2 are not compared at all.
    const bool bySelection = (flags & SCTRL_V_SELECTED_ONLY) != 0;
    const bool byGroup = !bySelection && group != 0;
    if (bySelection) {
        if ((c->style & SCTRL_STYLE_SELECTED) == 0) return 0;
    } else if (byGroup) {
        if (c->group != group) return 0;
    } else if (!((id == -1 || id == c->id) && (sub1 < 0 || sub1 == c->sub1) && (sub2 == -1 || sub2 == c->sub2))) {
        return 0;
    }
    double v = value;
    if (bySelection || byGroup) {
        c->state &= ~SCTRL_STATE_FROM_OUTSIDE;
        const bool inverted = (c->groupFlags & 4) != 0;
        if (auto* f = SctrlAsFader(c)) {
            // For a linked fader the value is a distance from its own origin: origin 0.5 and
            // distance 0.2 give 0.7, or 0.3 when inverted. The sum is in link units, which
            // direction 1 of linkMapping turns back into a fader value.
            v = f->linkOrigin + (inverted ? -value : value);
            if (f->linkMapping != nullptr) v = f->linkMapping(f, v, 1);
        } else if (inverted && value > -0.1) {
            // An inverted switch swaps 1 and 0; a value below −0.1 passes unchanged, which keeps
            // −1 usable as a toggle request.
            v = value > 0.5 ? 0 : 1;
        }
    }
    SctrlApplyValue(c, v, flags);
    return 1;
}

}  // namespace

double SctrlLinkValue(const SctrlFader* f) {
    if (f == nullptr) return 0;
    return f->linkMapping != nullptr ? f->linkMapping(const_cast<SctrlFader*>(f), f->faderValue, 0) : f->faderValue;
}

double SctrlStepValue(SctrlControl* control, uint32_t flags) {
    SctrlFader* f = SctrlAsFader(control);
    if (f == nullptr) return 0;
    const bool down = (flags & SCTRL_V_STEP_DOWN) != 0;
    if ((flags & SCTRL_V_USER_UNITS) != 0 && f->toUser != nullptr && f->fromUser != nullptr) {
        // A wheelStep of 0 stands for 0.1. With a wheelStep of 0.5 a fine step is 0.05 and a
        // coarse one 5; fine wins when both flags are set.
        double unit = f->wheelStep != 0 ? f->wheelStep : 0.1;
        if ((flags & SCTRL_V_FINE) != 0) unit *= 0.1;
        else if ((flags & SCTRL_V_COARSE) != 0) unit *= 10;
        void* context = Context(f);
        // Accumulating steps start from userAccumulated and are stored there, so they add up
        // without a round trip through the fader's 0 to 1 value.
        const double current = (flags & SCTRL_V_ACCUMULATE) != 0 ? f->userAccumulated
                                                                   : f->toUser(f, context, f->sub1, f->sub2, f->faderValue);
        const double next = down ? current - unit : current + unit;
        if ((flags & SCTRL_V_ACCUMULATE) != 0) f->userAccumulated = next;
        return f->fromUser(f, context, f->sub1, f->sub2, next);
    }
    // Without user units the coarse flag has no effect. The result may leave 0 to 1;
    // SctrlApplyValue limits it.
    double step = f->step;
    if ((flags & SCTRL_V_FINE) != 0) step *= 0.1;
    return down ? f->faderValue - step : f->faderValue + step;
}

void SctrlApplyValue(SctrlControl* c, double value, uint32_t flags) {
    if (c == nullptr) return;
    NsmAssertUiThread();
    if (auto* s = SctrlAsSwitch(c)) {
        const int32_t old = s->value;
        // The end flag leaves the value as it is, and only the release callback runs.
        if ((flags & SCTRL_V_END) == 0) {
            if (value >= -0.5) {
                // The added 0.01 makes up for float error before the fraction is cut: 2.995
                // becomes 3, while 0.6 gives 1 and 0.5 gives 0.
                s->value = value > 1.5 ? static_cast<int32_t>(value + 0.01) : value > 0.5 ? 1 : 0;
            } else if (((flags & SCTRL_V_CALLBACK) != 0 && s->valueCallback != nullptr) || flags == 0) {
                // Below −0.5 the value is a toggle request, honoured when a callback will hear of
                // it or when no flags are set. A momentary switch goes to 0, another one from 0 to
                // 1 or from nonzero to 0.
                s->value = ((s->switchStyle & SCTRL_SWITCH_MOMENTARY) == 0 && old == 0) ? 1 : 0;
            }
            if ((flags & SCTRL_V_CALLBACK) != 0) Call(s->valueCallback, s, s->value);
        } else {
            Call(s->releaseCallback, s, s->value);
        }
        // 0x11 is callback and end, 0x1 callback alone; the partners do not get the propagate
        // flag, or they would spread the change again.
        if ((flags & SCTRL_V_PROPAGATE) != 0) SctrlPropagateToGroup(s, (flags & SCTRL_V_END) != 0 ? 0x11 : 0x1);
        if (s->value != old) {
            SetLayer(s, (s->style & SCTRL_STYLE_CONTROLS_LAYER) != 0 ? SCTRL_LAYER_CONTROLS_CHANGED : SCTRL_LAYER_BACKGROUND_CHANGED);
            SctrlInvalidate(s);
        }
        return;
    }
    if (auto* f = SctrlAsFader(c)) {
        if ((flags & SCTRL_V_MARK) != 0) f->state |= SCTRL_STATE_MARKED;
        else f->state &= ~SCTRL_STATE_MARKED;
        double next = (flags & (SCTRL_V_STEP_UP | SCTRL_V_STEP_DOWN)) != 0 ? SctrlStepValue(f, flags) : value;
        // With no step flag, −1 keeps the position and still runs the callbacks that the flags ask
        // for.
        if (!(next >= 0)) next = f->faderValue >= 0 ? f->faderValue : 0;  // negative or not a number
        if (next > 1) next = 1;
        if (!(next <= 1)) next = 0;  // an old value that was never valid
        f->faderValue = next;
        if ((flags & SCTRL_V_CALLBACK) != 0) ReportValue(f, flags);
        if ((flags & SCTRL_V_PROPAGATE) != 0)
            SctrlPropagateToGroup(f, ((flags & SCTRL_V_END) != 0 ? 0x11 : 0x1) | (flags & SCTRL_V_MARK));
        if ((flags & SCTRL_V_END) != 0) Call(f->releaseCallback, f, f->faderValue);
        SetLayer(f, SCTRL_LAYER_CONTROLS_CHANGED);
        if ((flags & SCTRL_V_FORMAT) != 0) SctrlFormatValue(f);
        SctrlInvalidate(f);
        return;
    }
    if (auto* sb = SctrlAsScrollBar(c)) {
        // A scroll bar is not moved here; it only reports a code, 16 for a step down and 17 for
        // up, or 18 and 19 when fine.
        int32_t code = 0;
        if ((flags & SCTRL_V_STEP_DOWN) != 0) code = (flags & SCTRL_V_FINE) != 0 ? 18 : 16;
        else if ((flags & SCTRL_V_STEP_UP) != 0) code = (flags & SCTRL_V_FINE) != 0 ? 19 : 17;
        if (code != 0 && (flags & SCTRL_V_CALLBACK) != 0) Call(sb->valueCallback, sb, code);
    }
}

int SctrlSetValue(SctrlControl* root, int32_t id, int32_t sub1, int32_t sub2, int32_t group, double value,
                  SctrlControl* sender, uint32_t flags) {
    if (root == nullptr) return 0;
    NsmAssertUiThread();
    return SetValueIn(root, id, sub1, sub2, group, value, sender, flags);
}

int SctrlSetValueOf(void* track, int32_t id, int32_t sub1, int32_t sub2, double value, uint32_t flags) {
    if (track == nullptr) return 0;
    SctrlContainer* group = MixerKitServices().TrackControlGroup(track, 0);
    return SctrlSetValue(group, id, sub1, sub2, 0, value, nullptr, flags);
}

void SctrlPropagateToGroup(SctrlControl* c, uint32_t flags) {
    if (c == nullptr || c->panel == nullptr || (c->style & SCTRL_STYLE_NO_GROUP) != 0) return;
    int32_t group = 0;
    // The selection goes first when it holds more than this control, since selectedCount includes
    // the control itself. The group number then stays 0.
    if ((c->style & SCTRL_STYLE_SELECTED) != 0 && c->panel->selectedCount > 1) {
        flags = (flags | SCTRL_V_SELECTED_ONLY) & ~SCTRL_V_PROPAGATE;
    } else {
        if (c->group == 0) return;
        group = c->group;
        flags &= ~SCTRL_V_PROPAGATE;
    }
    double passed;
    const bool inverted = (c->groupFlags & 4) != 0;
    if (auto* f = SctrlAsFader(c)) {
        // Measured from the origin, not from the last call, so repeated calls in one drag do not
        // add up. A move from 0.4 to 0.55 passes 0.15, which takes a partner with origin 0.7 to
        // 0.85.
        const double delta = SctrlLinkValue(f) - f->linkOrigin;
        passed = inverted ? -delta : delta;
    } else if (c->type == SCTRL_SWITCH) {
        // Shift lets one switch change without its partners.
        if (KeyDown(VK_SHIFT)) return;
        passed = inverted ? (c->value != 0 ? 0 : 1) : c->value;
    } else {
        return;
    }
    SctrlSetValue(c->panel, -1, -1, -1, group, passed, c, flags);
}

void SctrlFireChange(SctrlControl* c, uint32_t flags) {
    if (c == nullptr) return;
    if ((flags & SCTRL_V_CALLBACK) != 0) ReportValue(c, flags);
    if ((flags & SCTRL_V_PROPAGATE) != 0) {
        // With Alt held the control moves alone. For a fader the selected faders then take new
        // origins, so later moves keep the changed offset.
        if (!KeyDown(VK_MENU)) SctrlPropagateToGroup(c, (flags & SCTRL_V_END) != 0 ? 0x11 : 0x1);
        else if (SctrlAsFader(c) != nullptr) SctrlRelinkGroup(c->panel, 0, 0);
    }
    if ((flags & SCTRL_V_END) != 0) {
        if (auto* f = SctrlAsFader(c)) Call(f->releaseCallback, f, f->faderValue);
    }
}

void SctrlFormatValue(SctrlControl* control) {
    SctrlFader* f = SctrlAsFader(control);
    if (f == nullptr || !(f->faderValue >= 0 && f->faderValue <= 1)) return;
    if (f->formatter != nullptr) f->formatter(f);
    else std::snprintf(f->valueText, sizeof f->valueText, "%4.2f", f->faderValue);
}

void SctrlSetGroup(SctrlControl* control, int32_t group, int32_t groupFlags) {
    if (control == nullptr) return;
    control->group = group;
    control->groupFlags = groupFlags;
    // Joining a group fixes the present position as the origin, so the first shared move starts
    // without a jump.
    if (auto* f = SctrlAsFader(control); f != nullptr && group != 0) TakeLinkOrigin(f);
}

void SctrlSelect(SctrlControl* c, int on) {
    if (c == nullptr || c->panel == nullptr) return;
    // Only a real change of the style bit reaches the counter, so selecting twice counts once.
    const bool selected = (c->style & SCTRL_STYLE_SELECTED) != 0;
    if (selected && on == 0) {
        c->style &= ~SCTRL_STYLE_SELECTED;
        if (c->panel->selectedCount > 0) --c->panel->selectedCount;
        if (c->type == SCTRL_HOSTED_WINDOW && c->panel->window != nullptr) SetFocus(c->panel->window);
        SctrlNotifyChanged(c);
        if (c->selectionCallback != nullptr) c->selectionCallback(c, 0);
    } else if (!selected && on != 0) {
        c->style |= SCTRL_STYLE_SELECTED;
        ++c->panel->selectedCount;
        SctrlNotifyChanged(c);
        if (c->selectionCallback != nullptr) c->selectionCallback(c, 1);
        if (auto* f = SctrlAsFader(c); f != nullptr && c->group == 0) TakeLinkOrigin(f);
    }
}

void SctrlSelectWhere(SctrlControl* root, int32_t key, int mode, int32_t low1, int32_t high1, int32_t low2, int32_t high2) {
    if (root == nullptr) return;
    auto visit = [&](SctrlControl* c) {
        if (SctrlAsContainer(c) != nullptr) return;
        if (mode == 1 || mode == 2) {
            if (key == 0 || c->group == key) SctrlSelect(c, mode == 1);
        } else if (mode == 3) {
            const bool in1 = c->sub1 >= low1 && (high1 == -1 || c->sub1 <= high1);
            const bool in2 = c->sub2 >= low2 && (high2 == -1 || c->sub2 <= high2);
            // Mode 3 only adds to the selection; what was selected before stays.
            if (c->id == key && in1 && in2) SctrlSelect(c, 1);
        }
    };
    Walk(root, visit, true);
}

void SctrlRelinkGroup(SctrlControl* root, int32_t group, int all) {
    if (root == nullptr) return;
    auto visit = [&](SctrlControl* c) {
        SctrlFader* f = SctrlAsFader(c);
        if (f == nullptr) return;
        // Group 0 stands for the selected faders here, not for the ungrouped ones.
        if (all != 0 || (group == 0 && (c->style & SCTRL_STYLE_SELECTED) != 0) || (group != 0 && c->group == group))
            TakeLinkOrigin(f);
    };
    Walk(root, visit, true);
}

void SctrlNotifyChanged(SctrlControl* c) {
    if (c == nullptr || c->panel == nullptr || c->panel->window == nullptr || (c->state & SCTRL_STATE_VISIBLE) == 0) return;
    SetLayer(c, (c->style & SCTRL_STYLE_BACKGROUND) != 0 ? SCTRL_LAYER_BACKGROUND_CHANGED : SCTRL_LAYER_CONTROLS_CHANGED);
    SctrlInvalidate(c);
}

void SctrlInvalidate(SctrlControl* c) {
    if (c == nullptr || c->panel == nullptr || c->panel->window == nullptr) return;
    SctrlPanel* p = c->panel;
    if (c == p) {
        p->layerFlags &= ~SCTRL_LAYER_CONTROLS_CHANGED;
        p->layerFlags |= SCTRL_LAYER_BACKGROUND_CHANGED;
        InvalidateRect(p->window, nullptr, FALSE);
        return;
    }
    if ((c->state & SCTRL_STATE_VISIBLE) == 0) return;
    const bool zoomed = p->zoomMode == 3;
    auto scaled = [&](RECT r) {
        if (zoomed) {
            // Controls keep unzoomed coordinates, so the rectangle is scaled to window pixels,
            // fractions cut off: 101 at zoom 1.5 gives 151.
            r.left = static_cast<LONG>(r.left * p->zoomX), r.right = static_cast<LONG>(r.right * p->zoomX);
            r.top = static_cast<LONG>(r.top * p->zoomY), r.bottom = static_cast<LONG>(r.bottom * p->zoomY);
        }
        return r;
    };
    const RECT own = scaled(RECT{c->left, c->top, c->right, c->bottom});
    InvalidateRect(p->window, &own, FALSE);
    if (auto* f = SctrlAsFader(c); f != nullptr && (f->faderStyle & SCTRL_FADER_VALUE_DISPLAY) != 0) {
        // The display is placed from the fader's corner, and its right and bottom serve as width
        // and height: fader left 100, display left 5 and right 30 give 105 to 135. It may lie
        // outside the fader, so it needs its own rectangle.
        const RECT d = scaled(RECT{c->left + f->valueDisplay.left, c->top + f->valueDisplay.top,
                                   c->left + f->valueDisplay.left + f->valueDisplay.right,
                                   c->top + f->valueDisplay.top + f->valueDisplay.bottom});
        InvalidateRect(p->window, &d, FALSE);
    }
    if ((c->style & SCTRL_STYLE_BACKGROUND) != 0) p->layerFlags |= SCTRL_LAYER_BACKGROUND_CHANGED;
}
