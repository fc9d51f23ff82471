#pragma once
// The document's title commands: the title editor for the right title of
// the movie, the movie's own title, title templates saved from and loaded
// into a title, the selected objects saved as a title preset, a text title
// turned into a 3D title, and a subtitle for a slideshow picture.
// User-interface thread only.

#include "app/commands/document_commands.h"

struct PlayListEntry;
struct ProjektInfo;

void OpenTitleEditor(DocumentCommandContext& context);
void OpenMovieTitle(DocumentCommandContext& context);
void SaveFocusTitleTemplate(DocumentCommandContext& context);
void SaveCurrentTitleTemplate(DocumentCommandContext& context);
void LoadCurrentTitleTemplate(DocumentCommandContext& context);
void SaveObjectsAsTitlePreset(DocumentCommandContext& context);
void ConvertTo3DTitle(DocumentCommandContext& context);
void CreateSlideshowSubtitleForPicture(DocumentCommandContext& context);
void UpdateTitleObject(DocumentCommandContext& context, CCmdUI& ui);

// The title the title editor opens for the movie: the title at the play
// cursor unless another title is selected and it is not, then the first
// selected title, then the first selected object (may be none).
PlayListEntry* ChooseTitleForEditor(ProjektInfo* pi);
// The movie's title: the title over the first object when that starts at 0,
// else the title with the smallest start (the upper track on a tie); null
// when there is none.
PlayListEntry* FindMovieTitleObject(ProjektInfo* pi);

// The template files of one title: chosen in the program's file dialogs
// that start in the title template folder. A save asks before it
// overwrites a file (Cancel asks for another name); a load of a file that
// is not there asks to try again. True when a file was written or loaded.
bool SaveTitleTemplate(PlayListEntry* title, ProjektInfo* pi);
bool LoadTitleTemplate(PlayListEntry* title, ProjektInfo* pi);
