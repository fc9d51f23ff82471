#pragma once
// Task scripts of content packages: an INI file that names products, each
// with a list of tasks, and one section per task whose "task" key names its
// kind. CTaskIniParser loads a script, expands the placeholders of its
// values, picks the first product that fits the program and runs that
// product's tasks in order.
//
// Scripts come from downloaded packages, so every task is confined to the
// program's own places (TaskPlaces): files and INI files only inside the
// content, user-data and media folders (after expansion and with links
// resolved), registry values only below the program's key, programs only
// from the unpacked package folder, started by argument vector. A refused
// task is false and logged; nothing outside those places is touched.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Where a script may act, and what its built-in placeholders name. Folders
// are absolute; a trailing '/' is optional.
struct TaskPlaces {
    std::string contentFolder;               // "installdir"
    std::string userDataFolder;
    std::vector<std::string> mediaFolders;   // the configured media folders
    std::string tempFolder;                  // "tempdir", and where "tempfile" files are made
    std::string documentsFolder, picturesFolder, musicFolder, videosFolder;
    // The only folder "Execute" starts programs from: the unpacked package.
    // Empty: nothing may be started.
    std::string packageFolder;
    // The program's registry key ("Software\\Tovek\\vidcraft"); "RegModify"
    // writes only at or below it. Empty: nothing is written.
    std::string registryKey;
};

// What the tasks ask of the program. The defaults answer as a program without
// the part would: nothing started, shown, sent, imported or opened (false),
// each logged.
class ITaskHost {
public:
    virtual ~ITaskHost() = default;
    // Starts argv[0] (an absolute path) with its arguments; show is the first
    // window's show state (-1 none given, 0 hidden). With wait, returns when it
    // ended; pump: the application's messages are handled meanwhile. False
    // when it could not be started.
    virtual bool StartProgram(const std::vector<std::string>& argv, int show, bool wait, bool pump);
    // Shows a question: with two buttons (okText, cancelText) true means the
    // first; with one (cancelText only) the answer is always false.
    virtual bool Ask(const std::string& question, const std::string& okText, const std::string& cancelText,
                     bool twoButtons);
    // Sends a menu command to the main window; false without one.
    virtual bool SendCommand(unsigned id);
    // Imports a file into the arrangement (with the hint line shown meanwhile).
    virtual bool ImportFile(const std::string& path);
    // Opens a project as the current movie.
    virtual bool OpenProject(const std::string& path);
    // A program setting by its canonical "ssb_" name (CanonicalSettingName):
    // its text, or false when the program keeps no such setting. A value set
    // is already cut to the setting's buffer.
    virtual bool GetSetting(const std::string& name, std::string& value);
    virtual bool SetSetting(const std::string& name, const std::string& value);
    // The program's content product identifier, and its file version packed
    // as a.b.c.d -> a<<48 | b<<32 | c<<16 | d.
    virtual std::string ContentProductId();
    virtual uint64_t ProgramVersion();
};

// The program's places: its content and user-data folders, the media folders
// its settings name (projects, capture, takes, import and export), the user's
// temporary and shell folders and the program's registry key. The package
// folder is left empty (RunContentPackage sets it).
TaskPlaces ProgramTaskPlaces();

// The host of a program that has started: programs through the process
// launcher, the settings through the program's settings record; the rest as
// the defaults until the program installs its parts.
ITaskHost& ProcessTaskHost();

// The canonical "ssb_" name (as the settings spell it) for a name in any
// case, and the size of its buffer; empty and 0 for other names.
std::string CanonicalSettingName(const std::string& name, size_t* bufferSize = nullptr);

class CTaskIniParser {
public:
    CTaskIniParser(TaskPlaces places, ITaskHost& host);
    virtual ~CTaskIniParser() = default;

    // Replaces the entries by every section of the script file; a missing or
    // unreadable file leaves them empty (logged). Defines and the task list stay.
    void LoadTaskIni(const std::string& fileName);
    void LoadTaskIniSection(const std::string& fileName, const std::string& section);
    // Entries from texts "section|key|value"; a text starting with '|' keeps
    // the section of the one before. Replaces the entries.
    void LoadTaskEntries(const std::vector<std::string>& texts);
    void SetDefine(const std::string& name, const std::string& value);

    std::string GetValue(const std::string& section, const std::string& key, const std::string& def = {}) const;
    std::string GetExpandedValue(const std::string& section, const std::string& key, const std::string& def = {});

    // Runs the first product that applies; false when none does.
    bool Parse();
    // The path rules of the style and image effect folders.
    void RewritePath(std::string& path, const std::string& condition);

    virtual std::string ExpandPlaceholders(const std::string& text);
    virtual std::string ResolvePlaceholder(const std::string& name);
    virtual bool IsProductApplicable(const std::string& product);
    virtual bool HandleProduct(const std::string& product);
    virtual bool RunCurrentTask();

    virtual bool Task_Deflate(const std::string& section);
    virtual bool Task_Execute(const std::string& section);
    virtual bool Task_Fileop(const std::string& section);
    virtual bool Task_AskUser(const std::string& section);
    virtual bool Task_Cmdid(const std::string& section);
    virtual bool Task_IniModify(const std::string& section);
    virtual bool Task_RegModify(const std::string& section);
    virtual bool Task_SsbModify(const std::string& section);
    virtual bool Task_Define(const std::string& section);
    virtual bool Task_DropFile(const std::string& section);
    virtual bool Task_OpenProject(const std::string& section);

    size_t EntryCount() const { return entries_.size(); }
    const std::vector<std::string>& TaskList() const { return tasks_; }
    bool ProjectOpened() const { return projectOpened_; }
    const std::string& LastMoveTarget() const { return lastMoveTarget_; }

    // The path with '\' read as '/', links of its existing part resolved and
    // no "." or ".." left, when it lies inside one of the roots; empty when
    // it does not (or is not absolute). A root that is the file system's root
    // or the home folder itself is too wide to confine anything and is skipped.
    static std::string ConfinedPath(const std::string& path, const std::vector<std::string>& roots);

protected:
    const TaskPlaces& Places() const { return places_; }
    ITaskHost& Host() { return host_; }
    int currentTask_ = 0;

private:
    std::vector<std::string> WritableRoots() const;
    std::string ConfinedFile(const std::string& path, const char* task) const;

    TaskPlaces places_;
    ITaskHost& host_;
    std::string lastMoveTarget_;
    std::unordered_map<std::string, std::string> entries_;
    std::unordered_map<std::string, std::string> defines_;
    std::vector<std::string> tasks_;
    bool projectOpened_ = false;
    std::vector<char> sectionBuffer_;  // kept between the sections of a load
};

// Splits a command line into arguments: blanks separate, double quotes group
// (a '\"' inside quotes is a quote). No other character is special.
std::vector<std::string> SplitCommandLine(const std::string& line);
