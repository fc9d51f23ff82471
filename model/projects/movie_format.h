#pragma once
// Adapting a movie's format to new material. When the first video goes into
// a movie of another format, the user is offered to take the video's frame
// size, aspect ratio and frame rate; when a picture of another aspect ratio
// goes in while "Automatically adjust new images to fullscreen" is on, the
// user is offered to fit the picture to the movie. Also the command that
// fits or unfits selected pictures, and the default format of new movies.

#include <cstdint>

#include "model/arrangement/project_info.h"
#include "model/projects/movie_format_services.h"

struct PlayListEntry;

// The picture-adaption answer of the session (kept with the root record):
// bit 0x40 the user chose to adapt, 0x80 not to; above 63 an answer is known.
inline constexpr uint8_t kPictureAdaptionYes = 0x40;
inline constexpr uint8_t kPictureAdaptionNo = 0x80;
uint8_t GetPictureAdaptionAnswer();
void SetPictureAdaptionAnswer(uint8_t answer);

// The settings of the new-project dialog that a new project takes over.
struct NewProjectSettings {
    uint8_t videoBlock[kVideoSettingsBlockBytes];
    bool useFolder;                       // the settings ask for a project folder
    char folder[kProjektPathSize];
    bool folderOnRequest;                 // the folder's flag (bit 16 of pi_VideoFlags)
};

// The frame rate that a movie is offered for a media rate r0: rates above 60
// are divided down to the first whole rate below 30 (25 when r0 is not whole
// or no such rate is found), rates not above 1 give 25.
double NormaliseMediaFrameRate(double r0);

// Offers to adapt the movie to the import project's video format; 1 when
// the movie's format was changed, 0 otherwise (nothing asked when the
// formats agree, the file's size or aspect is not usable, or ask is false).
int AdaptMovieToVideoFormat(ProjektInfo* movie, ProjektInfo* import, bool movieHasNoVideo, bool hideKeyMode,
                            bool ask);
// The question 8988 with both formats as "%dx%d (%s), %.2f fps"; true for
// "Adjust". With hideKeyMode and no remembered answer the answer is "Adjust".
bool AskAdjustMovieRes(double movieRate, int32_t movieWidth, int32_t movieHeight, double movieAspect,
                       int32_t fileWidth, int32_t fileHeight, double fileAspect, const char* fileName,
                       double fileRate, bool hideKeyMode);
// Fits a landscape picture of another aspect to the movie when the movie's
// special picture adaption is on (asking 6939 unless the answer is known),
// and unfits one that should not be fitted.
void AdaptPictureToMovie(PlayListEntry* ple, ProjektInfo* movie, bool answerKnown, bool enabled);
// The command "Cut automatically to fit screen": fits or unfits the selected
// pictures and videos as the reference object is not or is fitted.
void TogglePictureFitForSelection(ProjektInfo* movie);
// The check state of that command: the movie's current object is fitted.
bool IsCurrentPictureFitted(ProjektInfo* movie);

// Takes the new-project dialog's settings into a project (and, for the
// folder, into the current project as well).
void ApplyNewProjectSettings(ProjektInfo* pi, const NewProjectSettings& settings);
// Gives a new movie the default format, the default name with ".ZUZ" and
// the remembered special picture adaption.
void ApplyDefaultMovieFormat(ProjektInfo* pi);
// The program's remembered special picture adaption becomes the project's.
void RememberPictureAdaptionOption(ProjektInfo* pi);
// Sets the project-folder bits (and with the flag bit 16) and takes a
// non-empty folder as pi_DirName; false (folder not taken) when it does not fit.
bool SetProjektFolder(ProjektInfo* pi, const char* folder, bool onRequest);
