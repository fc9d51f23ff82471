// A content package's script of 200 tasks loaded from its file and run with a
// dry-run host (programs recorded, nothing started), against reading the
// same sections with the private-profile section reader alone.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/tasks/task_script.h"
#include "platform/config/profile.h"
#include "platform/fs/folders.h"
#include "platform/fs/special_folders.h"

namespace {

constexpr int kTasks = 200;

class DryRunHost : public ITaskHost {
public:
    bool StartProgram(const std::vector<std::string>& argv, int, bool, bool) override {
        // Adds the number of argument strings, not 1 per program: an argv of three strings adds 3.
        // The sum runs on over all iterations and is only compared with 0.
        started += argv.size();
        return true;
    }
    bool SendCommand(unsigned) override { return true; }
    bool GetSetting(const std::string&, std::string&) override { return false; }
    bool SetSetting(const std::string&, const std::string&) override { return true; }
    size_t started = 0;
};

// The program's folders and a script whose tasks cycle through the kinds
// that change nothing on disk.
struct ScriptTree {
    std::string root;
    std::string script;
    TaskPlaces places;
    ScriptTree() {
        // mkdtemp writes the unique ending over the X's in place, so the string must be writable
        // and afterwards holds the new folder's path.
        std::string pattern = plat::TempFolder() + "/vidcraft-task-bench-XXXXXX";
        root = mkdtemp(pattern.data()) ? pattern : plat::TempFolder();
        for (const char* folder : {"content", "tmp", "package"}) plat::CreateFolders(root + "/" + folder);
        std::ofstream(root + "/package/setup") << "#!/bin/true\n";
        places.contentFolder = root + "/content";
        places.tempFolder = root + "/tmp";
        places.packageFolder = root + "/package";
        places.registryKey = "Software\\Tovek\\vidcraft";
        script = root + "/task.ini";
        // The stream is local to the constructor and closes at its end, so the script is
        // completely on disk before a benchmark reads it.
        std::ofstream out(script);
        // The start section names one item, Pack, whose numbered keys name the task sections:
        // task7=t7 leads to [t7].
        out << "[start]\ncount=1\nitem1=Pack\n[Pack]\nid=\ncount=" << kTasks << "\n";
        for (int i = 1; i <= kTasks; ++i) out << "task" << i << "=t" << i << "\n";
        for (int i = 1; i <= kTasks; ++i) {
            out << "[t" << i << "]\n";
            // Over 1 to 200 each kind comes up 50 times: t1 is a Cmdid with 33001, t2 an Execute,
            // t3 an SsbModify, t4 a Define of n4.
            switch (i % 4) {
                case 0: out << "task=Define\nname=n" << i << "\nvalue=#installdir#\\Pack#0a#" << i << "\n"; break;
                case 1: out << "task=Cmdid\ncmdid=" << 33000 + i << "\n"; break;
                case 2: out << "task=Execute\nfile=\"#packagedir#/setup\" --step " << i << "\nwait=0\n"; break;
                default: out << "task=SsbModify\nfield=ssb_TakeDirectory\nvalue=#\\installdir#Takes\n"; break;
            }
        }
    }
    ~ScriptTree() { plat::DeleteFolderTree(root); }
};

void BM_TaskScriptParseAndRun(benchmark::State& state) {
    ScriptTree tree;
    DryRunHost host;
    for (auto _ : state) {
        // A new parser for each iteration, so loading the file is timed every time and no defines
        // are carried over from the previous run.
        CTaskIniParser parser(tree.places, host);
        // Set before Parse because the Execute tasks name their program through #packagedir#.
        parser.SetDefine("packagedir", tree.places.packageFolder);
        parser.LoadTaskIni(tree.script);
        benchmark::DoNotOptimize(parser.Parse());
    }
    // Without this check, a run that never got as far as an Execute task would pass for a fast
    // one.
    if (host.started == 0) state.SkipWithError("no task started a program");
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_TaskScriptParseAndRun)->Unit(benchmark::kMicrosecond);

// The peer: every section of the same file read with the section reader.
void BM_TaskScriptSectionsRead(benchmark::State& state) {
    ScriptTree tree;
    // The names need 904 bytes here: start, Pack and t1 to t200, each with its null, and one more
    // null to close the list.
    std::vector<char> names(16384), lines(32766);
    for (auto _ : state) {
        GetPrivateProfileSectionNamesA(names.data(), static_cast<DWORD>(names.size()), tree.script.c_str());
        size_t bytes = 0;
        // The names lie one after another, each ended by a null; the step of length plus 1 lands
        // on the next, and an empty name ends the list.
        for (const char* name = names.data(); *name; name += std::char_traits<char>::length(name) + 1)
            bytes += GetPrivateProfileSectionA(name, lines.data(), static_cast<DWORD>(lines.size()),
                                               tree.script.c_str());
        benchmark::DoNotOptimize(bytes);
    }
    // Counts the 200 tasks, not the 202 sections read, so that items per second compare directly
    // with the parser's benchmark.
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_TaskScriptSectionsRead)->Unit(benchmark::kMicrosecond);

}  // namespace
