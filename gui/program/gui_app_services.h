#pragma once
// What the program's dialogs ask of the application: fonts, skins, help,
// option flags, the clipboard format of the explorer's file drags and
// pre-listening. Until the application installs its answers the defaults
// hold: "Arial", grey-scale quality, no skin variants (skin 0), no help,
// tooltips on, and nothing pre-listened.

#include <cstdint>
#include <string>

#include "platform/ui/clipboard.h"

inline constexpr uint32_t kProgramOptionTooltips = 0x8;

class IGuiAppServices {
public:
    virtual ~IGuiAppServices() = default;
    virtual std::string GetDefaultFontName() const = 0;
    virtual int GetFontQuality() const = 0;
    // The skin variant of a program data file for the current skin, else the path itself.
    virtual std::string SelectSkinFile(const std::string& path) const = 0;
    virtual int CurrentSkinNumber() const = 0;
    // Shows the help topic; false when no help is available.
    virtual bool ShowHelp(const std::string& topic) = 0;
    virtual uint32_t ProgramOptionFlags() const = 0;
    // Replaces the option flags; false where the program keeps none it could change.
    virtual bool SetProgramOptionFlags(uint32_t /*flags*/) { return false; }
    // The format "FileName" that carries the first path of an explorer drag,
    // registered on first use and the same for the rest of the run.
    virtual UINT FileNameClipboardFormat() const {
        static const UINT format = RegisterClipboardFormat("FileName");
        return format;
    }
    // Pre-listens a media file (a skinned button's hover sound); called again
    // with the same file while it still plays, it stops it. False when nothing
    // was started or stopped. Until the program's pre-listen playback answers,
    // nothing plays: the default writes a trace line and answers false.
    virtual bool PlayWave(const std::string& file);
};

IGuiAppServices& GuiAppServices();
// Null restores the defaults; the caller keeps ownership.
void SetGuiAppServices(IGuiAppServices* services);
