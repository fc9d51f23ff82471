/*
 * Turns the program's arguments into one line and sorts that line into start-up modes or a file to
 * open. Joining puts quotes round arguments with blanks, and the file classifier takes them out
 * again before it looks at the path. Mode switches are matched against the line from its start,
 * without regard to case.
 */
#include "app/shell/command_line.h"

#include <strings.h>

#include "model/media/project_file_name.h"

namespace {

bool NeedsQuotes(const std::string& arg) {
    return arg.empty() || arg.find_first_of(" \t") != std::string::npos;
}

bool EqualNoCase(const std::string& text, const char* word) { return ::strcasecmp(text.c_str(), word) == 0; }

bool StartsNoCase(const std::string& text, const char* word, size_t n) {
    return text.size() >= n && ::strncasecmp(text.c_str(), word, n) == 0;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string JoinCommandLine(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) {
        // A space goes before each argument but the first, so the arguments My Film.WX and x
        // become "My Film.WX" x.
        if (!line.empty() || &arg != &args.front()) line += ' ';
        if (NeedsQuotes(arg))
            line += '"' + arg + '"';
        else
            line += arg;
    }
    return line;
}

CommandLineModes ClassifyCommandLine(const std::string& line) {
    CommandLineModes modes;
    if (line.empty()) return modes;
    // Unregister must be the whole line, while register needs only its first nine characters to
    // match, so text may follow it.
    if (EqualNoCase(line, "-unregister") || EqualNoCase(line, "/unregister"))
        modes.unregister = true;
    else if (StartsNoCase(line, "-register", 9) || StartsNoCase(line, "/register", 9))
        modes.registerShell = true;
    // This too compares the whole line, so it is never set together with either registration mode.
    modes.resetHiddenDialogs = EqualNoCase(line, "/SUITE_NO_HIDDEN_DIALOGS");
    return modes;
}

CommandLineFile ClassifyCommandLineFile(const std::string& line, bool backupRestored,
                                        const std::function<bool(const std::string&)>& hasMovieProjectContent) {
    CommandLineFile file;
    if (line.empty() || backupRestored) return file;
    if ((line[0] == '-' || line[0] == '/') && line.size() > 1 && (line[1] == 'e' || line[1] == 'E')) return file;
    std::string unquoted;
    unquoted.reserve(line.size());
    for (char c : line)
        if (c != '"') unquoted += c;
    file.path = Trimmed(unquoted);
    if (file.path.empty()) return file;
    const CProjectFileName name(file.path);
    // The order decides: .WX wins without its content being examined, and the content test, which
    // may be left empty, runs before the project document test. A document with movie project
    // content is therefore a Project, not a Movie.
    if (name.HasExtension(".WX"))
        file.kind = CommandLineFileKind::MultiTrack;
    else if (name.IsDiscProjectFile() || (hasMovieProjectContent && hasMovieProjectContent(file.path)))
        file.kind = CommandLineFileKind::Project;
    else if (name.IsProjectDocument())
        file.kind = CommandLineFileKind::Movie;
    else
        file.kind = CommandLineFileKind::Ignored;
    return file;
}
