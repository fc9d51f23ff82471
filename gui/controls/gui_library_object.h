#pragma once
// The GUI library object: it starts the process-wide services of the skinned
// library (the name table, the INI reader cache, the shared bitmap list and
// the timer object) and frees them again. The program's start-up and
// shut-down call the pair (and so do test fixtures); nothing is made by
// static construction, whose order across libraries is not to be relied on.

#include <functional>

class CQZ_DIBList;
class CQZTimerObject;

// Makes each service that does not exist yet; the reader cache gets the
// smallest limit. A refused timer object leaves the timer null. True when
// the object was made now, false when it existed.
bool InitGuiLibraryObject();
// Runs the release callbacks (last registered first), then frees the bitmap
// list, the name table, the reader cache and the timer object.
void ShutdownGuiLibraryObject();
bool IsGuiLibraryObjectAlive();

// Something a higher folder holds until shut-down (the control templates'
// cache): released before the services go.
void RegisterGuiLibraryRelease(std::function<void()> release);

CQZ_DIBList* GetDIBList();
// Null when its creation was refused.
CQZTimerObject* GetTimerObject();
