#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "src/common/ComError.h"
#include "src/common/ErrorLog.h"
#include "tests/support/BackendTest.h"

namespace sp::test {
namespace {

using platform::Database;
using platform::DatabaseUrl;
using platform::Dialect;
using platform::Transaction;

class DatabaseTest : public BackendTest {
  protected:
    void AddCodes(int type, const QStringList& codes) {
        for (const QString& code : codes)
            Exec(
                "INSERT INTO t_SubMessage (FInterID, FTypeID, FID, FName) VALUES "
                "((SELECT COALESCE(MAX(FInterID), 0) + 1 FROM t_SubMessage), ?, ?, 'x')",
                {type, code});
    }
    QStringList Codes(const QString& where) {
        return Values(
            db().Query(u"SELECT FID FROM t_SubMessage WHERE FTypeID=62 AND %1 ORDER BY FID"_s.arg(where)));
    }
    void AddUser(int id) {
        Exec("INSERT INTO t_User (FUserID, FName) VALUES (?, ?)", {id, QString::number(id)});
    }
};

// The current row as "type:value|...", NULL as "null".
QString TypedRow(const RecordsetPtr& rs) {
    QStringList fields;
    for (int i = 0; i < rs->FieldNames().size(); ++i) {
        const QVariant v = rs->Field(i);
        fields << (v.isValid() ? QString::fromLatin1(v.typeName()) + u':' + v.toString() : u"null"_s);
    }
    return fields.join(u'|');
}

// Names keep their case and values their types on both databases, expressions included.
TEST_P(DatabaseTest, ValuesComeBackInTheSameShapesOnBothDatabases) {
    Exec(
        "INSERT INTO ICMO (FInterID, FBillNo, FItemID, FQty, FPlanCommitDate, FPlanFinishDate) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {7, u"WORK-车间-1"_s, 12, 2.5, QDate(2026, 3, 9), QVariant()});
    const RecordsetPtr rs =
        Query("SELECT FInterID, FBillNo, FQty, FPlanCommitDate, FPlanFinishDate, FStatus FROM ICMO");
    EXPECT_EQ(rs->FieldNames(), Words("FInterID,FBillNo,FQty,FPlanCommitDate,FPlanFinishDate,FStatus"));
    // NULL is a null QVariant, not an empty date; FStatus is the column's default.
    EXPECT_EQ(TypedRow(rs), u"int:7|QString:WORK-车间-1|double:2.5|QDate:2026-03-09|null|int:1"_s);

    const RecordsetPtr agg = Query(
        "SELECT MAX(FPlanCommitDate) AS LastDay, COUNT(*) AS Cnt, 5000000000 AS Big, (FQty > 1) AS IsBig "
        "FROM ICMO GROUP BY FQty");
    EXPECT_EQ(agg->FieldNames(), Words("LastDay,Cnt,Big,IsBig"));
    EXPECT_EQ(TypedRow(agg), u"QDate:2026-03-09|int:1|qlonglong:5000000000|int:1"_s);

    // A column spelled otherwise in the statement comes back as its table declares it,
    // also where two tables spell the same name differently.
    // clang-format off
    const std::pair<const char*, const char*> spellings[] = {
        {"SELECT fstatus, fauxqtypass FROM SHProcRpt", "Fstatus,FAuxQtyPass"},
        {"SELECT fstatus, fauxqtypass FROM SHWorkBillEntry", "FStatus,FauxQtyPass"},
        {"SELECT r.fstatus, w.fauxqtypass, w.FSTATUS FROM SHProcRpt r "
         "JOIN SHWorkBillEntry w ON w.FWBInterID = r.FWBInterID", "Fstatus,FauxQtyPass,FStatus"},
    };
    // clang-format on
    for (const auto& [sql, names] : spellings) EXPECT_EQ(Query(sql)->FieldNames(), Words(names)) << sql;
}

// Values are bound, never spliced: quotes and comment marks are data, a placeholder
// counts only outside quotes and comments, and too few values is an error.
TEST_P(DatabaseTest, BoundParametersCarryQuotesAndNullsSafely) {
    const QString nasty = u"O'Brien'); DROP TABLE t_User; --"_s;
    Exec("INSERT INTO t_User (FUserID, FName) VALUES (?, ?)", {5, nasty});
    EXPECT_EQ(
        std::tuple(Scalar("SELECT FName FROM t_User WHERE FName = ?", {nasty}).toString(), Count("t_User"),
                   Scalar("SELECT FUserID FROM t_User WHERE FName = ?", {u"x"_s}).isValid()),
        std::tuple(nasty, 1, false));
    // A null QString is empty text (the column refuses NULL); only an invalid QVariant is NULL.
    const QString insert = u"INSERT INTO t_User (FUserID, FName, FDescription) VALUES (?, ?, ?)"_s;
    db().Exec(insert, {6, u"six"_s, QString()});
    EXPECT_EQ(Scalar("SELECT FDescription FROM t_User WHERE FUserID = 6"), QVariant(QString()));
    EXPECT_THROW(db().Exec(insert, {7, u"seven"_s, QVariant()}), ComError);
    EXPECT_EQ(Exec("UPDATE t_User SET FDescription = ? WHERE FUserID = ?", {true, 5}), 1);
    EXPECT_EQ(Scalar("SELECT FDescription FROM t_User WHERE FUserID = 5").toString(), u"1"_s);

    const RecordsetPtr rs = Query(
        "SELECT '?' AS q, 1-? AS m, ? AS s /* ? */, ? AS d, ? AS n "
        "FROM t_User -- ?\nWHERE FUserID = ? OR FName = 'it''s ?'",
        {-5, u"a?b\\'c--"_s, 2.25, QVariant(), 5});
    EXPECT_EQ(TypedRow(rs), u"QString:?|int:6|QString:a?b\\'c--|double:2.25|null"_s);
    EXPECT_THROW(Query("SELECT ? AS a, ? AS b", {1}), ComError);
}

// UTF-8 byte order on both databases: digits < upper case < "_" < lower case < accented < CJK.
// The component compares the text code column with a bare number ("Fid=0"): that compares
// as text, and every ordinary text comparison keeps working beside it.
TEST_P(DatabaseTest, TextComparesInByteOrderAndWithBareNumbersAsText) {
    AddCodes(62, Words("a,B,10,2,01,02,1,车间,Z,下料,é,_"));
    const std::pair<const char*, const char*> cases[] = {
        // clang-format off
        {"1=1", "01,02,1,10,2,B,Z,_,a,é,下料,车间"}, {"FID >= 'B' AND FID <= 'a'", "B,Z,_,a"},
        {"FID >= '下'", "下料,车间"},
        {"FID = 1", "1"},  // as text: '01' is not '1'
        {"FID <> 1 AND FID < 'B'", "01,02,10,2"}, {"FID = '01'", "01"},
        {"FID >= '01' AND FID <= '02'", "01,02"}, {"FID > '1' AND FID < 'B'", "10,2"},
        {"FID LIKE '0%'", "01,02"}, {"FID IN ('02', 'a')", "02,a"}, {"FID <> '1' AND FID < '2'", "01,02,10"},
        // clang-format on
    };
    for (const auto& [where, expected] : cases)
        EXPECT_EQ(Codes(QString::fromUtf8(where)), Words(expected)) << where;

    AddCodes(281, Words("0,00,1"));
    const RecordsetPtr rs = Query("Select FinterID From t_SubMessage Where FtypeID=281 And Fid=0");
    EXPECT_EQ(rs->FieldNames(), Words("FInterID"));
    EXPECT_EQ(Values(rs), Words("13")) << "'00' is not the text of 0";
}

TEST_P(DatabaseTest, FailuresAreDatabaseErrorsWithTheDatabasesMessage) {
    const QString error = Raised([&] { Query("SELECT NoSuchColumn FROM t_User"); });
    EXPECT_TRUE(error.startsWith(u"3000 Database: "_s) &&
                error.contains(u"nosuchcolumn"_s, Qt::CaseInsensitive))
        << error.toStdString();
    AddUser(1);
    // A duplicate key is told by the database's code, whatever language its messages are in.
    const std::pair<const char*, bool> refused[] = {
        {"INSERT INTO t_User (FUserID, FName) VALUES (1, 'one')", true},  // the primary key
        {"INSERT INTO t_User (FUserID, FName) VALUES (2, '1')", true},    // a unique index
        {"INSERT INTO t_User (FUserID, FName) VALUES (2, NULL)", false},  // another constraint
    };
    for (const auto& [sql, duplicate] : refused) {
        try {
            Exec(sql);
            ADD_FAILURE() << sql;
        } catch (const ComError& e) {
            EXPECT_EQ(platform::IsUniqueViolation(e), duplicate)
                << sql << " " << e.NativeCode().toStdString();
        }
    }
    EXPECT_EQ(Count("t_User"), 1) << "the connection is still usable after a failed statement";
    // Inside a transaction the server refuses every probe until the rollback: a refused
    // statement there must still read as the database's message, not as a lost session.
    const int opened = db().ConnectionsOpened();
    const QString inside = Raised([&] {
        Transaction guard(db());
        AddUser(1);
    });
    EXPECT_FALSE(inside.contains(u"lost"_s)) << inside.toStdString();
    EXPECT_EQ(Count("t_User"), 1);
    EXPECT_EQ(db().ConnectionsOpened(), opened) << "no reconnect after a refused statement";
}

// The same statement runs again and again with other values (SQLite keeps it prepared):
// each run takes its own values, sees what was written since by another connection, and
// a run the database refuses leaves the statement usable.
TEST_P(DatabaseTest, AStatementRunAgainTakesItsValuesAndSeesNewRows) {
    using namespace Qt::StringLiterals;
    AddUser(1);
    const QString names = u"SELECT FName FROM t_User WHERE FUserID >= ? ORDER BY FUserID"_s;
    EXPECT_EQ(Values(db().Query(names, {1})), QStringList{u"1"_s});
    std::thread([&] { AddUser(2); }).join();
    EXPECT_EQ(Values(db().Query(names, {1})), (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(Values(db().Query(names, {2})), QStringList{u"2"_s});
    EXPECT_THROW(AddUser(2), ComError);
    AddUser(3);
    EXPECT_EQ(Values(db().Query(names, {2})), (QStringList{u"2"_s, u"3"_s}));
    // Hundreds of one-off statements fill what is kept prepared; everything still answers.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(Values(db().Query(u"SELECT FName || '%1' FROM t_User WHERE FUserID = ?"_s.arg(i), {3})),
                  QStringList{u"3%1"_s.arg(i)});
    EXPECT_EQ(Values(db().Query(names, {3})), QStringList{u"3"_s});
}

TEST_P(DatabaseTest, TransactionsCommitRollBackAndNest) {
    {
        Transaction outer(db());
        AddUser(1);
        Transaction inner(db());
        EXPECT_EQ(db().TransactionDepth(), 2);
        AddUser(2);
        inner.Commit();
        outer.Commit();
    }
    EXPECT_EQ(Count("t_User"), 2);
    EXPECT_FALSE(Raised([&] {
                     Transaction guard(db());
                     AddUser(3);
                     AddUser(1);  // duplicate: the whole unit goes
                     guard.Commit();
                 }).isEmpty());
    EXPECT_EQ(Count("t_User"), 2);
    {
        Transaction outer(db());
        AddUser(4);
        { Transaction inner(db()); }
        EXPECT_THROW(outer.Commit(), ComError) << "an inner unit that gave up";
    }
    EXPECT_EQ(Count("t_User"), 2);
    EXPECT_EQ(db().TransactionDepth(), 0);
}

// Read-then-write units from several threads at once: each must wait for the others
// instead of failing with "database is locked" when it upgrades to a writer. Every
// thread has its own connection, closed when the thread ends.
TEST_P(DatabaseTest, ConcurrentWriteUnitsWaitForEachOtherOnAConnectionPerThread) {
    const int namesBefore = QSqlDatabase::connectionNames().size();
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                try {
                    Transaction unit(db());
                    const int next = Scalar("SELECT COALESCE(MAX(FUserID), 0) + 1 FROM t_User").toInt();
                    QThread::usleep(300);  // let the others read in between
                    AddUser(next);
                    unit.Commit();
                } catch (const ComError&) {
                    ++failures;
                }
            }
        });
    for (auto& thread : threads) thread.join();
    // PostgreSQL reads without waiting; a clash on the key is refused, never stored twice.
    EXPECT_EQ(Count("t_User"), 100 - failures.load());
    EXPECT_EQ(GetParam() == Backend::SQLite ? failures.load() : 0, 0) << "SQLite writers wait";
    EXPECT_EQ(db().ConnectionsOpened(), 5) << "this thread's and one per thread";
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), namesBefore)
        << "a finished thread's connection is open";
}

