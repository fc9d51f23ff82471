#pragma once
// The background operations of the arrangement: a picture or video object
// gets a colour background (effect 107) or a file background (a background
// object on the next track, grouped with the object); backgrounds are
// removed and reset, and objects are marked as background objects. The
// queries of what an object's background is are the model's
// (model/objects/background_objects.h). Every operation does nothing with
// a null project or object.

#include <cstdint>
#include <string>

struct PlayListEntry;
struct ProjektInfo;

// Message texts.
inline constexpr long kStringBackgroundNoObject = 7476;
inline constexpr long kStringBackgroundNotVisual = 7478;

// The longest path an object can take as its media file.
inline constexpr size_t kMaxBackgroundPathLength = 259;

// The three background media folders: the start folder of the picture
// chooser, of the movie chooser, and a further content folder. Empty until
// the program's path set-up sets them.
enum class BackgroundFolder { kPictures = 0, kMovies = 1, kContent = 2 };
void SetBackgroundFolder(BackgroundFolder which, std::string folder);
const std::string& GetBackgroundFolder(BackgroundFolder which);
// One of the (non-empty) folders occurs in the path, ignoring case.
bool IsInBackgroundFolder(const std::string& path);

// Deletes the object's background object with its audio partner, selects
// the object's group alone and dissolves it, recording an undo step.
// Nothing when the object has no background object.
void RemoveBackgroundObject(ProjektInfo* pi, PlayListEntry* ple);
// Switches the colour background off, else removes the background object;
// then marks the object changed (0x800).
void ResetBackground(ProjektInfo* pi, PlayListEntry* ple);
// A colour 0x00BBGGRR; 0 (black) leaves the object without background.
void SetBackgroundColour(ProjektInfo* pi, PlayListEntry* ple, uint32_t colour);
// Loads the file as the object's background object. 1 when the object has
// a background object for the path afterwards (also when it had one
// already), 0 when the file could not be loaded (the earlier background is
// gone then) or the path is too long for an object (a message; the earlier
// background is kept).
int SetBackgroundFile(ProjektInfo* pi, PlayListEntry* ple, const std::string& path);
// The background for every selected visual object that is not a background
// object, in one undo step. The reference object is the current object
// (useCurrentObject) or the object at the position on the track; without
// one, or when it is not visual, a message and 0. Else the result of the
// last SetBackgroundFile (0 when none ran).
int InsertBackgroundForObjects(ProjektInfo* pi, const std::string& path, bool useCurrentObject, int32_t position,
                               int32_t track);
// Resets the backgrounds of the selected visual objects in one undo step.
void RemoveBackgroundsOfSelection(ProjektInfo* pi);
// Flips the background-object mark of every selected visual object.
void ToggleBackgroundFlagOfSelection(ProjektInfo* pi);
