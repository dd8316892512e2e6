#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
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

    Outcome Run(const QStringList& args, bool screen = false) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome_);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        if (screen)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(program_, args);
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
    // A file of the data folder (XDG_DATA_HOME/<organisation>/<application>).
    QString DataFile(const char* name) const {
        return home_.filePath(QStringLiteral("data/ShopProc/erp-host/") + QString::fromUtf8(name));
    }

  private:
    QTemporaryDir home_;
    QString dataHome_ = home_.filePath(QStringLiteral("data"));
    QString program_ = QStringLiteral(ERP_HOST_PATH);
};

// Runs one statement on a SQLite file outside the platform, which would refuse it.
void SqliteExec(const QString& path, const QString& sql) {
    const QString name = QStringLiteral("erp-host-test-raw");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(name);
}

constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteOther | QFileDevice::ExeOther;

// What it cannot use is refused with a message that names it; without a display the
// workbench says how to get one. A failure that reaches the host's error handling is
// also in the application log of the data folder, with its source; neither shows a
// database password, and the log is its owner's only.
TEST(ErpHost, RefusesWhatItCannotUseWithAClearMessage) {
    ErpHost host;
    QFile text(host.Path(QStringLiteral("notes.db")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database\n");
    text.close();
    QFile empty(host.Path(QStringLiteral("empty.db")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    struct Case {
        QStringList args;
        int exitCode;
        const char* says;
        bool screen = true;
    } cases[] = {
        {Args("--db") << host.Path(QStringLiteral("missing.db")), 1, "does not exist"},
        {Args("--db postgresql://nobody"), 1, "postgresql://nobody"},
        {Args("--db postgresql://u@127.0.0.1:1/none"), 1, "127.0.0.1"},
        {Args("--db") << host.Path(QString()), 1, ""},  // a folder
        {Args("--db") << text.fileName(), 1, "notes.db is not a SQLite database."},
        {Args("--db /dev/null"), 1, "/dev/null is not a regular file"},
        {Args("--db") << empty.fileName(), 1, "Prepare it with erp-host db init."},
        {Args("--db postgresql://shop:hunter2@h:99999/db"), 1, "\"postgresql://shop:***@h:99999/db\""},
        {Args("user add x --db postgresql://shop:hunter2@127.0.0.1:1/none"), 1, "as shop"},
        {Args("--frobnicate"), 64, "Unknown option"},
        {Args("db drop"), 64, "Unknown command"},
        {Args("--db a.db --db b.db"), 64, "--db is given twice."},
        {{QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("tab\tname")},
         64,
         "control character"},
        {{}, 1, "xvfb-run -a erp-host", false},
        {Args("--help"), 0, "", false},
        // The command the hint suggests can be pasted into a shell as it stands.
        {Args("--user ghost"), 2, "Add one with: erp-host user add ghost [--db URL]"},
        {{QStringLiteral("user"), QStringLiteral("grant"), QStringLiteral("o'neil $HOME"),
          QStringLiteral("1")},
         2,
         "Add one with: erp-host user add 'o'\\''neil $HOME' [--db URL]"},
    };
    for (const auto& c : cases) {
        const Outcome o = host.Run(c.args, c.screen);
        EXPECT_EQ(o.exitCode, c.exitCode) << c.args.join(u' ').toStdString() << "\n" << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.says)) && !o.err.contains(QStringLiteral("hunter2")))
            << o.err.toStdString();
    }
    QFile log(host.DataFile("erp-host.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.permissions() & kOthers, QFileDevice::Permissions());
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_FALSE(logged.contains(QStringLiteral("hunter2")));
    EXPECT_TRUE(logged.contains(QStringLiteral("[Database] 3000: The database file %1 does not exist.\n")
                                    .arg(host.Path(QStringLiteral("missing.db")))))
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
    EXPECT_GT(demo()->Scalar(QStringLiteral("SELECT COUNT(*) FROM SHProcRpt")).toInt(), 0);
    demo()->Exec(QStringLiteral("DELETE FROM SHProcRpt"));
    for (const char* line : {"user add bert", "db seed-demo"}) {
        EXPECT_EQ(host.Run(Args(line)).exitCode, 0) << line;
        EXPECT_EQ(demo()->Scalar(QStringLiteral("SELECT COUNT(*) FROM SHProcRpt")).toInt(), 0) << line;
    }
}

// A log left readable by others is made its owner's again. A data folder that cannot
// be made is told once and does not stop a command given its database; a command that
// needs the folder fails with that one message.
TEST(ErpHost, KeepsItsLogToItsOwnerAndWorksWithoutTheDataFolder) {
    ErpHost host;
    const QStringList init = Args("db init --db") << host.Path(QStringLiteral("a.db"));
    ASSERT_EQ(host.Run(init).exitCode, 0);
    QFile log(host.DataFile("erp-host.log"));
    ASSERT_TRUE(log.setPermissions(log.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_EQ(host.Run(init).exitCode, 0);
    EXPECT_EQ(log.permissions() & kOthers, QFileDevice::Permissions());

    host.SetDataHome(host.Path(QStringLiteral("a.db/data")));  // under a file: cannot be made
    for (const auto& [args, exitCode] : {std::pair{init, 0}, std::pair{Args("user add anna"), 1}}) {
        const Outcome o = host.Run(args);
        EXPECT_EQ(o.exitCode, exitCode) << o.err.toStdString();
        EXPECT_EQ(o.err.count(QStringLiteral("data folder")), 1) << o.err.toStdString();
    }
}

// The workbench opens only a database with its schema. Init leaves another program's
// database alone unless told --force; a schema newer than the program is refused by
// both, naming the two versions.
TEST(ErpHost, WorksOnlyOnItsOwnDatabase) {
    ErpHost host;
    const QString file = host.Path(QStringLiteral("other.db"));
    SqliteExec(file, QStringLiteral("CREATE TABLE invoices (id INTEGER)"));
    const QString newer =
        QStringLiteral("INSERT INTO t_SchemaVersion (FVersion, FApplied) VALUES (9, '2030-01-01')");
    // clang-format off
    const std::tuple<bool, const char*, int, const char*> steps[] = {
        // the schema made newer first, command, exit code, what it says
        {false, "user add anna", 1, "(it holds other tables). Prepare it with erp-host db init."},
        {false, "db init", 1, "holds tables of another program (invoices)"},
        {false, "db init --force", 0, "" },
        {false, "user add anna", 0, ""},
        {true, "db init", 1, "has schema version 9; this program knows versions up to 3"},
        {false, "user add bert", 1, "has schema version 9; this program knows versions up to 3"},
    };
    // clang-format on
    for (const auto& [makeNewer, line, exitCode, says] : steps) {
        if (makeNewer)
            SqliteExec(file, newer);
        const Outcome o = host.Run(Args(line) << QStringLiteral("--db") << file);
        EXPECT_EQ(o.exitCode, exitCode) << line << "\n" << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QString::fromUtf8(says))) << line << "\n" << o.err.toStdString();
    }
}

class ErpHostOnDatabase : public BackendTest {};

// Init runs again on a database that has everything; an unknown user exits with 2, a
// name taken twice with 1; a grant adds to the rights the user has. A mask is 32 bits,
// kept whole on both databases; a wider one is a bad command line.
TEST_P(ErpHostOnDatabase, InitTwiceAndUsers) {
    ErpHost erp;
    // clang-format off
    const std::pair<const char*, int> steps[] = {
        {"db init", 0}, {"db init", 0}, {"--user ghost", 2}, {"user grant ghost all", 2},
        {"user add anna --rights 0x200000", 0}, {"user add anna", 1}, {"user grant anna 0x1", 0},
        {"user add bert --rights 0x100000000", 64}, {"user add bert --rights 0x7FFFFFFF", 0},
        {"user grant bert 0x80000000", 0}, {"user add carl --rights 4294967295", 0}};
    // clang-format on
    for (const auto& [line, exitCode] : steps)
        EXPECT_EQ(erp.Run(Args(line) << QStringLiteral("--db") << tdb_->url(), true).exitCode, exitCode)
            << line;
    EXPECT_EQ(platform::Migrations::CurrentVersion(db()), platform::Migrations::LatestVersion());
    EXPECT_EQ(Scalar("SELECT r.FRights FROM t_UserRight r JOIN t_User u ON u.FUserID = r.FUserID "
                     "WHERE u.FName = 'anna' AND r.FSubSys = 1024 AND r.FFunction = 30")
                  .toLongLong(),
              0x200001);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM t_UserRight r JOIN t_User u ON u.FUserID = r.FUserID "
                     "WHERE u.FName IN ('bert', 'carl') AND r.FRights = -1")
                  .toInt(),
              2);
}

// The administrator's task commands on a work bill this process holds: listed with its
// holder, refused while the holder lives unless forced, confirmed on a terminal only.
// Once released the holder cannot take it back, and the list is empty.
TEST_P(ErpHostOnDatabase, TaskListAndRelease) {
    ErpHost erp;
    SeedDemo();
    const QString bill = LargestFirstOperations(db(), 1).value(0);
    auto control = platform::TaskControl::Create(shared(), 1);
    qint32 subsystem = 47;
    QString function = QStringLiteral("cj0891");
    qint16 a = 0, b = 0;
    const QVariant key = Scalar("SELECT FWBInterID FROM SHWorkBillEntry WHERE FWorkBillNO = ?", {bill});
    const qint32 task = control->taskexec(subsystem, function, QStringLiteral("PC"), 3, a, b, &key);
    ASSERT_GE(task, 1);
    const QString id = Scalar("SELECT FTaskID FROM t_FuncTask").toString();
    const Outcome list = erp.Run(Args("task list --db") << tdb_->url());
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    const QRegularExpression row(
        QStringLiteral("^ID +Work bill +Computer +User +Process +Since +Alive\n%1 +%2 +%3 +demo +%4 "
                       "+\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d +yes\n$")
            .arg(id, QRegularExpression::escape(bill),
                 QRegularExpression::escape(QSysInfo::machineHostName()))
            .arg(QCoreApplication::applicationPid()));
    EXPECT_TRUE(row.match(list.out).hasMatch()) << list.out.toStdString();
    // clang-format off
    const std::tuple<const char*, int, const char*> steps[] = {
        // task release ..., exit code, what it says
        {"99999 --yes", 4, "No task is held under id 99999"},
        {"%1 --yes", 5, "and the holder is alive. Ask them to close the work bill, or release it with --force"},
        {"%1 --force", 6, "asks for confirmation on a terminal, and there is none"},
        {"%1 --force --yes --user ghost", 2, "There is no user \"ghost\""},
        {"%1 --force --yes --user demo", 0, ""},
        {"%1 --yes", 4, "No task is held"},
    };
    // clang-format on
    for (const auto& [line, exitCode, says] : steps) {
        const Outcome o = erp.Run(Args("task release")
                                  << QString::fromUtf8(line).replace(QStringLiteral("%1"), id).split(u' ')
                                  << QStringLiteral("--db") << tdb_->url());
        EXPECT_EQ(o.exitCode, exitCode) << line << "\n" << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QString::fromUtf8(says))) << line << "\n" << o.err.toStdString();
    }
    EXPECT_FALSE(control->TaskStillHeld(task));
    EXPECT_FALSE(control->RetakeTask(task));
    EXPECT_EQ(Count("t_UsageLog l JOIN t_User u ON u.FUserID = l.FUserID WHERE u.FName = 'demo' AND "
                    "l.FFunctionCode = 'CJ1091' AND l.FAction = 2"),
              1);
    EXPECT_EQ(erp.Run(Args("task list --db") << tdb_->url()).out, QStringLiteral("No work bill is held.\n"));
}

