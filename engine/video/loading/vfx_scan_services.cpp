/*
 * Answers questions from the model layer by passing them on to the plugin folder scan, the
 * transition code and the GIF reader. The transition methods work on neighbouring objects: one
 * finds the pair around a position, one reads the length at an object, and one applies a
 * transition file and then reads the length back. Missing objects and failed steps give neutral
 * answers, such as false, 0, -1 or the caller's old length. The accessor functions each hand out
 * one static instance, built on first call.
 */
#include "engine/video/loading/vfx_scan_services.h"

#include <algorithm>

#include "core/files/path_helpers.h"
#include "engine/video/readers/media_frame_rates.h"
#include "engine/video/readers/gif/gif_frame_decoder.h"
#include "engine/video/readers/video_stream.h"
#include "engine/video/transitions/transition_commands.h"
#include "engine/video/transitions/transition_files.h"
#include "engine/video/transitions/transition_info.h"
#include "engine/video/transitions/transition_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"

bool VideoLoadFileServices::HasVfxFilesInPluginsFolder(const char* path) {
    // The leading :: picks the free function; without it the member would call itself. Results
    // other than 1 count as no.
    return ::HasVfxFilesInPluginsFolder(path) == 1;
}

bool VideoLoadFileServices::FindTransitionPair(ProjektInfo* pi, int32_t position, int32_t track, PlayListEntry** left,
                                               PlayListEntry** right) {
    if (pi == nullptr || left == nullptr || right == nullptr) return false;
    // The search reaches one second to each side: with pi_Periods at 44100 and position 100000 it
    // covers 55900 to 144100. A rate of zero or less falls back to 48000.
    const int32_t second = pi->pi_Periods > 0 ? pi->pi_Periods : 48000;
    TransitionNeighbours n;
    if (!TransitionArranger().FindTransitionNeighbours(pi, track, 0, position - second, position + second, &n, true))
        return false;
    *left = n.a;
    *right = n.b;
    // Both outputs are already written here, so a false result can still leave one of them set.
    // The earlier returns leave them untouched.
    return n.a != nullptr && n.b != nullptr;
}

int32_t VideoLoadFileServices::GetTransitionLength(PlayListEntry* ple) {
    if (ple == nullptr) return 0;
    return std::max(0, GetObjectTransitionLength(FindVirtualProjektOfObject(ple), ple));
}

int32_t VideoLoadFileServices::ApplyTransitionType(PlayListEntry* left, const char* path, int32_t oldLength) {
    CTransitionInfo info;
    if (left == nullptr || !info.SetType(kTransitionNone, path)) return oldLength;
    // An old length of 500 is passed on as 500, while 0 or less becomes -1. The result is read
    // back from the object, not assumed to equal the length asked for.
    if (!info.ApplyToObject(left, oldLength > 0 ? oldLength : -1, true)) return oldLength;
    return GetTransitionLength(left);
}

bool TransitionOpenFileServices::IsTransitionFile(const char* path) {
    if (path == nullptr) return false;
    // The list is refreshed first, so the lookup runs against its current entries.
    AlphaFilesList().Refresh();
    return AlphaFilesList().IndexOfPath(path) >= 0;
}

TransitionOpenFileServices& TransitionOpenFiles() {
    static TransitionOpenFileServices services;
    return services;
}

int VideoObjectColourServices::HasVfxFilesInPluginsFolder(const char* path) {
    return ::HasVfxFilesInPluginsFolder(path);
}

int32_t VideoLoadFileServices::MediaLoopCount(ProjektInfo* media) {
    GifFileInfo info;
    // The extension is checked before the file is read, so other media cost no file access. A GIF
    // with a single page also gives -1.
    if (media == nullptr || !HasExtension(media->pi_SourceFileName, ".gif") ||
        !ReadGifFileInfo(media->pi_SourceFileName, &info) || info.pageCount < 2)
        return -1;
    return info.loopCount;
}

VideoLoadFileServices& VideoLoadServices() {
    static VideoLoadFileServices services;
    return services;
}

VideoObjectColourServices& VideoObjectColours() {
    static VideoObjectColourServices services;
    return services;
}
