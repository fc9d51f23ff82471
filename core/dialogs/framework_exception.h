#pragma once
// The base of the framework-style error objects: created on the heap, thrown
// as a pointer and deleted by the catcher through Delete(). Each class names
// its run-time class, which can also create an object of it.

#include <cstdint>

class CFrameworkException;

struct CExceptionClass {
    const char* name;
    CFrameworkException* (*create)();  // a new object of the class
};

class CFrameworkException {
public:
    explicit CFrameworkException(bool autoDelete = true) : autoDelete_(autoDelete) {}
    virtual ~CFrameworkException() = default;
    CFrameworkException(const CFrameworkException&) = delete;
    CFrameworkException& operator=(const CFrameworkException&) = delete;

    virtual const CExceptionClass& GetRuntimeClass() const;
    virtual void Serialize() {}
    // Fills the buffer (at most length bytes with the terminator) with the
    // report; the help context is left untouched. False: no message available.
    virtual bool GetErrorMessage(char* buffer, unsigned length, unsigned* helpContext) const;
    // Shows the report in the program's message box and returns its answer;
    // without a report, shows the fallback string (61472, "No error message is
    // available.", when 0) and returns 1.
    virtual int ReportError(uint32_t type = 0, long fallbackId = 0);

    // Frees the object when it was created for throwing (auto-delete).
    void Delete();
    bool IsAutoDelete() const { return autoDelete_; }

    static const CExceptionClass kClass;

private:
    bool autoDelete_;
};

// A new object of the named run-time class, or null for an unknown name.
CFrameworkException* CreateExceptionByClassName(const char* name);

// An index outside its container; carries no data.
class CIndexOutOfRangeException : public CFrameworkException {
public:
    const CExceptionClass& GetRuntimeClass() const override { return kClass; }
    static const CExceptionClass kClass;
};

// A failure of unknown kind; carries no data.
class CUnknownException : public CFrameworkException {
public:
    const CExceptionClass& GetRuntimeClass() const override { return kClass; }
    static const CExceptionClass kClass;
};