SP_INSTANTIATE_BACKENDS(ErpHostOnDatabase);

// The whole road: a new database file initialised and seeded, the component
// loaded by name, the filter dialog confirmed and a picture of the workbench a
// person can look at.
TEST(ErpHost, ScreenshotOfTheWorkbench) {
    ErpHost host;
    const QString file = host.Path(QStringLiteral("fresh/demo.db"));
    EXPECT_EQ(host.Run(Args("db init --db") << file).exitCode, 0);
    ASSERT_TRUE(QFileInfo(file).isFile()) << "init creates the file and its folder";
    ASSERT_EQ(host.Run(Args("db seed-demo --db") << file).exitCode, 0);
    const QString png = QStringLiteral(SCREENSHOT_PATH);
    QFile::remove(png);
    const Outcome o = host.Run({QStringLiteral("--db"), file, QStringLiteral("--screenshot"), png}, true);
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.width() > 400 && picture.height() > 300)
        << picture.width() << "x" << picture.height();

    // A user without the right sees the refusal and no workbench: no picture, and the
    // exit code that says so.
    ASSERT_EQ(host.Run(Args("user add guest --rights none --db") << file).exitCode, 0);
    const QString noPicture = host.Path(QStringLiteral("no.png"));
    const Outcome denied =
        host.Run(Args("--user guest --db") << file << QStringLiteral("--screenshot") << noPicture, true);
    EXPECT_EQ(denied.exitCode, 3);
    EXPECT_TRUE(denied.err.contains(QStringLiteral("对不起，你没有相应的权限！")))
        << denied.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(noPicture));
}

