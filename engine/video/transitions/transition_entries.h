#pragma once
// Transition entries: which objects share a transition with an object the
// arranger edits (so that they follow a drag or a trim and overlaps and
// fades stay intact), and the placement of a transition object between
// objects on different tracks, making room with empty tracks.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct PlayListEntry;
struct ProjektInfo;

// Edit state bits (PlayListEntry::ple_TransitionEditState).
inline constexpr uint8_t kEditStateOtherRows = 0x01;
inline constexpr uint8_t kEditStateTogether = 0x02;
inline constexpr uint8_t kEditStateNotAligned = 0x04;
inline constexpr uint8_t kEditStateMove = 0x10;
inline constexpr uint8_t kEditStateEnd = 0x20;
inline constexpr uint8_t kEditStateStart = 0x40;
inline constexpr uint8_t kEditStateSlide = 0x80;
inline constexpr uint8_t kEditStateModes = kEditStateMove | kEditStateEnd | kEditStateStart | kEditStateSlide;

struct TransitionInfoStruct {
    PlayListEntry* a = nullptr;
    PlayListEntry* aPartner = nullptr;
    PlayListEntry* middle = nullptr;
    PlayListEntry* b = nullptr;
    PlayListEntry* bPartner = nullptr;
    int32_t kind = 9;
    int32_t relation = 0;  // 2 one row, 3 A above or B below the track, 4 otherwise
};

// BuildTransitionEntry options.
inline constexpr uint32_t kEntryWithOwnTransitionObject = 0x1;  // bit 0
inline constexpr uint32_t kEntryOnlyOtherRows = 0x2;            // bit 1

// The entry of the object; the relation, or 1 when there is none.
int32_t BuildTransitionEntry(ProjektInfo* pi, PlayListEntry* x, int32_t track, TransitionInfoStruct* out,
                             uint32_t options);

class CTransitions {
public:
    CTransitions() = default;
    virtual ~CTransitions();
    CTransitions(const CTransitions&) = delete;
    CTransitions& operator=(const CTransitions&) = delete;

    void Build(ProjektInfo* pi, uint32_t options);
    int32_t AddForObject(ProjektInfo* pi, PlayListEntry* x, int32_t track, uint32_t options);
    const TransitionInfoStruct* GetFirst() const;
    size_t Count() const;
    const TransitionInfoStruct* At(size_t i) const;
    // Resets the edit state of every entry's objects, then drops the entries.
    void Clear();
    // Clears the follow modes (0x10 to 0x80) of every entry's objects.
    void ClearEditModes();
    // Limits the delta so that ApplyDelta can be carried out in full.
    void ClampDelta(int32_t* delta);
    // Moves the objects that follow the edited ones by the delta.
    void ApplyDelta(int32_t delta);

private:
    mutable std::mutex lock_;
    std::vector<std::unique_ptr<TransitionInfoStruct>> entries_;
};

void SetFollowMove(PlayListEntry* ple);
void SetFollowEnd(PlayListEntry* ple);
void SetFollowStart(PlayListEntry* ple);
void SetFollowSlide(PlayListEntry* ple);
void ClearAllEditStates(ProjektInfo* pi);

// The first object of the track blocking [from, to), other than A, B, their
// groups and C.
PlayListEntry* FindBlockingObject(ProjektInfo* pi, int32_t from, int32_t to, int32_t track, PlayListEntry* a,
                                  PlayListEntry* b, PlayListEntry* c);
bool MakeSpaceForTransition(ProjektInfo* pi, PlayListEntry* a, int32_t rowA, int32_t newRowA, PlayListEntry* b,
                            int32_t rowB, int32_t newRowB, int32_t shiftB, int32_t rowT, int32_t from, int32_t to);
// Finds a start, a free track and a length for a transition object between
// A and B (kind 6 is refused) and moves B there; true on success.
bool PlaceTransitionObject(PlayListEntry* a, PlayListEntry* b, int32_t* start, int32_t* track, int32_t* length,
                           int32_t kind);
