/*
 * Finds the desktop application for a kind of file and builds the argument list that opens a file
 * with it. GetShellOpenCommand turns an extension into a MIME type, gathers candidate desktop ids
 * for that type in order of precedence, and takes the first one whose desktop entry can be read
 * and split into arguments. The result goes into a ShellOpenCommand, which OpenCommandArguments
 * later combines with a file name. The helpers keep no state: environment variables and files are
 * read anew on each lookup, so changed settings take effect at the next call.
 */
#include "core/system/system_info_open_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/fs/special_folders.h"

namespace {

using Strings = std::vector<std::string>;

// An unset variable and an empty one both give "", so callers fall back to their defaults in
// either case.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A colon-separated list of absolute folders; relative entries are ignored.
Strings FolderList(const std::string& list, const char* fallback) {
    Strings folders;
    // The fallback replaces an empty list as a whole. A list that holds nothing but relative
    // entries gives no folders at all.
    const std::string text = list.empty() ? fallback : list;
    size_t at = 0;
    // The last part ends at text.size(), which sets `at` to size + 1 and ends the loop. With "/a:"
    // the pass at 3 == size yields an empty part, which the check for a leading slash drops.
    while (at <= text.size()) {
        const size_t end = std::min(text.find(':', at), text.size());
        std::string folder = text.substr(at, end - at);
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
        at = end + 1;
    }
    return folders;
}

// Data folders in order of precedence: the user's first.
Strings DataFolders() {
    Strings folders = {plat::DataHome()};
    for (std::string& f : FolderList(Env("XDG_DATA_DIRS"), "/usr/local/share:/usr/share")) folders.push_back(f);
    return folders;
}

// The same precedence as in DataFolders: the user's folder comes before the system's.
Strings ConfigFolders() {
    Strings folders = {plat::ConfigHome()};
    for (std::string& f : FolderList(Env("XDG_CONFIG_DIRS"), "/etc/xdg")) folders.push_back(f);
    return folders;
}

// stat follows symbolic links, so a link to a regular file counts as one; a path that cannot be
// examined does not.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, and bytes above 127 may be negative in a char.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The carriage return is trimmed too, so files with CRLF line ends give the same keys and values.
std::string Trim(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t' || text[begin] == '\r')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
    return std::string(text.substr(begin, end - begin));
}

// The keys of one group of a desktop-entry style key file, in file order.
std::vector<std::pair<std::string, std::string>> ReadGroup(const std::string& path, std::string_view group) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::ifstream in(path);
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        const std::string text = Trim(line);
        if (text.empty() || text[0] == '#') continue;
        if (text[0] == '[') {
            // The header must match exactly: "[Desktop Entry]" has 15 characters, the 13 of the
            // name plus two brackets. Any other header ends the group, which keeps keys of later
            // groups such as desktop actions out of the result.
            inGroup = text.size() == group.size() + 2 && text.back() == ']' && text.compare(1, group.size(), group) == 0;
            continue;
        }
        const size_t equals = text.find('=');
        // The split is at the first equals sign, so a value may contain more of them, as in
        // "Exec=app --mode=x".
        if (inGroup && equals != std::string::npos) entries.emplace_back(Trim(text.substr(0, equals)), Trim(text.substr(equals + 1)));
    }
    return entries;
}

// When a key occurs twice, the first occurrence counts. An absent key gives nullopt, which differs
// from a key with an empty value.
std::optional<std::string> GroupValue(const std::vector<std::pair<std::string, std::string>>& entries,
                                      std::string_view key) {
    for (const auto& [name, value] : entries) {
        if (name == key) return value;
    }
    return std::nullopt;
}

// Empty items are skipped, so the usual trailing semicolon does no harm: "a.desktop;b.desktop;"
// gives two ids.
Strings SplitList(const std::string& value) {
    Strings items;
    size_t at = 0;
    while (at < value.size()) {
        const size_t end = std::min(value.find(';', at), value.size());
        std::string item = Trim(std::string_view(value).substr(at, end - at));
        if (!item.empty()) items.push_back(item);
        at = end + 1;
    }
    return items;
}

