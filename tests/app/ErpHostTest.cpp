#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>

#include "app/host/ComponentLoader.h"
#include "app/host/InstallLayout.h"
#include "app/host/Texts.h"
#include "platform/db/Migrations.h"
#include "platform/db/PgGuard.h"
#include "platform/host/TaskControl.h"
#include "src/common/ComError.h"
#include "tests/support/BackendTest.h"

namespace sp::test {
namespace {

// "db init" -> {"db", "init"}
QStringList Args(const char* line) { return QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts); }

struct Outcome {
    int exitCode = -1;
    QString err;
    QString out;
};

// Runs erp-host the way a user would, with its own data folder and no display.
class ErpHost {
  public:
    ErpHost() { EXPECT_TRUE(home_.isValid()); }

    // input: what the standard input gives (then it ends).
    Outcome Run(const QStringList& args, bool screen = false, const QByteArray& input = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_DATA_HOME"_s, dataHome_);
        env.insert(u"XDG_RUNTIME_DIR"_s, home_.path());
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PGPASSWORD"})
            env.remove(QString::fromLatin1(name));
        for (auto it = extra_.cbegin(); it != extra_.cend(); ++it) env.insert(it.key(), it.value());
        if (screen)
            env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        p.setProcessEnvironment(env);
        p.start(program_, args);
        p.write(input);
        p.closeWriteChannel();
        Outcome o;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "erp-host did not finish: " << args.join(u' ').toStdString();
            return o;
        }
        o.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;  // -2: crashed
        o.err = QString::fromLocal8Bit(p.readAllStandardError());
        o.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        return o;
    }

    QString Path(const QString& name) const { return home_.filePath(name); }
    // Where the data folder is made (XDG_DATA_HOME).
    void SetDataHome(const QString& path) { dataHome_ = path; }
    // Another erp-host than the build's, such as an installed one.
    void SetProgram(const QString& path) { program_ = path; }
    // An environment variable of the runs to come; an empty value takes it away again.
    void SetEnv(const QString& name, const QString& value) {
        if (value.isEmpty())
            extra_.remove(name);
        else
            extra_.insert(name, value);
    }
    QString Program() const { return program_; }
    // A file of the data folder (XDG_DATA_HOME/<organisation>/<application>).
    QString DataFile(const char* name) const {
        return home_.filePath(u"data/ShopProc/erp-host/"_s + QString::fromUtf8(name));
    }

  private:
    QTemporaryDir home_;
    QMap<QString, QString> extra_;
    QString dataHome_ = home_.filePath(u"data"_s);
    QString program_ = QStringLiteral(ERP_HOST_PATH);
};

// A connection of the test's own to a SQLite file, outside the platform, which would
// refuse what the tests do with it.
class RawSqlite {
  public:
    explicit RawSqlite(const QString& path) : name_(u"erp-host-test-raw-%1"_s.arg(++opened_)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name_);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open()) << path.toStdString();
    }
    ~RawSqlite() {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    // The first field of the first row, if any.
    QVariant Exec(const QString& sql) const {
        QSqlQuery query(QSqlDatabase::database(name_, false));
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return query.next() ? query.value(0) : QVariant();
    }
    QVariant Exec(const char* sql) const { return Exec(QString::fromUtf8(sql)); }

  private:
    static inline int opened_ = 0;
    QString name_;
};

void SqliteExec(const QString& path, const QString& sql) { RawSqlite(path).Exec(sql); }

// Takes the work bill's task as the workbench does; the task's id, 0 when held elsewhere.
qint32 TakeTask(platform::TaskControl& control, const QVariant& key) {
    qint32 subsystem = 47;
    QString function = u"cj0891"_s;
    qint16 a = 0, b = 0;
    return control.taskexec(subsystem, function, u"PC"_s, 3, a, b, &key);
}

constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteOther | QFileDevice::ExeOther;

