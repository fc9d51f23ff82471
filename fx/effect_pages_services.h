#pragma once
// What the program asks of the effect pages (the effect tab pages and the
// media explorer's simplified view built on them). Until they are built and
// install their own services, the stand-ins give the answers of a program
// without them, with one log line at first use.

class IEffectPagesServices {
public:
    virtual ~IEffectPagesServices() = default;
    // Activates or deactivates every page of the media explorer's simplified
    // view; nothing when the explorer is closed or not of that kind.
    virtual void SetExplorerPagesActive(bool active) = 0;

    // The media explorer's effect pages for the document's commands: a
    // command passed to the explorer, one of its effect sub pages opened by
    // its button name, and the effect page button of a command (52600..52699).
    // False, and nothing opens, without them.
    virtual bool ExplorerHandleCommand(unsigned command);
    virtual bool OpenEffectSubPage(const char* buttonName);
    virtual bool RunEffectPageButton(unsigned command);
};

// The installed services, else the stand-ins.
IEffectPagesServices& EffectPagesServices();
// Installs services (null restores the stand-ins). The caller keeps ownership.
void SetEffectPagesServices(IEffectPagesServices* services);
