#pragma once
// A cursor on one key-frame curve of one object: it stands at a relative
// position (0.0 the object's start, 1.0 its end, always on a whole sample)
// and reads and writes the curve's values normalised to -1..1 (level 32768
// is 1.0). The key-frame dialog, curve edits, templates and undo sets reach
// the curves of objects only through it.

#include <cstdint>
#include <vector>

#include "engine/video/keyframes/rubber_pairs.h"
#include "model/arrangement/object_curves.h"

struct PlayListEntry;

namespace vidcraft::video::keyframes {

class IKfaRubberPointer {
public:
    virtual void SetPosition(double r) = 0;
    virtual double GetPosition() const = 0;
    virtual bool IsOnKey() = 0;
    virtual int CountKeys(double from, double to) = 0;
    virtual double GetPrevKeyPosition() = 0;
    virtual double GetNextKeyPosition() = 0;
    virtual double GetValue() = 0;
    virtual void SetValue(double v) = 0;
    virtual void SetValueToEnd(double v) = 0;
    virtual double GetValueStep() const = 0;
    virtual int DeleteKey() = 0;
    virtual void DeleteKeys(double from, double to) = 0;
    virtual double GetPositionStep() const = 0;
    virtual double GetDuration() const = 0;
    virtual void DeleteAllKeys() = 0;
    virtual void GetKeys(RubberPairs& out, bool inRange = false, double from = 0.0, double to = 1.0) = 0;
    virtual void SetKeys(const RubberPairs& in, bool inRange = false, double from = 0.0, double to = 1.0) = 0;
    virtual IKfaRubberPointer* Clone() const = 0;
    // Deletes the pointer; nothing for a null one.
    static void Release(IKfaRubberPointer* pointer) { delete pointer; }
    virtual ~IKfaRubberPointer() = default;
};

// Points taken aside from a curve (CutKeysFrom), in curve order.
using CurvePointList = std::vector<CurvePoint>;

class CRubberPointerOnPLE : public IKfaRubberPointer {
public:
    // The length positions are converted with when there is no object or it
    // has no length.
    static constexpr double kNoObjectLength = 1073741824.0;

    CRubberPointerOnPLE() = default;

    // Binds the pointer (the position stays) and rebuilds the cached relative
    // positions of the curve's points from the object's current range.
    void Attach(PlayListEntry* object, int32_t effectId);
    PlayListEntry* Object() const { return object_; }
    int32_t EffectId() const { return effectId_; }

    void SetPosition(double r) override;
    double GetPosition() const override { return position_; }
    bool IsOnKey() override;
    int CountKeys(double from, double to) override;
    double GetPrevKeyPosition() override;
    double GetNextKeyPosition() override;
    double GetValue() override;
    void SetValue(double v) override;
    void SetValueToEnd(double v) override;
    double GetValueStep() const override { return 1.0 / 32768.0; }
    int DeleteKey() override;
    void DeleteKeys(double from, double to) override;
    double GetPositionStep() const override { return 1.0 / Length(); }
    double GetDuration() const override;
    void DeleteAllKeys() override;
    void GetKeys(RubberPairs& out, bool inRange = false, double from = 0.0, double to = 1.0) override;
    void SetKeys(const RubberPairs& in, bool inRange = false, double from = 0.0, double to = 1.0) override;
    IKfaRubberPointer* Clone() const override { return new CRubberPointerOnPLE(*this); }

    int64_t ToSampleOffset(double r) const;
    double FromSampleOffset(int64_t n) const { return static_cast<double>(n) / Length(); }
    // The point's relative position, from its cache when that lies in 0..1,
    // else computed from its sample position and stored in the cache. 0.0
    // for a null point or without object.
    double RelativePositionOf(CurvePoint* point) const;
    // The keys around relative position r: the nearest before (the last of a
    // step), the one at r (the last of several), the nearest after (the first
    // of a step), and the curve. Each output
    // may be null; they stay null without object, curve or points.
    void FindKeys(double r, CurvePoint** previous, CurvePoint** at, CurvePoint** next, ObjectCurve** curve) const;
    // Moves the key at r (or else the first after r) and every point behind
    // it out of the curve into `list` (emptied first).
    void CutKeysFrom(double r, CurvePointList& list);
    // Removes every key after r, then appends the points of `list` that lie
    // after the curve's last point; `list` ends empty.
    void PasteKeysAfter(double r, CurvePointList& list);

private:
    double Length() const;
    ObjectCurve* Curve() const;
    // Adds a key at a sample position of the object's range.
    void InsertKey(int32_t samplePosition, int32_t level);
    int32_t SampleAt(double r) const;
    void MarkChanged() const;

    double position_ = 0.0;
    PlayListEntry* object_ = nullptr;
    int32_t effectId_ = -1;
};

// A value as a curve level: nearest integer of v × 32768 (halves away from
// zero) within -32768..32767; a level as a value within -1..1.
int32_t RubberLevelOf(double value);
double RubberValueOf(int32_t level);

}  // namespace vidcraft::video::keyframes
