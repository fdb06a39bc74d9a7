#pragma once
#include <cstdint>

#include "playerdata/records/RecordEnums.h"
#include "playerdata/records/RecordReader.h"
#include "playerdata/records/RecordWriter.h"

// The three spendable balances (Currencies).
class Currencies {
  public:
    std::int32_t Beans = 0;
    std::int32_t Coins = 0;
    std::int32_t TokensDouble = 0;

    Currencies() = default;
    Currencies(std::int32_t beans, std::int32_t coins, std::int32_t tokensDouble)
        : Beans(beans), Coins(coins), TokensDouble(tokensDouble) {}

    // 0 for a currency without a balance.
    std::int32_t GetValue(CurrenciesEnum _currency) const;
    // add adds, any other action subtracts, with no bound here; a currency without a balance is
    // ignored entirely.
    void SetValue(CurrenciesEnum _currency, std::int32_t _value, CurrencyAction _action, bool _updateTopView);

    Json ToJson() const;
    static Currencies FromJson(const Json& node, bool& damaged);
    void Attach(const RecordWriter* writer) { link_.Attach(writer); }

  private:
    std::int32_t* Balance(CurrenciesEnum currency);
    RecordLink link_;
};
