#pragma once
// A path split into its parts, with the questions the program asks about a
// file name (which extension, which kind by content) and the related names
// of a project: part names, backup and other variant names, and the first
// free numbered name. Paths are POSIX paths ('\' is read as a separator as
// well); the drive part is always empty. Extensions compare without case.

#include <cstdint>
#include <string>

class CProjectFileName {
public:
    CProjectFileName() = default;
    explicit CProjectFileName(const std::string& path) { SetPath(path); }
    // Folder and name joined; stays empty unless both are given.
    static CProjectFileName FromParts(const std::string& folder, const std::string& name);

    void Clear() { *this = CProjectFileName(); }
    void SetPath(const std::string& path);

    const std::string& Path() const { return path_; }
    const std::string& Folder() const { return folder_; }      // with its trailing '/'
    const std::string& Title() const { return title_; }        // name without extension
    const std::string& Extension() const { return extension_; }  // with its point, as written
    std::string FileName() const { return title_ + extension_; }

    bool IsEmpty() const { return path_.empty(); }
    bool HasExtension(const char* extension) const;
    // mode 1: by content (kind 100); otherwise ".EDL", ".MVM" or ".ZUZ", each
    // also with its last character replaced by '_'.
    bool IsProjectDocument(int mode = 0) const;
    bool IsVirtualProjectByContent() const;
    bool IsDiscProjectFile() const { return HasExtension(".DIP"); }
    bool IsAlbumFile() const { return HasExtension(".ALB") || HasExtension(".SPD"); }
    bool IsAnyProjectFile() const;
    bool IsAudioProjectPart() const { return HasExtension(".AVD") || HasExtension(".HDP") || HasExtension(".H0"); }
    bool IsEffectFile() const;
    // mode 1: by content (kind 208); otherwise ".MVP".
    bool IsMovieProjectFile(int mode = 0) const;
    bool IsDiscOrMovieProject() const { return IsDiscProjectFile() || IsMovieProjectFile(1); }
    bool IsMediaFile() const;
    bool IsBackupExtension() const { return !extension_.empty() && extension_.back() == '_'; }

    // Upper-cases the first character of the title (a-z and ä, ö, ü).
    void CapitalizeTitle();
    void StripTrailingUnderscore();

    // The number of one part of a split project ("name_07"), or 0.
    int32_t GetPartNumber() const;
    // With count above 1 the path of part n ("title_nn"), else the path.
    std::string MakePartName(int32_t n, int32_t count) const;

    // Name forms and extension forms of MakeVariantName.
    enum NameForm : int { kOwnName = 0, kMediaSuffix = 3, kMediaSuffixAny = 4, kBackup = 5, kNumberedBackup = 6,
                          kPlaceHolder = 7 };
    enum ExtensionForm : int { kOwnExtension = 0, kAudioProject = 2, kVideoDescription = 3, kWave = 4,
                               kBackupExtension = 5 };
    // Folder choice 3 takes `folder` when given; 4 and 5 the audio temporary
    // and export folders of the current project; other choices the own folder.
    // kNumberedBackup appends `number` ("_BAK<n>") as plain text: the user's
    // title never passes through a format. False, out untouched, when the
    // result would have 260 characters or more.
    bool MakeVariantName(std::string& out, int folderChoice, int nameForm, int extensionForm,
                         const std::string& folder = std::string(), int64_t number = 0) const;
    // The first of title, title_001 ... title_999 whose `count` part files
    // (title_01 ...) neither exist nor belong to a loaded project; count
    // below 1 takes the path at once. False when all are taken.
    bool MakeFreeNumberedName(std::string& out, int32_t count) const;

private:
    std::string path_, folder_, title_, extension_;
};
