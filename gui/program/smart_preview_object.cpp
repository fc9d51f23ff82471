/*
 * Hands out the installed smart-preview object or, while none is set, a built-in one that answers
 * false and leaves the name untouched.
 */
#include "gui/program/smart_preview_object.h"

namespace {

class NoSmartPreview final : public ISmartPreviewObject {
public:
    bool GetFileName(std::string*) const override { return false; }
};

NoSmartPreview g_none;
ISmartPreviewObject* g_object = nullptr;

}  // namespace

ISmartPreviewObject& SmartPreviewObject() { return g_object != nullptr ? *g_object : g_none; }

void SetSmartPreviewObject(ISmartPreviewObject* object) { g_object = object; }
