#pragma once
// Whether paths name regular files, asked of the file system once per path
// during a load. The answers are forgotten whenever the files may have
// changed: after a question to the user (a file put back, chosen or found
// elsewhere) and after a media file was opened (an opening may write files
// beside it).
//
// A folder asked about many times since the last Forget (a project's media
// lie side by side) is read once: a name its listing records as a regular
// file is one without a call of its own. Every other answer (a link, a name
// the listing does not hold, a folder too large to read) comes from the file
// itself, as before, so the answers are the file system's own.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class FileChecks {
public:
    bool IsRegularFile(const std::string& path);
    void Forget();

    // The names a folder must have been asked about (one of them found)
    // before it is read, and the most entries read of one.
    static constexpr int kListAfter = 8;
    static constexpr size_t kMostListed = 4096;

private:
    struct Folder {
        int asked = 0;
        bool found = false;   // a name of it was a regular file (the folder can be searched)
        bool listed = false;  // read (or too large to read: then `regular` stays empty)
        std::vector<std::string> regular;  // sorted
    };
    bool Check(const std::string& path);
    Folder& FolderOf(std::string_view folder);

    std::unordered_map<std::string, bool> answers_;
    std::unordered_map<std::string, Folder> folders_;
    // The folder asked about last (the media of a list mostly share one).
    std::string lastFolder_;
    Folder* last_ = nullptr;
};
