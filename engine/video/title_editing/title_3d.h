#pragma once
// 3D title objects: an arrangement object whose media project is read by the
// 3D title reader module. That reader offers a property interface through
// which the program reads the title's duration, name and template and runs
// the outside 3D editor. No 3D module is part of the program yet: without
// the interface every operation here does nothing (EditX3dObject answers
// false), exactly as for a media project of any other reader.

#include <cstdint>

#include "platform/com/unknown.h"

struct PlayListEntry;
struct ProjektInfo;

// {86E7BE7F-48F8-4016-92DC-C2A0D0179E5D}
inline constexpr IID IID_IQZ3DTitleEdit = {
    0x86E7BE7F, 0x48F8, 0x4016, {0x92, 0xDC, 0xC2, 0xA0, 0xD0, 0x17, 0x9E, 0x5D}};

// Property ids of the 3D title reader.
inline constexpr uint32_t k3DPropEditorKind = 768;       // 1 the module's editor window, 2 its own application
inline constexpr uint32_t k3DPropDurationMs = 1600;
inline constexpr uint32_t k3DPropTitleName = 2048;       // string, at most 30 characters
inline constexpr uint32_t k3DPropDefaultTemplate = 2384; // 1: the title uses the default template
inline constexpr uint32_t k3DPropThisObjectOnly = 2560;  // 1: a length change applies to this object only
inline constexpr uint32_t k3DPropChanged = 2816;         // 1: the editor changed the title
inline constexpr uint32_t k3DPropEditorCallback = 3072;
inline constexpr uint32_t k3DPropMainWindow = 3584;

struct IQZ3DTitleEdit : IUnknown {
    // A 32-bit property (size 4).
    virtual HRESULT GetProperty(uint32_t id, uint32_t size, uint32_t* value) = 0;
    virtual HRESULT SetProperty(uint32_t id, uint32_t size, const void* value, uint32_t flag) = 0;
    // A text property into `buffer` of *size bytes; *size receives the length.
    virtual HRESULT GetStringProperty(uint32_t id, uint32_t* size, char* buffer) = 0;
    virtual HRESULT RunEditor(int32_t a, int32_t b) = 0;

protected:
    ~IQZ3DTitleEdit() = default;
};

// The 3D editing interface of the media project's reader (one reference), or null.
IQZ3DTitleEdit* Get3DTitleEdit(ProjektInfo* media);

// Keeps the objects of a 3D title in step with the title's own duration: when
// it differs from the media project's length, the media project takes the
// new length and the objects that show the title from its start (not linked
// parts) change their end by the difference, moving the linked parts behind
// them: only `object` when the title says so, else every object of every
// arrangement that uses the media project. Loops of the affected objects that
// no longer fit are switched off.
void Sync3DObjectTime(PlayListEntry* object);

// A new 3D title media project that uses the default template takes the
// name of "Default/default<its extension>" in the program folder.
void UseDefaultX3dTemplateName(ProjektInfo* media);

// Runs the outside 3D editor for the object's title and brings the
// arrangement up to date afterwards (name, frames, length, undo step);
// false when the object has no 3D title reader (no editor available).
bool EditX3dObject(PlayListEntry* object);