// What it cannot use is refused with its exit code and a message on stderr that names
// it; without a display the workbench says how to get one. A failure that reaches the
// host's error handling is also in the application log of the data folder, with its
// source; neither shows a database password, and the log is its owner's only.
TEST(ErpHost, RefusesWhatItCannotUseWithAClearMessage) {
    ErpHost host;
    struct Case {
        QStringList args;
        int exitCode;
        const char* says;
        bool screen = true;
    } cases[] = {
        {Args("--db") << host.Path(u"missing.db"_s), 1, "does not exist"},
        {Args("--db postgresql://shop:hunter2@h:99999/db"), 1, "\"postgresql://shop:***@h:99999/db\""},
        {Args("user add x --db postgresql://shop:hunter2@127.0.0.1:1/none"), 1, "as shop"},
        {Args("--frobnicate"), 64, "Unknown option"},
        {{}, 1, "xvfb-run -a erp-host", false},
        {Args("--help"), 0, "", false},
        // The command the hint suggests can be pasted into a shell as it stands.
        {Args("--user ghost"), 2, "Add one with: erp-host user add ghost [--db URL]"},
        {{u"user"_s, u"grant"_s, u"o'neil $HOME"_s, u"1"_s},
         2,
         "Add one with: erp-host user add 'o'\\''neil $HOME' [--db URL]"},
    };
    for (const auto& c : cases) {
        const Outcome o = host.Run(c.args, c.screen);
        EXPECT_EQ(o.exitCode, c.exitCode) << c.args.join(u' ').toStdString() << "\n" << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.says)) && !o.err.contains(u"hunter2"_s))
            << o.err.toStdString();
    }
    QFile log(host.DataFile("erp-host.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.permissions() & kOthers, QFileDevice::Permissions());
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_FALSE(logged.contains(u"hunter2"_s));
    EXPECT_TRUE(logged.contains(
        u"[Database] 3000: The database file %1 does not exist.\n"_s.arg(host.Path(u"missing.db"_s))))
        << logged.toStdString();
}

// The demo database made on first use gets the demo reports; a database that has work
// bills already gets none, even when its reports were deleted: they would mix with
// real work.
TEST(ErpHost, DemoReportsOnlyOnAFreshDemoDatabase) {
    ErpHost host;
    const auto demo = [&] {
        return platform::Database::Open(platform::DatabaseUrl::Parse(host.DataFile("demo.db")), false);
    };
    ASSERT_EQ(host.Run(Args("user add anna")).exitCode, 0) << "makes the demo database";
    EXPECT_GT(demo()->Scalar(u"SELECT COUNT(*) FROM SHProcRpt"_s).toInt(), 0);
    demo()->Exec(u"DELETE FROM SHProcRpt"_s);
    for (const char* line : {"user add bert", "db seed-demo"}) {
        EXPECT_EQ(host.Run(Args(line)).exitCode, 0) << line;
        EXPECT_EQ(demo()->Scalar(u"SELECT COUNT(*) FROM SHProcRpt"_s).toInt(), 0) << line;
    }
}

// A log left readable by others is made its owner's again. A data folder that cannot
// be made is told once and does not stop a command given its database; a command that
// needs the folder fails with that one message.
TEST(ErpHost, KeepsItsLogToItsOwnerAndWorksWithoutTheDataFolder) {
    ErpHost host;
    const QStringList init = Args("db init --db") << host.Path(u"a.db"_s);
    ASSERT_EQ(host.Run(init).exitCode, 0);
    QFile log(host.DataFile("erp-host.log"));
    ASSERT_TRUE(log.setPermissions(log.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_EQ(host.Run(init).exitCode, 0);
    EXPECT_EQ(log.permissions() & kOthers, QFileDevice::Permissions());

    host.SetDataHome(host.Path(u"a.db/data"_s));  // under a file: cannot be made
    for (const auto& [args, exitCode] : {std::pair{init, 0}, std::pair{Args("user add anna"), 1}}) {
        const Outcome o = host.Run(args);
        EXPECT_EQ(o.exitCode, exitCode) << o.err.toStdString();
        EXPECT_EQ(o.err.count(u"data folder"_s), 1) << o.err.toStdString();
    }
}

// The workbench and the user commands open only a database with its schema; init leaves
// another program's database alone unless told --force.
TEST(ErpHost, WorksOnlyOnItsOwnDatabase) {
    ErpHost host;
    const QString file = host.Path(u"other.db"_s);
    SqliteExec(file, u"CREATE TABLE invoices (id INTEGER)"_s);
    const std::tuple<const char*, int, const char*> steps[] = {
        // command, exit code, what it says
        {"user add anna", 1, "(it holds other tables). Prepare it with erp-host db init."},
        {"db init", 1, "holds tables of another program (invoices)"},
        {"db init --force", 0, ""},
        {"user add anna", 0, ""},
    };
    for (const auto& [line, exitCode, says] : steps) {
        const Outcome o = host.Run(Args(line) << u"--db"_s << file);
        EXPECT_EQ(o.exitCode, exitCode) << line << "\n" << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QString::fromUtf8(says))) << line << "\n" << o.err.toStdString();
    }
}

// What the backup tests compare of a demo database, in one line: its users, its reports,
// whether it holds the table of an older copy, and its integrity.
QString Content(const RawSqlite& db) {
    return QStringList{
        db.Exec("SELECT group_concat(FName, ',') FROM (SELECT FName FROM t_User ORDER BY FName)").toString(),
        db.Exec("SELECT COUNT(*) FROM SHProcRpt").toString(),
        db.Exec("SELECT COUNT(*) FROM sqlite_master WHERE name = 'older'").toString(),
        db.Exec("PRAGMA integrity_check").toString()}
        .join(u'|');
}

// A backup taken while other connections write holds what they committed (still in the
// -wal), nothing of what is still open, and is one file: a -wal an older copy left beside
// it is not read into it. A restore while a connection keeps the database and its -wal
// open gives that connection and every later one exactly the backed-up content.
TEST(ErpHost, BacksUpAndRestoresADatabaseInUse) {
    ErpHost host;
    const QString live = host.DataFile("demo.db");
    const QString copy = host.Path(u"backup.db"_s);
    const QString staleWal = host.Path(u"stale-wal"_s);
    ASSERT_EQ(host.Run(Args("db seed-demo")).exitCode, 0);
    {
        RawSqlite older(copy);
        older.Exec("PRAGMA journal_mode=WAL");
        older.Exec("CREATE TABLE older (x)");
        ASSERT_TRUE(QFile::copy(copy + u"-wal"_s, staleWal));
    }
    ASSERT_TRUE(QFile::rename(staleWal, copy + u"-wal"_s));

    QString backedUp;
    {
        RawSqlite committed(live);  // kept open: what it commits stays in the -wal
        committed.Exec("UPDATE t_User SET FName = 'backed-up' WHERE FName = 'clerk'");
        RawSqlite writing(live);
        writing.Exec("BEGIN IMMEDIATE");
        writing.Exec("DELETE FROM SHProcRpt");
        backedUp = Content(committed);
        ASSERT_TRUE(backedUp.startsWith(u"backed-up,demo|"_s) && !backedUp.startsWith(u"backed-up,demo|0|"_s))
            << backedUp.toStdString();

        const Outcome backup = host.Run(Args("db backup") << copy);
        ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(copy + u"-wal"_s));
        EXPECT_EQ(QFile(copy).permissions() & kOthers, QFileDevice::Permissions());
        RawSqlite copied(copy);
        EXPECT_EQ(copied.Exec("PRAGMA journal_mode").toString(), u"delete"_s);
        EXPECT_EQ(Content(copied), backedUp);

        writing.Exec("COMMIT");
        committed.Exec("UPDATE t_User SET FName = 'renamed' WHERE FName = 'demo'");
        const Outcome restore = host.Run(Args("db restore") << copy);
        ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
        EXPECT_EQ(Content(committed), backedUp) << "open throughout";
        EXPECT_EQ(Content(RawSqlite(live)), backedUp) << "opened after";
    }
    EXPECT_EQ(Content(RawSqlite(live)), backedUp) << "once every connection closed";
}