// A server, database or role default that reads a backslash in quoted text as an escape
// would let a value quoted by doubling its quotes end its literal early.
TEST_P(DatabaseTest, EverySessionReadsQuotedTextTheStandardWayWhateverTheDefault) {
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "SQLite has no such setting";
    db().Exec(u"ALTER DATABASE %1 SET standard_conforming_strings = off"_s.arg(tdb_->name()));
    const QString setting = u"SELECT current_setting('standard_conforming_strings')"_s;
    ASSERT_EQ(tdb_->OutsideValue(setting).toString(), u"off"_s) << "the default sessions start from";
    QString pooled;
    std::thread([&] { pooled = db().Scalar(setting).toString(); }).join();
    EXPECT_EQ(pooled, u"on"_s);
    {
        QSqlQuery query(db().OpenDedicated(u"own-session"_s));
        EXPECT_TRUE(query.exec(setting) && query.next());
        EXPECT_EQ(query.value(0).toString(), u"on"_s);
    }
    QSqlDatabase::removeDatabase(u"own-session"_s);
}

// Outside a transaction the first statement after a lost session works: the session is
// replaced, and a read that met the loss runs again. A write runs again only when the loss
// showed before it was sent. Inside a transaction nothing runs on the new session.
TEST_P(DatabaseTest, AStatementAfterALostSessionRunsAgainOnlyWhereThatIsSafe) {
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "a SQLite file has no session to lose";
    const auto endFromOutside = [&](bool waitUntilGone) {
        const QString pid = Scalar("SELECT pg_backend_pid()").toString();
        ASSERT_TRUE(tdb_->OutsideValue(u"SELECT pg_terminate_backend(%1)"_s.arg(pid)).toBool());
        const QString alive = u"SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1"_s.arg(pid);
        if (waitUntilGone)
            Eventually(5000, [&] { return tdb_->OutsideValue(alive).toInt() == 0; });
    };
    // Ends its own session the first time it runs, as a server that goes while a statement
    // runs; `runs` counts the times it ran.
    Exec("CREATE SEQUENCE runs");
    const char* const read =
        "SELECT 'answer', CASE WHEN nextval('runs') = 1 THEN pg_terminate_backend(pg_backend_pid()) END";
    const char* const write =
        "INSERT INTO t_User (FUserID, FName) SELECT 9, 'nine' WHERE "
        "CASE WHEN nextval('runs') = 1 THEN pg_terminate_backend(pg_backend_pid()) ELSE true END";
    const auto runs = [&] { return Scalar("SELECT last_value FROM runs").toInt(); };
    const auto fromOne = [&] { Scalar("SELECT setval('runs', 1, false)"); };
    AddUser(1);
    int opened = db().ConnectionsOpened();

    endFromOutside(false);
    EXPECT_EQ(Count("t_User"), 1) << "the very next read answers";
    EXPECT_EQ(db().ConnectionsOpened(), ++opened);

    endFromOutside(true);
    EXPECT_NO_THROW(AddUser(2)) << "a write after a loss that showed before it was sent";
    EXPECT_EQ(db().ConnectionsOpened(), ++opened);

    fromOne();
    EXPECT_EQ(Scalar(read).toString(), u"answer"_s);
    EXPECT_EQ(runs(), 2);
    EXPECT_EQ(db().ConnectionsOpened(), ++opened);

    fromOne();
    EXPECT_TRUE(Raised([&] { Exec(write); }).contains(u"connection to the database server was lost"_s));
    EXPECT_EQ(runs(), 1) << "a write that may have been done is not run again";
    EXPECT_EQ(db().ConnectionsOpened(), ++opened);

    fromOne();
    {
        Transaction unit(db());
        AddUser(3);
        EXPECT_THROW(Scalar(read), ComError);
        EXPECT_THROW(AddUser(4), ComError) << "the rest of the unit does not run on a new session";
        EXPECT_THROW(unit.Commit(), ComError);
    }
    EXPECT_EQ(db().TransactionDepth(), 0);
    EXPECT_EQ(runs(), 1);
    EXPECT_EQ(Values(Query("SELECT FUserID FROM t_User ORDER BY FUserID")), Words("1,2"));
    EXPECT_EQ(db().ConnectionsOpened(), ++opened);
}

