/*
 * Holds the one live timer object in g_instance: a second construction throws before changing it,
 * and destruction frees the place again.
 */
#include "gui/controls/timer_object.h"

namespace {
CQZTimerObject* g_instance = nullptr;
}

CQZTimerObject::CQZTimerObject() {
    if (g_instance != nullptr) throw CQZTextException("the GUI library's timer object exists already");
    g_instance = this;
}

CQZTimerObject::~CQZTimerObject() {
    if (g_instance == this) g_instance = nullptr;
}

bool CQZTimerObject::Exists() { return g_instance != nullptr; }
