/*
 * Turns one database's connections off and on from a connection to another database, which the
 * outage leaves alone.
 */
#include "platform/backend/testing/PgOutage.h"

#include <pqxx/pqxx>

namespace platform::backend::testing {

PgOutage::PgOutage(PgServer& server, const std::string& url)
    : admin_(server.Url("postgres")),
      database_(url.substr(url.find(":///") + 4, url.find('?') - url.find(":///") - 4)) {}

void PgOutage::Away(bool away) {
    pqxx::nontransaction n(admin_);
    n.exec("ALTER DATABASE " + n.quote_name(database_) + " WITH ALLOW_CONNECTIONS " +
           (away ? "false" : "true"));
    // New connections are refused first, so a cut client cannot slip back in.
    if (away)
        n.exec_params("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = $1", database_);
}

}  // namespace platform::backend::testing
