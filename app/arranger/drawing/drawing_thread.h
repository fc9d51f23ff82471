#pragma once
// The arranger draws on the user-interface thread only: the first thread
// that draws is taken as that thread, and debug builds stop when another
// thread draws.

void AssertArrangerDrawingThread();
