#pragma once
// Pictures edited in an outside program: the picture object's file is handed
// to the photo editor, every object that shows that file is marked with the
// file's time as the program saw it, and when the main window is activated
// again a picture whose file has become newer is loaded anew and takes the
// old media project's place in every object that plays it.
//
// User-interface thread only. The marks are kept here by object identity
// (ple_ID), so an object deleted meanwhile leaves nothing that could dangle.

#include <cstdint>
#include <string>

struct ProjektInfo;
struct PlayListEntry;

namespace edited_media {

// Bit of a media project's pi_Flags2: an outside program edits its file.
// (On a movie the same bit has another meaning; only media projects get it.)
inline constexpr uint32_t kMediaEditedExternally = 0x1;

// What happened to a picture handed to the editor.
enum class EditStart {
    kStarted,    // the editor runs with the file; the objects are marked
    kNoPicture,  // no selected picture object: the no-object message was shown
    kNoEditor,   // no editor configured: nothing happens
    kFailed,     // the editor could not be started
};

// The project's first selected object, when it is a picture, is opened in
// the editor (argv: editor, file; never a shell) and every picture object of
// every movie that shows the same file (compared without case) gets the
// file's time and its media project the edit bit.
EditStart EditPictureExternally(ProjektInfo* pi, const std::string& editor);

// Called when the main window is activated: the first marked picture whose
// file is newer than its mark is loaded again (after a wait of `settleMs`
// for the editor to finish writing) and replaces its media project in every
// object; the scan ends there, loaded or not. A newer file of other material
// only updates its mark. True when a picture was replaced.
bool CheckExternallyEditedFiles(uint32_t settleMs = 1000);

// Every object of every movie that plays `old` plays `replacement` from now
// on, with the matching sample info of the new project (use counts moved),
// its cached source size cleared, a picture's side file applied again and a
// redraw asked; the pictures cached of `old` are dropped and each changed
// movie is redrawn.
void ReplaceMediaProject(ProjektInfo* old, ProjektInfo* replacement);

// The file time stored for the object, 0 when it has none (or its file had
// no time when it was marked).
int64_t EditFileTimeOf(const PlayListEntry* ple);
// Whether any object is marked; forgets every mark (the main frame's end, and tests).
bool HasEditFileTimes();
void ForgetEditFileTimes();

}  // namespace edited_media
