#pragma once
// The texts a project's windows show: its document's title, its child
// frame's caption and the movie title of its arranger window.

#include <string>

struct ProjektInfo;

// Sets the title of every window that shows the project; nothing for a
// project that no document shows.
void SetProjectWindowTitles(ProjektInfo* pi, const std::string& title);
// Builds the project's caption (model/arrangement/project_caption_text.h)
// and shows it in the project's windows.
void ShowProjectCaption(ProjektInfo* pi);