// What a backup or restore cannot make safe is refused with a message that names it, and
// the database stays as it was: the database itself as the other file, a PostgreSQL
// database (its server's tools do this), a file that is not a whole backup of this
// program in a schema it knows, and a restore while a workstation holds a work bill,
// unless forced. A backup of an older schema is brought up to date.
TEST(ErpHost, RefusesABackupOrRestoreItCannotMakeSafe) {
    ErpHost host;
    const QString live = host.DataFile("demo.db");
    const auto path = [&](const char* name) { return host.Path(QString::fromUtf8(name)); };
    ASSERT_EQ(host.Run(Args("db seed-demo")).exitCode, 0);
    for (const char* name : {"newer.db", "cut.db", "overwritten.db"})
        ASSERT_EQ(host.Run(Args("db backup") << path(name)).exitCode, 0);
    SqliteExec(path("newer.db"),
               u"INSERT INTO t_SchemaVersion (FVersion, FApplied) VALUES (99, '2030-01-01')"_s);
    QFile cut(path("cut.db"));
    ASSERT_TRUE(cut.resize(cut.size() / 2));
    // The catalogue reads well; the reports' first page does not.
    QFile overwritten(path("overwritten.db"));
    const qint64 reportsPage = RawSqlite(overwritten.fileName())
                                   .Exec(
                                       "SELECT (rootpage - 1) * (SELECT page_size FROM pragma_page_size()) "
                                       "FROM sqlite_master WHERE name = 'SHProcRpt'")
                                   .toLongLong();
    ASSERT_TRUE(overwritten.open(QIODevice::ReadWrite) && overwritten.seek(reportsPage) &&
                overwritten.write(QByteArray(512, '\xff')) == 512);
    overwritten.close();
    QFile notes(path("notes.db"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly) && notes.write("not a database\n") > 0);
    notes.close();
    SqliteExec(path("other.db"), u"CREATE TABLE invoices (id INTEGER)"_s);
    {
        RawSqlite older(path("older.db"));
        for (const QString& statement : platform::Migrations::Statements(1, platform::Dialect::SQLite))
            older.Exec(statement);
        older.Exec(
            "CREATE TABLE t_SchemaVersion (FVersion INTEGER PRIMARY KEY, FApplied TIMESTAMP NOT NULL)");
        older.Exec("INSERT INTO t_SchemaVersion (FVersion, FApplied) VALUES (1, '2024-01-01')");
    }

    const auto db = platform::Database::Open(platform::DatabaseUrl::Parse(live), false);
    auto control = platform::TaskControl::Create(db, 1);
    ASSERT_GE(TakeTask(*control, db->Scalar(u"SELECT MIN(FWBInterID) FROM SHWorkBillEntry"_s)), 1);
    const auto reports = [&] { return db->Scalar(u"SELECT COUNT(*) FROM SHProcRpt"_s).toInt(); };
    const int before = reports();

    const QString pg = u"postgresql://u@127.0.0.1:1/none"_s;
    const QString holder = u"), held by demo on %1 (process %2)"_s.arg(QSysInfo::machineHostName())
                               .arg(QCoreApplication::applicationPid());
    const QString upToDate =
        u"Its schema was brought from version 1 to %1."_s.arg(platform::Migrations::LatestVersion());
    const struct {
        QStringList args;
        int exitCode;
        QString says;
    } cases[] = {
        {Args("db backup") << live, 1, u"is the database itself"_s},
        {Args("db backup") << live + u"-wal"_s, 1, u"is the database itself"_s},
        {Args("db backup b.db --db") << pg, 1,
         u"Back up a PostgreSQL database with the server's own tools"_s},
        {Args("db restore b.db --db") << pg, 1,
         u"Restore a PostgreSQL database with the server's own tools"_s},
        {Args("db restore") << live, 1, u"is the database itself"_s},
        {Args("db restore") << path("notes.db"), 1, u"notes.db is not a SQLite database."_s},
        {Args("db restore") << path("other.db"), 1,
         u"does not hold the process report tables (it holds invoices)"_s},
        {Args("db restore") << path("newer.db"), 1, u"has schema version 99; this program knows"_s},
        {Args("db restore") << path("cut.db"), 1, u"cut.db is damaged"_s},
        {Args("db restore") << path("overwritten.db"), 1, u"overwritten.db is damaged"_s},
        {Args("db restore") << path("older.db"), 1, holder},
        {Args("db restore --force") << path("older.db"), 0, upToDate},
    };
    for (const auto& c : cases) {
        const Outcome o = host.Run(c.args);
        EXPECT_EQ(o.exitCode, c.exitCode) << c.args.join(u' ').toStdString() << "\n" << o.err.toStdString();
        EXPECT_TRUE((o.err + o.out).contains(c.says)) << o.err.toStdString() << o.out.toStdString();
        if (c.exitCode != 0) {
            EXPECT_EQ(reports(), before) << c.args.join(u' ').toStdString();
        }
    }
    EXPECT_EQ(reports(), 0) << "the older backup holds none";
}

