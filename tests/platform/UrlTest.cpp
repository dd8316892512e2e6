#include <gtest/gtest.h>

#include "common/ComError.h"
#include "platform/db/Database.h"

namespace sp::platform {
namespace {

struct GoodUrl {
    const char* text;
    Dialect dialect;
    const char* path;
    const char* host;
    int port;
    const char* name;
    const char* user;
    const char* password;
};

TEST(DatabaseUrlTest, ReadsEveryAcceptedForm) {
    const GoodUrl cases[] = {
        {"/var/lib/shop/demo.db", Dialect::SQLite, "/var/lib/shop/demo.db", "", 5432, "", "", ""},
        {"demo.db", Dialect::SQLite, "demo.db", "", 5432, "", "", ""},
        {"sqlite:/tmp/a b.db", Dialect::SQLite, "/tmp/a b.db", "", 5432, "", "", ""},
        {"file:/tmp/x.db", Dialect::SQLite, "/tmp/x.db", "", 5432, "", "", ""},
        {"file:///tmp/x%20y.db", Dialect::SQLite, "/tmp/x y.db", "", 5432, "", "", ""},
        {"C:/data/shop.db", Dialect::SQLite, "C:/data/shop.db", "", 5432, "", "", ""},
        {"postgresql://erp@db.local/shop", Dialect::PostgreSQL, "", "db.local", 5432, "shop", "erp", ""},
        {"postgresql://erp:s%40cret@10.0.0.5:6543/shop", Dialect::PostgreSQL, "", "10.0.0.5", 6543, "shop",
         "erp", "s@cret"},
        {"postgres://u:p@[::1]:5433/db1", Dialect::PostgreSQL, "", "::1", 5433, "db1", "u", "p"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DatabaseUrl url = DatabaseUrl::Parse(QString::fromUtf8(c.text));
        EXPECT_EQ(url.dialect, c.dialect);
        EXPECT_EQ(url.path, QString::fromUtf8(c.path));
        EXPECT_EQ(url.host, QString::fromUtf8(c.host));
        EXPECT_EQ(url.port, c.port);
        EXPECT_EQ(url.name, QString::fromUtf8(c.name));
        EXPECT_EQ(url.user, QString::fromUtf8(c.user));
        EXPECT_EQ(url.password, QString::fromUtf8(c.password));
    }
}

TEST(DatabaseUrlTest, RefusesMalformedAddressesWithAReason) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            DatabaseUrl::Parse(QString::fromUtf8(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const ComError& e) {
            EXPECT_EQ(e.Number(), ErrorNumber::Refused);
            EXPECT_TRUE(e.Description().contains(QString::fromUtf8(c.reason)))
                << e.Description().toStdString();
        }
    }
}

TEST(DatabaseUrlTest, ConnectionTextNeverCarriesPasswordOrBrace) {
    const DatabaseUrl pg = DatabaseUrl::Parse(QStringLiteral("postgresql://erp:topsecret@db:5433/shop"));
    EXPECT_EQ(pg.ConnectionText(),
              QStringLiteral("Provider=PostgreSQL;Server=db;Port=5433;Database=shop;User ID=erp"));
    EXPECT_FALSE(pg.ToString().contains(QStringLiteral("topsecret")));
    EXPECT_EQ(DatabaseUrl::Parse(pg.ToString()).name, QStringLiteral("shop"));

    const DatabaseUrl odd = DatabaseUrl::Parse(QStringLiteral("/tmp/{x}/a.db"));
    EXPECT_FALSE(odd.ConnectionText().contains(QLatin1Char('}')));
    EXPECT_TRUE(
        odd.ConnectionText().startsWith(QStringLiteral("Provider=SQLite;Data Source=/tmp/{x%7D/a.db")));
}

}  // namespace
}  // namespace sp::platform
