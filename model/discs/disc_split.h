#pragma once
// Cutting a movie that does not fit on one disc into parts, one movie per
// disc, and saving the disc project once per disc under a numbered name
// ("Trip_disc1", "Trip_disc2" ...), so each disc burns from its own file.
//
// The movie operations (cutting a span into a new movie, markers, the disc
// project's file) belong to the disc authoring side and the arranger; they
// are reached through IDiscSplitHost, which the program installs. Without a
// host nothing is split.

#include <cstdint>
#include <string>

struct ProjektInfo;

inline constexpr int kDiscKindDvd = 27;
inline constexpr int kDiscKindCd = 28;
inline constexpr int kDiscCdCapacityMB = 650;
inline constexpr int kDiscExclusionFlag = 0x200;
// Room kept free on every disc for its menus and file system, in MB.
inline constexpr int kDiscReserveMB = 70;

class IDiscSplitHost {
public:
    virtual ~IDiscSplitHost() = default;
    // Estimated size of the movie on disc in bytes; 0 or less when unknown.
    virtual int64_t EstimateMovieSize(ProjektInfo* movie) = 0;
    // Start of the first and end of the last object of the movie.
    virtual int32_t FirstObjectStart(ProjektInfo* movie) = 0;
    virtual int32_t LastObjectEnd(ProjektInfo* movie) = 0;
    virtual int32_t SnapToGrid(ProjektInfo* movie, int32_t position) = 0;
    // Moves the span [start, end) into a new movie added to the disc project
    // (markers in the span deleted); null on failure.
    virtual ProjektInfo* CreatePartProject(ProjektInfo* movie, int32_t start, int32_t end) = 0;
    // The disc authoring front end's movie defaults, play range and the
    // exclusion flag for a new part.
    virtual void PrepareNewPart(ProjektInfo* part) = 0;
    virtual ProjektInfo* CurrentMovie() = 0;
    // Every shown movie gets (or loses) the flag that keeps it off the disc being saved.
    virtual void SetExclusionOnOtherMovies(ProjektInfo* except, bool set) = 0;
    virtual void ClearExclusionOnAllMovies() = 0;
    virtual void SetMovieFileName(ProjektInfo* movie, const std::string& name) = 0;
    virtual void SetStartAndEndMarkers(ProjektInfo* movie) = 0;
    virtual void SetDiscProjectFileName(const std::string& title) = 0;
    // The disc page for a movie (null: without one), unless quiet.
    virtual void ShowDiscPage(ProjektInfo* movie) = 0;
    virtual bool SaveDiscProject() = 0;
    // The disc project's full path ("/discs/Trip.MVP"); empty when it has none.
    virtual std::string DiscProjectPath() = 0;
    // Loads the disc project file again with the loader's quiet flag.
    virtual void ReloadDiscProject(const std::string& path) = 0;
    // Tells the main window which disc set is being asked about (the message
    // WM_USER + 17 with the disc kind and the size in MB).
    virtual void AnnounceDiscSet(int /*kind*/, int /*sizeMB*/) {}
};

IDiscSplitHost* DiscSplitHost();
// Installs the host (null: none). The caller keeps ownership.
void SetDiscSplitHost(IDiscSplitHost* host);

// Where a movie of `sizeBytes` is cut for a disc of `capacityMB` (0: the
// kind's default, 4400 MB for kind 27, else 650): -1 when it fits (or has no
// size), -2 when the capacity leaves no usable room, else the cut position
// before snapping, at least 1 % of `end` and before `end`.
int64_t ComputeDiscCut(int64_t sizeBytes, int kind, int capacityMB, int32_t end);

// The part of the movie that does not fit, as a new movie; null when the
// movie fits, has no size, or the capacity is too small (the user is told).
ProjektInfo* SplitMovieForDisc(ProjektInfo* movie, int kind, int capacityMB);
// Splits the current movie into discs named `base` "_disc" 1, 2, ...; 1 when
// at least one split was made.
int SplitMovieIntoDiscs(const std::string& base, bool quiet, int kind, int capacityMB);
// Saves the disc project, splits, and loads the unsplit project again; 0 when
// the disc project cannot be saved.
int SplitCurrentMovieIntoDiscs(bool quiet, int kind, int capacityMB);

// The two document commands that split the current movie onto CDs (kind 28,
// 650 MB), one quiet and one showing each disc's page. Without a disc
// authoring host the user is told that splitting is not available; 0 then.
int SplitMovieOntoCdsCommand(bool quiet);

// The disc authoring module's callbacks. The split callback splits the
// current movie quietly for its disc kind and capacity and always answers 0.
int DiscModuleSplitCallback(int discKind, int capacityMB);
// The disc set callback: the main window hears of the disc kind (27, 28 or
// 29 for the module's types 0, 1, 2) and size, then the record is filled for
// the current disc project; the answer is the negation of GetDiscSetInfo (0
// without a host).
int DiscModuleDiscSetCallback(uint8_t* record, int discType, int sizeMB);

// The disc set record exchanged with the disc authoring module.
inline constexpr uint32_t kDiscSetRecordSize = 1552;
// Fills the record (its first four bytes hold its size) for a disc project
// path: base name, folder and extension, and the count of numbered disc
// project files that exist. 1 when there is at least one, else 0 (also for a
// null record, one smaller than 1552 bytes, or names that do not fit).
int GetDiscSetInfo(uint8_t* record, const std::string& discProjectPath);
