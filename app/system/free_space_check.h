#pragma once
// The check, once at every start, that the folders receiving recordings and
// disc images lie on a volume with room. A folder that is missing or too
// full leads to a proposal on another fixed drive with room; the user keeps
// the old folder, chooses another one or takes the proposal (an answer that
// can be remembered under "CheckDirectorySpaces", shared by both folders).
//
// A folder is handed to its store operation only when it exists and can be
// written afterwards: a proposal at a mount root the user may not write to
// keeps the old folder, with a log line, instead of a setting naming a
// folder where every later recording would fail.

#include <cstdint>
#include <functional>
#include <string>

inline constexpr int64_t kMinimumRecordingSpace = 1000000000;  // bytes, not 2^30
inline constexpr long kRecordingFolderTitle = 2126;
inline constexpr long kDiscImageFolderTitle = 3631;
inline constexpr const char* kRecordingProposal = "%sMy Record/";
inline constexpr const char* kDiscImageProposal = "%sDisc Images/";

// Answers of the question (as AskThreeButtonsRemembered gives them).
inline constexpr int kKeepOldFolder = 1;
inline constexpr int kChooseAnotherFolder = 2;
inline constexpr int kApplyProposal = 5;

// What the check asks the user; tests script the answers.
class IFolderSpaceQuestions {
public:
    virtual ~IFolderSpaceQuestions() = default;
    // The three-button question, remembered under "CheckDirectorySpaces".
    virtual int Ask(const std::string& text);
    // The folder chooser ("Record path") starting in `folder`; false after Cancel.
    virtual bool ChooseFolder(std::string& folder);
};

using StoreFolder = std::function<void(const std::string& folder)>;

// Checks one folder (see the header comment); `store` receives the new folder
// when it is to change. `proposalFormat` takes the root of a drive ("%s").
void CheckDirectorySpace(const std::string& folder, const StoreFolder& store, int64_t minimum, long titleId,
                         const char* proposalFormat, IFolderSpaceQuestions& questions);

// The recordings folder, then the folder of temporary files and disc images.
void CheckDirectorySpaces(const std::string& recordings, const StoreFolder& storeRecordings,
                          const std::string& discImages, const StoreFolder& storeDiscImages,
                          IFolderSpaceQuestions& questions);
