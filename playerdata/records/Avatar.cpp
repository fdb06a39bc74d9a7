/*
 * Changes an avatar's flags in memory, raises the profile's event, and sends the changed leaves
 * only if the gate is open. A closed gate therefore still leaves the new state visible in the
 * game.
 */
#include "playerdata/records/Avatar.h"

#include "playerdata/records/VNProfileController.h"

using platform::engine::EnumToInt;

void Avatar::RaiseChanged() const {
    // An avatar not attached to a writer, or whose writer has no profile, raises no event.
    if (auto* profile = link_.writer() ? link_.writer()->profile() : nullptr)
        profile->CallOnAvatarImageValueChanged();
}

void Avatar::SetAvailable() {
    NewItem = true;
    HaveItem = true;
    RaiseChanged();
    if (!link_.CanWrite()) return;
    const std::string base = "Avatar/" + DecimalKey(EnumToInt(AvatarID)) + "/";
    // The id is sent along because FromJson reads it from the node's body, not from its key.
    link_.Send("Avatar/SetAvailable saved.", {{base + "AvatarID", EnumToInt(AvatarID)},
                                              {base + "NewItem", NewItem},
                                              {base + "HaveItem", HaveItem}});
}

void Avatar::SetIsNew(bool _value) {
    NewItem = _value;
    RaiseChanged();
    if (!link_.CanWrite()) return;
    const std::string base = "Avatar/" + DecimalKey(EnumToInt(AvatarID)) + "/";
    // HaveItem is left out, so its stored value stays as it was.
    link_.Send("Avatar/SetIsNew saved.",
               {{base + "AvatarID", EnumToInt(AvatarID)}, {base + "NewItem", NewItem}});
}

Json Avatar::ToJson() const {
    return {{"AvatarID", EnumToInt(AvatarID)}, {"NewItem", NewItem}, {"HaveItem", HaveItem}};
}

Avatar Avatar::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    return {r.Enum<AvatarImages>("AvatarID"), r.Bool("NewItem"), r.Bool("HaveItem")};
}
