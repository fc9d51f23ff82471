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