class ErpHostOnDatabase : public BackendTest {};

// Init runs again on a database that has everything; an unknown user exits with 2, a
// name taken twice with 1; a grant adds to the rights the user has, a revoke takes them. A
// mask is 32 bits, kept whole on both databases. On PostgreSQL a user is a role with a password, --user is no
// way in, and administrators, passwords and leavers are the database's; SQLite has none of them.
TEST_P(ErpHostOnDatabase, InitTwiceAndUsers) {
    ErpHost erp;
    const bool postgres = GetParam() == Backend::PostgreSQL;
    // clang-format off
    const std::tuple<const char*, int, int> steps[] = {
        // command, exit code on SQLite, on PostgreSQL
        {"db init", 0, 0}, {"db init", 0, 0}, {"--user ghost", 2, 64}, {"", 2, 2}, {"user grant ghost all", 2, 2},
        {"user add anna --rights 0x200000 --password-stdin", 0, 0}, {"user add anna", 1, 1},
        {"user grant anna 0x400001", 0, 0}, {"user revoke anna 0x400000", 0, 0},
        {"user add bert --rights 0x7FFFFFFF --password-stdin", 0, 0},
        {"user grant bert 0x80000000", 0, 0}, {"user add carl --rights 4294967295 --password-stdin", 0, 0},
        {"user grant anna admin", 1, 0}, {"user password bert --password-stdin", 1, 0},
        {"user disable carl", 1, 0}, {"user password ghost --password-stdin", 1, 2},
        // The summary needs its own right; bert holds every one.
        {"report summary --from 2026-01-01 --to 2026-01-31 --by team,worker --user anna", 3, 64},
        {"report summary --from 2026-01-01 --to 2026-01-31 --by team,worker --user bert", 0, 64},
        {"report summary --from 2026-01-31 --to 2026-01-01 --by team", 64, 64}};
    // clang-format on
    for (const auto& [line, sqlite, pg] : steps) {
        const Outcome o = erp.Run(Args(line) << u"--db"_s << tdb_->url(), true, "pa:ss w0rd\n");
        EXPECT_EQ(o.exitCode, postgres ? pg : sqlite) << line << "\n" << o.err.toStdString();
        EXPECT_FALSE((o.out + o.err).contains(u"pa:ss"_s)) << line;
    }
    if (postgres) {
        // The roles follow: anna may open and audit and administers, carl no longer signs in.
        QStringList groups;
        for (const char* kind : {"admins", "audit", "open", "users"})
            groups << platform::PgGuard::RoleName(tdb_->name(), kind);
        EXPECT_EQ(Values(Query("SELECT g.rolname FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid "
                               "JOIN pg_roles u ON u.oid = m.member WHERE u.rolname = 'anna' ORDER BY 1")),
                  groups);
        EXPECT_EQ(Values(Query("SELECT rolname FROM pg_roles WHERE rolname IN ('anna', 'bert', 'carl') AND "
                               "rolcanlogin ORDER BY 1")),
                  Words("anna,bert"));
    }
    EXPECT_EQ(platform::Migrations::CurrentVersion(db()), platform::Migrations::LatestVersion());
    EXPECT_EQ(
        Values(Query("SELECT u.FName || ' ' || r.FRights FROM t_UserRight r JOIN t_User u ON u.FUserID = "
                     "r.FUserID WHERE r.FSubSys = 1024 AND r.FFunction = 30 ORDER BY 1")),
        Words("anna 2097153,bert -1,carl -1"));
}

