/*
 * Feeds numbers to switches, faders and scroll bars through SctrlApplyValue and checks the state
 * they keep, the callbacks they make and the other controls they move. The tests start from a new
 * Panel, which also empties the shared list that Record appends to, so a test sees the reports of
 * its own controls in call order. The later tests spread a change by link group or selection and
 * address controls by number.
 */
#include "gui/NewStyleMixer/sctrl_values.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/NewStyleMixer/tests/mixer_fixture.h"
#include "platform/ui/input_state.h"

namespace sctrl_values_test {

std::vector<float> reported;
void Record(SctrlControl*, void*, int32_t, int32_t, float value) { reported.push_back(value); }

struct Panel {
    MixerFixture mixer;
    SctrlPanel* panel = NewPanel();
    Panel() { reported.clear(); }
    ~Panel() { SctrlDestroy(panel); }
    SctrlControl* Add(int32_t type) { return SctrlCreate(panel, type, 0, 0, 20, 100); }
    SctrlFader* Fader() { return SctrlAsFader(Add(SCTRL_VFADER)); }
};

TEST(SctrlValues, SwitchesSnapAndToggle) {
    Panel p;
    SctrlSwitch* s = SctrlAsSwitch(p.Add(SCTRL_SWITCH));
    // Fractions snap to whole positions: 0.49 falls to 0, 2.995 rises to 3 and exactly 1.5 stays
    // at 1. The last pair leaves the switch at 1 for the toggles below.
    const struct { double in; int32_t out; } snaps[] = {{0.49, 0}, {0.51, 1}, {2.3, 2}, {2.995, 3}, {-0.5, 0}, {1.5, 1}};
    for (const auto& c : snaps) {
        SctrlApplyValue(s, c.in, 0);
        EXPECT_EQ(s->value, c.out) << c.in;
    }
    SctrlApplyValue(s, -1, SCTRL_V_CALLBACK);  // a toggle needs a callback with flag 1
    EXPECT_EQ(s->value, 1);
    SctrlApplyValue(s, -1, 0);
    EXPECT_EQ(s->value, 0);
    s->valueCallback = Record;
    SctrlApplyValue(s, -1, SCTRL_V_CALLBACK);
    EXPECT_EQ(s->value, 1);
    EXPECT_EQ(reported, std::vector<float>{1});
    s->switchStyle |= SCTRL_SWITCH_MOMENTARY;
    // Two rounds are needed to tell this from a toggle, which would give 0 and then 1.
    for (int i = 0; i < 2; ++i) {
        SctrlApplyValue(s, -1, 0);
        EXPECT_EQ(s->value, 0);
    }
    s->releaseCallback = Record;
    SctrlApplyValue(s, 1, SCTRL_V_END);
    EXPECT_EQ(s->value, 0);  // the end of a change keeps the value
}

TEST(SctrlValues, FadersStayWithinZeroAndOne) {
    Panel p;
    SctrlFader* f = p.Fader();
    f->faderValue = 0.4;
    SctrlApplyValue(f, 1.7, 0);
    EXPECT_EQ(f->faderValue, 1.0);
    // A negative input keeps the present value and is not cut to 0, so the fader stays at 1.0.
    SctrlApplyValue(f, -0.2, 0);
    EXPECT_EQ(f->faderValue, 1.0);
    // With a step flag the input 0.5 is ignored and the step starts from the stored value: 1.0 -
    // 0.01 = 0.99.
    SctrlApplyValue(f, 0.5, SCTRL_V_STEP_DOWN);
    EXPECT_DOUBLE_EQ(f->faderValue, 0.99);
    SctrlApplyValue(f, 0, SCTRL_V_STEP_DOWN | SCTRL_V_FINE);
    EXPECT_DOUBLE_EQ(f->faderValue, 0.989);
    // User units whose callbacks answer outside 0..1 still leave 0..1.
    f->toUser = [](SctrlControl*, void*, int32_t, int32_t, double v) { return v * 100; };
    f->fromUser = [](SctrlControl*, void*, int32_t, int32_t, double u) { return u / 10; };
    // The value goes through toUser, is stepped and returns through fromUser: 0.989 becomes about
    // 98.9, and a tenth of that is far above 1, so it is cut to 1.0.
    SctrlApplyValue(f, 0, SCTRL_V_STEP_UP | SCTRL_V_USER_UNITS | SCTRL_V_COARSE);
    EXPECT_EQ(f->faderValue, 1.0);
    f->faderValue = 0.05;
    SctrlApplyValue(f, 0, SCTRL_V_STEP_DOWN | SCTRL_V_USER_UNITS);
    EXPECT_DOUBLE_EQ(f->faderValue, 0.49);  // (5 − 0.1) / 10
    f->faderValue = -3;  // a value that was never valid
    SctrlApplyValue(f, -1, 0);
    EXPECT_EQ(f->faderValue, 0.0);
    f->valueCallback = Record;
    f->releaseCallback = Record;
    SctrlApplyValue(f, 0.25, SCTRL_V_CALLBACK | SCTRL_V_END | SCTRL_V_FORMAT);
    EXPECT_EQ(reported, (std::vector<float>{0.25f, 0.25f}));
    EXPECT_STREQ(f->valueText, "0.25");
    SctrlApplyValue(f, 1.0, SCTRL_V_FORMAT);
    EXPECT_STREQ(f->valueText, "1.00");
    EXPECT_EQ(SctrlStepValue(p.Add(SCTRL_SWITCH), SCTRL_V_STEP_UP), 0.0);
}

TEST(SctrlValues, ScrollBarsReportPartCodes) {
    Panel p;
    SctrlControl* sb = p.Add(SCTRL_SCROLLBAR);
    sb->valueCallback = Record;
    // These codes differ in one hex digit and come out as 16, 18, 17 and 19 in call order. The
    // final call, a plain 0.5 with the callback flag, must add no entry.
    SctrlApplyValue(sb, -1, 0x20213);
    SctrlApplyValue(sb, -1, 0x20613);
    SctrlApplyValue(sb, -1, 0x20113);
    SctrlApplyValue(sb, -1, 0x20513);
    SctrlApplyValue(sb, 0.5, SCTRL_V_CALLBACK);
    EXPECT_EQ(reported, (std::vector<float>{16, 18, 17, 19}));
}

// Link groups pass the change as a delta from each member's link origin
// (inverted by group flag bit 2); a selection of more than one takes over.
TEST(SctrlValues, GroupsAndSelectionsPassDeltas) {
    Panel p;
    SctrlFader* a = p.Fader();
    SctrlFader* b = p.Fader();
    SctrlFader* c = p.Fader();
    a->faderValue = 0.5;
    b->faderValue = 0.2;
    c->faderValue = 0.7;
    SctrlSetGroup(a, 3, 0);
    SctrlSetGroup(b, 3, 0);
    SctrlApplyValue(a, 0.6, SCTRL_V_PROPAGATE);
    EXPECT_DOUBLE_EQ(b->faderValue, 0.3);
    EXPECT_EQ(c->faderValue, 0.7);
    b->faderValue = 0.2;
    SctrlSetGroup(b, 3, 4);
    // The fader a already stands at 0.6, yet the delta is again 0.1 because it counts from the
    // link origin 0.5. With b inverted the result is 0.2 - 0.1 = 0.1.
    SctrlApplyValue(a, 0.6, SCTRL_V_PROPAGATE);
    EXPECT_DOUBLE_EQ(b->faderValue, 0.1);

    // Three selected: the delta goes to the two others, not to the group.
    SctrlFader* d = p.Fader();
    d->faderValue = 0.1;
    a->faderValue = 0.5;
    b->faderValue = 0.2;
    // b is out of group 3 while the selection is made and rejoins before the change, so its
    // unchanged 0.2 shows that the selection replaces the group.
    SctrlSetGroup(b, 0, 0);
    SctrlSelect(a, 1);
    SctrlSelect(c, 1);
    SctrlSelect(d, 1);
    EXPECT_EQ(p.panel->selectedCount, 3);
    SctrlSetGroup(b, 3, 0);
    SctrlApplyValue(a, 0.7, SCTRL_V_PROPAGATE);
    EXPECT_DOUBLE_EQ(c->faderValue, 0.9);
    EXPECT_DOUBLE_EQ(d->faderValue, 0.3);
    EXPECT_DOUBLE_EQ(b->faderValue, 0.2);
    SctrlSelectWhere(p.panel, 0, 2, 0, -1, 0, -1);
    EXPECT_EQ(p.panel->selectedCount, 0);

    // Switches pass their value, inverted for an inverted receiver; not with Shift.
    SctrlSwitch* s1 = SctrlAsSwitch(p.Add(SCTRL_SWITCH));
    SctrlSwitch* s2 = SctrlAsSwitch(p.Add(SCTRL_SWITCH));
    SctrlSetGroup(s1, 9, 0);
    SctrlSetGroup(s2, 9, 4);
    SctrlApplyValue(s1, 1, SCTRL_V_PROPAGATE);
    EXPECT_EQ(s2->value, 0);
    SctrlApplyValue(s1, 0, SCTRL_V_PROPAGATE);
    EXPECT_EQ(s2->value, 1);
    plat::ui::SetKeyDown(VK_SHIFT, true);
    // Without Shift this change would set s2 to 0, so the 1 that remains shows it was held back.
    SctrlApplyValue(s1, 1, SCTRL_V_PROPAGATE);
    plat::ui::SetKeyDown(VK_SHIFT, false);
    EXPECT_EQ(s2->value, 1);
}

TEST(SctrlValues, SetValueByTripleAndSelectWhere) {
    Panel p;
    SctrlFader* f1 = p.Fader();
    SctrlFader* f2 = p.Fader();
    SctrlControl* meter = p.Add(SCTRL_METER);
    SctrlSetId(f1, 4, 1, 0);
    SctrlSetId(f2, 4, 2, 0);
    SctrlSetId(meter, 4, 1, 0);
    EXPECT_EQ(SctrlSetValue(p.panel, 4, 2, -1, 0, 0.3, nullptr, 0), 1);
    EXPECT_EQ(f2->faderValue, 0.3);
    EXPECT_EQ(f1->faderValue, 1.0);
    // The number 4 with two wildcards fits f1, f2 and the meter. f1 is skipped as the sender and
    // the meter is not counted, which leaves 1.
    EXPECT_EQ(SctrlSetValue(p.panel, 4, -1, -1, 0, 0.6, f1, 0), 1);  // not the sender
    EXPECT_EQ(f1->faderValue, 1.0);
    EXPECT_EQ(f2->faderValue, 0.6);
    EXPECT_EQ(SctrlSetValue(p.panel, 5, -1, -1, 0, 0.6, nullptr, 0), 0);
    EXPECT_EQ(SctrlSetValue(nullptr, -1, -1, -1, 0, 0.6, nullptr, 0), 0);
    // The range 2 to 5 takes in f2's second number 2 and leaves out f1's 1.
    SctrlSelectWhere(p.panel, 4, 3, 2, 5, 0, -1);
    EXPECT_EQ(f2->style & SCTRL_STYLE_SELECTED, SCTRL_STYLE_SELECTED);
    EXPECT_EQ(f1->style & SCTRL_STYLE_SELECTED, 0u);
    EXPECT_EQ(SctrlSetValueOf(nullptr, 4, -1, -1, 0.1, 0), 0);
}

}  // namespace sctrl_values_test
