#pragma once
// The message box seam: the boxes the user interface installs over the head-less answers.

#include <string>

// Implemented by the user interface. Both calls return the box's answer once
// the user has closed it; they may be called from any thread.
class IMessageBoxUi {
public:
    virtual ~IMessageBoxUi() = default;
    // The framework's plain box (internal errors), with caption and type bits.
    virtual int ShowPlainMessageBox(const std::string& text, const std::string& caption, unsigned type) = 0;
    // The program's skinned message box.
    virtual int ShowSkinnedMessageBox(const std::string& text, unsigned type, unsigned flags) = 0;
};

// Installs the boxes (null goes back to the head-less answers). The caller
// keeps ownership and uninstalls before destroying them.
void SetMessageBoxUi(IMessageBoxUi* ui);
