#include <pqxx/pqxx>

#include "platform/backend/PgStore.h"
#include "platform/backend/StoreFile.h"

// The tables, the server-side functions and the prepared statements of the PostgreSQL store.
namespace platform::backend {
namespace {

// Taken by every process that creates the tables, so that two starting at once do not race.
constexpr std::int64_t kSchemaLock = 0x7472'7563'6f00'0001;

// Run in the server so that a transaction's writes cost one round trip, not a few statements a
// path: the locks in the order given; every guarded node's rows (k: its index) as one snapshot shows
// them; and the writes' whole effect (rows removed, then leaves written, the sequence marks, the
// audit rows and the notification).
constexpr const char* kFunctions = R"sql(
CREATE OR REPLACE FUNCTION truco_lock(keys bigint[], exclusive boolean[]) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    FOR i IN 1 .. coalesce(array_length(keys, 1), 0) LOOP
        IF exclusive[i] THEN
            PERFORM pg_advisory_xact_lock(keys[i]);
        ELSE
            PERFORM pg_advisory_xact_lock_shared(keys[i]);
        END IF;
    END LOOP;
END $$;
CREATE OR REPLACE FUNCTION truco_read(node_path text[], node_low text[], node_high text[])
RETURNS TABLE(k integer, p text, v text) LANGUAGE plpgsql STABLE AS $$
BEGIN
    FOR i IN 1 .. coalesce(array_length(node_path, 1), 0) LOOP
        IF node_path[i] = '' THEN
            RETURN QUERY SELECT i, n.path, n.value FROM node n;
        ELSE
            RETURN QUERY SELECT i, n.path, n.value FROM node n
                WHERE n.path = node_path[i] OR (n.path >= node_low[i] AND n.path < node_high[i]);
        END IF;
    END LOOP;
END $$;
CREATE OR REPLACE FUNCTION truco_write(del_all boolean, del_exact text[], del_low text[], del_high text[],
    put_path text[], put_value text[], mark_writer text[], mark_seq bigint[],
    audit_account text[], audit_leaf text[], audit_old text[], audit_new text[], audit_at bigint[],
    channel text, payload text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF del_all THEN
        DELETE FROM node;
    ELSE
        DELETE FROM node WHERE path = ANY(del_exact);
        DELETE FROM node n USING unnest(del_low, del_high) AS r(low, high)
            WHERE n.path >= r.low AND n.path < r.high;
    END IF;
    INSERT INTO node (path, value) SELECT * FROM unnest(put_path, put_value)
        ON CONFLICT (path) DO UPDATE SET value = excluded.value;
    INSERT INTO applied (writer, seq) SELECT * FROM unnest(mark_writer, mark_seq)
        ON CONFLICT (writer) DO UPDATE SET seq = GREATEST(applied.seq, excluded.seq);
    IF coalesce(array_length(audit_account, 1), 0) > 0 THEN
        INSERT INTO audit (account, leaf, old, new, at)
            SELECT * FROM unnest(audit_account, audit_leaf, audit_old, audit_new, audit_at);
    END IF;
    PERFORM pg_notify(channel, payload);
END $$;
)sql";

}  // namespace

void PgStore::CreateSchema() {
    pqxx::work w(*conn_);
    w.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLock);
    w.exec("CREATE TABLE IF NOT EXISTS node (path text COLLATE \"C\" PRIMARY KEY, value text NOT NULL)");
    w.exec("CREATE TABLE IF NOT EXISTS applied (writer text PRIMARY KEY, seq bigint NOT NULL)");
    w.exec(kFunctions);
    w.commit();
}

void PgStore::Connect() {
    conn_ = std::make_unique<pqxx::connection>(WithConnectTimeout(url_));
    pqxx::nontransaction n(*conn_);
    // Acknowledged writes must survive a crash of the database server; others need only be atomic.
    n.exec(durable_ ? "SET synchronous_commit TO on" : "SET synchronous_commit TO off");
    // Every statement here finds its rows by path. A plan cached while the table was small would
    // scan the whole table for good once it has grown.
    n.exec("SET enable_seqscan TO off");
    n.commit();
    // A read's size is summed in the statement that fetches it (one snapshot), and past the bound
    // (0: none) only the size comes back: a huge node is refused without crossing the wire.
    conn_->prepare("read_all",
                   "WITH t AS (SELECT coalesce(sum(octet_length(path) + octet_length(value)), 0) AS bytes "
                   "FROM node) SELECT t.bytes, r.path, r.value FROM t LEFT JOIN node r ON $1::bigint = 0 OR "
                   "t.bytes <= $1::bigint");
    conn_->prepare("read_node",
                   "WITH r AS MATERIALIZED (SELECT path, value FROM node WHERE path = $1 OR (path >= $2 AND "
                   "path < $3)), t AS (SELECT coalesce(max(octet_length(value)) FILTER (WHERE path = $1), "
                   "sum(octet_length(path) - $4::integer + octet_length(value)) FILTER (WHERE path <> $1), "
                   "0) AS bytes FROM r) SELECT t.bytes, r.path, r.value FROM t LEFT JOIN r ON $5::bigint = 0 "
                   "OR t.bytes <= $5::bigint");
    conn_->prepare("read_guarded", "SELECT k, p, v FROM truco_read($1::text[], $2::text[], $3::text[])");
    conn_->prepare("write",
                   "SELECT truco_write($1::boolean, $2::text[], $3::text[], $4::text[], $5::text[], "
                   "$6::text[], $7::text[], $8::bigint[], $9::text[], $10::text[], $11::text[], $12::text[], "
                   "$13::bigint[], $14::text, $15::text)");
    conn_->prepare("lock_all", "SELECT truco_lock($1::bigint[], $2::boolean[])");
    conn_->prepare("try_locks",
                   "SELECT coalesce(bool_and(CASE WHEN x THEN pg_try_advisory_xact_lock(k) ELSE "
                   "pg_try_advisory_xact_lock_shared(k) END), true) FROM unnest($1::bigint[], $2::boolean[]) "
                   "AS t(k, x)");
    conn_->prepare("applied", "SELECT seq FROM applied WHERE writer = $1");
}

void PgStore::EnableAudit() {
    if (audit_ || reader_) return;
    if (!conn_ || !conn_->is_open()) Connect();
    pqxx::work w(*conn_);
    w.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLock);
    w.exec(
        "CREATE TABLE IF NOT EXISTS audit (id bigserial PRIMARY KEY, account text NOT NULL, leaf text NOT "
        "NULL, "
        "old text NOT NULL, new text NOT NULL, at bigint NOT NULL)");
    w.commit();
    audit_ = true;
}

}  // namespace platform::backend
