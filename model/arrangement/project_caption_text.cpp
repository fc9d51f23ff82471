/*
 * Composes a project's caption in its pi_Caption buffer and reads it back. BuildProjectCaption
 * gathers the details of a wave project from its first channel, chooses between file name and
 * title, and stores the joined text. ProjectCaptionText only reads that buffer, so a changed name
 * or rate shows up there after the next build.
 */
#include "model/arrangement/project_caption_text.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "core/memory/list_access.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"

namespace {

std::string ChannelLayout(const SampleInfo* first, int32_t tracks) {
    // A channel count above 1 in the first record wins. Otherwise the number of records counts, so
    // two records of one channel each give "Stereo".
    const int32_t channels = first->si_Channels > 1 ? first->si_Channels : tracks;
    if (channels <= 1) return "Mono";
    if (channels == 2) return "Stereo";
    return std::to_string(channels) + " channels";
}

// The upper-case extension of the file an external reader decodes, or "".
std::string CompressedFormat(const SampleInfo* si) {
    if ((si->si_TrackFlags & SI_TRACK_EXTERNAL_READER) == 0 && (si->si_Flags & SI_FLAG_EXTERNAL_READER) == 0)
        return {};
    const std::string name = SampleDataFileName(si);
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of('/');
    // A dot before the last slash belongs to a folder: "/a.b/voice" has no format, and neither has
    // "voice.".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == name.size()) return {};
    std::string format = name.substr(dot + 1);
    for (char& c : format) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return format;
}

}  // namespace

std::string ProjectTitleOfName(const char* name) {
    std::string title = name != nullptr ? name : "";
    const size_t slash = title.find_last_of("/\\");
    if (slash != std::string::npos) title.erase(0, slash + 1);
    const size_t dot = title.find_last_of('.');
    // Only the last extension goes, so "Trip.old.VIP" becomes "Trip.old".
    if (dot != std::string::npos) title.erase(dot);
    return title;
}

const char* BuildProjectCaption(ProjektInfo* pi) {
    if (pi == nullptr) return "";
    std::string details;
    if (pi->pi_Type == PI_TYPE_WAVE) {
        if (pi->pi_Periods > 0) details = std::to_string(pi->pi_Periods) + " Hz";
        CListAccess hold;
        if (const auto* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList)) {
            for (const std::string& part : {ChannelLayout(first, pi->pi_SampleInfoCount), CompressedFormat(first)})
                if (!part.empty()) details += (details.empty() ? "" : ", ") + part;
        }
    }
    // A movie shows its title, a wave project the name of its file.
    std::string caption = pi->pi_Type == PI_TYPE_WAVE ? GetProjektName(pi) : ProjectTitleOfName(GetProjektName(pi));
    if (!details.empty()) caption += " (" + details + ")";
    // The caption is passed as an argument, not as the format, so a percent sign in a file name
    // stays plain text.
    std::snprintf(pi->pi_Caption, sizeof pi->pi_Caption, "%s", caption.c_str());
    return pi->pi_Caption;
}

const char* ProjectCaptionText(const ProjektInfo* pi) {
    if (pi == nullptr) return "";
    return pi->pi_Caption[0] != '\0' ? pi->pi_Caption : GetProjektName(pi);
}
