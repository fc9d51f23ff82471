/*
 * Checks how companion programs are located and started, with the key store, the files and the
 * launches all replaced by containers in memory. A test fills the maps and sets of a
 * RecordingServices, passes it to the function under test and then reads back what was executed,
 * started or shown. Execute and Start are recorded apart, which lets a test tell the first attempt
 * at a program from the fallback that follows it.
 */
#include "app/system/companion_programs.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace {

// A machine key store, files, and a launcher that records what it starts.
class RecordingServices : public ICompanionServices {
public:
    // Key and name must match exactly, including a closing backslash: the scanner keys below have
    // one and the product keys do not. A missing pair leaves `value` untouched.
    bool ReadMachineString(const std::string& key, const std::string& name, std::string& value) override {
        const auto found = values.find({key, name});
        if (found == values.end()) return false;
        value = found->second;
        return true;
    }
    bool FileExists(const std::string& path) override { return files.count(path) != 0; }
    // The program is recorded whatever the scripted result is, so a failed start still shows up in
    // `executed`.
    int Execute(const std::string& program) override {
        executed.push_back(program);
        return execResult;
    }
    bool Start(const std::vector<std::string>& argv, int show) override {
        started.push_back(argv);
        lastShow = show;
        return startWorks;
    }
    // An empty `player` stands for a desktop without a video player; otherwise the file is added
    // as the last argument.
    bool PlayCommand(const std::string& file, std::vector<std::string>& argv) override {
        if (player.empty()) return false;
        argv = player;
        argv.push_back(file);
        return true;
    }
    std::vector<std::string> OpticalDriveRoots() override { return optical; }
    void ShowMessage(long id) override { messages.push_back(id); }

    void Scanner(bool audio) {
        const std::string key = std::string("Software\\Tovek\\Common\\Database\\") +
                                (audio ? "AudioScanner\\" : "ImageScanner\\");
        values[{key, "Name"}] = "Scanner";
        values[{key, "Path"}] = audio ? "/opt/tovek/audioscan" : "/opt/tovek/imagescan";
    }

    std::map<std::pair<std::string, std::string>, std::string> values;
    std::set<std::string> files;
    std::vector<std::string> optical;
    std::vector<std::string> player;
    // 33 counts as a successful start, so a test has to set this only to provoke a failure.
    int execResult = 33;
    bool startWorks = true;
    std::vector<std::string> executed;
    std::vector<std::vector<std::string>> started;
    std::vector<long> messages;
    int lastShow = -1;
};

TEST(CompanionPrograms, TheManagerPathComesFromTheFirstProductKeyThatExists) {
    RecordingServices s;
    // The old content shows that a failed lookup clears the output and does not leave the caller's
    // value in it.
    std::string path = "stale";
    EXPECT_NE(GetOrliskPath(path, s), 0);  // the store has no product keys
    EXPECT_EQ(path, "");
    s.values[{"Software\\Tovek\\Orlisk_diamond", "ProgramPath"}] = "/opt/orlisk";
    s.values[{"Software\\Tovek\\Orlisk_diamond", "ProgramEXE"}] = "orlisk";
    EXPECT_EQ(GetOrliskPath(path, s), 0);
    // The stored folder has no closing slash, so the function has to put one between folder and
    // program.
    EXPECT_EQ(path, "/opt/orlisk/orlisk");
    // An earlier key wins, and one without a program name is an error.
    s.values[{"Software\\Tovek\\Orlisk_gold", "ProgramPath"}] = "/opt/gold/";
    // The complete diamond entry is still in the store, so an error here proves that the search
    // stops at the gold key and does not go on to the next one.
    EXPECT_NE(GetOrliskPath(path, s), 0);
    EXPECT_EQ(path, "");
}

