// Effect items of built-in parameters and of colour-correction plug-in parameters.

#include "engine/video/effects/effect_items.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/events/program_events.h"
#include "engine/video/effects/effect_ui_services.h"
#include "model/arrangement/curve_values.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/projects/object_curve_chunks.h"
#include "model/records/effect_parameter_table.h"
#include "platform/com/parameter_access.h"

using namespace vidcraft::video::effects;

namespace {

// Reads and writes one effect parameter of an object for the user interface. The value is either
// plain, stored once for the whole object, or a curve of key frames. In SimpleFxItem, values from
// SetValueAt, SetValuesAt and SetFromDisplayY end up in ApplyValue, which picks the form and moves
// a plain value over to a curve. Audio parameters keep even a plain value as one marked point at
// the object's start. Colour-correction parameters share the curve code but keep their plain value
// in the plug-in instance, reached through Transfer.
constexpr int32_t kAutoExposure = 92;  // FX_COLOR_RED_AUTO_EXPOSURE
constexpr int32_t kAutoColour = 93;    // FX_COLOR_GREEN_AUTO_COLOR

// Program-wide guards against re-entry through the notifications a value
// change sends (user-interface thread only).
bool g_settingValue = false;
bool g_settingFromDisplay = false;

// Clears the flag on every way out of the scope. It does so without looking at the earlier state,
// so a guard may be made only after the flag was found false; a nested one would end the outer
// protection early.
class BusyGuard {
public:
    explicit BusyGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyGuard() { flag_ = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& flag_;
};

GUID AsGuid(const CurveKey& key) {
    GUID g{};
    std::memcpy(&g, key.data(), sizeof g);
    return g;
}

}  // namespace

void IEffectItem::Redraw() {
    if (object_ != nullptr) EffectUiServices().RedrawObject(object_, FindVirtualProjektOfObject(object_));
}

// SimpleFxItem

SimpleFxItem::SimpleFxItem(PlayListEntry* object, int32_t effectId) : SimpleFxItem(object, BuiltInParam(effectId)) {}

SimpleFxItem::SimpleFxItem(PlayListEntry* object, const ParamKey& key) : IEffectItem(object, key.id), key_(key) {
    row_ = std::make_shared<CTimeLineKeyframesFX>(key.id, key.key1.data(), key.key2.data());
    // The display text holds the tool tip before its line break and the name after it.
    if (key.id == FX_GENERAL_VFX_PLUGIN_EFFECT) {
        name_ = GetEffectDisplayName(key.id, AsGuid(key.key1), AsGuid(key.key2), true);
        toolTip_ = GetEffectDisplayName(key.id, AsGuid(key.key1), AsGuid(key.key2), false);
    } else {
        name_ = GetEffectDisplayName(key.id, true);
        toolTip_ = GetEffectDisplayName(key.id, false);
    }
}

// Decides where a plain value lives: for audio as a marked curve point, otherwise in the object's
// effect values.
bool SimpleFxItem::IsAudioParameter() const { return (SFXGetMediaClass(key_.id) & kMediaClassAudio) != 0; }

int32_t SimpleFxItem::Default() const {
    if (key_.id == FX_GENERAL_VFX_PLUGIN_EFFECT) return SFXGetDefaultValue(key_.id, 0, AsGuid(key_.key1), AsGuid(key_.key2));
    return SFXGetDefaultValue(key_.id, 0);
}

int32_t SimpleFxItem::Lower() const {
    if (key_.id == FX_GENERAL_VFX_PLUGIN_EFFECT) {
        PluginParamDescriptor d;
        // Without a descriptor the limits of the shared id apply.
        if (GetPluginParamDescriptor(AsGuid(key_.key1), AsGuid(key_.key2), &d)) return d.row.MinValue;
    }
    return SFXGetMinValue(key_.id);
}

int32_t SimpleFxItem::Upper() const {
    if (key_.id == FX_GENERAL_VFX_PLUGIN_EFFECT) {
        PluginParamDescriptor d;
        if (GetPluginParamDescriptor(AsGuid(key_.key1), AsGuid(key_.key2), &d)) return d.row.MaxValue;
    }
    return SFXGetMaxValue(key_.id);
}

double SimpleFxItem::Range() const {
    // The sum is made in doubles, so the full 32-bit limits do not overflow: -100 and 100 give
    // 200.
    return std::fabs(static_cast<double>(Lower())) + std::fabs(static_cast<double>(Upper()));
}

int32_t SimpleFxItem::ToStoredValue(double v) const {
    if (std::isnan(v)) return Default();
    // The limits come before the conversion, which would be undefined for a double outside 32
    // bits; with limits 0 and 100, 250.7 gives 100 and 42.9 gives 42.
    const double held = std::clamp(v, static_cast<double>(Lower()), static_cast<double>(Upper()));
    return static_cast<int32_t>(std::trunc(held));
}

bool SimpleFxItem::IsSameItem(IEffectItem* item) {
    auto* other = dynamic_cast<SimpleFxItem*>(item);
    // Object and id are enough for built-in parameters; PluginFxItem compares the keys too,
    // because its parameters share one id.
    return other != nullptr && other->object_ == object_ && other->effectId_ == effectId_;
}

bool SimpleFxItem::HasKeyframes() {
    const ObjectCurve* curve = Curve();
    if (curve == nullptr) return false;
    // The kept value of an audio parameter is not a key frame.
    if (IsAudioParameter() && curve->oc_Points.size() == 1) {
        // With a single point the index is 0 or -1. The point must lie near the object's start and
        // carry the mark; an unmarked point there is a real key frame.
        const int near = FindPointNear(curve, CurveTimeFromArrangement(object_, object_->ple_StartZeit));
        if (near == 0 && (curve->oc_Points[0].Flags & POINT_START_VALUE) != 0) return false;
    }
    return true;
}

bool SimpleFxItem::IsActive() {
    if (object_ == nullptr) return false;
    return SFXIsActive(object_, effectId_, 0) || ORFXIsActive(object_, effectId_, key_.key1.data(), key_.key2.data());
}

bool SimpleFxItem::IsModified() {
    if (Curve() != nullptr) return true;
    if (object_ == nullptr) return false;
    // Parameter 92 without a curve does not count as modified while 93 is on or away from its
    // default, whatever value 92 itself holds.
    if (effectId_ == kAutoExposure &&
        (SFXIsActive(object_, kAutoColour, 0) ||
         object_->ple_FXValues[kAutoColour] != SFXGetDefaultValue(kAutoColour, 0))) {
        return false;
    }
    return object_->ple_FXValues[effectId_] != SFXGetDefaultValue(effectId_, 0);
}

bool SimpleFxItem::IsAnimatable() { return SFXHasValueCurve(effectId_); }

int32_t SimpleFxItem::GetCurveColor() {
    if (key_.id == FX_GENERAL_VFX_PLUGIN_EFFECT) {
        PluginParamDescriptor d;
        return GetPluginParamDescriptor(AsGuid(key_.key1), AsGuid(key_.key2), &d) ? d.row.CurveColor : -1;
    }
    return SFXGetCurveColor(effectId_);
}

void SimpleFxItem::SetCurveColor(int32_t colour) {
    if (key_.id == FX_GENERAL_VFX_PLUGIN_EFFECT) {
        PluginParamDescriptor d;
        if (GetPluginParamDescriptor(AsGuid(key_.key1), AsGuid(key_.key2), &d)) {
            d.row.CurveColor = colour;
            SetPluginParamDescriptor(AsGuid(key_.key1), AsGuid(key_.key2), d);
        }
    } else {
        SFXSetCurveColor(effectId_, colour);
    }
    Redraw();
}

void SimpleFxItem::SetActive(bool on) {
    if (object_ == nullptr) return;
    // A parameter with a curve is switched through the curve's own switch, and its plain switch is
    // left alone.
    if (Curve() != nullptr) {
        if (on) {
            ORFXSetActive(object_, effectId_, true, key_.key1.data(), key_.key2.data());
        } else {
            SetParamCurvePassive(object_, key_);
        }
    } else if (on) {
        SFXSetActive(object_, effectId_);
    } else {
        SFXSetPassive(object_, effectId_);
    }
}

bool SimpleFxItem::ShowCurve(bool on) {
    if (object_ == nullptr) return false;
    ShowParamCurve(object_, key_, on);
    Redraw();
    return true;
}

bool SimpleFxItem::IsCurveShown() { return IsParamCurveShown(object_, key_); }

bool SimpleFxItem::SelectCurve(bool on) {
    if (object_ == nullptr) return false;
    ORFXSelectCurve(object_, on ? effectId_ : -1, key_.key1.data(), key_.key2.data());
    Redraw();
    return true;
}

void SimpleFxItem::Reset() {
    if (object_ == nullptr) return;
    DeleteParamCurve(object_, key_);
    SetParamCurvePassive(object_, key_);
    SFXSetValue(object_, effectId_, Default(), 0);
    SFXSetPassive(object_, effectId_);
}

void SimpleFxItem::RemoveKeyframes() {
    if (Curve() == nullptr) return;
    // The effect stays on with its stored value.
    SFXSetActive(object_, effectId_);
    DeleteParamCurve(object_, key_);
}

uint32_t SimpleFxItem::GetMaterialKinds() { return SFXGetMediaClass(effectId_); }

int SimpleFxItem::SaveCurve(const std::string& path) {
    const ObjectCurve* curve = Curve();
    if (curve == nullptr || path.empty()) return 0;
    return SaveCurveFile(curve, path) ? 1 : 0;
}

void SimpleFxItem::LoadCurve(const std::string& path, int mode) {
    if (object_ == nullptr || path.empty()) return;
    if (LoadCurveFileIntoObject(object_, path, mode != 0, effectId_, key_.key1.data(), key_.key2.data()) != 1) return;
    ORFXSelectCurve(object_, effectId_, key_.key1.data(), key_.key2.data());
    ClearParamCurveFlags(object_, key_, kCurveBoundToLength);
    if (IsCurveShown()) Redraw();
}

void SimpleFxItem::SetSmoothed(bool on) {
    if (Curve() == nullptr) return;
    if (on) {
        SmoothParamCurve(object_, key_);
    } else {
        RemoveCurveSmoothing(Curve());
    }
    if (IsCurveShown()) Redraw();
}

bool SimpleFxItem::IsSmoothed() { return (GetParamCurveFlags(object_, key_) & kCurveSmoothed) != 0; }

// Only notes the wish: the curve is smoothed again on later writes, and only if kCurveSmoothed is
// set as well.
void SimpleFxItem::SetAutoSmooth(bool on) {
    if (Curve() == nullptr) return;
    if (on) {
        SetParamCurveFlags(object_, key_, kCurveAutoSmooth);
    } else {
        ClearParamCurveFlags(object_, key_, kCurveAutoSmooth);
    }
}

bool SimpleFxItem::IsAutoSmooth() { return (GetParamCurveFlags(object_, key_) & kCurveAutoSmooth) != 0; }

// Switching on creates a curve if there is none, as SetParamCurveFlags does; switching off never
// does.
void SimpleFxItem::SetBoundToLength(bool on) {
    if (on) {
        SetParamCurveFlags(object_, key_, kCurveBoundToLength);
    } else {
        ClearParamCurveFlags(object_, key_, kCurveBoundToLength);
    }
}

bool SimpleFxItem::IsBoundToLength() { return (GetParamCurveFlags(object_, key_) & kCurveBoundToLength) != 0; }

double SimpleFxItem::GetValueAt(int32_t position) {
    if (object_ == nullptr) return 0.0;
    // A curve takes precedence over the plain value, and its time is not the arrangement position,
    // hence the conversion.
    if (const ObjectCurve* curve = Curve()) return CurveValueAt(curve, CurveTimeFromArrangement(object_, position), Default());
    return SFXGetValue(object_, effectId_);
}

double SimpleFxItem::GetDisplayY(int32_t position, float height) {
    const double range = Range();
    if (range <= 0.0) return height * 0.5;
    return GetValueAt(position) * (height / range) + height * 0.5;
}

double SimpleFxItem::GetDefaultDisplayY(float height) {
    if (height == 0.0f) return 0.0;
    return (Default() + 32768.0) / (65535.0 / height);
}

void SimpleFxItem::SetValueAt(const EffectValueRecord& record) {
    // A listener told of the change may call back with a value; such nested calls are dropped
    // here.
    if (g_settingValue || record.value == nullptr) return;
    BusyGuard busy(g_settingValue);
    ApplyValue(record.position, ToStoredValue(*record.value), true, record.force);
}

void SimpleFxItem::SetValuesAt(const std::vector<std::pair<int32_t, double>>& keys) {
    if (keys.empty() || g_settingValue) return;
    if (keys.size() == 1 || IsAudioParameter()) {
        for (const auto& [position, value] : keys) {
            EffectValueRecord r;
            r.position = position;
            r.value = &value;
            r.force = true;
            SetValueAt(r);
        }
        return;
    }
    // Taken only after the branch above, because SetValueAt tests the same flag and would drop
    // each key if it were already set.
    BusyGuard busy(g_settingValue);
    // The first key as one forced write (it moves a plain value onto the
    // curve and keeps the curve's display state), the others in one pass.
    ApplyValue(keys.front().first, ToStoredValue(keys.front().second), true, true);
    std::vector<std::pair<int32_t, int32_t>> rest;
    rest.reserve(keys.size() - 1);
    for (size_t i = 1; i < keys.size(); ++i) rest.emplace_back(keys[i].first, ToStoredValue(keys[i].second));
    // SetParamValuesAt merges by position, so the keys after the first must come in ascending
    // order.
    SetParamValuesAt(object_, key_, rest);
    const uint32_t flags = GetParamCurveFlags(object_, key_);
    // ApplyValue smoothed the curve with the first key only, so the handles are built anew once
    // the others are in.
    if ((flags & (kCurveAutoSmooth | kCurveSmoothed)) == (kCurveAutoSmooth | kCurveSmoothed)) SmoothParamCurve(object_, key_);
    if (IsRowVisible()) Redraw();
}

bool SimpleFxItem::SetFromDisplayY(int32_t position, float y, float height, bool force) {
    if (g_settingFromDisplay) return false;
    BusyGuard busy(g_settingFromDisplay);
    // Without a height there is no scale to turn y into a value. With limits -100 and 100 and
    // height 100, y 75 gives -100 + 75 * 200 / 100 = 50, and GetDisplayY puts 50 at 75 again.
    const bool hasValue = height != 0.0f;
    int32_t value = 0;
    // Rounded in doubles (halves away from zero): the full 32-bit ranges do not fit an int.
    if (hasValue) value = ToStoredValue(Lower() + std::round(static_cast<double>(y) * Range() / height));
    ApplyValue(position, value, hasValue, force);
    return IsRowVisible();
}

void SimpleFxItem::ApplyValue(int32_t position, int32_t value, bool hasValue, bool force) {
    if (object_ == nullptr) return;
    const bool audio = IsAudioParameter();
    if (HasKeyframes() || force) {
        // Read before the curve is touched, because writing may create it or switch it on; the
        // state is put back below.
        const bool shown = IsCurveShown();
        // The kept start value of an audio parameter would otherwise stay in the curve and count
        // as a key frame beside the new point.
        if (audio && force) RemoveStartValue();
        // The curve takes over, so the plain value returns to its default and its switch goes off.
        if (SFXIsActive(object_, effectId_, 0)) {
            SFXSetValue(object_, effectId_, Default(), 0);
            SFXSetPassive(object_, effectId_);
        }
        if (hasValue) SetParamValueAt(object_, key_, position, value);
        ShowCurve(shown);
        SelectCurve(shown);
        const uint32_t flags = GetParamCurveFlags(object_, key_);
        // Both flags are needed: a curve that is only marked for automatic smoothing stays as it
        // is until it has been smoothed once.
        if ((flags & (kCurveAutoSmooth | kCurveSmoothed)) == (kCurveAutoSmooth | kCurveSmoothed))
            SmoothParamCurve(object_, key_);
        if (IsRowVisible()) Redraw();
        return;
    }
    if (!audio) {
        // For a parameter without a curve, the default means off; any other value switches it on.
        if (value == Default()) {
            SFXSetPassive(object_, effectId_);
        } else if (!SFXIsActive(object_, effectId_, 0)) {
            SFXSetActive(object_, effectId_);
        }
        SFXSetValue(object_, effectId_, value, 0);
        return;
    }
    // Asked with a different second argument than Default() uses, so the two results need not
    // agree.
    const int32_t neutral = SFXGetDefaultValue(effectId_, static_cast<int32_t>(0x80000000u));
    if (value == neutral) {
        RemoveStartValue();
    } else if (hasValue) {
        SetStartValue(value);
    }
    if (IsRowVisible()) Redraw();
}

void SimpleFxItem::SetStartValue(int32_t value) {
    // SetParamValueAt sends its event before the point is marked, and a listener asking
    // HasKeyframes would then see a key frame. Broadcasts stay off until the mark is set, and one
    // event follows; a return in between would leave them off.
    EnableProgramBroadcasts(false);
    SetParamValueAt(object_, key_, object_->ple_StartZeit, value);
    ObjectCurve* curve = Curve();
    const int near = FindPointNear(curve, CurveTimeFromArrangement(object_, object_->ple_StartZeit));
    if (near >= 0) curve->oc_Points[static_cast<size_t>(near)].Flags |= POINT_START_VALUE;
    EnableProgramBroadcasts(true);
    BroadcastObjectParameterEvent(nullptr, object_, 34, effectId_);
}

void SimpleFxItem::RemoveStartValue() {
    ObjectCurve* curve = Curve();
    const int near = FindPointNear(curve, CurveTimeFromArrangement(object_, object_->ple_StartZeit));
    // Also covers a missing curve, for which FindPointNear returns -1.
    if (near < 0) return;
    curve->oc_Points.erase(curve->oc_Points.begin() + near);
    // A curve without points would still count as key frames and as modified, so it goes together
    // with its last point.
    if (curve->oc_Points.empty()) {
        DeleteParamCurve(object_, key_);
        SetParamCurvePassive(object_, key_);
    }
}

void SimpleFxItem::CopyFrom(PlayListEntry* source) {
    if (object_ == nullptr || source == nullptr) return;
    if (const ObjectCurve* curve = FindParamCurve(source, key_)) {
        ORFXInsertCurve(object_, ORFXDuplicateCurve(curve));
        ORFXSetActive(object_, effectId_, ORFXIsActive(source, effectId_, key_.key1.data(), key_.key2.data()),
                      key_.key1.data(), key_.key2.data());
    }
    // Copied along with a curve as well, since the plain value and its switch are held apart from
    // it.
    SFXSetValue(object_, effectId_, source->ple_FXValues[effectId_], 0);
    if (SFXIsActive(source, effectId_, 0)) {
        SFXSetActive(object_, effectId_);
    } else {
        SFXSetPassive(object_, effectId_);
    }
}

// PluginFxItem

namespace {
ParamKey PluginKey(const uint8_t* key1, const uint8_t* key2) {
    ParamKey key;
    key.id = FX_GENERAL_VFX_PLUGIN_EFFECT;
    if (key1 != nullptr) std::memcpy(key.key1.data(), key1, 16);
    if (key2 != nullptr) std::memcpy(key.key2.data(), key2, 16);
    return key;
}
}  // namespace

PluginFxItem::PluginFxItem(PlayListEntry* object, const uint8_t* key1, const uint8_t* key2)
    : SimpleFxItem(object, PluginKey(key1, key2)) {}

// Curves hold whole stored values, while the plug-in instance and callers of this class deal in
// display values; this method and FromDisplay convert between them.
double PluginFxItem::ToDisplay(int32_t stored) const {
    return SFXValueToDisplay(effectId_, stored, AsGuid(key_.key1), AsGuid(key_.key2));
}

int32_t PluginFxItem::FromDisplay(double display) const {
    return SFXDisplayToValue(effectId_, display, AsGuid(key_.key1), AsGuid(key_.key2));
}

bool PluginFxItem::Transfer(uint32_t mode, uint32_t type, uint32_t code, uint32_t bufferSize, void* value) {
    if (object_ == nullptr) return false;
    IUnknown* instance = EffectUiServices().FindColourCorrectionInstance(object_);
    if (instance == nullptr) return false;
    IQZParameterAccess* access = nullptr;
    const HRESULT queried = instance->QueryInterface(IID_IQZParameterAccess, reinterpret_cast<void**>(&access));
    // The interface got by the query holds its own reference, so the instance can go at once, also
    // when the query failed.
    instance->Release();
    if (FAILED(queried) || access == nullptr) return false;
    const CurveKey zero{};
    // The descriptor points at the caller's variable, so bufferSize must not exceed its size.
    QZValueDescriptor descriptor{static_cast<uint32_t>(sizeof(QZValueDescriptor)), bufferSize, type, code, 0, value};
    access->BeginAccess(kParameterValueAccess, 0, zero.data(), 0, 0);
    const HRESULT hr = access->TransferValue(kParameterValueAccess, zero.data(), key_.key2.data(), mode, 0, &descriptor);
    // Runs for a failed transfer too, so the access begun above is closed in either case; the
    // result is tested only afterwards.
    access->EndAccess(kParameterValueAccess, 0);
    access->Release();
    return SUCCEEDED(hr);
}

bool PluginFxItem::IsSameItem(IEffectItem* item) {
    auto* other = dynamic_cast<PluginFxItem*>(item);
    return other != nullptr && other->object_ == object_ && other->key_ == key_;
}

bool PluginFxItem::HasKeyframes() { return Curve() != nullptr; }

bool PluginFxItem::IsActive() {
    if (object_ == nullptr) return false;
    if (HasKeyframes()) return ORFXIsActive(object_, effectId_, key_.key1.data(), key_.key2.data());
    // The reader provides 8 bytes for the 32-bit switch.
    int64_t onOff = 1;
    // A switch that cannot be read counts as on.
    if (!Transfer(kParameterRead, kParameterTypeInt32, kParameterCodeOnOff, 8, &onOff)) return true;
    return static_cast<int32_t>(onOff) == 1;
}

bool PluginFxItem::IsModified() {
    if (object_ == nullptr) return false;
    if (HasKeyframes()) return true;
    double value = 0.0;
    if (!Transfer(kParameterRead, kParameterTypeDouble, 0, 8, &value)) return false;
    // Compared as stored values, so a small difference that is lost in the conversion does not
    // count as a change.
    return FromDisplay(value) != Default();
}

void PluginFxItem::SetActive(bool on) {
    if (object_ == nullptr) return;
    // With a curve both switches change: the curve's here and the plug-in's below.
    if (HasKeyframes()) {
        if (on) {
            ORFXSetActive(object_, effectId_, true, key_.key1.data(), key_.key2.data());
        } else {
            SetParamCurvePassive(object_, key_);
        }
    }
    int32_t onOff = on ? 1 : 0;
    Transfer(kParameterWrite, kParameterTypeInt32, kParameterCodeOnOff, 4, &onOff);
}

void PluginFxItem::Reset() {
    if (object_ == nullptr) return;
    DeleteParamCurve(object_, key_);
    SetParamCurvePassive(object_, key_);
    // The plug-in takes display values, so the stored default is converted first.
    double value = ToDisplay(Default());
    Transfer(kParameterWrite, kParameterTypeDouble, 0, 8, &value);
}

double PluginFxItem::GetValueAt(int32_t position) {
    if (object_ == nullptr) return 0.0;
    if (const ObjectCurve* curve = Curve()) return ToDisplay(CurveValueAt(curve, CurveTimeFromArrangement(object_, position), Default()));
    double value = 0.0;
    if (!Transfer(kParameterRead, kParameterTypeDouble, 0, 8, &value)) return 0.0;
    return value;
}

void PluginFxItem::SetValueAt(const EffectValueRecord& record) {
    if (g_settingValue || record.value == nullptr || object_ == nullptr) return;
    BusyGuard busy(g_settingValue);
    if (HasKeyframes() || record.force) {
        if (SFXIsActive(object_, effectId_, 0)) {
            SFXSetValue(object_, effectId_, Default(), 0);
            SFXSetPassive(object_, effectId_);
        }
        // Replaced before FromDisplay, because a whole stored value can no longer show that it
        // came from a not-a-number.
        const double display = std::isnan(*record.value) ? ToDisplay(Default()) : *record.value;
        // The value is converted to stored units first and then held to the limits, which are
        // stored units as well.
        SetParamValueAt(object_, key_, record.position, ToStoredValue(FromDisplay(display)));
        if (GetParamCurveFlags(object_, key_) >= kCurveAutoSmooth) SmoothParamCurve(object_, key_);
        if (IsRowVisible()) Redraw();
        return;
    }
    double value = *record.value;
    Transfer(kParameterWrite, kParameterTypeDouble, 0, 8, &value);
}
