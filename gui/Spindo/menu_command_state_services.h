#pragma once
// What the menu command filter asks of the program, one question per input of
// its rules. The default answers come from the model and the media engine for
// the current project and object; the subsystems above the GUI library (the
// layout manager, the main frame's skins, the arranger's draw modes, the
// preview windows, the companion programs) answer through an installed
// implementation and are "not there" until then, so the rules that need them
// refuse their commands.

#include <array>
#include <cstdint>
#include <optional>

// A yes/no answer that a subsystem not yet there cannot give.
enum class StateAnswer { kNo, kYes, kUnknown };

// How the partner object's tag record reads.
enum class TagRecordRead { kRead, kFailedOwnReader, kFailed };

// One draw mode's two flag words.
struct DrawModeFlags {
    uint32_t first = 0;
    uint32_t second = 0;
};

class IMenuCommandState {
public:
    virtual ~IMenuCommandState() = default;

    // The current project and its current object.
    virtual bool HasCurrentProject() = 0;
    // The project's second flag word (its bit 0x800000: multicam mode).
    virtual uint32_t ProjectFlags() = 0;
    virtual int32_t ProjectDrawMode() = 0;
    // A current object whose state flags have bit 0.
    virtual bool CurrentObjectIsValid() = 0;
    // The media kind bits of the current object's media (0 without one).
    virtual uint32_t CurrentObjectMediaKind() = 0;
    virtual bool CurrentObjectHasSampleRecord() = 0;
    // The word after the object's state flags (its channel bits at the top).
    virtual uint32_t CurrentObjectChannelWord() = 0;
    // The kind of the media reader of the object's sample record; none
    // without a reader.
    virtual std::optional<int32_t> CurrentObjectReaderKind() = 0;
    // Whether the overview file of the current object is up to date.
    virtual StateAnswer CurrentObjectOverviewIsCurrent() = 0;
    // The partner object (video partner, else a linked object) has a media reader.
    virtual bool PartnerHasMediaReader() = 0;
    virtual TagRecordRead ReadPartnerTagRecord() = 0;

    // The arranger.
    virtual bool IsCurrentObjectAudio() = 0;
    // The four draw modes; none while the arranger is not there.
    virtual std::optional<std::array<DrawModeFlags, 4>> GetDrawModeTable() = 0;

    // Companion programs and files.
    virtual bool IsExternalAudioEditorPresent() = 0;
    // 0 for none, else 1 or the found product's major version.
    virtual int32_t FindPhotoEditorProgram() = 0;
    virtual bool FindCommercialFile(int32_t number) = 0;
    virtual bool HasCreationLogo() = 0;

    // The main frame and its skins.
    virtual bool IsAddOnPackagePresent(int32_t package) = 0;
    virtual int32_t CountMainFrameSkins() = 0;
    virtual bool MainFrameSkinExists(int32_t skin) = 0;

    // The preview windows.
    virtual int32_t GetMainPreviewModeFlag() = 0;
    // The preview window of slot 1 is the main preview window.
    virtual StateAnswer IsSlotOnePreviewTheMain() = 0;

    // The layout manager.
    virtual StateAnswer IsLayoutChanged() = 0;
    // The manager's entry for its current window is docked and no other entry
    // of the same window key is visible.
    virtual StateAnswer IsCurrentWindowDockedAndHidden() = 0;
};

// Answers the project questions from the model and the media engine, and every
// question of a subsystem above the GUI library as "not there": no arranger
// draw modes, no companion programs, one skin, no preview windows, no layout
// manager.
class DefaultMenuCommandState : public IMenuCommandState {
public:
    bool HasCurrentProject() override;
    uint32_t ProjectFlags() override;
    int32_t ProjectDrawMode() override;
    bool CurrentObjectIsValid() override;
    uint32_t CurrentObjectMediaKind() override;
    bool CurrentObjectHasSampleRecord() override;
    uint32_t CurrentObjectChannelWord() override;
    std::optional<int32_t> CurrentObjectReaderKind() override;
    StateAnswer CurrentObjectOverviewIsCurrent() override;
    bool PartnerHasMediaReader() override;
    TagRecordRead ReadPartnerTagRecord() override;
    bool IsCurrentObjectAudio() override;
    std::optional<std::array<DrawModeFlags, 4>> GetDrawModeTable() override { return std::nullopt; }
    bool IsExternalAudioEditorPresent() override { return false; }
    int32_t FindPhotoEditorProgram() override { return 0; }
    bool FindCommercialFile(int32_t) override { return false; }
    bool HasCreationLogo() override { return false; }
    bool IsAddOnPackagePresent(int32_t) override { return false; }
    int32_t CountMainFrameSkins() override { return 1; }
    bool MainFrameSkinExists(int32_t skin) override { return skin == 0; }
    int32_t GetMainPreviewModeFlag() override { return 0; }
    StateAnswer IsSlotOnePreviewTheMain() override { return StateAnswer::kUnknown; }
    StateAnswer IsLayoutChanged() override { return StateAnswer::kUnknown; }
    StateAnswer IsCurrentWindowDockedAndHidden() override { return StateAnswer::kUnknown; }
};

// The installed state, or a process-wide DefaultMenuCommandState.
IMenuCommandState& MenuCommandState();
// Installs a state (null restores the default). The caller keeps ownership.
void SetMenuCommandState(IMenuCommandState* state);

// Whether the overview file at `path` is current: 1 yes, 0 no, -1 when no
// overview code is linked in. The program's overview code defines it; the GUI
// library's own definition is a weak one answering -1.
int IsOverviewFileCurrent(const char* path);
