#pragma once
// The program's rule for a modal dialog without a parent: when the window
// that would own it is a floating layout window rather than the main
// window, the main window becomes its parent, so the dialog opens centred
// over the program instead of over the layout window.

class CDialog;
class CWnd;

// The window a dialog without a parent would be owned by: the top-level
// window of the thread's active window, else the main window; null when
// there is neither.
CWnd* ProspectiveModalOwner();

// Applies the rule before the dialog runs; true when it gave the dialog the
// main window as parent (and wrote its log line).
bool ReparentModalDialog(CDialog& dialog, const char* sourceFile, long line);