// The MIME type of an extension from the shared MIME globs ("weight:type:glob"),
// else from /etc/mime.types.
std::string MimeTypeOfExtension(const std::string& extension) {
    const std::string wanted = "*." + Lower(extension);
    std::string best;
    // Starts below zero so that even a glob of weight 0 is accepted.
    int bestWeight = -1;
    for (const std::string& folder : DataFolders()) {
        std::ifstream in(folder + "/mime/globs2");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            const size_t first = line.find(':');
            // When the first colon is missing, npos is passed on as it is; adding 1 would wrap to
            // 0 and search from the start again.
            const size_t second = line.find(':', first == std::string::npos ? first : first + 1);
            if (first == std::string::npos || second == std::string::npos) continue;
            const size_t third = line.find(':', second + 1);
            // For "50:video/mp4:*.mp4" the colons are at 2 and 12 and there is no third, so the
            // glob is the rest of the line, "*.mp4". A third colon starts a flags field, which
            // must not become part of the glob.
            const std::string glob = line.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
            const bool caseSensitive = third != std::string::npos && line.find("cs", third) != std::string::npos;
            // A glob flagged "cs" is compared with the extension as the caller wrote it; other
            // globs ignore case. Only globs of the plain form "*.ext" can match, since nothing is
            // expanded as a pattern.
            if (caseSensitive ? glob != "*." + extension : Lower(glob) != wanted) continue;
            const int weight = std::atoi(line.substr(0, first).c_str());
            // The comparison is strict, so among globs of equal weight the first in the file is
            // kept.
            if (weight > bestWeight) {
                bestWeight = weight;
                best = line.substr(first + 1, second - first - 1);
            }
        }
        if (!best.empty()) return best;  // the user's own globs win over the system's
    }
    std::ifstream types("/etc/mime.types");
    std::string line;
    while (std::getline(types, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t at = line.find_first_of(" \t");
        if (at == std::string::npos) continue;
        const std::string type = line.substr(0, at);
        // Walks the extensions after the type: a line "video/mp4 mp4 m4v" is matched by either
        // one. A type without extensions never gets here, or runs out of words at once.
        while (at < line.size()) {
            at = line.find_first_not_of(" \t", at);
            if (at == std::string::npos) break;
            const size_t end = std::min(line.find_first_of(" \t", at), line.size());
            if (Lower(line.substr(at, end - at)) == Lower(extension)) return type;
            at = end;
        }
    }
    return {};
}

// The file of a desktop file id below one applications folder: "a-b.desktop"
// may also live in "a/b.desktop".
std::string FindEntryIn(const std::string& folder, const std::string& id) {
    // An id is a plain name. Refusing slashes and a leading dot, at each level of the recursion as
    // well, keeps an id from a list file from naming a path elsewhere.
    if (id.empty() || id.find('/') != std::string::npos || id[0] == '.') return {};
    if (IsRegularFile(folder + "/" + id)) return folder + "/" + id;
    // Tries each dash as a folder separator, from left to right. "a-b-c.desktop" is looked for as
    // a/b-c.desktop, then a/b/c.desktop through the recursion, then a-b/c.desktop.
    for (size_t dash = id.find('-'); dash != std::string::npos; dash = id.find('-', dash + 1)) {
        const std::string sub = folder + "/" + id.substr(0, dash);
        if (dash > 0 && IsFolder(sub)) {
            std::string found = FindEntryIn(sub, id.substr(dash + 1));
            if (!found.empty()) return found;
        }
    }
    return {};
}

// The user's folder is searched first, so an entry there hides a system entry with the same id.
std::string FindDesktopEntry(const std::string& id) {
    for (const std::string& folder : DataFolders()) {
        std::string found = FindEntryIn(folder + "/applications", id);
        if (!found.empty()) return found;
    }
    return {};
}