// The administrator's task commands on a work bill this process holds: listed with its
// holder, refused while the holder lives unless forced, confirmed on a terminal only.
// Once released the holder cannot take it back, and the list is empty.
TEST_P(ErpHostOnDatabase, TaskListAndRelease) {
    ErpHost erp;
    SeedDemo();
    const QString bill = LargestFirstOperations(db(), 1).value(0);
    auto control = platform::TaskControl::Create(shared(), 1);
    const qint32 task =
        TakeTask(*control, Scalar("SELECT FWBInterID FROM SHWorkBillEntry WHERE FWorkBillNO = ?", {bill}));
    ASSERT_GE(task, 1);
    const QString id = Scalar("SELECT FTaskID FROM t_FuncTask").toString();
    const Outcome list = erp.Run(Args("task list --db") << tdb_->url());
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    const QRegularExpression row(
        u"^ID +Work bill +Computer +User +Process +Since +Alive\n%1 +%2 +%3 +demo +%4 "
        "+\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d +yes\n$"_s
            .arg(id, QRegularExpression::escape(bill),
                 QRegularExpression::escape(QSysInfo::machineHostName()))
            .arg(QCoreApplication::applicationPid()));
    EXPECT_TRUE(row.match(list.out).hasMatch()) << list.out.toStdString();
    // On PostgreSQL the role signed in releases (here the server's superuser, no user of the
    // workbench): --user is refused.
    const bool postgres = GetParam() == Backend::PostgreSQL;
    // clang-format off
    const std::tuple<char, const char*, int, const char*> steps[] = {
        // on SQLite and PostgreSQL (B) or on one of them (S, P), task release ..., exit code, what it says
        {'B', "99999 --yes", 4, "No task is held under id 99999"},
        {'B', "%1 --yes", 5, "and the holder is alive. Ask them to close the work bill, or release it with --force"},
        {'B', "%1 --force", 6, "asks for confirmation on a terminal, and there is none"},
        {'S', "%1 --force --yes --user ghost", 2, "There is no user \"ghost\""},
        {'P', "%1 --force --yes --user ghost", 64, "--user is not taken on PostgreSQL"},
        {'S', "%1 --force --yes --user demo", 0, ""},
        {'P', "%1 --force --yes", 0, ""},
        {'B', "%1 --yes", 4, "No task is held"},
    };
    // clang-format on
    for (const auto& [where, line, exitCode, says] : steps) {
        if (where != 'B' && (where == 'P') != postgres)
            continue;
        const Outcome o =
            erp.Run(Args("task release")
                    << QString::fromUtf8(line).replace(u"%1"_s, id).split(u' ') << u"--db"_s << tdb_->url());
        EXPECT_EQ(o.exitCode, exitCode) << line << "\n" << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QString::fromUtf8(says))) << line << "\n" << o.err.toStdString();
    }
    EXPECT_FALSE(control->TaskStillHeld(task));
    EXPECT_FALSE(control->RetakeTask(task));
    EXPECT_EQ(Count("t_UsageLog WHERE FUserID = ? AND FFunctionCode = 'CJ1091' AND FAction = 2",
                    {postgres ? 0 : Scalar("SELECT FUserID FROM t_User WHERE FName = 'demo'").toInt()}),
              1);
    EXPECT_EQ(erp.Run(Args("task list --db") << tdb_->url()).out, u"No work bill is held.\n"_s);
}

