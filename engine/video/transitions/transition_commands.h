#pragma once
// The user's transition commands: choosing a transition from the menu for a
// cut, one transition at every cut, random transitions, transition and
// object lengths (single, for all, by a factor), and the cut the transitions
// menu was opened for. Each command reads the current transition, applies
// through CTransitionInfo and ends with a redraw and one undo step.
//
// User-interface thread; a command runs to its end before the next.

#include <cstdint>

#include "engine/video/transitions/transition_info.h"
#include "model/import/object_length.h"

struct PlayListEntry;
struct ProjektInfo;

// ple_ViewFlags bits the commands read: the transitions menu was opened for
// the cut behind the object; the style wizard selected the object.
inline constexpr uint32_t kViewTransitionPending = 0x400;
inline constexpr uint32_t kViewStyleWizardSelection = 0x100 | 0x8;

// What the commands ask of the windows above the engine. The defaults: no
// style wizard, the program's preview setting, no trim editor entry, the
// series inserted through InsertTransitionSeries (its dialog asks how far),
// the seed from the clock.
class ITransitionCommandServices {
public:
    virtual ~ITransitionCommandServices() = default;
    virtual bool IsStyleWizardVisible() { return false; }
    // The "PreviewTransitions" setting of "Video Settings" (the program's settings).
    virtual bool PreviewTransitions();
    // The trim editor's transition entry: its relation and objects; false when
    // the trim editor holds none.
    virtual bool GetTrimEditorTransition(int32_t* /*relation*/, PlayListEntry** /*a*/, PlayListEntry** /*b*/,
                                         PlayListEntry** /*t*/) {
        return false;
    }
    // Inserts a 3D transition series from the object on; false when nothing
    // was inserted.
    virtual bool InsertTransitionSeries(ProjektInfo* pi, PlayListEntry* start, const CTransitionInfo& series);
    // The internal clip project is never shown, so nothing is marked in it.
    virtual bool IsShownProjekt(ProjektInfo* pi) { return pi != nullptr; }
    virtual void FitViewsToProjectLength(ProjektInfo* /*pi*/) {}
    virtual void RedrawArrangement(ProjektInfo* /*pi*/) {}
    virtual void ShowWaitCursor(bool /*on*/) {}
    // Seed of the random transitions.
    virtual uint32_t RandomSeed();
};
ITransitionCommandServices& TransitionCommandServices();
void SetTransitionCommandServices(ITransitionCommandServices* services);

// A loop may change the object: with the style wizard visible only the objects it selected.
bool TransitionLoopMayChange(const PlayListEntry* ple);

// Applies the description at the object (at its start with atStart) when it
// is another transition than the current one, taking over the current
// length (not from an empty or alpha video transition). True when applied.
bool SetTransitionIfChanged(ProjektInfo* pi, PlayListEntry* ple, const CTransitionInfo& description, bool atStart,
                            bool redraw);
// The menu's choice for the cut behind the object (or the trim editor's
// entry); records an undo step when something was applied. Always true.
bool CreateTransitionForSelection(ProjektInfo* pi, PlayListEntry* ple, int32_t menuIndex, bool redraw);
// The object's transition at every cut of the first track (options bit 0:
// from the object on, without the start transition). True when anything changed.
bool ApplyTransitionToAll(ProjektInfo* pi, PlayListEntry* ple, uint32_t options);
// Random transitions at every cut of the first track; the last object fades
// out, the first fades in. True when anything changed.
bool ApplyRandomTransitions(ProjektInfo* pi, PlayListEntry* ple);
// A menu index: with 15 percent and extra > 0 one of the extra entries behind
// count + offset, else one below count (-1 when count <= 0). Draws from the
// generator SeedTransitionRandom set.
int32_t RandomTransitionIndex(int32_t count, int32_t offset, int32_t extra);
void SeedTransitionRandom(uint32_t seed);

bool SetTransitionLength(ProjektInfo* pi, PlayListEntry* ple, int32_t length, const CTransitionInfo& description,
                         bool redraw);
bool ReapplyObjectTransition(ProjektInfo* pi, PlayListEntry* ple, int32_t length, bool redraw);
bool SetIncomingTransitionLength(ProjektInfo* pi, PlayListEntry* ple, int32_t length,
                                 const CTransitionInfo& description, bool redraw);
// Every transition of the first track whose object ends within [from, to]
// (INT32_MIN..INT32_MAX: all, with the start transition) gets the length.
bool SetTransitionLengthForAll(ProjektInfo* pi, int32_t length, int32_t from, int32_t to);
void SetAllTransitionLengths(ProjektInfo* pi, int32_t length);

// SetObjectLength (model/import/object_length.h) for the objects of the range.
bool SetObjectLengthForAll(ProjektInfo* pi, int32_t length, int32_t from, int32_t to);
void SetAllObjectLengths(ProjektInfo* pi, int32_t length);
// Scales the part of the object not covered by the next transition; at
// least one frame remains. A factor near 0 fails, near 1 changes nothing; a
// video object is lengthened only with force.
bool ScaleObjectLength(ProjektInfo* pi, PlayListEntry* ple, double factor, bool redraw, bool force);

// Length of the transition behind the object (0 for a cut, -1 without object).
int32_t GetObjectTransitionLength(ProjektInfo* pi, PlayListEntry* ple);
// Kind of the transition behind the object and its file index; kTransitionNone without object.
int32_t GetObjectTransitionKind(PlayListEntry* ple, int32_t* fileIndex);
// Length of the transition in front of the object (its set length, else the
// kind's default); -1 without object.
int32_t GetIncomingTransitionLength(ProjektInfo* pi, PlayListEntry* ple);

// A command of the transitions menu (kTransitionMenuFirstId + menu index) for
// the cut it was opened for; false for another command or without a marked cut.
bool RunTransitionMenuCommand(ProjektInfo* pi, int32_t commandId);

// Marks the cut the transitions menu opens for (the one in front of the object).
void MarkTransitionPending(ProjektInfo* pi, PlayListEntry* ple);
// The marked object, or null.
PlayListEntry* FindTransitionPending(ProjektInfo* pi);