// The link parameters an address carries reach the connection: a server without TLS
// refuses a session that requires it.
TEST_P(DatabaseTest, AnAddressesLinkParametersReachTheConnection) {
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "a SQLite file has no link";
    const auto open = [&](const QString& options) {
        return Raised([&] {
            Database::Open(DatabaseUrl::Parse(tdb_->url() + options), platform::SchemaPolicy::Require);
        });
    };
    EXPECT_EQ(open(u"?sslmode=disable&keepalives_idle=5"_s), QString());
    EXPECT_TRUE(open(u"?sslmode=require"_s).contains(u"SSL"_s));
}

SP_INSTANTIATE_BACKENDS(DatabaseTest);

// A file that is no database is refused at once, without waiting for a lock, and a
// file without the schema is left as it was: no journal, no WAL, no tables. A folder
// the user cannot write is named as such, by its full path.
TEST(DatabaseOpenTest, ExplainsWhyADatabaseCannotBeOpened) {
    using platform::SchemaPolicy;
    QTemporaryDir dir;
    const QString junk = WriteBytes(dir.filePath(u"junk.db"_s), QByteArray(4096, 'x'));
    const QString empty = WriteBytes(dir.filePath(u"empty.db"_s), {});
    const bool deviceJournal = QFile::exists(u"/dev/null-journal"_s);
    // r-x for the owner only. Root writes into it all the same, so that row is tried
    // only where the folder really cannot be written.
    const QString readOnly = dir.filePath(u"ro"_s);
    ASSERT_TRUE(QDir().mkpath(readOnly));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const auto writableAgain = qScopeGuard([&] {
        QFile::setPermissions(readOnly,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    const bool permissionsBite = ::access(QFile::encodeName(readOnly).constData(), W_OK) != 0;
    std::vector<std::tuple<QString, SchemaPolicy, const char*>> cases = {
        {junk, SchemaPolicy::CreateIfEmpty, "3000 Database: %1/junk.db is not a SQLite database."},
        {dir.filePath(u"missing.db"_s), SchemaPolicy::Require, "does not exist"},
        {u"/dev/null"_s, SchemaPolicy::CreateIfEmpty,
         "/dev/null is not a regular file and cannot hold a database."},
        {empty, SchemaPolicy::Require,
         "3001 Database: The database sqlite:%1/empty.db does not hold "
         "the process report tables (it is empty). Prepare it with "
         "erp-host db init."},
        {u"postgresql://nobody@127.0.0.1:1/none"_s, SchemaPolicy::CreateIfEmpty,
         "3000 Database: Cannot connect to the PostgreSQL database \"none\" on 127.0.0.1:1"},
    };
    if (permissionsBite)
        cases.emplace_back(readOnly + u"/x.db"_s, SchemaPolicy::CreateIfEmpty,
                           "3000 Database: The folder %1/ro cannot be written by this user, so the "
                           "database x.db in it cannot be used");
    else
        RecordProperty("readOnlyFolder", "not tried: this user writes into a 0500 folder");
    for (const auto& [url, policy, reason] : cases) {
        QElapsedTimer took;
        took.start();
        const QString error = Raised([&] { Database::Open(DatabaseUrl::Parse(url), policy); });
        EXPECT_TRUE(error.contains(QString::fromUtf8(reason).replace(u"%1"_s, dir.path())))
            << error.toStdString();
        EXPECT_LT(took.elapsed(), 5000) << "no busy wait: " << url.toStdString();
    }
    EXPECT_EQ(std::tuple(QFile::exists(u"/dev/null-journal"_s), QFileInfo(empty).size(),
                         QDir(dir.path()).entryList(QDir::Files)),
              std::tuple(deviceJournal, 0, Words("empty.db,junk.db")));
    EXPECT_EQ(QDir(readOnly).entryList(QDir::Files), QStringList());
}

TEST(DatabaseOpenTest, AWriteAfterTheFileVanishedOrWasReplacedIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"shop.db"_s);
    const auto db = Database::Open(DatabaseUrl::Parse(path), platform::SchemaPolicy::CreateIfEmpty);
    db->Exec(u"CREATE TABLE t (v INTEGER)"_s);
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"deleted", [&] { ASSERT_TRUE(QFile::remove(path)); }},
        {"replaced", [&] { ASSERT_TRUE(QFile::copy(path + u".old"_s, path)); }},
    };
    ASSERT_TRUE(QFile::copy(path, path + u".old"_s));
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        change();
        for (const bool inTransaction : {true, false}) {
            const QString error = Raised([&] {
                if (!inTransaction)
                    return void(db->Exec(u"INSERT INTO t VALUES (1)"_s));
                platform::Transaction transaction(*db);
                db->Exec(u"INSERT INTO t VALUES (1)"_s);
                transaction.Commit();
            });
            EXPECT_TRUE(error.contains(u"was deleted or replaced"_s)) << error.toStdString();
        }
    }
}

