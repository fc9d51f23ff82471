#pragma once
// The program's smart-preview object as a drop of the smart-preview project
// needs it: whether it exists and the file it shows. Until the music
// features install their answer there is none.

#include <string>

class ISmartPreviewObject {
public:
    virtual ~ISmartPreviewObject() = default;
    // False when there is no smart-preview object; else its file name.
    virtual bool GetFileName(std::string* name) const = 0;
};

ISmartPreviewObject& SmartPreviewObject();
// Null restores "none"; the caller keeps ownership.
void SetSmartPreviewObject(ISmartPreviewObject* object);
