#pragma once
// The curve clipboard: "Copy effects curve" writes the row's curve to the
// file "CopyCurve.moc" (a size/position row writes the numbered files
// "CopyCurve0.moc" .. "CopyCurve11.moc" beside it) and "Insert effects curve"
// reads it back. The files live in a folder private to this user and this
// run of the program (made with mkdtemp under $XDG_RUNTIME_DIR, else $TMPDIR,
// else /tmp, mode 0700), so no other user can plant or read them and two
// running programs do not share one clipboard. The folder goes at exit.

#include <string>

namespace vidcraft::video::effects {

inline constexpr const char* kCurveClipboardName = "CopyCurve.moc";
inline constexpr int kCurveClipboardGroupFiles = 12;

// The clipboard file's path; the private folder is made on first use. False
// (path untouched) when no private folder can be made.
bool GetCurveClipboardPath(std::string& path);
// The private folder, empty before the first use and after DeleteCurveClipboardFiles.
std::string CurveClipboardFolder();
// The file exists as a regular file of its own (opened without following a
// symbolic link).
bool IsCurveClipboardFile(const std::string& path);
// Deletes the numbered group files beside the path (missing files are no error).
void RemoveCurveClipboardGroupFiles(const std::string& path);
// At program exit: deletes the numbered files and "CopyCurve.moc", then the
// private folder. Nothing is reported; a later copy makes a new folder.
void DeleteCurveClipboardFiles();

}  // namespace vidcraft::video::effects
