// Task scripts come inside downloaded content packages. From any bytes: the
// text is the script file, loaded and run with a dry-run host whose only
// program is one inside the package folder, in a private tree that holds the
// program's folders and registry. Every value's placeholders are expanded too.
// A program outside the package is never started, nothing is written outside
// the tree, and a text without '#' expands to itself.

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/tasks/task_script.h"
#include "fuzz/fuzz_target.h"
#include "platform/config/registry.h"
#include "platform/fs/folders.h"
#include "platform/fs/special_folders.h"

namespace fuzz_app_task_script {

namespace {

constexpr size_t kLargestScript = 16384;

class DryRunHost : public ITaskHost {
public:
    explicit DryRunHost(std::string package) : package_(std::move(package)) {}
    bool StartProgram(const std::vector<std::string>& argv, int, bool, bool) override {
        if (argv.empty() || argv[0].compare(0, package_.size() + 1, package_ + "/") != 0) std::abort();
        return true;
    }
    bool SendCommand(unsigned id) override { return id != 0; }
    bool ImportFile(const std::string&) override { return true; }
    bool OpenProject(const std::string&) override { return true; }
    bool GetSetting(const std::string& name, std::string& value) override {
        if (name != "ssb_StyleDirectory") return false;
        value = style_;
        return true;
    }
    bool SetSetting(const std::string& name, const std::string& value) override {
        if (name == "ssb_StyleDirectory") style_ = value;
        return true;
    }
    std::string ContentProductId() override { return "vidcraft"; }
    uint64_t ProgramVersion() override { return 8ull << 48; }

private:
    std::string package_;
    std::string style_;
};

// Every file below the folder, for the check that nothing appeared outside the tree.
size_t CountEntries(const std::string& folder) {
    std::vector<plat::FolderEntry> entries;
    if (!plat::ListFolder(folder, entries)) return 0;
    return entries.size();
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    if (size > kLargestScript) return 0;
    std::string pattern = plat::TempFolder() + "/fuzz-task-XXXXXX";
    if (!mkdtemp(pattern.data())) return 0;
    const std::string tree = pattern;
    const std::string outside = tree + "-outside";
    plat::CreateFolders(outside);
    TaskPlaces places;
    places.contentFolder = tree + "/content";
    places.userDataFolder = tree + "/user";
    places.mediaFolders = {tree + "/media"};
    places.tempFolder = tree + "/tmp";
    places.packageFolder = tree + "/package";
    places.registryKey = "Software\\Tovek\\vidcraft";
    for (const char* folder : {"content", "user", "media", "tmp", "package", "registry"})
        plat::CreateFolders(tree + "/" + folder);
    std::ofstream(tree + "/package/tool") << "tool";
    std::ofstream(tree + "/content/a.txt") << "a";
    plat::SetRegistryRootForTests(tree + "/registry");

    const std::string script = tree + "/script.ini";
    std::ofstream(script, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<long>(size));
    DryRunHost host(places.packageFolder);
    {
        CTaskIniParser parser(places, host);
        parser.SetDefine("outside", outside);
        parser.LoadTaskIni(script);
        parser.Parse();
        // Placeholder expansion of each line as a value.
        std::string line;
        for (size_t i = 0; i <= size; ++i) {
            if (i < size && data[i] != '\n') {
                line += static_cast<char>(data[i]);
                continue;
            }
            const std::string expanded = parser.ExpandPlaceholders(line);
            if (line.find('#') == std::string::npos && expanded != line) std::abort();
            line.clear();
        }
    }
    plat::SetRegistryRootForTests({});
    // The folder beside the tree the script was told about stays empty.
    if (CountEntries(outside) != 0) std::abort();
    plat::DeleteFolderTree(outside);
    plat::DeleteFolderTree(tree);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    const std::string product = "[start]\ncount=1\nitem1=p\n[p]\nid=vid\nversionstart=7.0.0.0\nversionend=9.0.0.0\n";
    return {
        product + "count=3\ntask1=d\ntask2=x\ntask3=end\n[d]\ntask=Define\nname=n\nvalue=a#r#b#0a##0g##*tempdir#\n"
                  "[x]\ntask=Execute\nfile=\"#installdir#/../package/tool\" -a\nwait=0\n",
        product + "count=4\ntask1=c\ntask2=m\ntask3=ask\ntask4=i\n"
                  "[c]\ntask=Fileop\nop=copy\nfile=#installdir#\\a.txt\ntargetfile=#outside#/a.txt\n"
                  "[m]\ntask=Fileop\nop=move\nfile=#installdir#/a.txt\ntargetfile=#installdir#/b\noverride=2\n"
                  "[ask]\ntask=AskUser\nexisting=1\naction_ok=c\n"
                  "[i]\ntask=IniModify\nfile=#outside#/x.ini\nop=add\nsection=s\nkey=k\nvalue=v\n",
        product + "count=3\ntask1=r\ntask2=z\ntask3=u\n"
                  "[r]\ntask=RegModify\nop=adddword\nkeyname=HKEY_LOCAL_MACHINE\\Software\\x\nvalname=v\nvalue=ff\n"
                  "[z]\ntask=Deflate\nzipfile=#tempfile1#\ntarget=#outside#\n[u]\ntask=Unknown\n",
        product + "count=2\ntask1=s\ntask2=o\n[s]\ntask=SsbModify\nfield=SSB_STYLEDIRECTORY\nvalue=#\\installdir#\n"
                  "[o]\ntask=DropFile\nfile=#ssb_styledirectory#\noption=#dodropfile#\n#unterminated",
    };
}

}  // namespace fuzz_app_task_script

VIDCRAFT_FUZZ_TARGET(app_task_script)