SP_INSTANTIATE_BACKENDS(ErpHostOnDatabase);

// The whole road, as installed: erp-host finds the component, its guide and Qt's Chinese
// texts where the install put them; a new database file is initialised and seeded, the
// component loaded by name, the filter dialog confirmed and a picture of the workbench
// written that a person can look at. A user without the right sees the refusal and no
// workbench: no picture, and the exit code that says so.
TEST(ErpHost, RunsWhereItIsInstalledAndDrawsTheWorkbench) {
    ErpHost host;
    const QString build = QFileInfo(QStringLiteral(ERP_HOST_PATH)).dir().absoluteFilePath(u".."_s);
    const QString prefix = host.Path(u"prefix"_s);
    QProcess install;
    install.start(QStandardPaths::findExecutable(u"cmake"_s), {u"--install"_s, build, u"--prefix"_s, prefix});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    const host::InstallLayout layout = host::InstallLayout::Of(prefix + u"/bin"_s);
    for (const QString& file :
         {layout.componentFolder + u"/libshopproc.so"_s, layout.guideFolder + u"/Q8ShopFloor.html"_s,
          layout.translationsFolder + u"/qtbase_zh_CN.qm"_s})
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    host.SetProgram(prefix + u"/bin/erp-host"_s);

    const QString file = host.Path(u"fresh/demo.db"_s);
    EXPECT_EQ(host.Run(Args("db init --db") << file).exitCode, 0);
    ASSERT_TRUE(QFileInfo(file).isFile()) << "init creates the file and its folder";
    ASSERT_EQ(host.Run(Args("db seed-demo --db") << file).exitCode, 0);
    const QString png = QStringLiteral(SCREENSHOT_PATH);
    QFile::remove(png);
    const Outcome o = host.Run({u"--db"_s, file, u"--screenshot"_s, png}, true);
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QImage picture(png);
    EXPECT_TRUE(picture.width() > 400 && picture.height() > 300)
        << picture.width() << "x" << picture.height();

    ASSERT_EQ(host.Run(Args("user add guest --rights none --db") << file).exitCode, 0);
    const QString noPicture = host.Path(u"no.png"_s);
    const Outcome denied =
        host.Run(Args("--user guest --db") << file << u"--screenshot"_s << noPicture, true);
    EXPECT_EQ(denied.exitCode, 3);
    EXPECT_TRUE(denied.err.contains(u"对不起，你没有相应的权限！"_s)) << denied.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(noPicture));
}

