#pragma once
// The program's command line: the arguments of the process joined into the
// one line that start-up compares (an argument with a blank in it quoted),
// the modes that line chooses, and what the file it names is opened as.

#include <functional>
#include <string>
#include <vector>

// Joins the arguments with one blank between them; an argument that holds a
// blank or a tab, or is empty, is put in double quotes.
std::string JoinCommandLine(const std::vector<std::string>& args);

// The modes of the whole line, compared without case: "-unregister" or
// "/unregister" as the whole line; "-register" or "/register" as its first
// nine characters (anything may follow); "/SUITE_NO_HIDDEN_DIALOGS" as the
// whole line.
struct CommandLineModes {
    bool unregister = false;
    bool registerShell = false;
    bool resetHiddenDialogs = false;
};
CommandLineModes ClassifyCommandLine(const std::string& line);

// What the file named on the line is opened as.
enum class CommandLineFileKind {
    None,        // nothing named: an empty line, "-e…"/"/E…", or a restored backup
    MultiTrack,  // ".WX": the multi-track import
    Project,     // ".DIP", or movie-project content: the project loader
    Movie,       // ".EDL", ".MVM", ".ZUZ" or their backup forms: opened as the current movie
    Ignored,     // any other file
};
struct CommandLineFile {
    CommandLineFileKind kind = CommandLineFileKind::None;
    std::string path;  // every '"' removed, blanks trimmed on both sides
};
// `hasMovieProjectContent` says whether a file's content is a movie project
// header (asked only for a name that no extension decides).
CommandLineFile ClassifyCommandLineFile(const std::string& line, bool backupRestored,
                                        const std::function<bool(const std::string&)>& hasMovieProjectContent);
