/*
 * Keeps one avatar's flags together with the link its setters write through; Attach must come
 * first for a change to reach the profile's event.
 */
#pragma once

#include "playerdata/records/RecordEnums.h"
#include "playerdata/records/RecordReader.h"
#include "playerdata/records/RecordWriter.h"

// One avatar picture (Avatar/{AvatarID}).
class Avatar {
  public:
    AvatarImages AvatarID{};
    bool NewItem = false;
    bool HaveItem = false;

    Avatar() = default;
    Avatar(AvatarImages id, bool newItem, bool haveItem)
        : AvatarID(id), NewItem(newItem), HaveItem(haveItem) {}

    // Both raise the profile's avatar event before the gate.
    void SetAvailable();
    // Changes the new mark alone; ownership stays as it is.
    void SetIsNew(bool _value);

    Json ToJson() const;
    static Avatar FromJson(const Json& node, bool& damaged);
    // The writer is borrowed and must outlive its use here.
    void Attach(const RecordWriter* writer) { link_.Attach(writer); }

  private:
    void RaiseChanged() const;
    RecordLink link_;
};