// On a server that asks every connection for a password (scram-sha-256, as a shop's does;
// run by ctest beside a server of its own): a user added with a password signs in with it,
// on the terminal without echo too, and changes it; a wrong one is refused, none given
// without a terminal is told; no password ever reaches a message or the log.
TEST(SignIn, TheServerChecksThePasswordAndNoneIsEverShown) {
    if (qEnvironmentVariable("SHOPPROC_TEST_PG_AUTH") != u"scram-sha-256"_s)
        GTEST_SKIP()
            << "needs a server that asks for passwords (scripts/with-postgres.sh --auth scram-sha-256)";
    auto tdb = TestDatabase::Create(Backend::PostgreSQL);
    ASSERT_TRUE(tdb);
    platform::SeedDemo(*tdb->db());
    ErpHost erp;
    erp.SetEnv(u"PGPASSFILE"_s, erp.Path(u"no-pgpass"_s));
    const QString right = u"Right pa55:word"_s, wrong = u"wr0ng-guess"_s, changed = u"Next-pa55"_s;
    const Outcome added = erp.Run(Args("user add anna --rights 0x620000 --password-stdin --db") << tdb->url(),
                                  false, right.toUtf8() + '\n');
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    platform::DatabaseUrl url = platform::DatabaseUrl::Parse(tdb->url());
    url.user = u"anna"_s;
    url.password.clear();
    const QString anna = url.ToString();
    const auto screenshot = [&](const QString& password) {
        erp.SetEnv(u"PGPASSWORD"_s, password);
        const Outcome o = erp.Run(Args("--screenshot") << erp.Path(u"wb.png"_s) << u"--db"_s << anna, true);
        erp.SetEnv(u"PGPASSWORD"_s, QString());
        return o;
    };
    EXPECT_EQ(screenshot(right).exitCode, 0);
    const Outcome refused = screenshot(wrong);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(u"password authentication failed"_s)) << refused.err.toStdString();
    const Outcome none = screenshot(QString());
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains(u"asks for the password of anna"_s)) << none.err.toStdString();

    // On a terminal: the password asked without echo, then the new one twice (passwd).
    QProcess term;
    term.setProgram(u"script"_s);
    term.setArguments({u"-qfec"_s, u"%1 passwd --db %2"_s.arg(erp.Program(), anna), u"/dev/null"_s});
    term.start();
    QString shown;
    for (const auto& [prompt, answer] : {std::pair{"Password of anna", right},
                                         std::pair{"New password", changed}, std::pair{"Again", changed}}) {
        while (!shown.contains(QString::fromLatin1(prompt)) && term.waitForReadyRead(20000))
            shown += QString::fromLocal8Bit(term.readAll());
        ASSERT_TRUE(shown.contains(QString::fromLatin1(prompt))) << shown.toStdString();
        term.write(answer.toUtf8() + '\n');
    }
    term.closeWriteChannel();
    ASSERT_TRUE(term.waitForFinished(60000));
    shown += QString::fromLocal8Bit(term.readAll());
    EXPECT_EQ(term.exitCode(), 0) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"The password of anna is changed."_s)) << shown.toStdString();
    EXPECT_EQ(screenshot(changed).exitCode, 0);
    EXPECT_EQ(screenshot(right).exitCode, 1);

    QFile log(erp.DataFile("erp-host.log"));
    const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    for (const QString& secret : {right, wrong, changed})
        for (const QString& text : {added.out + added.err, refused.err, none.err, shown, logged})
            EXPECT_FALSE(text.contains(secret)) << secret.toStdString() << " shows in:\n"
                                                << text.toStdString();
}

