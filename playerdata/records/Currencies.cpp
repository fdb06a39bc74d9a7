/*
 * Keeps three balances and applies gains and spends to them. Reads and changes both find the
 * currency through Balance, whose null result turns a read into 0 and a change into nothing. A
 * change lands in memory first, may then refresh the top view, and is sent only when the link can
 * write.
 */
#include "playerdata/records/Currencies.h"

#include "playerdata/records/Saturate.h"

std::int32_t* Currencies::Balance(CurrenciesEnum currency) {
    switch (currency) {
        case CurrenciesEnum::Coins:
            return &Coins;
        case CurrenciesEnum::Beans:
            return &Beans;
        case CurrenciesEnum::TokensDouble:
            return &TokensDouble;
        default:
            return nullptr;
    }
}

std::int32_t Currencies::GetValue(CurrenciesEnum _currency) const {
    auto* balance = const_cast<Currencies*>(this)->Balance(_currency);
    return balance ? *balance : 0;
}

void Currencies::SetValue(CurrenciesEnum _currency, std::int32_t _value, CurrencyAction _action,
                          bool _updateTopView) {
    auto* balance = Balance(_currency);
    if (!balance) return;
    *balance =
        _action == CurrencyAction::add ? SaturatingAdd(*balance, _value) : SaturatingSub(*balance, _value);
    // Comes before the write check, so the display refreshes even when nothing can be sent.
    if (_updateTopView && link_.writer() && link_.writer()->services().actionEvents)
        link_.writer()->services().actionEvents->UpdateCurrencies();
    if (!link_.CanWrite()) return;
    link_.Send("Currencies/Value changed saved.", {{"Currencies/" + EnumKey(_currency), *balance}});
}

Json Currencies::ToJson() const {
    return {{"Beans", Beans}, {"Coins", Coins}, {"TokensDouble", TokensDouble}};
}

Currencies Currencies::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    // The values are positional and alike in type, so a reordering here would still compile and
    // swap balances.
    return {r.Int("Beans"), r.Int("Coins"), r.Int("TokensDouble")};
}
