// Starts (start DIR) or stops (stop DIR) the PostgreSQL server that the tests of one run share, so
// that each test process need not set up a server of its own.
#include <cstdio>
#include <string>

#include "platform/backend/testing/PgServer.h"

int main(int argc, char** argv) {
    using platform::backend::testing::PgServer;
    std::string command = argc == 3 ? argv[1] : "";
    if (command == "start") {
        std::string error;
        if (!PgServer::StartDetached(argv[2], &error)) {
            std::fprintf(stderr, "pg-test-server: %s\n", error.c_str());
            return 1;
        }
        if (!error.empty())
            std::printf("pg-test-server: PostgreSQL cannot run here, its cases are skipped: %s\n",
                        error.c_str());
        else
            std::printf("pg-test-server: running in %s\n", argv[2]);
        return 0;
    }
    if (command == "stop") {
        PgServer::Halt(argv[2]);
        return 0;
    }
    std::fprintf(stderr, "usage: pg-test-server start|stop DIR\n");
    return 2;
}