// --help and the manual page name the same options, and both list the exit codes of
// the table erp-host returns from.
TEST(ErpHost, HelpAndManualPageAgree) {
    QFile page(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(u"../../docs/man/erp-host.1"_s));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
    const QString man = QString::fromUtf8(page.readAll()).replace(u"\\-"_s, u"-"_s);
    const QString help = host::Texts::Usage();
    const auto options = [](const QString& text) {
        QStringList found;
        for (const auto& m : QRegularExpression(u"--[a-z-]+[a-z]"_s).globalMatch(text)) found << m.captured();
        found.removeDuplicates();
        found.sort();
        return found;
    };
    EXPECT_EQ(options(help), options(man));
    const QString exitStatus = man.section(u".SH EXIT STATUS"_s, 1).section(u".SH"_s, 0, 0);
    QStringList manCodes;
    for (const auto& m : QRegularExpression(u"\\.B (\\d+)\\n"_s).globalMatch(exitStatus))
        manCodes << m.captured(1);
    QStringList codes;
    for (const host::ExitCodeMeaning& e : host::ExitCodeMeanings) {
        codes << QString::number(e.code);
        EXPECT_TRUE(help.contains(u"\n  %1 "_s.arg(e.code))) << e.code;
    }
    EXPECT_EQ(manCodes, codes);
}

TEST(ComponentLibrary, LoadsByNameAndOffersItsEntryPoints) {
    host::ComponentLoader loader(u"shopproc"_s);
    ASSERT_NO_THROW(loader.Load());
    EXPECT_NE(loader.create, nullptr);
    EXPECT_NE(loader.createUi, nullptr);
    EXPECT_TRUE(QFileInfo::exists(loader.Folder() + u"/Q8ShopFloor.html"_s)) << "the guide beside it";

    host::ComponentLoader missing(u"no_such_component"_s);
    EXPECT_THROW(missing.Load(), ComError);
    host::ComponentLoader notTheComponent(u"spcommon"_s);
    EXPECT_THROW(notTheComponent.Load(), ComError);
}

}  // namespace
}  // namespace sp::test
