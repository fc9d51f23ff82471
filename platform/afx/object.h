// The root of the framework's classes: a run-time class record per class
// (its name, size and base) so that code can ask what an object is, and
// create classes that allow it by their record or name.
#pragma once

#include <cstddef>

class CObject;
class CArchive;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    CObject* (*m_pfnCreateObject)();  // null: the class cannot be made by name
    const CRuntimeClass* (*m_pfnGetBaseClass)();
    const CRuntimeClass* m_pNextClass;  // the list of every record, for FromName

    // Null for a class without dynamic creation.
    CObject* CreateObject() const;
    const CRuntimeClass* GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }
    // True for this class and for every class derived from `base`.
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // The record of a class registered with IMPLEMENT_DYNAMIC/DYNCREATE by
    // its exact name; null for none.
    static const CRuntimeClass* FromName(const char* className);
    static CObject* CreateObject(const char* className);
};

// Enters a record into the list FromName searches (the IMPLEMENT macros do it).
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* newClass);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CRuntimeClass* cls) const;
    // Writes or reads the object's members (CArchive::IsStoring tells which).
    virtual void Serialize(CArchive&) {}

    static const CRuntimeClass classCObject;
    static const CRuntimeClass* GetThisClass();

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                               \
public:                                                           \
    static CRuntimeClass class##class_name;                       \
    static const CRuntimeClass* GetThisClass();                   \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)                                 \
    CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                   pfnNew, &base_class_name::GetThisClass, nullptr};   \
    static const AFX_CLASSINIT afxInit_##class_name(&class_name::class##class_name);                   \
    const CRuntimeClass* class_name::GetThisClass() { return &class_name::class##class_name; }         \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return &class_name::class##class_name; }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                \
    CObject* class_name::CreateObject() { return new class_name; }     \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, class_name::CreateObject)

// Checked down-cast: null when the object is not of that class.
#define DYNAMIC_DOWNCAST(class_name, object) \
    (((object) && (object)->IsKindOf(RUNTIME_CLASS(class_name))) ? static_cast<class_name*>(object) : nullptr)