TEST(CompanionPrograms, FailedStartsFallBackToTheScannerThenTheMessage) {
    // The start results that count as failure, and one that is success.
    struct Case {
        int result;
        bool scanner;
        int answer;
        bool scannerStarted;
        bool message;
    } cases[] = {
        {0, true, 1, true, false},   {2, true, 1, true, false},   {3, true, 1, true, false},
        {11, true, 1, true, false},  {2, false, 0, false, true},  {33, false, 1, false, false},
        {32, false, 1, false, false},  // only the four failures fall back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        RecordingServices s;
        // The file has to exist, or the program would not be tried at all and the start result
        // would play no part.
        s.files.insert("/opt/tamblor");
        s.execResult = c.result;
        if (c.scanner) s.Scanner(true);
        EXPECT_EQ(StartTamblor("/opt/tamblor", s), c.answer);
        // The program itself is tried exactly once in each row, before any fallback. With result 2
        // and a scanner, for example, `executed` holds the program, `started` holds the scanner
        // and the answer is 1; without a scanner the answer is 0 and the message appears.
        ASSERT_EQ(s.executed, std::vector<std::string>{"/opt/tamblor"});
        EXPECT_EQ(!s.started.empty(), c.scannerStarted);
        if (c.scannerStarted) {
            EXPECT_EQ(s.started[0], (std::vector<std::string>{"/opt/tovek/audioscan", "/mediascan"}));
        }
        EXPECT_EQ(s.messages, c.message ? std::vector<long>{kMusicManagerMissing} : std::vector<long>{});
    }
}

TEST(CompanionPrograms, WithNothingFoundTheScannerOrTheMessageAnswers) {
    RecordingServices s;
    // A stored path to a missing file is ignored: nothing is executed.
    EXPECT_EQ(StartTamblor("/gone/tamblor", s), 0);
    EXPECT_TRUE(s.executed.empty());
    EXPECT_EQ(s.messages, std::vector<long>{kMusicManagerMissing});
    EXPECT_EQ(StartGalvard(s), 0);
    EXPECT_EQ(s.messages.back(), kPhotoManagerMissing);

    // Registering the image scanner is the only change, and it turns the same call from 0 with a
    // message into 1.
    s.Scanner(false);
    EXPECT_EQ(StartGalvard(s), 1);
    EXPECT_EQ(s.started.back(), (std::vector<std::string>{"/opt/tovek/imagescan", "/mediascan"}));
    // A scanner key without a name is no scanner.
    s.values.erase({"Software\\Tovek\\Common\\Database\\ImageScanner\\", "Name"});
    EXPECT_FALSE(StartMediaScanner(false, s));

    // The photo manager's path is refreshed from the product key only when the stored one is gone.
    s.files.insert("/opt/galvard");
    EXPECT_EQ(RefreshGalvardPath("/opt/galvard", s), "/opt/galvard");
    // With no product key in the store there is nothing to refresh from, so the missing path comes
    // back as it was given.
    EXPECT_EQ(RefreshGalvardPath("/gone/galvard", s), "/gone/galvard");
    // A name of 300 characters shows the limit: the result is cut to 259.
    s.values[{"Software\\Tovek\\Orlisk_silver", "ProgramEXE"}] = std::string(300, 'g');
    EXPECT_EQ(RefreshGalvardPath("", s).size(), 259u);
}

TEST(CompanionPrograms, VideosPlayWithTheDesktopPlayerAsOneArgument) {
    RecordingServices s;
    // The space and the semicolon would split the name if it went through a shell, so it has to
    // arrive as one element of the argument list.
    const std::string file = "/media/cdrom/Tutorials/one; rm -rf x.avi";
    s.player = {"/usr/bin/player", "--fullscreen"};
    EXPECT_EQ(PlayVideoWithShell(file, false, s), 1);
    ASSERT_EQ(s.started.size(), 1u);
    EXPECT_EQ(s.started[0], (std::vector<std::string>{"/usr/bin/player", "--fullscreen", file}));
    EXPECT_EQ(s.lastShow, 3);  // maximised

    // No player: the desktop's default program opens it.
    s.player.clear();
    EXPECT_EQ(PlayVideoWithShell(file, false, s), 1);
    EXPECT_EQ(s.started.back(), (std::vector<std::string>{"xdg-open", file}));
    // A player that cannot start still counts as handed on.
    s.startWorks = false;
    EXPECT_EQ(PlayVideoWithShell(file, false, s), 1);
}

TEST(CompanionPrograms, WithTheCheckTheVideoIsLookedForOnTheOpticalDrives) {
    RecordingServices s;
    // The second root has no closing slash, yet the joined path expected below has exactly one
    // between root and file.
    s.optical = {"/media/dvd1/", "/media/dvd2"};
    EXPECT_EQ(PlayVideoWithShell("/Intro/intro.avi", true, s), 0);
    EXPECT_TRUE(s.started.empty());
    s.files.insert("/media/dvd2/Intro/intro.avi");
    EXPECT_EQ(PlayVideoWithShell("/Intro/intro.avi", true, s), 1);
    EXPECT_EQ(s.started.back(), (std::vector<std::string>{"xdg-open", "/media/dvd2/Intro/intro.avi"}));
}

}  // namespace
