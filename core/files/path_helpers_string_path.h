#pragma once
// CStringPath: a path string that keeps its four parts (drive, folder, title,
// extension) beside it, always the split of the string. Setters check the
// capacity of the part they change, rebuild the path from the parts and split
// it again. Splitting follows path_helpers.h: '\' reads as '/', the drive is
// always empty, and a name without extension counts as a folder.
//
// CQzLocalizedPath adds the folder's localized display name. Linux folders
// have no display name apart from their own (user folders are already named
// in the user's language), so there is none to give: the answers are empty.

#include <string>

class CStringPath {
public:
    CStringPath() = default;
    CStringPath(const char* path);  // NOLINT: a path converts from text, as strings do
    CStringPath(const std::string& path);  // NOLINT
    CStringPath& operator=(const char* path);
    CStringPath& operator=(const std::string& path);

    const std::string& Path() const { return m_path; }
    const char* c_str() const { return m_path.c_str(); }
    operator const std::string&() const { return m_path; }  // NOLINT
    bool IsEmpty() const { return m_path.empty(); }

    // Splits the path string into the parts; when that gives a title but no
    // extension, a '/' is appended and it is split again.
    void Split();
    void ClearParts();

    std::string GetDrive() const { return m_drive; }
    // 1, or 0 when the text is not a drive: there are none on Linux, so only
    // an empty drive is taken.
    int SetDrive(const char* drive);
    // Drive and folder joined.
    std::string GetFolder() const { return m_drive + m_folder; }
    std::string GetFolderOnly() const { return m_folder; }
    // Takes drive and folder of the given path, keeps title and extension;
    // 0 (nothing changed) when the path is longer than 259 characters or its
    // folder longer than the folder part holds.
    int SetFolder(const char* path);
    // Appends a sub-folder name (with '/' when it lacks one) to the folder part.
    // False, nothing changed, for a null name or when the folder part would
    // exceed its 255 characters.
    bool AppendFolder(const char* name);
    std::string GetFileName() const { return m_title + m_extension; }
    std::string GetTitle() const { return m_title; }
    // Takes title and extension of the name; 0 (nothing changed) when either
    // is longer than its part holds (255 characters).
    int SetFileName(const char* name);
    // 0 when the title is longer than 255 characters.
    int SetTitle(const char* title);
    std::string GetExtension() const { return m_extension; }
    // The innermost folder's name; empty when the folder part is empty or has
    // no separator. With trim, blanks on both sides are removed.
    std::string GetLastFolderName(bool trim) const;

private:
    // Makes the path from the parts and splits it again.
    void Rebuild();

    std::string m_path;
    std::string m_drive;
    std::string m_folder;
    std::string m_title;
    std::string m_extension;
};

class CQzLocalizedPath : public CStringPath {
public:
    using CStringPath::CStringPath;
    virtual ~CQzLocalizedPath() = default;

    // Loads the system's display-name function where there is one; Linux has
    // none, so nothing is loaded.
    void LoadShellFunction() {}
    // The folder path with its last component replaced by its display name;
    // empty when there is none (always, on Linux).
    std::string GetLocalizedPath() const { return {}; }
    // The last component of GetLocalizedPath.
    std::string GetLocalizedFolderName() const;
};
