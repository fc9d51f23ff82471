/*
 * Keeps a path string and its split parts in step. Construction and assignment store the text and
 * run Split; setters check their input, change parts, then call Rebuild, which joins and splits
 * again. The parts read back may therefore differ from those just set.
 */
#include "core/files/path_helpers_string_path.h"

#include <cstring>

#include "core/files/path_helpers.h"

namespace {

// Longest text a part of the given capacity (terminator included) holds.
constexpr size_t Fits(size_t capacity) { return capacity - 1; }

std::string TrimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    // Without this return, substr would throw for a text made only of blanks.
    if (first == std::string::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

CStringPath::CStringPath(const char* path) : m_path(path != nullptr ? path : "") { Split(); }

CStringPath::CStringPath(const std::string& path) : m_path(path) { Split(); }

CStringPath& CStringPath::operator=(const char* path)
{
    m_path = path != nullptr ? path : "";
    Split();
    return *this;
}

CStringPath& CStringPath::operator=(const std::string& path)
{
    m_path = path;
    Split();
    return *this;
}

void CStringPath::ClearParts()
{
    m_drive.clear();
    m_folder.clear();
    m_title.clear();
    m_extension.clear();
}

void CStringPath::Split()
{
    ClearParts();
    if (m_path.empty()) {
        return;
    }
    m_path = ToForwardSlashes(m_path);
    PathParts parts = SplitPathParts(m_path);
    // "/a/b" splits into folder "/a/" and title "b"; with the slash added it becomes "/a/b/", all
    // folder and no title. "/a/b.wav" is left alone.
    if (!parts.title.empty() && parts.extension.empty()) {
        // A name without extension is taken for a folder.
        m_path.push_back('/');
        parts = SplitPathParts(m_path);
    }
    m_drive = std::move(parts.drive);
    m_folder = std::move(parts.folder);
    m_title = std::move(parts.title);
    m_extension = std::move(parts.extension);
}

// The folder rule of Split applies here too: on "/a/", SetTitle("b") joins to "/a/b" and ends as
// folder "/a/b/" with an empty title.
void CStringPath::Rebuild()
{
    const CStringPath rebuilt(MakePathFromParts(m_drive, m_folder, m_title, m_extension));
    *this = rebuilt;
}

int CStringPath::SetDrive(const char* drive)
{
    if (drive != nullptr && drive[0] != '\0') {
        return 0;
    }
    m_drive.clear();
    Rebuild();
    return 1;
}

int CStringPath::SetFolder(const char* path)
{
    if (path == nullptr || std::strlen(path) > Fits(kPathBufferSize)) {
        return 0;
    }
    // This is the plain split, without the folder rule of Split: both "/x/y" and "/x/y.wav" give
    // "/x/", so a folder must be passed with its trailing separator.
    const PathParts parts = SplitPathParts(path);
    if (parts.folder.size() > Fits(kPathFolderSize)) {
        return 0;
    }
    m_drive = parts.drive;
    m_folder = parts.folder;
    Rebuild();
    return 1;
}

bool CStringPath::AppendFolder(const char* name)
{
    if (name == nullptr) {
        return false;
    }
    std::string folder = m_folder + name;
    AppendBackslash(folder);
    // Checked after the slash is added, so that slash counts towards the 255; m_folder is still
    // untouched here.
    if (folder.size() > Fits(kPathFolderSize)) {
        return false;
    }
    m_folder = ToForwardSlashes(folder);
    Rebuild();
    return true;
}

int CStringPath::SetFileName(const char* name)
{
    if (name == nullptr) {
        return 0;
    }
    const PathParts parts = SplitPathParts(name);
    if (parts.title.size() > Fits(kPathTitleSize) || parts.extension.size() > Fits(kPathExtensionSize)) {
        return 0;
    }
    m_title = parts.title;
    m_extension = parts.extension;
    Rebuild();
    return 1;
}

// A separator in the title moves text into the folder: "b/c" set on "/a/t.wav" gives folder
// "/a/b/" and title "c".
int CStringPath::SetTitle(const char* title)
{
    if (title == nullptr || std::strlen(title) > Fits(kPathTitleSize)) {
        return 0;
    }
    m_title = title;
    Rebuild();
    return 1;
}

std::string CStringPath::GetLastFolderName(bool trim) const
{
    std::string folder = GetFolder();
    if (!folder.empty() && IsPathSeparator(folder.back())) {
        folder.pop_back();
    }
    // With the trailing slash gone, "/a/b" yields "b", while the root "/" has become empty and
    // yields nothing.
    const size_t sep = folder.find_last_of("/\\");
    if (sep == std::string::npos) {
        return {};
    }
    const std::string name = folder.substr(sep + 1);
    return trim ? TrimBlanks(name) : name;
}

std::string CQzLocalizedPath::GetLocalizedFolderName() const
{
    const std::string path = GetLocalizedPath();
    const size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}