// Undoes the escapes of a desktop entry string value: \s \n \t \r \\.
std::string UnescapeValue(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char c = value[++i];
        switch (c) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            // The backslash is kept because Exec values have two layers of escaping. The file text
            // \\$ becomes \$ here, and SplitDesktopExec then reads it as a plain $ inside double
            // quotes.
            default: out += '\\'; out += c; break;  // left for the Exec quoting rules
        }
    }
    return out;
}

// Reads an application's desktop entry into the command; false when it is
// hidden, not an application or has no usable Exec line.
bool ReadDesktopEntry(const std::string& path, ShellOpenCommand* command) {
    const auto entries = ReadGroup(path, "Desktop Entry");
    if (GroupValue(entries, "Hidden").value_or("") == "true") return false;
    // An entry without a Type key is accepted as an application.
    if (GroupValue(entries, "Type").value_or("Application") != "Application") return false;
    const std::optional<std::string> exec = GroupValue(entries, "Exec");
    Strings argv;
    // Splits into a local list first, so the command is written only on success and a rejected
    // entry leaves nothing behind for the next candidate.
    if (!exec || !SplitDesktopExec(UnescapeValue(*exec), &argv)) return false;
    command->desktopEntry = path;
    command->argv = std::move(argv);
    return true;
}

// mimeapps.list files in order of precedence, desktop-specific ones first.
Strings MimeAppsLists() {
    Strings desktops;
    const std::string current = Env("XDG_CURRENT_DESKTOP");
    for (size_t at = 0; at < current.size();) {
        const size_t end = std::min(current.find(':', at), current.size());
        // Empty parts are skipped. "A:B" gives "a" and "b", so each folder contributes
        // a-mimeapps.list, b-mimeapps.list and then mimeapps.list.
        if (end > at) desktops.push_back(Lower(current.substr(at, end - at)));
        at = end + 1;
    }
    Strings folders = ConfigFolders();
    for (const std::string& folder : DataFolders()) folders.push_back(folder + "/applications");
    Strings lists;
    for (const std::string& folder : folders) {
        for (const std::string& desktop : desktops) lists.push_back(folder + "/" + desktop + "-mimeapps.list");
        lists.push_back(folder + "/mimeapps.list");
    }
    return lists;
}

// The first application for the type with a usable desktop entry.
bool FindApplication(const std::string& mimeType, ShellOpenCommand* command) {
    const Strings lists = MimeAppsLists();
    Strings candidates;
    // The group is the outer loop, so a default from any list, even a system-wide one, comes
    // before an association the user merely added.
    for (const char* group : {"Default Applications", "Added Associations"}) {
        for (const std::string& list : lists) {
            for (std::string& id : SplitList(GroupValue(ReadGroup(list, group), mimeType).value_or(""))) {
                candidates.push_back(id);
            }
        }
    }
    // The caches come last: they name applications that declare support for the type, not a choice
    // that someone made.
    for (const std::string& folder : DataFolders()) {
        const std::string cache = folder + "/applications/mimeinfo.cache";
        for (std::string& id : SplitList(GroupValue(ReadGroup(cache, "MIME Cache"), mimeType).value_or(""))) {
            candidates.push_back(id);
        }
    }
    // A listed application may have been uninstalled or hidden, so the search goes on until an
    // entry can be used. Duplicate ids are merely tried again.
    for (const std::string& id : candidates) {
        const std::string path = FindDesktopEntry(id);
        if (!path.empty() && ReadDesktopEntry(path, command)) return true;
    }
    return false;
}

// argv[0] along PATH, never through a shell.
std::string FindProgram(const std::string& name) {
    // A name with a slash is already a path and is not looked up, as in a shell.
    if (name.find('/') != std::string::npos) return name;
    for (const std::string& folder : FolderList(Env("PATH"), "/usr/local/bin:/usr/bin:/bin")) {
        const std::string path = folder + "/" + name;
        // The test for a regular file is needed because X_OK also succeeds for folders that may be
        // entered.
        if (IsRegularFile(path) && ::access(path.c_str(), X_OK) == 0) return path;
    }
    return name;
}

