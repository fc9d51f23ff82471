/*
 * Reports framework-style errors through the message box and creates error objects by class name.
 * ReportError asks the virtual GetErrorMessage for text and turns to a string id when that answers
 * false.
 */
#include "core/dialogs/framework_exception.h"

#include <cstring>

#include "core/messages/message_box.h"

// "No error message is available."
inline constexpr long kStringNoErrorMessage = 61472;

namespace {

template <class T>
CFrameworkException* Create() {
    return new T();
}

}  // namespace

// With no creating function here, the lookup by name answers null for "CException".
const CExceptionClass CFrameworkException::kClass = {"CException", nullptr};
const CExceptionClass CIndexOutOfRangeException::kClass = {"CIndexOutOfRangeException",
                                                          &Create<CIndexOutOfRangeException>};
const CExceptionClass CUnknownException::kClass = {"CUnknownException", &Create<CUnknownException>};

const CExceptionClass& CFrameworkException::GetRuntimeClass() const { return kClass; }

// Even without a message, a buffer with room is left as an empty, terminated string.
bool CFrameworkException::GetErrorMessage(char* buffer, unsigned length, unsigned*) const {
    if (buffer != nullptr && length > 0) buffer[0] = '\0';
    return false;
}

int CFrameworkException::ReportError(uint32_t type, long fallbackId) {
    char report[1024];
    if (GetErrorMessage(report, sizeof report, nullptr)) return ShowMessageText(report, type);
    ShowMessageID(fallbackId != 0 ? fallbackId : kStringNoErrorMessage, type);
    return 1;
}

void CFrameworkException::Delete() {
    // After an auto-delete the object is gone, so the caller must not use its pointer again.
    if (autoDelete_) delete this;
}

CFrameworkException* CreateExceptionByClassName(const char* name) {
    if (name == nullptr) return nullptr;
    for (const CExceptionClass* c : {&CIndexOutOfRangeException::kClass, &CUnknownException::kClass}) {
        if (c->create != nullptr && std::strcmp(c->name, name) == 0) return c->create();
    }
    return nullptr;
}
