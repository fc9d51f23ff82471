/*
 * Captures, compares, stores and restores key curves so that the key-frame dialog can step back. A
 * set walks the effect ids, attaches a rubber pointer to each curve that is switched on and leaves
 * the keys to one undo object per id, while the dialog's state travels alongside as a byte block.
 * A set has to be filled before it can restore anything useful, because an id without an entry
 * counts as switched off. Differences depend on both key arrays being aligned to the same
 * positions before their values are subtracted.
 */
#include "engine/video/keyframes/keyframe_undo.h"

#include <cstring>

#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/records/effect_count.h"
#include "platform/afx/archive.h"

namespace vidcraft::video::keyframes {

namespace {

constexpr int kArchiveBuffer = 4096;
constexpr UINT kStateGrowth = 1024;
// A curve never holds more keys than this; a larger count is damage.
constexpr size_t kMaxStoredPairs = size_t{1} << 24;

}  // namespace

void CKfaRubberPointerUndoObj::Execute(int mode, IKfaRubberPointer& pointer, bool inRange, double from, double to) {
    switch (mode) {
    case kUndoCapture:
        pointer.GetKeys(points_, inRange, from, to);
        empty_ = false;
        break;
    case kUndoRestore:
        pointer.SetKeys(points_, inRange, from, to);
        break;
    case kUndoMakeDifference: {
        if (points_.empty()) {
            Execute(kUndoCapture, pointer, inRange, from, to);
            break;
        }
        RubberPairs current;
        pointer.GetKeys(current, inRange, from, to);
        // After aligning, both arrays have the same length and positions, so one index serves
        // both. The stored value is new minus old: a key that went from 0.2 to 0.5 leaves 0.3.
        AlignRubberPairs(points_, current);
        for (size_t i = 0; i < points_.size(); ++i) points_[i].value = current[i].value - points_[i].value;
        ThinOutRubberPairs(points_);
        empty_ = false;
        break;
    }
    case kUndoUndoDifference: {
        // The stored difference stays as it is: the set may be used again.
        RubberPairs difference = points_;
        RubberPairs current;
        pointer.GetKeys(current, inRange, from, to);
        // Aligning adds keys to the copy and to the current curve where only one had them. With a
        // stored 0.3, a key that has since moved on to 0.6 ends at 0.3, so later changes survive.
        AlignRubberPairs(difference, current);
        for (size_t i = 0; i < current.size(); ++i) current[i].value -= difference[i].value;
        ThinOutRubberPairs(current);
        pointer.SetKeys(current, inRange, from, to);
        break;
    }
    default:
        break;
    }
}

void CKfaRubberPointerUndoObj::Assign(const CKfaRubberPointerUndoObj& other) {
    points_ = other.points_;
    empty_ = other.empty_;
}

bool CKfaRubberPointerUndoObj::Equals(const CKfaRubberPointerUndoObj& other) const {
    // The bytes are compared, not the numbers, so 0.0 and -0.0 count as different. The empty check
    // keeps memcmp away from the possibly null data pointer of an empty vector.
    return empty_ == other.empty_ && points_.size() == other.points_.size() &&
           (points_.empty() ||
            std::memcmp(points_.data(), other.points_.data(), points_.size() * sizeof(TRubberPair)) == 0);
}

void CKfaRubberPointerUndoObj::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive.WriteCount(points_.size());
        for (const TRubberPair& p : points_) archive << p.position << p.value;
        archive << static_cast<uint8_t>(empty_ ? 1 : 0);
        return;
    }
    const size_t count = archive.ReadCount(kMaxStoredPairs);
    // The pairs go into a local array and the members are assigned last, so a read that throws
    // half-way leaves this object unchanged.
    RubberPairs read;
    read.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        TRubberPair p;
        archive >> p.position >> p.value;
        read.push_back(p);
    }
    uint8_t flag = 0;
    archive >> flag;
    points_ = std::move(read);
    empty_ = flag != 0;
}

