/*
 * Keeps a linked list of class records and answers questions from it: whether one class derives
 * from another, which record bears a name, and how to make an object from that record. Records
 * enter the list as static AFX_CLASSINIT objects are constructed, and FromName walks it under the
 * same lock. CObject's own record is constant and never enters the list, so FromName answers for
 * it before searching.
 */
#include "platform/afx/object.h"

#include <cstring>
#include <mutex>

namespace {

// Both are constant-initialised, so they are ready before a static AFX_CLASSINIT in another source
// file runs.
std::mutex g_classLock;
const CRuntimeClass* g_firstClass = nullptr;

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), nullptr, nullptr, nullptr};

const CRuntimeClass* CObject::GetThisClass() { return &classCObject; }
const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

bool CObject::IsKindOf(const CRuntimeClass* cls) const { return cls && GetRuntimeClass()->IsDerivedFrom(cls); }

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // A chain is short; the bound only guards against a record naming itself.
    int steps = 0;
    for (const CRuntimeClass* c = this; c && steps < 256; c = c->GetBaseClass(), ++steps) {
        if (c == base) return true;
        if (c->GetBaseClass() == c) break;
    }
    return false;
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* newClass) {
    std::lock_guard lk(g_classLock);
    // Entered at the front: of two records with equal names, FromName finds the later one.
    newClass->m_pNextClass = g_firstClass;
    g_firstClass = newClass;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className) {
    if (!className) return nullptr;
    if (std::strcmp(className, "CObject") == 0) return &CObject::classCObject;
    std::lock_guard lk(g_classLock);
    for (const CRuntimeClass* c = g_firstClass; c; c = c->m_pNextClass)
        if (std::strcmp(c->m_lpszClassName, className) == 0) return c;
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(const char* className) {
    const CRuntimeClass* c = FromName(className);
    return c ? c->CreateObject() : nullptr;
}
