#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <atomic>
#include <memory>
#include <mutex>

#include "src/common/Recordset.h"

namespace sp {
class ComError;
}

namespace sp::platform {

enum class Dialect { SQLite, PostgreSQL };

// Where the data lives: a SQLite file path, or postgresql://user:pass@host:port/dbname.
struct DatabaseUrl {
    Dialect dialect = Dialect::SQLite;
    QString path;  // SQLite
    QString host;
    int port = 5432;
    QString name;
    QString user;
    QString password;
    // libpq connection parameters given after "?" (sslmode=verify-full&sslrootcert=...),
    // in the order written. Only those that concern the link are taken (TLS, timeouts,
    // keepalives, the server's kind); anything that would change the session is refused.
    QList<std::pair<QString, QString>> options;

    // Raises ComError (ErrorNumber::Refused) with a clear message on a malformed URL,
    // also on "postgresql:" without "//". Whatever password url holds, parsed or not, is
    // remembered (RememberSecret) before anything else happens.
    static DatabaseUrl Parse(const QString& url);
    // The text the host puts between braces in PropsString, e.g.
    // "Provider=SQLite;Data Source=/path/demo.db" (never holds "}" or a password).
    QString ConnectionText() const;
    // For messages: "sqlite:/path" or "postgresql://user:***@host:port/db[?options]", the
    // password (when there is one) masked.
    QString ToString() const;
    // text as it may be shown: every remembered secret replaced by "***", then in each
    // address ("scheme:", any slashes, "user:") whatever runs to the last "@" before the
    // next address of a kind this program reads (postgresql:, postgres:, sqlite:, file:)
    // masked, also when the address cannot be parsed, and a "password=" value.
    static QString Masked(const QString& text);
    // A secret of this process (a password parsed or typed at a sign-in): from now on
    // Masked hides it wherever it stands. Secrets shorter than four characters are hidden
    // only where they stand in an address, as they would hide ordinary words. The first
    // call makes the application log mask every line. Thread-safe.
    static void RememberSecret(const QString& secret);
};

// What Database::Open may do to a database that does not hold this system's schema
// yet. Whatever it is told, an older schema of its own is brought up to date and a
// newer one is refused.
enum class SchemaPolicy {
    Require,        // the schema must be there already
    CreateIfEmpty,  // creates the SQLite file and the schema in a database without tables
    CreateBeside,   // creates the schema beside the tables of another program too
};

// One database, shared by everything in the process. Connections are pooled per
// thread: the first use on a thread opens one, later uses reuse it; a new
// connection object of the host never opens a new database connection.
// SQLite runs in WAL mode with a busy timeout; writes take the lock at BEGIN.
// PostgreSQL sessions read quoted text the standard way (standard_conforming_strings
// on), whatever the server's default. A session the server lost is replaced outside a
// transaction, and the statement that met the loss runs once more when that is safe
// (see Reconnecting in DatabaseInternals.h); inside a transaction nothing runs again.
class Database : public std::enable_shared_from_this<Database> {
  public:
    // Opens (a SQLite database must be a regular file), checks the connection and
    // brings the schema up to date as the policy allows (Migrations::Apply); a SQLite
    // file is switched to WAL only once it holds the schema. Raises ComError with a
    // clear message when it cannot.
    static std::shared_ptr<Database> Open(const DatabaseUrl& url, SchemaPolicy policy);
    // create: SchemaPolicy::CreateIfEmpty, otherwise Require.
    static std::shared_ptr<Database> Open(const DatabaseUrl& url, bool create = true);
    ~Database();

    Dialect dialect() const { return url_.dialect; }
    const DatabaseUrl& url() const { return url_; }

    // This thread's connection, opened on first use.
    QSqlDatabase Connection();

