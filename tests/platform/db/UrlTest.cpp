#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QUrl>
#include <random>

#include "platform/db/Database.h"
#include "src/common/ComError.h"
#include "src/common/ErrorLog.h"
#include "tests/support/BackendTest.h"

namespace sp::platform {
namespace {

// Every parsed part on one line: "kind|path|host|port|name|user|password".
QString Pieces(const DatabaseUrl& url) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(url.dialect == Dialect::SQLite ? QStringLiteral("sqlite") : QStringLiteral("pg"), url.path,
             url.host)
        .arg(url.port)
        .arg(url.name, url.user, url.password);
}

TEST(DatabaseUrlTest, ReadsEveryAcceptedForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"/var/lib/shop/demo.db", "sqlite|/var/lib/shop/demo.db||5432|||"},
        {"demo.db", "sqlite|demo.db||5432|||"},
        {"sqlite:/tmp/a b.db", "sqlite|/tmp/a b.db||5432|||"},
        {"file:/tmp/x.db", "sqlite|/tmp/x.db||5432|||"},
        {"file:///tmp/x%20y.db", "sqlite|/tmp/x y.db||5432|||"},
        {"C:/data/shop.db", "sqlite|C:/data/shop.db||5432|||"},
        {"postgresql://erp@db.local/shop", "pg||db.local|5432|shop|erp|"},
        {"postgresql://erp:s%40cret@10.0.0.5:6543/shop", "pg||10.0.0.5|6543|shop|erp|s@cret"},
        {"postgres://u:p@[::1]:5433/db1", "pg||::1|5433|db1|u|p"},
    };
    for (const auto& [text, pieces] : cases)
        EXPECT_EQ(Pieces(DatabaseUrl::Parse(QString::fromUtf8(text))), QString::fromUtf8(pieces)) << text;
}

TEST(DatabaseUrlTest, RefusesMalformedAddressesWithAReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "no database"},
        {"   ", "no database"},
        {"sqlite:", "file name is missing"},
        {"file:", "file name is missing"},
        {"/tmp/folder/", "names a folder"},
        {"mysql://u@h/db", "unsupported kind"},
        {"postgresql://u@/db", "host name is missing"},
        {"postgresql://h/db", "user name is missing"},
        {"postgresql://u@h", "database name is missing"},
        {"postgresql://u@h/", "database name is missing"},
        {"postgresql://u@h/a/b", "must not contain"},
        {"postgresql://u@h:abc/db", "port"},
        {"postgresql://u@h:70000/db", "port"},
        {"postgresql://u@h/db?sslmode=require", "not supported"},
        // Read as file names, these were quoted whole when the file was not found.
        {"postgresql:/u@h/db", "begins with postgresql://"},
        {"POSTGRES:u@h/db", "begins with postgresql://"},
        {"mysql:/u@h/db", "unsupported kind"},
        {"postgresql://u:pa/ss@h/db", "%2F"},
    };
    for (const auto& [text, reason] : cases) {
        const QString error = test::ErrorOf([&] { DatabaseUrl::Parse(QString::fromUtf8(text)); });
        EXPECT_TRUE(error.startsWith(QStringLiteral("3001 ")) && error.contains(QString::fromUtf8(reason)))
            << text << ": " << error.toStdString();
    }
}

TEST(DatabaseUrlTest, ConnectionTextNeverCarriesPasswordOrBrace) {
    const DatabaseUrl pg = DatabaseUrl::Parse(QStringLiteral("postgresql://erp:topsecret@db:5433/shop"));
    EXPECT_EQ(pg.ConnectionText(),
              QStringLiteral("Provider=PostgreSQL;Server=db;Port=5433;Database=shop;User ID=erp"));
    EXPECT_EQ(pg.ToString(), QStringLiteral("postgresql://erp:***@db:5433/shop"));
    EXPECT_EQ(DatabaseUrl::Parse(QStringLiteral("postgresql://erp@db/shop")).ToString(),
              QStringLiteral("postgresql://erp@db:5432/shop"));

    const DatabaseUrl odd = DatabaseUrl::Parse(QStringLiteral("/tmp/{x}/a.db"));
    EXPECT_FALSE(odd.ConnectionText().contains(QLatin1Char('}')));
    EXPECT_TRUE(
        odd.ConnectionText().startsWith(QStringLiteral("Provider=SQLite;Data Source=/tmp/{x%7D/a.db")));
}

