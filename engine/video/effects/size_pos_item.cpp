// The effect item of the size/position group of an object.

#include <filesystem>

#include "core/events/program_events.h"
#include "core/text/text_helpers.h"
#include "engine/video/effects/effect_items.h"
#include "engine/video/effects/size_pos_curves.h"
#include "engine/video/geometry/object_quads.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/projects/object_curve_chunks.h"

using namespace vidcraft::video::effects;

namespace {

// Shows the size/position group as a single effect item. Key frame and flag work is passed to the
// group functions, the on/off state is that of the geometry effect class, and curves are stored
// one per file. Reset and RemoveKeyframes share busy_, so a nested call to either returns at once.
// SaveCurve and LoadCurve rely on the same id order and file naming.
constexpr long kSizePosNameString = 8600;
// The ids whose switch or value makes the group count as changed, in the order asked.
constexpr int32_t kModifiedIds[] = {9, 10, 6, 7, 101, 103, 104, 102, 105, 11, 106};

// Keeps the flag true for the life of the scope, whichever way it is left. It ends on false
// instead of the earlier value, so callers test the flag before creating one.
class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace

SizePosFxItem::SizePosFxItem(PlayListEntry* object)
    : IEffectItem(object, SizePosCurveIds()[0]), name_(LoadStringTemp(kSizePosNameString)) {
    row_ = std::make_shared<CTimeLineKeyframesSizePos>();
}

bool SizePosFxItem::IsSameItem(IEffectItem* item) {
    auto* other = dynamic_cast<SizePosFxItem*>(item);
    return other != nullptr && other->object_ == object_;
}

bool SizePosFxItem::HasKeyframes() { return object_ != nullptr && CountSizePosKeys(object_) > 0; }

bool SizePosFxItem::IsActive() {
    if (object_ == nullptr) return false;
    return !AreAllEffectsDisabled(object_, EffectClassGeometry(), 1);
}

bool SizePosFxItem::IsModified() {
    if (object_ == nullptr) return false;
    if (HasKeyframes()) return true;
    // Key frames were ruled out above, so only switches and fixed values are left to check. Group
    // id 8 is not in this list; it counts through its key frames alone.
    for (int32_t id : kModifiedIds) {
        if (SFXIsActive(object_, id, 0) || object_->ple_FXValues[id] != SFXGetDefaultValue(id, 0)) return true;
    }
    return false;
}

void SizePosFxItem::SetActive(bool on) {
    // Switching off disables the geometry effects instead of resetting them.
    if (object_ != nullptr) SetEffectsDisabled(object_, EffectClassGeometry(), !on);
}

void SizePosFxItem::Reset() {
    if (object_ == nullptr || busy_) return;
    {
        BusyFlag busy(busy_);
        DeleteSizePosCurves(object_);
        ResetSizePosEffects(object_);
        for (int32_t id : {105, 106, 11}) SimpleFxItem(object_, id).Reset();
    }
    // Sent after the inner scope has closed: busy_ is false again, so a listener calling back into
    // Reset or RemoveKeyframes is not turned away.
    BroadcastObjectParameterEvent(nullptr, object_, 34, 0);
}

void SizePosFxItem::RemoveKeyframes() {
    if (object_ == nullptr || busy_) return;
    BusyFlag busy(busy_);
    DeleteSizePosCurves(object_);
}

std::string SizePosFxItem::GroupFile(const std::string& path, int i) {
    const std::filesystem::path p(path);
    // The index goes between stem and extension: "zoom.dat" with index 11 becomes "zoom11.dat".
    const std::string name = p.stem().string() + std::to_string(i) + p.extension().string();
    return (p.parent_path() / name).string();
}

int SizePosFxItem::SaveCurve(const std::string& path) {
    if (object_ == nullptr || path.empty()) return 0;
    for (int i = 0; i < kSizePosCurveCount; ++i) {
        // The number in the file name is the place in the group, not the curve id; a missing curve
        // leaves a gap in the numbering.
        if (const ObjectCurve* curve = ORFXFindCurve(object_, SizePosCurveIds()[i])) SaveCurveFile(curve, GroupFile(path, i));
    }
    // The group size, not the number of files written.
    return kSizePosCurveCount;
}

void SizePosFxItem::LoadCurve(const std::string& path, int mode) {
    if (object_ == nullptr || path.empty()) return;
    for (int i = 0; i < kSizePosCurveCount; ++i) {
        const std::string file = GroupFile(path, i);
        std::error_code error;
        // Gaps left by missing curves are skipped, and the error_code overload keeps a failing
        // query from throwing.
        if (!std::filesystem::is_regular_file(file, error)) continue;
        // The curve keeps the id and keys stored with it.
        LoadCurveFileIntoObject(object_, file, mode != 0, -1, nullptr, nullptr);
        // Clears the flag under the id at this index, which is the stored id as long as the files
        // come from SaveCurve.
        ClearParamCurveFlags(object_, BuiltInParam(SizePosCurveIds()[i]), kCurveBoundToLength);
    }
}

void SizePosFxItem::SetSmoothed(bool on) {
    if (object_ == nullptr) return;
    SetSizePosSmoothed(object_, on);
    Redraw();
}

bool SizePosFxItem::IsSmoothed() { return IsSizePosSmoothed(object_); }

// Marks existing curves only; without any curve nothing is kept and IsAutoSmooth reads false.
void SizePosFxItem::SetAutoSmooth(bool on) { SetSizePosCurveFlag(object_, kCurveAutoSmooth, on); }

bool SizePosFxItem::IsAutoSmooth() { return SizePosCurvesHaveFlag(object_, kCurveAutoSmooth); }

void SizePosFxItem::SetBoundToLength(bool on) { SetSizePosCurveFlag(object_, kCurveBoundToLength, on); }

bool SizePosFxItem::IsBoundToLength() { return SizePosCurvesHaveFlag(object_, kCurveBoundToLength); }
