#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "src/common/ComError.h"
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

}  // namespace
}  // namespace sp::platform
