// Effect items over the parameters of a real object.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/video/effects/effect_items.h"
#include "engine/video/effects/size_pos_curves.h"
#include "engine/video/effects/tests/effect_test_support.h"
#include "model/arrangement/object_effects.h"
#include "model/records/effect_parameter_table.h"
#include "platform/com/parameter_access.h"

using namespace vidcraft::video::effects;
using effects_test::kStart;
using effects_test::kMediaStart;

namespace effect_items_test {

constexpr int32_t kBrightness = RFX_BRIGHTNESS;

class EffectItems : public effects_test::EffectFixture {
protected:
    // The record carries only a pointer to the value, which here is the parameter of this helper,
    // so it is valid just for the duration of the call. The cast to a reference throws
    // std::bad_cast if the item is not a SimpleFxItem.
    void Set(IEffectItem& item, int32_t position, double value, bool force) {
        EffectValueRecord r;
        r.position = position;
        r.value = &value;
        r.force = force;
        dynamic_cast<SimpleFxItem&>(item).SetValueAt(r);
    }
};

bool InSizePosGroup(int32_t id) {
    const int32_t* ids = SizePosCurveIds();
    return std::find(ids, ids + kSizePosCurveCount, id) != ids + kSizePosCurveCount;
}

// For every parameter the effect view shows as a value row, a value drawn at
// its display height and dragged back to that height comes back within one
// unit. (The size/position parameters are edited through their group.)
TEST_F(EffectItems, DisplayHeightRoundTripsEveryAnimatableParameter) {
    int rows = 0;
    for (int32_t id = 0; id < 119; ++id) {
        // Left out are the plug-in effect, parameters without a value curve, and the members of
        // the size/position group.
        if (id == FX_GENERAL_VFX_PLUGIN_EFFECT || !SFXHasValueCurve(id) || InSizePosGroup(id)) continue;
        ++rows;
        SimpleFxItem item(object_, id);
        const int32_t lower = SFXGetMinValue(id);
        const int32_t upper = SFXGetMaxValue(id);
        for (double v : {static_cast<double>(lower), static_cast<double>(upper), 0.0, -1234.0, 4321.0,
                         static_cast<double>(SFXGetDefaultValue(id, 0))}) {
            // The fixed probes -1234 and 4321 are used only where the parameter's range contains
            // them; both ends always take part.
            if (v < lower || v > upper) continue;
            for (float height : {100.0f, 1000.0f}) {
                Set(item, kStart + 100, v, true);
                ASSERT_EQ(item.GetValueAt(kStart + 100), v) << "id " << id;
                const double y = item.GetDisplayY(kStart + 100, height);
                // The height goes back as a fraction of a pixel. With a range of 65535 units on
                // 100 pixels, one pixel is about 655 units, so rounding to whole pixels would miss
                // the tolerance of one unit by far.
                item.SetFromDisplayY(kStart + 100, static_cast<float>(y), height, true);
                EXPECT_NEAR(item.GetValueAt(kStart + 100), v, 1.0) << "id " << id << " height " << height;
            }
        }
        // All rows work on the same object, so the keys of this parameter are removed before the
        // next one is tried.
        item.Reset();
    }
    // Keeps the test from passing when the filter above skips nearly everything.
    EXPECT_GT(rows, 40);
}

// The 32-bit ranges of the size/position parameters: the row's edges give
// the range's ends, never a wrapped value.
TEST_F(EffectItems, DisplayHeightOfFullRangeParametersStaysInRange) {
    for (int32_t id : {RFX_X_POSITION, RFX_WIDTH, RFX_ROTATION_Z, 105}) {
        SimpleFxItem item(object_, id);
        // Heights count upwards: the full height is the maximum of the range and 0 the minimum.
        item.SetFromDisplayY(kStart, 100.0f, 100.0f, true);
        EXPECT_EQ(item.GetValueAt(kStart), SFXGetMaxValue(id)) << id;
        item.SetFromDisplayY(kStart, 0.0f, 100.0f, true);
        EXPECT_EQ(item.GetValueAt(kStart), SFXGetMinValue(id)) << id;
        item.SetFromDisplayY(kStart, 50.0f, 100.0f, true);
        const double lower = SFXGetMinValue(id);
        // The sum is formed in double because it would overflow 32 bits. With the ends -2147483648
        // and 2147483647, half the sum is 2147483647.5, which rounds to 2147483648, and the middle
        // comes out as 0.
        EXPECT_EQ(item.GetValueAt(kStart), lower + std::round((std::fabs(lower) + SFXGetMaxValue(id)) / 2.0))
            << id;
    }
}

TEST_F(EffectItems, DefaultDisplayHeight) {
    SimpleFxItem item(object_, kBrightness);
    ASSERT_EQ(SFXGetDefaultValue(kBrightness, 0), 0);
    EXPECT_EQ(item.GetDefaultDisplayY(0.0f), 0.0);
    // The default 0 lies 32768 units above the lower end. On 100 pixels one pixel is 655.35 units,
    // which gives a height of about 50.001.
    EXPECT_NEAR(item.GetDefaultDisplayY(100.0f), 32768.0 / (65535.0 / 100.0), 1e-9);
}

TEST_F(EffectItems, PlainVideoValueSwitchesTheEffectByItsDefault) {
    SimpleFxItem item(object_, kBrightness);
    // Without force and without key frames the value goes straight into ple_FXValues. Any value
    // other than the default switches the effect on, and writing the default again, as below,
    // switches it off.
    Set(item, kStart, 5000, false);
    EXPECT_TRUE(SFXIsActive(object_, kBrightness));
    EXPECT_EQ(object_->ple_FXValues[kBrightness], 5000);
    EXPECT_TRUE(item.IsModified());
    EXPECT_FALSE(item.HasKeyframes());
    Set(item, kStart, 0, false);
    EXPECT_FALSE(SFXIsActive(object_, kBrightness));
    EXPECT_EQ(object_->ple_FXValues[kBrightness], 0);
    EXPECT_FALSE(item.IsModified());
}

// Doubles outside the parameter's range are held to it; not a number is the default.
TEST_F(EffectItems, ValuesOutsideTheRangeAreHeldBeforeConversion) {
    SimpleFxItem item(object_, kBrightness);
    // The last case shows that fractions are cut towards zero: -77.9 is stored as -77, not -78.
    const struct {
        double in;
        int32_t stored;
    } cases[] = {{1e12, SFXGetMaxValue(kBrightness)},
                 {-std::numeric_limits<double>::infinity(), SFXGetMinValue(kBrightness)},
                 {std::nan(""), SFXGetDefaultValue(kBrightness, 0)},
                 {-77.9, -77}};
    for (const auto& c : cases) {
        // Every case writes to the same position, so each must replace the key left by the one
        // before.
        Set(item, kStart + 10, c.in, true);
        EXPECT_EQ(item.GetValueAt(kStart + 10), c.stored) << c.in;
    }
}

// The volume keeps a plain value as a start-value point, which is no key frame.
TEST_F(EffectItems, AudioValueLivesInAStartValuePoint) {
    SimpleFxItem volume(object_, RFX_VOLUME);
    const int32_t neutral = SFXGetDefaultValue(RFX_VOLUME, 0);
    // An offset from the neutral value makes sure that the value counts as a change, whatever the
    // default is.
    Set(volume, kStart + 40, neutral - 1000, false);
    const ObjectCurve* curve = ORFXFindCurve(object_, RFX_VOLUME);
    ASSERT_NE(curve, nullptr);
    // The point sits at the media start although the value was set 40 samples into the object: a
    // plain value holds for the whole object. The flag tested below is what keeps it from counting
    // as a key frame.
    ASSERT_EQ(curve->oc_Points.size(), 1u);
    EXPECT_EQ(curve->oc_Points[0].Position, kMediaStart);  // curve time: the media start
    EXPECT_NE(curve->oc_Points[0].Flags & POINT_START_VALUE, 0u);
    EXPECT_FALSE(volume.HasKeyframes());
    EXPECT_TRUE(volume.IsModified());
    // The neutral value removes the only point and with it the curve.
    Set(volume, kStart + 40, neutral, false);
    EXPECT_EQ(ORFXFindCurve(object_, RFX_VOLUME), nullptr);
    EXPECT_FALSE(volume.IsModified());
}

TEST_F(EffectItems, KeyFramesMoveThePlainValueIntoTheCurve) {
    SimpleFxItem item(object_, kBrightness);
    Set(item, kStart, 3000, false);
    // Force creates the first key. From here on the curve drives the parameter: SFXIsActive turns
    // false for the plain value, while the item itself still answers active.
    Set(item, kStart + 50, 2000, true);
    EXPECT_FALSE(SFXIsActive(object_, kBrightness));
    EXPECT_TRUE(item.HasKeyframes());
    EXPECT_TRUE(item.IsActive());
    // With key frames a value without force becomes a key as well.
    Set(item, kStart + 150, -2000, false);
    // Halfway between the keys 2000 at +50 and -2000 at +150 the curve passes through 0, which
    // also shows that the unforced value became a key.
    EXPECT_EQ(item.GetValueAt(kStart + 100), 0.0);
    // Removing the key frames keeps the effect on with its stored value.
    item.RemoveKeyframes();
    EXPECT_FALSE(item.HasKeyframes());
    EXPECT_TRUE(SFXIsActive(object_, kBrightness));
    item.Reset();
    EXPECT_FALSE(item.IsActive());
    EXPECT_FALSE(item.IsModified());
}

TEST_F(EffectItems, NestedSetValueReturnsAtOnce) {
    SimpleFxItem item(object_, kBrightness);
    SimpleFxItem other(object_, RFX_BLUR);
    // The other item needs a known value before the hook is installed, so that a nested write
    // getting through would be seen.
    Set(other, kStart, 100, true);
    const double before = other.GetValueAt(kStart);
    // The hook runs inside the outer SetValueAt, so its own call starts while the first has not
    // returned. That inner call must change nothing.
    ui_.onRedraw = [&] { Set(other, kStart, 9999, true); };
    Set(item, kStart, 500, true);  // the row is visible: the change redraws
    // Without a redraw the hook would never have run and the comparison below would prove nothing.
    EXPECT_GT(ui_.redraws, 0);
    EXPECT_EQ(other.GetValueAt(kStart), before);
    ui_.onRedraw = nullptr;
    // The same write succeeds once no other is in progress, so the block ends with the outer call.
    Set(other, kStart, 9999, true);
    EXPECT_EQ(other.GetValueAt(kStart), 9999.0);
}

TEST_F(EffectItems, NullObjectAnswersNeutralAndWritesNothing) {
    SimpleFxItem item(nullptr, kBrightness);
    // Even a forced write must not create anything when there is no object to hold a curve.
    Set(item, kStart, 5000, true);
    item.SetActive(true);
    item.SetBoundToLength(true);
    item.SetSmoothed(true);
    item.Reset();
    EXPECT_FALSE(item.HasKeyframes());
    EXPECT_FALSE(item.IsActive());
    EXPECT_FALSE(item.IsModified());
    EXPECT_FALSE(item.ShowCurve(true));
    EXPECT_FALSE(item.SelectCurve(true));
    EXPECT_EQ(item.GetValueAt(kStart), 0.0);
    EXPECT_FALSE(item.SetFromDisplayY(kStart, 10.0f, 100.0f, true) && item.HasKeyframes());
    EXPECT_EQ(item.SaveCurve("/nonexistent/x.moc"), 0);
    // The group item keeps the same rule for its curves: no object means nothing active, nothing
    // modified and 0 from SaveCurve.
    SizePosFxItem group(nullptr);
    group.Reset();
    group.SetActive(false);
    EXPECT_FALSE(group.IsModified());
    EXPECT_FALSE(group.IsActive());
    EXPECT_EQ(group.SaveCurve("x.moc"), 0);
}

TEST_F(EffectItems, CurveFlagsNeedACurveExceptBindingToTheLength) {
    SimpleFxItem item(object_, kBrightness);
    // Smoothing describes an existing curve, so setting it on a parameter without one must not
    // create a curve as a side effect.
    item.SetAutoSmooth(true);
    item.SetSmoothed(true);
    EXPECT_EQ(ORFXFindCurve(object_, kBrightness), nullptr);
    EXPECT_FALSE(item.IsBoundToLength());
    // Binding to the length is the exception: it has to be remembered before any key exists, so it
    // creates the curve that holds the flag.
    item.SetBoundToLength(true);
    EXPECT_NE(ORFXFindCurve(object_, kBrightness), nullptr);
    EXPECT_TRUE(item.IsBoundToLength());
    item.SetBoundToLength(false);
    EXPECT_FALSE(item.IsBoundToLength());
}

TEST_F(EffectItems, ShownAndSelectedCurve) {
    SimpleFxItem item(object_, kBrightness);
    Set(item, kStart, 100, true);
    EXPECT_TRUE(item.ShowCurve(true));
    EXPECT_TRUE(item.IsCurveShown());
    EXPECT_TRUE(item.SelectCurve(true));
    // Masking and comparing with the whole constant demands all of its bits, not just one of them.
    EXPECT_EQ(ORFXFindCurve(object_, kBrightness)->oc_Flags & kCurveEdited, kCurveEdited);
    // Hiding a curve also ends its selection: both flags must be gone, though only the shown state
    // was changed.
    item.ShowCurve(false);
    EXPECT_FALSE(item.IsCurveShown());
    EXPECT_EQ(ORFXFindCurve(object_, kBrightness)->oc_Flags & (kCurveShown | kCurveEdited), 0u);
}

TEST_F(EffectItems, SameItemComparesKindObjectAndKeys) {
    // The first byte is set and the other 15 are zero, so these keys differ from each other in one
    // byte only.
    uint8_t plugin[16] = {1};
    uint8_t param[16] = {2};
    SimpleFxItem a(object_, kBrightness);
    SimpleFxItem b(object_, kBrightness);
    SimpleFxItem c(object_, RFX_BLUR);
    PluginFxItem p(object_, plugin, param);
    PluginFxItem q(object_, plugin, param);
    uint8_t otherParam[16] = {3};
    PluginFxItem r(object_, plugin, otherParam);
    SizePosFxItem s(object_);
    SizePosFxItem t(object_);
    EXPECT_TRUE(a.IsSameItem(&b));
    EXPECT_FALSE(a.IsSameItem(&c));
    EXPECT_FALSE(a.IsSameItem(&p));
    // Asked in both directions, because the answer comes from the item on the left, and each kind
    // must reject the other.
    EXPECT_FALSE(p.IsSameItem(&a));
    EXPECT_TRUE(p.IsSameItem(&q));
    // The same plug-in with another parameter key is a different item.
    EXPECT_FALSE(p.IsSameItem(&r));
    EXPECT_TRUE(s.IsSameItem(&t));
    EXPECT_FALSE(s.IsSameItem(&a));
}

TEST_F(EffectItems, RowIsSharedAndOutlivesTheItem) {
    std::shared_ptr<ITimeLineMarkerData> row;
    {
        SimpleFxItem item(object_, kBrightness);
        row = item.GetSharedObject();
        item.SetRowVisible(false);
        EXPECT_FALSE(item.IsRowVisible());
    }
    ASSERT_TRUE(row);
    // The item gave up its share when the block ended, so this pointer is the only owner left.
    EXPECT_EQ(row.use_count(), 1);
    // The visibility set through the item is stored in the row and therefore survives the item.
    EXPECT_FALSE(row->IsVisible());
}

// The colour-correction plug-in's parameter access, as the plug-in answers it.
class FakeParameterAccess : public IQZParameterAccess {
public:
    // Follows the COM rules: a successful query takes a reference for the caller, and an unknown
    // interface clears the out pointer.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_IQZParameterAccess || iid == IID_IUnknown) {
            *out = static_cast<IQZParameterAccess*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Only counts and never deletes, because the object lives on the stack of the test. The test
    // compares refs at its end to find references that were not given back.
    ULONG Release() override { return --refs; }
    HRESULT BeginAccess(REFGUID access, uint32_t, const uint8_t*, uint32_t, uint32_t) override {
        // Only a bracket opened for kParameterValueAccess allows transfers. Any other access id is
        // answered with S_OK too, but leaves TransferValue refusing.
        open = access == kParameterValueAccess;
        calls.push_back(3);
        return S_OK;
    }
    HRESULT EndAccess(REFGUID, uint32_t) override {
        open = false;
        calls.push_back(4);
        return S_OK;
    }
    HRESULT ReservedSlot5() override { return E_NOTIMPL; }
    HRESULT ReservedSlot6() override { return E_NOTIMPL; }
    HRESULT TransferValue(REFGUID, const uint8_t*, const uint8_t* param, uint32_t mode, uint32_t,
                          QZValueDescriptor* d) override {
        // Recorded before the checks, so refused transfers show up in the list as well.
        calls.push_back(7);
        if (!open || d == nullptr || std::memcmp(param, expectedParam, 16) != 0) return E_INVALIDARG;
        // The on/off code is handled ahead of the type check because it carries a 32-bit integer,
        // while every other code must bring a double of 8 bytes.
        if (d->code == kParameterCodeOnOff) {
            if (mode == kParameterWrite) onOff = *static_cast<int32_t*>(d->value);
            if (mode == kParameterRead) *static_cast<int32_t*>(d->value) = onOff;
            return S_OK;
        }
        if (d->type != kParameterTypeDouble || d->bufferSize != 8) return E_INVALIDARG;
        if (mode == kParameterWrite) value = *static_cast<double*>(d->value);
        if (mode == kParameterRead) *static_cast<double*>(d->value) = value;
        return S_OK;
    }