// ---- where the data lives, and passwords that never show ---------------------------

// Every parsed part on one line: "kind|path|host|port|name|user|password".
QString Pieces(const DatabaseUrl& url) {
    return u"%1|%2|%3|%4|%5|%6|%7"_s
               .arg(url.dialect == Dialect::SQLite ? u"sqlite"_s : u"pg"_s, url.path, url.host)
               .arg(url.port)
               .arg(url.name, url.user, url.password) +
           (url.options.isEmpty() ? QString() : u"|"_s + QUrl(url.ToString()).query());
}

// Each accepted form gives its parts; anything else is refused with the reason.
TEST(DatabaseUrlTest, ReadsEveryAcceptedFormAndRefusesTheRestWithAReason) {
    // what is typed, then its parts or a part of the refusal
    const std::pair<const char*, const char*> cases[] = {
        // clang-format off
        {"/var/lib/shop/demo.db", "sqlite|/var/lib/shop/demo.db||5432|||"},
        {"demo.db", "sqlite|demo.db||5432|||"}, {"sqlite:/tmp/a b.db", "sqlite|/tmp/a b.db||5432|||"},
        {"file:/tmp/x.db", "sqlite|/tmp/x.db||5432|||"},
        {"file:///tmp/x%20y.db", "sqlite|/tmp/x y.db||5432|||"},
        {"C:/data/shop.db", "sqlite|C:/data/shop.db||5432|||"},
        {"postgresql://erp@db.local/shop", "pg||db.local|5432|shop|erp|"},
        {"postgresql://erp:s%40cret@10.0.0.5:6543/shop", "pg||10.0.0.5|6543|shop|erp|s@cret"},
        {"postgres://u:p@[::1]:5433/db1", "pg||::1|5433|db1|u|p"}, {"", "no database"},
        {"   ", "no database"}, {"sqlite:", "file name is missing"}, {"file:", "file name is missing"},
        {"/tmp/folder/", "names a folder"}, {"mysql://u@h/db", "unsupported kind"},
        {"postgresql://u@/db", "host name is missing"}, {"postgresql://h/db", "user name is missing"},
        {"postgresql://u@h", "database name is missing"}, {"postgresql://u@h/", "database name is missing"},
        {"postgresql://u@h/a/b", "must not contain"}, {"postgresql://u@h:abc/db", "port"},
        {"postgresql://u@h:70000/db", "port"}, {"postgresql://u@h/db?sslmode=verify-full&sslrootcert=/ca.pem", "pg||h|5432|db|u||sslmode=verify-full&sslrootcert=/ca.pem"},
        {"postgresql://u@h/db?options=-cx", "is not taken"}, {"postgresql://u@h/db?password=x", "goes before"},
        {"postgresql://u@h/db?sslmode=a%3Bb", "must not"}, {"postgresql://u@h/db#top", "ends before"},
        // Read as file names, these were quoted whole when the file was not found.
        {"postgresql:/u@h/db", "begins with postgresql://"}, {"POSTGRES:u@h/db", "begins with postgresql://"},
        {"mysql:/u@h/db", "unsupported kind"}, {"postgresql://u:pa/ss@h/db", "%2F"},
        // clang-format on
    };
    for (const auto& [text, expected] : cases) {
        QString pieces;
        const QString error =
            test::Raised([&] { pieces = Pieces(DatabaseUrl::Parse(QString::fromUtf8(text))); });
        EXPECT_TRUE(error.isEmpty()
                        ? pieces == QString::fromUtf8(expected)
                        : error.startsWith(u"3001 "_s) && error.contains(QString::fromUtf8(expected)))
            << text << ": " << (error + pieces).toStdString();
    }
}

