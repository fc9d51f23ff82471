#pragma once
// The window layer of the dialog tests: the skin loads unless told
// otherwise, and each modal run takes the next scripted user session.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/video/title_ui/modal_dialog.h"

namespace dialog_test {

class ScriptedDialogs : public IModalDialogUi {
public:
    using Session = std::function<void(ModalDialog&)>;
    bool LoadDialogLayout(const std::string& file) override {
        layouts.push_back(file);
        return skin;
    }
    void RunModal(ModalDialog& dialog) override {
        shown.push_back(dialog.TemplateId());
        if (sessions.empty()) return;
        Session session = std::move(sessions.front());
        sessions.pop_front();
        session(dialog);
    }
    // A session acting on the dialog of type T.
    template <typename T>
    void Then(std::function<void(T&)> act) {
        sessions.push_back([act = std::move(act)](ModalDialog& d) { act(dynamic_cast<T&>(d)); });
    }

    bool skin = true;
    std::deque<Session> sessions;
    std::vector<std::string> layouts;
    std::vector<int> shown;
};

}  // namespace dialog_test