// --help and the manual page name the same options, and both list the exit codes of
// the table erp-host returns from.
TEST(ErpHost, HelpAndManualPageAgree) {
    QFile page(
        QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../docs/man/erp-host.1")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
    const QString man = QString::fromUtf8(page.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    const QString help = host::Texts::Usage();
    const auto options = [](const QString& text) {
        QStringList found;
        for (const auto& m : QRegularExpression(QStringLiteral("--[a-z-]+[a-z]")).globalMatch(text))
            found << m.captured();
        found.removeDuplicates();
        found.sort();
        return found;
    };
    EXPECT_EQ(options(help), options(man));
    const QString exitStatus =
        man.section(QStringLiteral(".SH EXIT STATUS"), 1).section(QStringLiteral(".SH"), 0, 0);
    QStringList manCodes;
    for (const auto& m : QRegularExpression(QStringLiteral("\\.B (\\d+)\\n")).globalMatch(exitStatus))
        manCodes << m.captured(1);
    QStringList codes;
    for (const host::ExitCodeMeaning& e : host::ExitCodeMeanings) {
        codes << QString::number(e.code);
        EXPECT_TRUE(help.contains(QStringLiteral("\n  %1 ").arg(e.code))) << e.code;
    }
    EXPECT_EQ(manCodes, codes);
}

// Installed, erp-host finds the component, its guide and Qt's Chinese texts where the
// install put them, and opens the workbench on a new demo database.
TEST(ErpHost, RunsWhereItIsInstalled) {
    ErpHost host;
    const QString build =
        QFileInfo(QStringLiteral(ERP_HOST_PATH)).dir().absoluteFilePath(QStringLiteral(".."));
    const QString prefix = host.Path(QStringLiteral("prefix"));
    QProcess install;
    install.start(QStandardPaths::findExecutable(QStringLiteral("cmake")),
                  {QStringLiteral("--install"), build, QStringLiteral("--prefix"), prefix});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const host::InstallLayout layout = host::InstallLayout::Of(prefix + QStringLiteral("/bin"));
    for (const QString& file : {layout.componentFolder + QStringLiteral("/libshopproc.so"),
                                layout.guideFolder + QStringLiteral("/Q8ShopFloor.html"),
                                layout.translationsFolder + QStringLiteral("/qtbase_zh_CN.qm")})
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();

    host.SetProgram(prefix + QStringLiteral("/bin/erp-host"));
    const QString png = host.Path(QStringLiteral("installed.png"));
    const Outcome o = host.Run({QStringLiteral("--screenshot"), png}, true);
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_FALSE(QImage(png).isNull());
    EXPECT_TRUE(QFileInfo::exists(host.DataFile("demo.db")));
}

TEST(ComponentLibrary, LoadsByNameAndOffersItsEntryPoints) {
    host::ComponentLoader loader(QStringLiteral("shopproc"));
    ASSERT_NO_THROW(loader.Load());
    EXPECT_NE(loader.create, nullptr);
    EXPECT_NE(loader.createUi, nullptr);
    EXPECT_TRUE(QFileInfo::exists(loader.Folder() + QStringLiteral("/Q8ShopFloor.html")))
        << "the guide beside it";

    host::ComponentLoader missing(QStringLiteral("no_such_component"));
    EXPECT_THROW(missing.Load(), ComError);
    host::ComponentLoader notTheComponent(QStringLiteral("spcommon"));
    EXPECT_THROW(notTheComponent.Load(), ComError);
}

}  // namespace
}  // namespace sp::test
