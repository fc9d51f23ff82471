/*
 * Splits a movie across several discs and reports the disc set that results. A movie too large for
 * one disc is cut at the share that fits, the rest becomes a new project, and that rest is cut in
 * turn until it fits or the last disc number is reached. The work on projects goes through a
 * registered host, which must be set before a split can run. Each finished disc is saved under a
 * numbered name, and the disc set query later counts those same names on the disk.
 */
#include "model/discs/disc_split.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/files/path_helpers.h"
#include "core/files/path_helpers_names.h"
#include "core/messages/message_box.h"
#include "core/text/text_format.h"
#include "platform/base/byte_order.h"
#include "platform/fs/file_info.h"

namespace {

// Not owned. A function reads the pointer once and uses it to its end, so a host has to outlive
// the calls already running when it is replaced.
std::atomic<IDiscSplitHost*> g_host{nullptr};

// At most this many discs: the part numbers of a disc project run 1 to 99.
constexpr int kMaxDiscs = 99;

// Needs room for a terminating zero, so 256 bytes hold at most 255 characters. The rest is zeroed
// to leave no old bytes in the record.
bool PutText(uint8_t* at, size_t room, const std::string& text)
{
    if (text.size() + 1 > room) return false;
    std::memcpy(at, text.data(), text.size());
    std::memset(at + text.size(), 0, room - text.size());
    return true;
}

// No leading zeros: "Film_disc" and 2 give "Film_disc2". Writing and counting a disc set both
// depend on this form.
std::string DiscName(const std::string& discBase, int number) { return discBase + std::to_string(number); }

// The name is set before saving, so each disc goes into its own file. The exclusion of the other
// movies must last until the save is done.
void FinishDisc(IDiscSplitHost& host, ProjektInfo* part, ProjektInfo* shown, const std::string& discBase, int i,
                bool quiet)
{
    host.SetStartAndEndMarkers(part);
    host.SetDiscProjectFileName(DiscName(discBase, i));
    if (!quiet) host.ShowDiscPage(shown);
    host.SaveDiscProject();
    host.ClearExclusionOnAllMovies();
}

}  // namespace

IDiscSplitHost* DiscSplitHost() { return g_host.load(std::memory_order_acquire); }

void SetDiscSplitHost(IDiscSplitHost* host) { g_host.store(host, std::memory_order_release); }

// Returns the cut position, -1 if no split is needed or possible, or -2 if the reserve uses up the
// disc. With 600 MB usable, a movie of 1000 MB and end 5000, percent is 60 and the cut 60 * 50 =
// 3000.
int64_t ComputeDiscCut(int64_t sizeBytes, int kind, int capacityMB, int32_t end)
{
    if (capacityMB == 0) capacityMB = kind == kDiscKindDvd ? 4400 : 650;
    const int64_t usable = static_cast<int64_t>(capacityMB) - kDiscReserveMB;
    if (usable <= 0) return -2;
    if (sizeBytes <= 0 || end <= 0) return -1;
    const int64_t sizeMB = sizeBytes / 1048576;
    if ((sizeMB + usable - 1) / usable <= 1) return -1;
    // A part always takes at least 1 % of the movie, so every split moves the
    // end forward and the splitting ends.
    int64_t percent = static_cast<int64_t>(static_cast<double>(usable) / (static_cast<double>(sizeMB) * 0.01));
    if (percent < 1) percent = 1;
    // An end below 100 makes end / 100 zero, and the cut of 1 steps in.
    int64_t cut = percent * (end / 100);
    if (cut <= 0) cut = 1;
    if (cut >= end) return -1;
    return cut;
}

// Returns the new part that runs from the cut to the end, or null when there is nothing further to
// split.
ProjektInfo* SplitMovieForDisc(ProjektInfo* movie, int kind, int capacityMB)
{
    IDiscSplitHost* host = DiscSplitHost();
    if (host == nullptr || movie == nullptr) return nullptr;
    const int64_t size = host->EstimateMovieSize(movie);
    const int32_t end = host->SnapToGrid(movie, host->LastObjectEnd(movie));
    const int64_t raw = ComputeDiscCut(size, kind, capacityMB, end);
    if (raw == -2) {
        ShowMessage(FormatText("A disc of %d MB is too small to hold a part of the movie: %d MB of every disc are "
                               "kept for its menus and file system.",
                               capacityMB, kDiscReserveMB)
                        .c_str());
        return nullptr;
    }
    if (raw < 0) return nullptr;
    // The narrowing loses nothing, because raw is below end, itself a 32-bit value.
    int32_t cut = host->SnapToGrid(movie, static_cast<int32_t>(raw));
    // Snapping must not undo the minimum cut.
    if (cut <= host->FirstObjectStart(movie) || cut >= end) cut = static_cast<int32_t>(raw);
    ProjektInfo* part = host->CreatePartProject(movie, cut, end);
    if (part == nullptr) return nullptr;
    host->PrepareNewPart(part);
    return part;
}

