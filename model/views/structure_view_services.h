#pragma once
// What the project structure view asks of the subsystems around the model:
// its window (a modeless dialog with a list and a tree control), the time
// text of a position in the project's display format, and an effect's value
// at an object's start. The owners install their implementation at
// start-up; until then, and in tests, the defaults answer as a program
// without those parts would: no window can be made, and an effect's value
// at the start is its stored value. Positions are always the program's own
// time texts.

#include <cstdint>
#include <string>

struct ProjektInfo;
struct PlayListEntry;
class CVIPObjectsListDialog;

class IStructureViewServices {
public:
    virtual ~IStructureViewServices() = default;

    // Creates and shows the dialog's window; false when none can be made.
    virtual bool CreateStructureViewWindow(CVIPObjectsListDialog& /*dialog*/) { return false; }
    // Destroys the window (the dialog itself is then freed by the caller).
    virtual void DestroyStructureViewWindow(CVIPObjectsListDialog& /*dialog*/) {}
    // The list and tree were rebuilt, or an item was selected: show them.
    virtual void StructureViewChanged(CVIPObjectsListDialog& /*dialog*/) {}

    // A sample position as text in the project's time display format, all
    // time code fields, milliseconds with their unit; empty without a project.
    virtual std::string FormatPositionText(const ProjektInfo* pi, int64_t position);
    // The value of an effect at the object's start (key-frame curves included).
    virtual int32_t EffectValueAtObjectStart(const PlayListEntry* ple, int32_t effectId);
};

// The installed services, or the process-wide defaults.
IStructureViewServices& StructureViewServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetStructureViewServices(IStructureViewServices* services);