TEST(DatabaseUrlTest, ConnectionTextNeverCarriesPasswordOrBrace) {
    const DatabaseUrl pg = DatabaseUrl::Parse(u"postgresql://erp:topsecret@db:5433/shop"_s);
    EXPECT_EQ(pg.ConnectionText(), u"Provider=PostgreSQL;Server=db;Port=5433;Database=shop;User ID=erp"_s);
    EXPECT_EQ(pg.ToString(), u"postgresql://erp:***@db:5433/shop"_s);
    EXPECT_EQ(DatabaseUrl::Parse(u"postgresql://erp@db/shop"_s).ToString(),
              u"postgresql://erp@db:5432/shop"_s);

    const DatabaseUrl odd = DatabaseUrl::Parse(u"/tmp/{x}/a.db"_s);
    EXPECT_FALSE(odd.ConnectionText().contains(u'}'));
    EXPECT_TRUE(odd.ConnectionText().startsWith(u"Provider=SQLite;Data Source=/tmp/{x%7D/a.db"_s));
}

// Whatever stands between "user:" and the last "@" of an address is masked, also where
// the address cannot be read, and in a message that names two.
TEST(DatabaseUrlTest, MessagesMaskThePassword) {
    // A password parsed or told is hidden wherever it stands, as typed and as it decodes;
    // one too short to be told from ordinary words is not.
    DatabaseUrl::Parse(u"postgresql://u:Vy%40Pass@h/db"_s);
    DatabaseUrl::RememberSecret(u"typed Secret"_s);
    DatabaseUrl::RememberSecret(u"abc"_s);
    const std::pair<const char*, const char*> cases[] = {
        {"Vy@Pass, Vy%40Pass, abc; typed Secret.", "***, ***, abc; ***."},
        {"postgresql://shop:secret@host/db", "postgresql://shop:***@host/db"},
        {"postgresql://shop:se@c/r?t#x@host:99999/db", "postgresql://shop:***@host:99999/db"},
        {"at postgres://u:p1@h/x, then \"postgresql://v:p 2@k/y\".",
         "at postgres://u:***@h/x, then \"postgresql://v:***@k/y\"."},
        {"postgresql:/shop:S3cret@host/db", "postgresql:/shop:***@host/db"},
        {"was POSTGRES:///shop:pa://s s@host/db", "was POSTGRES:///shop:***@host/db"},
        {"postgresql://h/db?user=shop&password=S3cret#x", "postgresql://h/db?user=shop&password=***#x"},
        // clang-format off
        {"postgresql://shop@host:5432/db", "postgresql://shop@host:5432/db"},
        {"file:///tmp/a:b@c.db", "file:///tmp/a:b@c.db"}, {"/tmp/a:b@c.db", "/tmp/a:b@c.db"},
        // clang-format on
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(DatabaseUrl::Masked(QString::fromUtf8(text)), QString::fromUtf8(shown)) << text;
        EXPECT_EQ(DatabaseUrl::Masked(QString::fromUtf8(shown)), QString::fromUtf8(shown)) << text;
    }
}

