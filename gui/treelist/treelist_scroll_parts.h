// The two kinds of scroll bar the tree-list control lays out: the skinned
// scroll bar (a plain scroll bar window until a template skins it) and the
// library's fader.
#pragma once

#include "gui/controls/scrollbar/scroll_bar.h"
#include "gui/valuecontrols/fader.h"