    int refs = 1;
    bool open = false;
    // Each entry is the method's slot in the interface: IUnknown takes 0 to 2, BeginAccess is 3,
    // EndAccess 4 and TransferValue 7.
    std::vector<int> calls;
    uint8_t expectedParam[16] = {};
    int32_t onOff = 1;
    double value = 0.0;
};

TEST_F(EffectItems, PluginItemWithoutPluginInstance) {
    uint8_t plugin[16] = {9};
    uint8_t param[16] = {8};
    PluginFxItem item(object_, plugin, param);
    // With no instance to ask, the item counts as active and reads 0, and writes are dropped
    // without leaving a key.
    EXPECT_TRUE(item.IsActive());
    EXPECT_FALSE(item.IsModified());
    EXPECT_EQ(item.GetValueAt(kStart), 0.0);
    double v = 42.0;
    item.SetValueAt({kStart, &v, false});
    EXPECT_FALSE(item.HasKeyframes());
    EXPECT_FALSE(item.SetFromDisplayY(kStart, 1.0f, 10.0f, true));
}

TEST_F(EffectItems, PluginItemReadsAndWritesThroughOneBracketPerAccess) {
    uint8_t plugin[16] = {9};
    uint8_t param[16] = {8};
    FakeParameterAccess access;
    std::memcpy(access.expectedParam, param, 16);
    ui_.instance = &access;
    PluginFxItem item(object_, plugin, param);
    double v = 42.5;
    item.SetValueAt({kStart, &v, false});
    EXPECT_EQ(access.value, 42.5);
    EXPECT_EQ(item.GetValueAt(kStart), 42.5);
    // One write and one read, each with its own begin, transfer and end. A bracket left open or
    // shared between the two would change this sequence.
    EXPECT_EQ(access.calls, (std::vector<int>{3, 7, 4, 3, 7, 4}));
    item.SetActive(false);
    EXPECT_EQ(access.onOff, 0);
    EXPECT_FALSE(item.IsActive());
    EXPECT_EQ(access.refs, 1);  // every reference taken was given back
    // With force the value becomes a key of the parameter's own curve.
    item.SetValueAt({kStart + 20, &v, true});
    EXPECT_TRUE(item.HasKeyframes());
    // The key is stored under the parameter's own key and not under the general plug-in effect id,
    // which could not tell one parameter from another.
    EXPECT_NE(FindParamCurve(object_, item.Key()), nullptr);
    EXPECT_EQ(ORFXFindCurve(object_, FX_GENERAL_VFX_PLUGIN_EFFECT), nullptr);
    // The fake is a local of this test while ui_ belongs to the fixture, so the pointer is taken
    // back before the fake goes out of scope.
    ui_.instance = nullptr;
}

TEST_F(EffectItems, SizePosGroupSwitchesOffWithoutLosingValues) {
    SizePosFxItem group(object_);
    EXPECT_EQ(group.GetName(), "Image size/position");
    EXPECT_FALSE(group.IsModified());
    SFXSetValue(object_, RFX_WIDTH, 4000, 1);
    EXPECT_TRUE(group.IsModified());
    EXPECT_TRUE(group.IsActive());
    group.SetActive(false);
    EXPECT_FALSE(group.IsActive());
    // Switching the group off is kept apart from the parameters: the width keeps both its value
    // 4000 and its own active state, so switching on again restores the picture.
    EXPECT_EQ(object_->ple_FXValues[RFX_WIDTH], 4000);
    EXPECT_TRUE(SFXIsActive(object_, RFX_WIDTH));
    group.SetActive(true);
    EXPECT_TRUE(group.IsActive());
}

TEST_F(EffectItems, SizePosGroupKeysAndReset) {
    SizePosFxItem group(object_);
    EXPECT_FALSE(group.HasKeyframes());
    ORFXSetValueAt(object_, RFX_X_POSITION, kStart + 10, 500);
    ORFXSetValueAt(object_, 105, kStart + 90, 500);
    EXPECT_TRUE(group.HasKeyframes());
    // The two keys lie in different curves of the group and are counted together.
    EXPECT_EQ(CountSizePosKeys(object_), 2);
    group.SetBoundToLength(true);
    EXPECT_TRUE(group.IsBoundToLength());
    group.Reset();
    EXPECT_FALSE(group.HasKeyframes());
    EXPECT_FALSE(ORFXIsActive(object_, RFX_X_POSITION));
    EXPECT_FALSE(group.IsModified());
}

TEST_F(EffectItems, SizePosGroupSavesAndLoadsTwelveFiles) {
    // The index goes between the name and the extension, so the twelve files share one base path.
    EXPECT_EQ(SizePosFxItem::GroupFile("/a/b/CopyCurve.moc", 11), "/a/b/CopyCurve11.moc");
    ORFXSetValueAt(object_, RFX_X_POSITION, kStart + 10, 500);
    ORFXSetValueAt(object_, RFX_HEIGHT, kStart + 20, -700);
    SizePosFxItem group(object_);
    const std::string path = TempFolder() + "/CopyCurve.moc";
    // The answer is 12 although only two parameters have keys. File 1 is not there afterwards, so
    // the number does not tell how many files were written.
    EXPECT_EQ(group.SaveCurve(path), 12);
    EXPECT_TRUE(std::filesystem::exists(SizePosFxItem::GroupFile(path, 0)));
    EXPECT_TRUE(std::filesystem::exists(SizePosFxItem::GroupFile(path, 3)));
    EXPECT_FALSE(std::filesystem::exists(SizePosFxItem::GroupFile(path, 1)));
    // Emptied first, so that the two keys counted after loading can only come from the files.
    group.RemoveKeyframes();
    EXPECT_FALSE(group.HasKeyframes());
    group.LoadCurve(path, 0);
    EXPECT_EQ(CountSizePosKeys(object_), 2);
    EXPECT_FALSE(group.IsBoundToLength());
}

}  // namespace effect_items_test
