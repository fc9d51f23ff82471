#pragma once
// What new and opened movies ask of disc authoring: a new movie joins the
// disc project, a movie loaded in place of the disc menu becomes it, the
// disc project is named after its only movie, and the disc screen hides its
// edit tab while a movie is chosen. Until disc authoring is built and
// installs its own services, the stand-ins give the answers of a program
// without it (no disc project folder, no menu replaced), with one log line
// at first use.

#include <string>

struct ProjektInfo;

class IDiscMovieServices {
public:
    virtual ~IDiscMovieServices() = default;
    // Marks the disc project changed and adds the movie to it.
    virtual void AddMovieToDiscProject(ProjektInfo* movie) = 0;
    // The disc project's folder; empty when it has none.
    virtual std::string GetDiscProjectDirectory(ProjektInfo* disc) = 0;
    // Gives the disc project a new file name (a ".MVP" title).
    virtual void SetDiscProjectFileName(ProjektInfo* disc, const std::string& name) = 0;
    // The movie becomes the disc menu project; false when it could not.
    virtual bool ReplaceDiscMenuProject(ProjektInfo* movie) = 0;
    virtual void RemoveMovieFromDiscProject(ProjektInfo* movie) = 0;
    // The disc editor's edit tab hidden, and the disc project refreshed after its movies changed.
    virtual void HideDiscEditTab() = 0;
    virtual void UpdateDiscProjectView() = 0;
};

// The installed services, else the stand-ins.
IDiscMovieServices& DiscMovieServices();
// Installs services (null restores the stand-ins). The caller keeps ownership.
void SetDiscMovieServices(IDiscMovieServices* services);
