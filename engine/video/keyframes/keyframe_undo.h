#pragma once
// The key-frame dialog's own undo, apart from the project's undo history.
// An undo object holds the keys of one curve, as a plain snapshot or as the
// difference between two states (so that a change can later be taken back
// out of a curve that changed further in between). An undo set holds one
// undo object per switched-on effect curve of one object, together with the
// dialog's own state at that moment, written and read through
// IKfaDialogState.
//
// A set names its object by the object's unique id, never by its address:
// a set whose object is gone restores nothing.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/video/keyframes/rubber_pairs.h"
#include "engine/video/keyframes/rubber_pointer.h"
#include "model/records/effect_count.h"

class CArchive;
struct PlayListEntry;

namespace vidcraft::video::keyframes {

// Execute modes.
// Effect ids that have curves: 0..118.
inline constexpr int32_t kKfaEffectCount = kEffectIdCount;

inline constexpr int kUndoCapture = 1;
inline constexpr int kUndoRestore = 2;
inline constexpr int kUndoMakeDifference = 3;
inline constexpr int kUndoUndoDifference = 4;

class CKfaRubberPointerUndoObj {
public:
    bool IsEmpty() const { return empty_; }
    void Clear() {
        points_.clear();
        empty_ = true;
    }
    const RubberPairs& Points() const { return points_; }

    // 1 capture, 2 restore, 3 make difference (a capture while empty),
    // 4 undo difference; other modes do nothing. The range arguments go to
    // the pointer's GetKeys and SetKeys.
    void Execute(int mode, IKfaRubberPointer& pointer, bool inRange = false, double from = 0.0, double to = 1.0);
    void Assign(const CKfaRubberPointerUndoObj& other);
    // Same flag, same number of pairs, byte-identical pairs.
    bool Equals(const CKfaRubberPointerUndoObj& other) const;
    // The pairs (count, then position and value as doubles each), then the flag.
    void Serialize(CArchive& archive);

private:
    bool empty_ = true;
    RubberPairs points_;
};

// The dialog's own state in an undo set.
class IKfaDialogState {
public:
    virtual ~IKfaDialogState() = default;
    virtual void WriteUndoState(CArchive& archive) = 0;
    virtual void ReadUndoState(CArchive& archive) = 0;
};

class CKfaRubberPointerUndoSet {
public:
    // Modes 1 and 3 capture every switched-on curve of `object` (the set
    // takes the object) and the dialog's state; modes 2 and 4 restore onto
    // `object`, or the set's own object when none is given (nothing when
    // that object no longer lives): captured curves are switched on and
    // restored, all others switched off with their keys kept; then the
    // dialog reads its state. Other modes do nothing.
    void Execute(int mode, PlayListEntry* object, IKfaDialogState* dialog);
    void Assign(const CKfaRubberPointerUndoSet& other);
    bool Equals(const CKfaRubberPointerUndoSet& other) const;

    // The unique id of the set's object; 0 without one.
    uint64_t ObjectId() const { return objectId_; }
    // The set's object when it still lives on a track of a loaded arrangement.
    PlayListEntry* LiveObject() const;
    size_t EntryCount() const { return entries_.size(); }
    // The undo object of an effect id, or null.
    const CKfaRubberPointerUndoObj* Entry(int32_t effectId) const;
    const std::vector<uint8_t>& StateBytes() const { return state_; }

private:
    std::map<int32_t, CKfaRubberPointerUndoObj> entries_;
    uint64_t objectId_ = 0;
    bool hasObject_ = false;
    std::vector<uint8_t> state_;
};

}  // namespace vidcraft::video::keyframes
