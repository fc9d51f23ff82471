/*
 * Leaves a folder alone when it exists and has the minimum free, and otherwise searches the fixed
 * drives for a place to propose. The user's answer picks a working path. Making that path, testing
 * it for writing and handing it to the store callback happen in one place at the end, so a
 * proposal, a chosen folder and the old folder pass the same test. Keeping the old folder returns
 * before that point and stores nothing. The questions go through an interface whose default
 * methods show the program's own dialogs.
 */
#include "app/system/free_space_check.h"

#include <unistd.h>

#include <vector>

#include "app/paths/ui/path_dialogs.h"
#include "core/dialogs/requester_questions.h"
#include "core/files/file_access_folders.h"
#include "core/files/file_access_info.h"
#include "core/files/file_system_limits.h"
#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "core/text/text_helpers.h"
#include "platform/fs/volume.h"

namespace {

constexpr long kRecommendText = 2127;
constexpr long kKeepButton = 2130;
constexpr long kChooseButton = 2128;
constexpr long kApplyButton = 2129;
constexpr long kChooserTitle = 3271;
constexpr int32_t kSpaceQuestionIcon = 48;
constexpr int kShownPathLength = 40;
constexpr size_t kFolderSize = 260;

bool ExistsAndHasRoom(const std::string& folder, int64_t minimum) {
    return IsFolder(folder.c_str()) && GetFreeDiskSpaceOfPath(folder.c_str()) >= minimum;
}

// Makes the folder when it is missing (one level, as the program's folders
// are made); true when it exists afterwards.
bool EnsureFolder(const std::string& folder) {
    // The buffer holds 260 bytes with its closing zero, so 259 characters is the longest path
    // taken. A longer one is refused here, because cutting it would name a different folder.
    if (folder.empty() || folder.size() >= kFolderSize) return false;
    char buffer[kFolderSize] = {};
    folder.copy(buffer, folder.size());
    std::string asFolder = folder;
    if (asFolder.back() != '/') asFolder += '/';
    return EnsureFolderOfPath(asFolder.c_str(), buffer) != 0 && IsFolder(folder.c_str());
}

bool UsableFolder(const std::string& folder) {
    // Making a file in a directory needs both write and search permission, so it is not enough
    // that the folder exists.
    return EnsureFolder(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Replaces the first %s as plain text, so percent signs in a path are not read as formats: "%sMy
// Record/" with "/mnt/e/" gives "/mnt/e/My Record/".
std::string Fill(const char* format, const std::string& value) {
    std::string text = format;
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

std::string RootWithSeparator(std::string root) {
    if (root.empty() || root.back() != '/') root += '/';
    return root;
}

}  // namespace

int IFolderSpaceQuestions::Ask(const std::string& text) {
    return AskThreeButtonsRemembered(text.c_str(), kKeepButton, kChooseButton, kApplyButton, "CheckDirectorySpaces",
                                     nullptr, kSpaceQuestionIcon);
}

bool IFolderSpaceQuestions::ChooseFolder(std::string& folder) {
    char buffer[kFolderSize] = {};
    // A path of 260 characters or more leaves the buffer empty, so the chooser gets no start
    // folder.
    if (folder.size() < kFolderSize) folder.copy(buffer, folder.size());
    if (::ChooseFolder(kChooserTitle, buffer, sizeof buffer) == 0) return false;
    folder = buffer;
    return true;
}

void CheckDirectorySpace(const std::string& folder, const StoreFolder& store, int64_t minimum, long titleId,
                         const char* proposalFormat, IFolderSpaceQuestions& questions) {
    if (ExistsAndHasRoom(folder, minimum)) return;

    std::vector<std::string> candidates;
    for (const std::string& root : GetDriveRoots())
        if (VolumeKindOfPath(root.c_str()) == plat::VolumeKind::Fixed) candidates.push_back(root);
    const std::string* chosen = nullptr;
    if (candidates.size() > 1) {
        // The first drive in list order with strictly more than the minimum wins. One with exactly
        // 1000000000 bytes free is passed over, although an existing folder on it would pass the
        // check above.
        for (const std::string& root : candidates)
            if (GetFreeDiskSpaceOfPath(root.c_str()) > minimum) {
                chosen = &root;
                break;
            }
    }
    if (chosen == nullptr) {
        // Nowhere better: the folder stays, made when it is missing.
        EnsureFolder(folder);
        return;
    }

    const std::string proposal = Fill(proposalFormat, RootWithSeparator(*chosen));
    const std::string text = LoadStringTempOr(titleId, "") + ":\n" + ShortenPath(folder, kShownPathLength, false) +
                             "\n\n" + LoadStringTempOr(kRecommendText, "") + "\n" +
                             ShortenPath(proposal, kShownPathLength, false);
    std::string working = folder;
    switch (questions.Ask(text)) {
    case kKeepOldFolder:
        EnsureFolder(folder);
        return;
    case kChooseAnotherFolder:
        // After Cancel the old folder goes on through the test below and is stored again, unlike
        // kKeepOldFolder, which stores nothing.
        if (!questions.ChooseFolder(working)) working = folder;
        break;
    case kApplyProposal:
        working = proposal;
        break;
    default:
        working = folder;
        break;
    }
    if (!UsableFolder(working)) {
        TraceLine("Free space check: the folder \"%s\" cannot be made or written; \"%s\" is kept\n", working.c_str(),
                  folder.c_str());
        EnsureFolder(folder);
        return;
    }
    // Calling an empty std::function throws, so a caller may pass none.
    if (store) store(working);
}

void CheckDirectorySpaces(const std::string& recordings, const StoreFolder& storeRecordings,
                          const std::string& discImages, const StoreFolder& storeDiscImages,
                          IFolderSpaceQuestions& questions) {
    CheckDirectorySpace(recordings, storeRecordings, kMinimumRecordingSpace, kRecordingFolderTitle,
                        kRecordingProposal, questions);
    CheckDirectorySpace(discImages, storeDiscImages, kMinimumRecordingSpace, kDiscImageFolderTitle,
                        kDiscImageProposal, questions);
}