// The URL codes are treated like the file codes: they receive the same text, without conversion to
// a URL.
bool IsFileCode(char c) { return c == 'f' || c == 'F' || c == 'u' || c == 'U'; }

}  // namespace

bool SplitDesktopExec(std::string_view exec, std::vector<std::string>* argv) {
    if (argv == nullptr) return false;
    argv->clear();
    std::string word;
    // Kept apart from word.empty() so that a quoted empty string "" still yields an argument.
    // Quotes do not end a word either: a"b c"d becomes the single argument ab cd.
    bool inWord = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) argv->push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '"') {
            // Leaves i on the closing quote, which the outer loop then steps over. Reaching the
            // end first means the quote is unterminated; argv then holds the words before it, so
            // callers must not use it after false.
            for (++i;; ++i) {
                if (i >= exec.size()) return false;
                if (exec[i] == '"') break;
                // A backslash before any other character is kept as text inside double quotes.
                if (exec[i] == '\\' && i + 1 < exec.size() &&
                    (exec[i + 1] == '"' || exec[i + 1] == '`' || exec[i + 1] == '$' || exec[i + 1] == '\\')) {
                    ++i;
                }
                word += exec[i];
            }
        } else if (c == '\'') {
            const size_t end = exec.find('\'', i + 1);
            if (end == std::string_view::npos) return false;
            word.append(exec.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '\\' && i + 1 < exec.size()) {
            word += exec[++i];
        } else {
            word += c;
        }
    }
    if (inWord) argv->push_back(word);
    return !argv->empty();
}

bool GetShellOpenCommand(const char* fileClass, ShellOpenCommand* command) {
    if (fileClass == nullptr || command == nullptr || *fileClass == '\0') return false;
    std::string type = fileClass;
    if (type.find('/') == std::string::npos) {
        if (type[0] == '.') type.erase(0, 1);
        if (type.empty()) return false;
        type = MimeTypeOfExtension(type);
        if (type.empty()) return false;
    }
    // Filled locally and moved out at the end, so the caller's command stays unchanged when the
    // lookup fails.
    ShellOpenCommand found;
    found.mimeType = type;
    if (!FindApplication(type, &found)) return false;
    // argv[0] exists here, because an entry is accepted only when SplitDesktopExec found at least
    // one argument.
    found.program = FindProgram(found.argv[0]);
    *command = std::move(found);
    return true;
}

// With the program /usr/bin/player, the arguments player, --title=%c and %U, and the file "/tmp/a
// b.mp4", the result is /usr/bin/player, --title= and "/tmp/a b.mp4". Inserted text is not scanned
// again, so blanks or percent signs in the file name have no effect.
std::vector<std::string> OpenCommandArguments(const ShellOpenCommand& command, const std::string& file) {
    std::vector<std::string> out;
    bool fileGiven = false;
    for (size_t n = 0; n < command.argv.size(); ++n) {
        const std::string& arg = command.argv[n];
        std::string expanded;
        bool dropped = false;
        for (size_t i = 0; i < arg.size(); ++i) {
            // A lone percent sign at the end of an argument is kept as text.
            if (arg[i] != '%' || i + 1 == arg.size()) {
                expanded += arg[i];
                continue;
            }
            const char code = arg[++i];
            if (code == '%') {
                expanded += '%';
            } else if (IsFileCode(code)) {
                expanded += file;
                fileGiven = true;
            } else {
                dropped = true;  // icon, name, entry path and deprecated codes
            }
        }
        if (n == 0) expanded = command.program.empty() ? expanded : command.program;
        // An argument that consisted only of dropped codes, such as %i, disappears. One that was
        // empty from the start is passed on.
        if (!(dropped && expanded.empty())) out.push_back(expanded);
    }
    if (!fileGiven) out.push_back(file);
    return out;
}
