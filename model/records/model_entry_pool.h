#pragma once
// The entry pool that the model's small records (objects, cursor entries)
// come from: the program-wide common pool, or one a test installs to see the
// model's behaviour when the pool cannot give an element.

class EntryPool;

EntryPool* ModelEntryPool();
// Null goes back to the common pool. The caller keeps ownership.
void SetModelEntryPool(EntryPool* pool);
