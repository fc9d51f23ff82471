#pragma once
// The document's scene commands: split the movie at the play cursor, cut the
// scene there, remove the scene's start, end or the whole scene, join a scene
// with the one that follows; and the cut buttons' states, which show the cut
// the cut-mode drop-down chose last. The editing itself is the arranger's.
// User-interface thread only.

#include <string>

#include "app/commands/document_commands.h"

struct ProjektInfo;

// The largest copy number of a split movie's name.
inline constexpr int kSplitMovieCopies = 99;

// "<title>_NN.ZUZ" with the first NN of 01..99 that no loaded movie's title
// has (without regard to case); "_00" when all are taken.
std::string SplitMovieName(const ProjektInfo* pi);

// Split movie: the span from the play cursor to the end of the last object
// goes into a new movie; a START or END at or behind the play cursor then
// moves to the start of the first object or the end of the last one.
void SplitMovieCommand(DocumentCommandContext& context);
// Cut scene: only for a movie (1509 otherwise); the first command after the
// context help mode only ends it.
void CutSceneCommand(DocumentCommandContext& context);
void RemoveSceneStartCommand(DocumentCommandContext& context);
void RemoveSceneEndCommand(DocumentCommandContext& context);
void RemoveSceneCommand(DocumentCommandContext& context);
// Join scene: only on the editing screen, for the first selected object; the
// update enables it only when the object has a follower to join.
void JoinSceneCommand(DocumentCommandContext& context);
void UpdateJoinScene(DocumentCommandContext& context, CCmdUI& ui);
// The cut buttons: menu items stay as they are; a button of a draw-mode
// window is shown only while it is the current cut, any other entry is
// checked while it is.
void UpdateCutButton(DocumentCommandContext& context, CCmdUI& ui);