// Returns 1 once at least one split was made. A movie that fits on one disc gives 0 and no
// numbered disc project is saved.
int SplitMovieIntoDiscs(const std::string& base, bool quiet, int kind, int capacityMB)
{
    IDiscSplitHost* host = DiscSplitHost();
    if (host == nullptr) return 0;
    // The base is used as it stands: never as a format.
    const std::string discBase = base + "_disc";
    int result = 0;
    ProjektInfo* part = host->CurrentMovie();
    for (int i = 1; part != nullptr && i <= kMaxDiscs; ++i) {
        if (i == 1) host->SetMovieFileName(part, DiscName(discBase, 1) + ".ZUZ");
        host->SetExclusionOnOtherMovies(part, true);
        // The last disc number is not split again, so that part takes all that remains.
        ProjektInfo* next = i < kMaxDiscs ? SplitMovieForDisc(part, kind, capacityMB) : nullptr;
        if (next != nullptr) {
            host->SetMovieFileName(next, DiscName(discBase, i + 1) + ".ZUZ");
            FinishDisc(*host, part, next, discBase, i, quiet);
            result = 1;
        } else if (i != 1) {
            FinishDisc(*host, part, nullptr, discBase, i, quiet);
        } else {
            host->ClearExclusionOnAllMovies();
        }
        part = next;
    }
    return result;
}

int SplitCurrentMovieIntoDiscs(bool quiet, int kind, int capacityMB)
{
    IDiscSplitHost* host = DiscSplitHost();
    if (host == nullptr || !host->SaveDiscProject()) return 0;
    // Read before the split changes the project's file name, so the reload at the end returns to
    // the project saved above.
    const std::string path = host->DiscProjectPath();
    if (path.empty()) return 0;
    std::string title = GetFileNameOfPath(path.c_str());
    const std::string extension = GetExtensionOfPath(title.c_str());
    title.resize(title.size() - extension.size());
    RemoveInvalidFileNameChars(title);
    const int result = SplitMovieIntoDiscs(title, quiet, kind, capacityMB);
    host->ReloadDiscProject(path);
    return result;
}

// The caller puts the record size into the first four bytes, low byte first. A smaller record is
// left untouched.
int GetDiscSetInfo(uint8_t* record, const std::string& discProjectPath)
{
    if (record == nullptr) return 0;
    const uint32_t size = static_cast<uint32_t>(record[0]) | static_cast<uint32_t>(record[1]) << 8 |
                          static_cast<uint32_t>(record[2]) << 16 | static_cast<uint32_t>(record[3]) << 24;
    if (size < kDiscSetRecordSize) return 0;
    std::string title = GetFileNameOfPath(discProjectPath.c_str());
    title.resize(title.size() - GetExtensionOfPath(title.c_str()).size());
    std::string folder = GetFolderOfPath(discProjectPath.c_str());
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string base = title + "_disc";
    // Cleared first, so a failure further down leaves a count of zero.
    plat::StoreLe32(record + 4, 0);
    if (title.empty() || !PutText(record + 8, 1024, base) || !PutText(record + 1036, 260, folder) ||
        !PutText(record + 1296, 256, ".MVP"))
        return 0;
    plat::StoreLe32(record + 1032, 256);
    // Counting stops at the first gap: with discs 1, 2 and 4 present the count is 2.
    int count = 0;
    while (count < kMaxDiscs && plat::PathExists(folder + DiscName(base, count + 1) + ".MVP")) ++count;
    plat::StoreLe32(record + 4, static_cast<uint32_t>(count));
    return count > 0 ? 1 : 0;
}

int SplitMovieOntoCdsCommand(bool quiet)
{
    if (DiscSplitHost() == nullptr) {
        ShowMessage("Splitting a movie across several discs is not available: this program has no disc "
                    "authoring.");
        return 0;
    }
    return SplitCurrentMovieIntoDiscs(quiet, kDiscKindCd, kDiscCdCapacityMB);
}

// Returns 0 whether or not a split was made.
int DiscModuleSplitCallback(int discKind, int capacityMB)
{
    SplitCurrentMovieIntoDiscs(true, discKind, capacityMB);
    return 0;
}

int DiscModuleDiscSetCallback(uint8_t* record, int discType, int sizeMB)
{
    IDiscSplitHost* host = DiscSplitHost();
    if (host == nullptr) return 0;
    host->AnnounceDiscSet(kDiscKindDvd + std::clamp(discType, 0, 2), sizeMB);
    // The sign is turned: -1 for a set that was found, 0 for none.
    return -GetDiscSetInfo(record, host->DiscProjectPath());
}
