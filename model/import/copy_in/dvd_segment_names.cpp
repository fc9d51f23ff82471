/*
 * Takes video DVD segment names apart and builds neighbouring ones, purely as text without
 * touching the disc. All three public functions go through SplitSegmentName, which holds the rule
 * for what a segment name is; they differ in whether the extension must be .VOB and in what they
 * return for other names.
 */
#include "model/import/copy_in/dvd_segment_names.h"

#include <cctype>

#include "platform/text/nocase.h"

namespace {

struct SegmentName {
    std::string folder;     // with its trailing separator, may be empty
    std::string title;      // eight characters
    std::string extension;  // with its dot
};

// For VTS_01_3.VOB the title is VTS_01_3, with the set at positions 4 and 5 and the segment at 7.
// The parts are filled in even on failure, so use them only after true.
bool SplitSegmentName(const std::string& path, bool informationFileAsked, SegmentName& out)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    // A dot inside a folder name is not an extension.
    const size_t titleEnd = (dot == std::string::npos || dot < nameStart) ? path.size() : dot;
    out.folder = path.substr(0, nameStart);
    out.title = path.substr(nameStart, titleEnd - nameStart);
    out.extension = path.substr(titleEnd);
    if (out.title.size() != 8 || !std::isdigit(static_cast<unsigned char>(out.title[7]))) return false;
    if (!plat::EqualsNoCase(out.title.substr(0, 4), "VTS_")) return false;
    if (!informationFileAsked && !plat::EqualsNoCase(out.extension, ".VOB")) return false;
    // The title set's two digits, then '_' and the segment digit.
    return std::isdigit(static_cast<unsigned char>(out.title[4])) &&
           std::isdigit(static_cast<unsigned char>(out.title[5])) && out.title[6] == '_';
}

}  // namespace

HRESULT StepDvdSegmentName(std::string* path, bool next, bool fromZero, bool toInformationFile)
{
    if (path == nullptr) return E_POINTER;
    SegmentName name;
    if (!SplitSegmentName(*path, toInformationFile, name)) return E_FAIL;
    int number = fromZero ? 0 : name.title[7] - '0';
    if (next) ++number;
    if (!next && !fromZero && !toInformationFile) return S_OK;
    // VTS_01_9.VOB has no successor; the path stays unchanged.
    if (number > 9) return E_FAIL;  // a segment number is one digit
    *path = name.folder + name.title.substr(0, 6) + "_" + std::to_string(number) +
            (toInformationFile ? std::string(".IFO") : name.extension);
    return S_OK;
}

int GetDvdSegmentNumber(const std::string& path)
{
    SegmentName name;
    if (!SplitSegmentName(path, true, name)) return 0;
    const int digit = name.title[7] - '0';
    // Segment 0 gives the same 0 as a foreign name.
    return digit >= 1 ? digit : 0;
}

std::string GetDvdTitleSetPrefix(const std::string& path)
{
    SegmentName name;
    return SplitSegmentName(path, true, name) ? name.title.substr(0, 6) : std::string();
}