// Whatever stands between "user:" and the last "@" of an address is masked, also where
// the address cannot be read, and in a message that names two.
TEST(DatabaseUrlTest, MessagesMaskThePassword) {
    const std::pair<const char*, const char*> cases[] = {
        {"postgresql://shop:secret@host/db", "postgresql://shop:***@host/db"},
        {"postgresql://shop:se@c/r?t#x@host:99999/db", "postgresql://shop:***@host:99999/db"},
        {"at postgres://u:p1@h/x, then \"postgresql://v:p 2@k/y\".",
         "at postgres://u:***@h/x, then \"postgresql://v:***@k/y\"."},
        {"postgresql:/shop:S3cret@host/db", "postgresql:/shop:***@host/db"},
        {"was POSTGRES:///shop:pa://s s@host/db", "was POSTGRES:///shop:***@host/db"},
        {"postgresql://h/db?user=shop&password=S3cret#x", "postgresql://h/db?user=shop&password=***#x"},
        {"postgresql://shop@host:5432/db", "postgresql://shop@host:5432/db"},
        {"file:///tmp/a:b@c.db", "file:///tmp/a:b@c.db"},
        {"/tmp/a:b@c.db", "/tmp/a:b@c.db"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(DatabaseUrl::Masked(QString::fromUtf8(text)), QString::fromUtf8(shown)) << text;
        EXPECT_EQ(DatabaseUrl::Masked(QString::fromUtf8(shown)), QString::fromUtf8(shown)) << text;
    }
    for (const char* text : {"postgresql://shop:hunter2@h:99999/db", "postgresql://shop:hun ter2@h/db",
                             "postgresql://shop:hunter2@h/db?sslmode=require", "mysql://shop:hunter2@h/db"}) {
        const QString error = test::ErrorOf([&] { DatabaseUrl::Parse(QString::fromUtf8(text)); });
        EXPECT_TRUE(error.contains(QStringLiteral("shop:***@h")) &&
                    !error.contains(QStringLiteral("hunter2")))
            << error.toStdString();
    }
}

// A password parsed or told is hidden wherever it stands, as typed and as it decodes;
// one too short to be told from ordinary words is not.
TEST(DatabaseUrlTest, RememberedSecretsAreMaskedAnywhere) {
    DatabaseUrl::Parse(QStringLiteral("postgresql://u:Vy%40Pass@h/db"));
    DatabaseUrl::RememberSecret(QStringLiteral("typed Secret"));
    DatabaseUrl::RememberSecret(QStringLiteral("abc"));
    EXPECT_EQ(DatabaseUrl::Masked(QStringLiteral("Vy@Pass, Vy%40Pass, abc; typed Secret.")),
              QStringLiteral("***, ***, abc; ***."));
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
               part(proper, {u""}, {u"?sslmode=require", u"#top"});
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
        const QString message =
            QStringLiteral("Cannot open \"%1\"; also tried %2.").arg(typed, address(other, false));
        QStringList shown;
        shown << test::ErrorOf([&] {
            const DatabaseUrl url = DatabaseUrl::Parse(typed);
            shown << url.ToString() << url.ConnectionText();
            ++parsed;
        });
        shown << DatabaseUrl::Masked(message);
        logged.clear();
        ErrorLog::Write(QStringLiteral("erp-host"), message);
        shown << logged;
        const QString decoded = QUrl::fromPercentEncoding(written.toUtf8());
        for (const QString& text : std::as_const(shown))
            for (const QString& hidden : {secret, written, decoded, other})
                ASSERT_FALSE(text.contains(hidden)) << typed.toStdString() << "\n" << text.toStdString();
    }
    EXPECT_TRUE(parsed > 150 && parsed < 300) << parsed << " of 400 parsed";
}

}  // namespace
}  // namespace sp::platform
