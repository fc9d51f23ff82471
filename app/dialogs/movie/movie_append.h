#pragma once
// Appending one movie to the end of another: finding or opening the movie
// to append, the compatibility check (the sample rates must agree; other
// differences are named and asked about), and the append itself (tracks by
// number, markers shifted, the appended movie closed, one undo step).

#include <string>
#include <vector>

struct ProjektInfo;

inline constexpr long kStringDifferentSampleRates = 7325;
inline constexpr long kStringDifferentFormats = 7326;
inline constexpr long kStringCloseUnsavedAppended = 7324;

// What appending needs of the main frame. The default opens nothing: movie
// files are opened by the main frame once it installs its answer.
class IMovieAppendServices {
public:
    virtual ~IMovieAppendServices() = default;
    // Opens the movie file as a new movie; null when not available or on failure.
    virtual ProjektInfo* OpenMovieFile(const std::string& /*path*/) { return nullptr; }
    // The application's recently used files, most recent first; none until
    // the main frame installs its answer.
    virtual std::vector<std::string> RecentFiles() { return {}; }
};
IMovieAppendServices& MovieAppendServices();
// Installs a host (null restores the default). The caller keeps ownership.
void SetMovieAppendServices(IMovieAppendServices* host);

// The loaded movie whose file path equals the path without regard to case;
// null for an empty path.
ProjektInfo* FindOpenMovieByPath(const std::string& path);
// True when the path ends in ".ZUZ" (any case), the movie files' extension.
bool IsMovieFilePath(const std::string& path);
// The open movie of the path, else, for a ".ZUZ" path, the movie opened from
// it; null otherwise.
ProjektInfo* OpenMovieForAppend(const std::string& path);
// The list of differing properties as the question shows it: "a", "a and b",
// "a, b and c".
std::string JoinDifferenceNames(const std::vector<std::string>& names);
// False for a null movie and for different sample rates (with message 7325);
// other differences (aspect, resolution, frame rate) are asked about.
bool CheckMoviesCompatible(ProjektInfo* target, ProjektInfo* source);
// Appends the source's tracks and markers at the end of the target's content
// and closes the source (asking first to save it when it has changes).
void AppendMovie(ProjektInfo* target, ProjektInfo* source);
