#pragma once
// A record a project file attaches to an object (PlayListEntry::ple_Attachments,
// the effect preset slots of model/effects/preset_slots.h): the object owns it,
// copies it deeply with itself and deletes it with itself.

struct ObjectAttachment {
    virtual ~ObjectAttachment() = default;
    // A deep copy; null when memory runs out.
    virtual ObjectAttachment* Clone() const = 0;
};
