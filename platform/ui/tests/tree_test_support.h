// A window class for the tree tests that logs every message as "name:MESSAGE"
// and lets a test hook in per message.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/message_queue.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_tree.h"

// At most one TreeLog can be live, because the window procedure is a plain function that finds its
// log through the static instance_. Messages sent while a window is being created, used or
// destroyed all pass through Proc, which logs first, then asks the hook, then falls back to the
// default handling.
class TreeLog {
 public:
  using Hook = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;

  TreeLog() {
    instance_ = this;
    plat::ui::RegisterWindowClass(kClass, CS_DBLCLKS, Proc);
  }
  // Windows go before the class, since a class with windows cannot be unregistered, and before
  // instance_ is cleared, so their last messages still reach the log and hook. IsWindow skips
  // those a test or a parent's destruction already took.
  ~TreeLog() {
    for (auto& [hwnd, name] : names_)
      if (IsWindow(hwnd)) DestroyWindow(hwnd);
    plat::ui::UnregisterWindowClass(kClass);
    SetActiveWindow(nullptr);
    instance_ = nullptr;
  }

  HWND Create(const std::string& name, DWORD style, int x, int y, int cx, int cy,
              HWND parent = nullptr, int id = 0, DWORD exStyle = 0) {
    // The first messages arrive before CreateWindowEx returns the handle, so the name waits here
    // for Proc to bind it to the new window.
    pending_ = name;
    const HWND hwnd = CreateWindowEx(exStyle, kClass, name.c_str(), style, x, y, cx, cy, parent,
                                     reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                                     nullptr);
    // Left set, the name would be given to the next unknown handle that receives a message.
    pending_.clear();
    return hwnd;
  }

  // The messages logged since the last call, then forgets them.
  std::vector<std::string> Take() { return std::exchange(lines_, {}); }
  // Only these messages are logged from now on (empty: all); forgets the log.
  void Only(std::vector<UINT> messages) {
    only_ = std::move(messages);
    lines_.clear();
  }
  // Replaces the previous hook; passing nullptr removes it.
  void OnMessage(Hook hook) { hook_ = std::move(hook); }
  std::string NameOf(HWND hwnd) const {
    // Names are kept after a window is destroyed, so its last messages and later lookups still
    // read well.
    auto it = names_.find(hwnd);
    return it == names_.end() ? "?" : it->second;
  }

  static constexpr const char* kClass = "TreeTestWindow";

 private:
  static std::string MessageName(UINT m) {
    static const std::map<UINT, const char*> names = {
        {WM_CREATE, "CREATE"},           {WM_DESTROY, "DESTROY"},
        {WM_MOVE, "MOVE"},               {WM_SIZE, "SIZE"},
        {WM_ACTIVATE, "ACTIVATE"},       {WM_SETFOCUS, "SETFOCUS"},
        {WM_KILLFOCUS, "KILLFOCUS"},     {WM_ENABLE, "ENABLE"},
        {WM_SETTEXT, "SETTEXT"},         {WM_GETTEXT, "GETTEXT"},
        {WM_PAINT, "PAINT"},             {WM_CLOSE, "CLOSE"},
        {WM_ERASEBKGND, "ERASEBKGND"},   {WM_SHOWWINDOW, "SHOWWINDOW"},
        {WM_GETMINMAXINFO, "GETMINMAXINFO"}, {WM_WINDOWPOSCHANGING, "WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WINDOWPOSCHANGED"}, {WM_NCCREATE, "NCCREATE"},
        {WM_NCDESTROY, "NCDESTROY"},     {WM_NCCALCSIZE, "NCCALCSIZE"},
        {WM_NCACTIVATE, "NCACTIVATE"},   {WM_SYSCOMMAND, "SYSCOMMAND"},
        {WM_CAPTURECHANGED, "CAPTURECHANGED"}, {WM_NCPAINT, "NCPAINT"},
        {WM_ACTIVATEAPP, "ACTIVATEAPP"}, {WM_DISPLAYCHANGE, "DISPLAYCHANGE"},
        {WM_ENTERSIZEMOVE, "ENTERSIZEMOVE"}, {WM_EXITSIZEMOVE, "EXITSIZEMOVE"},
        {WM_MOVING, "MOVING"},           {WM_SIZING, "SIZING"},
        {WM_STYLECHANGING, "STYLECHANGING"}, {WM_STYLECHANGED, "STYLECHANGED"},
    };
    auto it = names.find(m);
    // A message missing from the table is logged by its number, for instance WM_USER as "1024".
    return it == names.end() ? std::to_string(m) : it->second;
  }

  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    TreeLog* self = instance_;
    if (!self) return DefWindowProc(hwnd, msg, w, l);
    if (!self->names_.count(hwnd) && !self->pending_.empty()) self->names_[hwnd] = self->pending_;
    if (self->only_.empty() ||
        std::find(self->only_.begin(), self->only_.end(), msg) != self->only_.end()) {
      // Logging comes before the hook, so messages the hook causes appear after the one that
      // caused them.
      std::string line = self->NameOf(hwnd) + ":" + MessageName(msg);
      // The size type, then the client width and height, as in "A:SIZE(0,292x173)".
      if (msg == WM_SIZE) line += "(" + std::to_string(w) + "," + std::to_string(LOWORD(l)) + "x" +
                                  std::to_string(HIWORD(l)) + ")";
      // Only the low word is the flag; for WM_ACTIVATE the high word tells whether the window is
      // minimised.
      if (msg == WM_ACTIVATE || msg == WM_ENABLE || msg == WM_NCACTIVATE || msg == WM_SHOWWINDOW ||
          msg == WM_ACTIVATEAPP)
        line += "(" + std::to_string(LOWORD(w)) + ")";
      self->lines_.push_back(line);
    }
    LRESULT result = 0;
    // A hook returning true ends the handling with its own result; false lets the default run as
    // well.
    if (self->hook_ && self->hook_(hwnd, msg, w, l, &result)) return result;
    return DefWindowProc(hwnd, msg, w, l);
  }

  static inline TreeLog* instance_ = nullptr;
  std::string pending_;
  std::map<HWND, std::string> names_;
  std::vector<std::string> lines_;
  std::vector<UINT> only_;
  Hook hook_;
};

using Lines = std::vector<std::string>;