void CKfaRubberPointerUndoSet::Execute(int mode, PlayListEntry* object, IKfaDialogState* dialog) {
    if (mode == kUndoCapture || mode == kUndoMakeDifference) {
        hasObject_ = object != nullptr;
        objectId_ = object != nullptr ? object->ple_ID : 0;
        entries_.clear();
        if (object != nullptr) {
            for (int32_t id = 0; id < kEffectIdCount; ++id) {
                if (!ORFXIsActive(object, id)) continue;
                CRubberPointerOnPLE pointer;
                pointer.Attach(object, id);
                // The entries were just cleared, so each one starts without points and mode 3 ends
                // up as a capture here too.
                entries_[id].Execute(mode, pointer);
            }
        }
        state_.clear();
        if (dialog != nullptr) {
            CMemFile file(kStateGrowth);
            {
                CArchive archive(&file, CArchive::store, kArchiveBuffer);
                dialog->WriteUndoState(archive);
                // Closing flushes the archive's buffer into the file; the bytes must not be taken
                // before that.
                archive.Close();
            }
            state_.assign(file.Data().begin(), file.Data().begin() + static_cast<ptrdiff_t>(file.GetLength()));
        }
        return;
    }
    if (mode != kUndoRestore && mode != kUndoUndoDifference) return;
    PlayListEntry* target = object != nullptr ? object : LiveObject();
    if (target == nullptr) return;  // the set's object is gone
    // The loop runs over all ids, not just the stored entries, so an effect switched on after the
    // capture is found and switched off.
    for (int32_t id = 0; id < kEffectIdCount; ++id) {
        const auto entry = entries_.find(id);
        if (entry == entries_.end()) {
            ORFXSetActive(target, id, false);  // the keys stay
            continue;
        }
        ORFXSetActive(target, id, true);
        CRubberPointerOnPLE pointer;
        pointer.Attach(target, id);
        entry->second.Execute(mode, pointer);
    }
    if (dialog != nullptr) {
        CMemFile file(state_.data(), static_cast<UINT>(state_.size()));
        CArchive archive(&file, CArchive::load, kArchiveBuffer);
        try {
            dialog->ReadUndoState(archive);
        } catch (const CArchiveException&) {
            // A state block the dialog cannot read back leaves the dialog as it is.
        }
    }
}

void CKfaRubberPointerUndoSet::Assign(const CKfaRubberPointerUndoSet& other) {
    // Without this check, clearing the entries below would also empty the source.
    if (&other == this) return;
    objectId_ = other.objectId_;
    hasObject_ = other.hasObject_;
    entries_.clear();
    for (const auto& [id, entry] : other.entries_) entries_[id].Assign(entry);
    state_ = other.state_;
}

bool CKfaRubberPointerUndoSet::Equals(const CKfaRubberPointerUndoSet& other) const {
    if (hasObject_ != other.hasObject_ || objectId_ != other.objectId_) return false;
    if (entries_.size() != other.entries_.size() || state_ != other.state_) return false;
    // Ids are unique in a map, so with equal sizes it is enough to find each id of this set in the
    // other.
    for (const auto& [id, entry] : entries_) {
        const auto match = other.entries_.find(id);
        if (match == other.entries_.end() || !entry.Equals(match->second)) return false;
    }
    return true;
}

PlayListEntry* CKfaRubberPointerUndoSet::LiveObject() const {
    return hasObject_ ? FindLiveObjectById(objectId_) : nullptr;
}

// The pointer leads into the map and dangles once a new capture or Assign clears the entries.
const CKfaRubberPointerUndoObj* CKfaRubberPointerUndoSet::Entry(int32_t effectId) const {
    const auto entry = entries_.find(effectId);
    return entry != entries_.end() ? &entry->second : nullptr;
}

}  // namespace vidcraft::video::keyframes