    // A statement with bound parameters ("?" placeholders). Raises ComError
    // (ErrorNumber::Database) with the database's message on failure. For reads (and
    // statements that may run twice): outside a transaction, one that met a lost session
    // runs once more on a new one.
    RecordsetPtr Query(const QString& sql, const QVariantList& params = {});
    // Number of rows changed. For writes: never run twice, so a write that met a lost
    // session after it was sent fails (it may or may not have been done).
    int Exec(const QString& sql, const QVariantList& params = {});
    // The first field of the first row, or a null QVariant. As Query.
    QVariant Scalar(const QString& sql, const QVariantList& params = {});

    // Replaces the schema tokens ({TEXT}, {AUTOID}, {REAL}, {DATE}, {STAMP}) for this
    // database.
    QString Dialected(const QString& sql) const;
    static QString DialectedFor(const QString& sql, Dialect dialect);

    // For tests: the n-th statement from now on (counting every statement, BEGIN and COMMIT
    // of every database of the process) fails as a refused statement would; 0 stops it.
    // Answers how many statements were left uncounted when it is switched off.
    static int FailStatementAfter(int n);

    // Nesting depth of the open transaction on this thread (0: none). A transaction whose
    // session was lost keeps its depth until its guards end, refusing every statement.
    int TransactionDepth();

    // Pooled physical connections this object has opened so far (one per thread that
    // used it, plus reconnects): what pooling promises, made observable. Dedicated
    // connections are not counted.
    int ConnectionsOpened() const { return opened_.load(); }

    // What the administrator should know of the migration steps Open applied (users that
    // cannot become PostgreSQL roles); empty when none ran.
    const QStringList& MigrationNotes() const { return migrationNotes_; }

    // A connection of its own, outside the pool, for a caller that must hold a
    // session (advisory locks, heartbeats). The caller uses it on one thread only and
    // closes it with QSqlDatabase::removeDatabase(name).
    QSqlDatabase OpenDedicated(const QString& name);

  private:
    friend class Transaction;
    explicit Database(DatabaseUrl url);
    void OpenPhysical(QSqlDatabase& db);
    RecordsetPtr QueryOnce(const QString& sql, const QVariantList& params);
    // Runs attempt() and, on PostgreSQL outside a transaction, replaces a session the
    // server ended before it and runs a repeatable attempt that met a lost session once
    // more on a new one.
    template <class Attempt>
    auto Reconnecting(bool repeatable, Attempt&& attempt);
    void ReplaceEndedSession();
    bool LostOutsideTransaction();
    void Run(QSqlQuery& query, const QString& sql, const QVariantList& params);
    // SQLite: this thread's prepared statement of the text, ready for new values; null
    // on PostgreSQL, when the statement is in use further up the stack, when the cache
    // is full or when it does not prepare (the plain way then runs it).
    QSqlQuery* PreparedStatement(const QString& sql);
    void RunPrepared(QSqlQuery& query, const QString& sql, const QVariantList& params);
    [[noreturn]] void Failed(const QSqlError& error, const QString& sql);
    bool DropIfDead(const QSqlError& error);
    QStringList TableNames(const QList<quint32>& oids);
    void Begin();
    void Commit();
    void Rollback();

    DatabaseUrl url_;
    QString poolName_;
    std::atomic<int> opened_{0};
    // SQLite: the file holds the schema, so connections switch it to WAL.
    std::atomic<bool> useWal_{false};
    QStringList migrationNotes_;
    // PostgreSQL table names by oid, for the field names of results: asked once per
    // table rather than by the driver for every statement.
    std::mutex tablesMutex_;
    QHash<quint32, QString> tableByOid_;
};

// Whether error is a statement the database refused for a duplicate key (the primary key or
// a unique index), told by the database's own code whatever language its messages are in.
bool IsUniqueViolation(const ComError& error);

// RAII transaction on this thread's connection: begun on construction (SQLite:
// BEGIN IMMEDIATE), rolled back on destruction unless committed. Nested guards join
// the outer transaction; an inner guard that is not committed dooms the outer one.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    void Commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

  private:
    Database& db_;
    bool done_ = false;
};

}  // namespace sp::platform