// Addresses of random parts, the password drawn from what breaks addresses apart
// (":/@?#% ", "://", escapes) and written as typed or %-encoded, in forms that parse and
// forms that do not: no password reaches Parse's message, the address as shown, the
// connection text, a message quoting what was typed, or the application log. Two of the
// capitals J K Q V W Y Z mark a password: nothing else in a case or a message holds them.
TEST(DatabaseUrlTest, NoGeneratedPasswordEverShows) {
    std::mt19937 random(20240611);
    const auto below = [&](qsizetype n) {
        return std::uniform_int_distribution<qsizetype>(0, n - 1)(random);
    };
    const auto run = [&](QStringView alphabet, qsizetype min, qsizetype max) {
        QString text;
        for (qsizetype n = min + below(max - min + 1); n > 0; --n) text += alphabet[below(alphabet.size())];
        return text;
    };
    const auto oneOf = [&](std::initializer_list<const char16_t*> choices) {
        return QString::fromUtf16(choices.begin()[below(qsizetype(choices.size()))]);
    };
    const auto password = [&] {
        for (;;) {
            QString text;
            for (qsizetype n = 3 + below(8); n > 0; --n)
                text += oneOf({u"J", u"K", u"Q", u"V", u"W", u"Y", u"Z", u"7", u":", u"/", u"@", u"?", u"#",
                               u"%", u" ", u"://", u"%41", u"%4"});
            if (std::count_if(text.cbegin(), text.cend(),
                              [](QChar c) { return QStringView(u"JKQVWYZ").contains(c); }) >= 2)
                return text;
        }
    };
    // Half the cases are proper addresses, the others have some part wrong.
    const auto part = [&](bool proper, std::initializer_list<const char16_t*> right,
                          std::initializer_list<const char16_t*> wrong) {
        return proper || below(2) == 0 ? oneOf(right) : oneOf(wrong);
    };
    const auto address = [&](const QString& written, bool proper) {
        return part(proper, {u"postgresql", u"postgres", u"POSTGRES"}, {u"mysql", u"PostgreSQL"}) +
               part(proper, {u"://"}, {u":/", u":", u":///"}) +
               run(u"abcdefghijklmnopqrstuvwxyz0._-", proper ? 1 : 0, 6) + u':' + written + u'@' +
               oneOf({u"[::1]", u"10.0.0.5", u"db-1.local", u"h"}) +
               part(proper, {u"", u":5433"}, {u":99999", u":x1"}) + part(proper, {u"/shop"}, {u"/", u""}) +
               part(proper, {u"", u"?sslmode=require"}, {u"?options=x", u"#top"});
    };
    QStringList logged;
    ErrorLog::SetSink([&](const QString& source, const QString& text) { logged << source + u'|' + text; });
    const auto unsink = qScopeGuard([] { ErrorLog::SetSink(nullptr); });
    int parsed = 0;
    for (int n = 0; n < 400; ++n) {
        const bool proper = below(2) == 0;
        const QString secret = password(), other = password();
        const QString written =
            proper || below(3) == 0 ? QString::fromLatin1(QUrl::toPercentEncoding(secret)) : secret;
        const QString typed = address(written, proper);
        const QString message = u"Cannot open \"%1\"; also tried %2."_s.arg(typed, address(other, false));
        QStringList shown;
        shown << test::Raised([&] {
            const DatabaseUrl url = DatabaseUrl::Parse(typed);
            shown << url.ToString() << url.ConnectionText();
            ++parsed;
        });
        shown << DatabaseUrl::Masked(message);
        logged.clear();
        ErrorLog::Write(u"erp-host"_s, message);
        shown << logged;
        const QString decoded = QUrl::fromPercentEncoding(written.toUtf8());
        for (const QString& text : std::as_const(shown))
            for (const QString& hidden : {secret, written, decoded, other})
                ASSERT_FALSE(text.contains(hidden)) << typed.toStdString() << "\n" << text.toStdString();
    }
    EXPECT_TRUE(parsed > 150 && parsed < 300) << parsed << " of 400 parsed";
}

}  // namespace
}  // namespace sp::test
