#pragma once
// The names of new movies: a numbered name is the base, " - " and two
// digits 01 to 99. Without a disc project a new movie takes the model
// root's new-project name; with one, the disc project's cleaned title,
// numbered when a shown movie has that title already. Names are compared
// as file titles without regard to case; files are looked for exactly.
// User-interface thread.

#include <cstddef>
#include <string>

struct ProjektInfo;
struct ProjektParams;

// NN of a name that ends in " - " and two decimal digits NN (00 to 99), else -1.
int ParseNumberSuffix(const std::string& name);
// The numbered name: n outside 1..99 leaves the base. Forced: the base,
// " - " and n. Otherwise a base that already carries a number of n or more
// stays as it is, one without a number gets " - " and n, and one with a
// smaller number has it replaced by n.
std::string MakeNumberedName(const std::string& base, long n, bool force);

// The default title of a new movie; `leaveOut` (may be null) is not compared.
// With a disc project and a shown movie of its title, the forced numbering
// starts at 01 (past the highest number of the shown movies whose titles
// contain it).
std::string DiscProjectMovieName(const ProjektInfo* leaveOut);
// DiscProjectMovieName(null) into the buffer, at most length - 1 bytes, cut
// at a character boundary; false (the buffer empty) without room for it whole.
bool DefaultNewProjectName(const ProjektParams* params, char* buffer, size_t length);
// A disc project not yet written to a file is named after the movie (with
// ".MVP") when that is the only shown movie.
void NameDiscProjectAfterMovie(ProjektInfo* disc, ProjektInfo* movie);

// ---------------------------------------------------------------------------
// Names of movie (".ZUZ") and movie project (".MVP") files. A folder follows
// its name when its last component is the name: the renumbered name then gets
// its own folder of that name beside the old one. Files are looked for with
// their title exactly and their extension in any case. Folders end with '/'.

// The folder (made when missing, '/' added) and the sub-folder of that name
// inside it, made as well: its path with '/'. Empty when a folder cannot be
// made or the name is not a plain name.
std::string CreateSubfolderPath(const std::string& folder, const std::string& name);
// The base, numbered (2, 3 ... or on from its own number) until no file of
// the name and extension lies in the folder; with `follows` each numbered name
// moves into its own folder beside the given one. An empty folder ends the
// numbering. The folder used is written back. Past 99 the last name tried is
// given (and logged).
std::string MakeUniqueFileName(bool follows, const std::string& base, std::string& folder, const char* extension);
// True when a loaded movie's file title is the title (without regard to
// case). Unless `all`, only shown movies count, and the only shown movie does
// not while it holds no enabled object and no change.
bool IsNameOfShownProject(const std::string& title, bool all);
// The title of a new movie file: free in the folder, and with `checkLoaded`
// numbered past the loaded movies of that name (`shownOnly`: only the shown
// ones are compared).
std::string MakeMovieFileName(bool checkLoaded, bool shownOnly, const std::string& base, std::string& folder);
// The title of a new movie project file: free in the folder, and numbered past
// the disc project when it has that title and is in use.
std::string MakeMovieProjectFileName(const std::string& base, std::string& folder);
// The name when given, else today's date ("%Y-%m-%d", string 7291); made
// free with MakeMovieProjectFileName.
std::string DefaultMovieProjectName(const std::string& name, std::string& folder);
// Numbers the file name in the buffer (2, 3 ...; ".ZUZ" kept) while another
// loaded movie (not `leaveOut`, not one kept out of the recent files) has
// that name in that folder. True when the name is free; false when it stays
// taken after 99 or a numbered name would not fit, the last name kept and logged.
bool NumberAgainstLoadedProjects(char* name, size_t size, const char* folder, const ProjektInfo* leaveOut);
// For a disc-menu project not yet written to a file: the name of a movie of
// the disc project ("<disc title> <name>.ZUZ", free among files and loaded
// movies) and its folder (the disc project's, else the one given). False,
// buffers unchanged, when it does not apply or a result does not fit.
bool MovieNameInDiscProject(const ProjektInfo* project, char* name, size_t nameSize, char* folder, size_t folderSize);
