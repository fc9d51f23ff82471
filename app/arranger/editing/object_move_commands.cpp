/*
 * Turns a step in frames and tracks into one run of the move engine. EditSelectedObjects converts
 * the frames to samples, selects the kind of edit through the shared move state, and follows up
 * only when the engine reports a change that is left after its limits.
 */
#include "app/arranger/editing/object_move_commands.h"

#include <cmath>

#include "app/arranger/arranger_thread.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/editing/object_moves.h"
#include "model/editing/object_moves_engine.h"
#include "model/markers/cursor_entries.h"
#include "model/undo/undo_history.h"

namespace {

// A plain move has no option word and gives -1, which the caller takes as nothing to set.
int WordOf(ObjectEdit edit) {
    switch (edit) {
    case ObjectEdit::TrimStart: return kMoveStateTrimStart;
    case ObjectEdit::TrimEnd: return kMoveStateTrimEnd;
    case ObjectEdit::RollStart: return kMoveStateRollStart;
    case ObjectEdit::RollEnd: return kMoveStateRollEnd;
    case ObjectEdit::Move: break;
    }
    return -1;
}

// Step kind 2 of the keyboard steps: one video frame of the project.
constexpr int kFrameStep = 2;

}  // namespace

bool EditSelectedObjects(ProjektInfo* pi, ObjectEdit edit, int32_t frames, int32_t tracks, uint32_t options) {
    AssertOnArrangerThread();
    if (pi == nullptr) return false;
    const double frame = GetStepLength(pi, kFrameStep);
    const double samples = std::round(frame * frames);
    // Limited before the cast, since converting a double outside the integer range is undefined.
    // Example: 1920 samples per frame and -3 frames give -5760.
    int32_t delta = samples > 2147483647.0 ? 2147483647 : samples < -2147483647.0 ? -2147483647
                                                                                    : static_cast<int32_t>(samples);
    int32_t trackDelta = edit == ObjectEdit::Move ? tracks : 0;
    // The option words outlive the call. They are cleared before, so that no earlier edit mixes
    // in, and after, so that a trim does not carry over into the next move.
    ResetMoveState();
    if (const int word = WordOf(edit); word >= 0) SetMoveOptionWord(word, 1);
    const bool ran = MoveObjects(pi, pi, &delta, &trackDelta, nullptr, nullptr, 0);
    ResetMoveState();
    // The engine receives both deltas by pointer and may reduce them; two zeros mean that nothing
    // moved.
    if (!ran || (delta == 0 && trackDelta == 0)) return false;
    MarkProjektChanged(pi);
    if ((options & kObjectEditNoRedraw) == 0) ArrangerServices().RedrawArrangement(pi, 0);
    if ((options & kObjectEditNoSnapshot) == 0) CreateUndoSnapshot(pi);
    return true;
}
