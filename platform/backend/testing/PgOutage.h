#pragma once
#include <pqxx/connection>

#include <string>

#include "platform/backend/testing/PgServer.h"

namespace platform::backend::testing {

// One database of a test server made to refuse every connection (its open ones cut) and then to
// take them again: the outage of a database server, without stopping the server other tests share.
class PgOutage {
  public:
    // `url`: a database of `server`, as NewDatabase or Database gave it.
    PgOutage(PgServer& server, const std::string& url);

    void Away(bool away);

  private:
    pqxx::connection admin_;
    std::string database_;
};

}  // namespace platform::backend::testing
