#pragma once
// The arranger draws on the user-interface thread only: debug builds stop
// when another thread draws once start-up has stored the user-interface
// thread in the model's root (before that, as in tests of the arithmetic,
// any thread is taken for it).

void AssertArrangerDrawingThread();
