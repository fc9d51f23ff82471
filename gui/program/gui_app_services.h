#pragma once
// What the program's dialogs ask of the application: fonts, skins, help,
// option flags and the clipboard format of the explorer's file drags. Until
// the application installs its answers the defaults hold: "Arial",
// grey-scale quality, no skin variants (skin 0), no help, and tooltips on.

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
    // The format "FileName" that carries the first path of an explorer drag,
    // registered on first use and the same for the rest of the run.
    virtual UINT FileNameClipboardFormat() const {
        static const UINT format = RegisterClipboardFormat("FileName");
        return format;
    }
};

IGuiAppServices& GuiAppServices();
// Null restores the defaults; the caller keeps ownership.
void SetGuiAppServices(IGuiAppServices* services);
