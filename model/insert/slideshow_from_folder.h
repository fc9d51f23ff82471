#pragma once
// The document command that makes a new movie of the pictures of a folder:
// the folder is picked, a new movie is made in the active project and named
// after the folder, and every picture becomes an object at the automatic
// place, one after the other. User-interface thread only.

#include <string>

struct ProjektInfo;

// What the command asks of the window side; the defaults answer as a
// program without windows: no folder is picked and no movie is made.
class ISlideshowServices {
public:
    virtual ~ISlideshowServices() = default;
    // The folder dialog, starting in `initial`, with its title and label;
    // false when cancelled.
    virtual bool ChooseFolder(const std::string& initial, const std::string& title, const std::string& label,
                              std::string& chosen);
    // The main frame's "New movie" command; the current project is the new
    // movie afterwards. False when no movie was made.
    virtual bool CreateNewMovie();
    // The document's follow-up of a project that changed.
    virtual void UpdateProjectState(ProjektInfo* pi);
};
ISlideshowServices& SlideshowServices();
// Installs the window side (null: the defaults).
void SetSlideshowServices(ISlideshowServices* services);

// The command itself. Returns the number of pictures placed.
int SlideshowFromFolder();
