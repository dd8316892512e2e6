#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QUrl>

namespace sp::bench {

// A connection of the benchmark's own to the PostgreSQL database a URL names
// (postgresql://user:password@host:port/database), added under `name` and opened; the
// caller checks isOpen() and removes the connection by its name when done.
inline QSqlDatabase OpenPostgres(const QUrl& url, const QString& name) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(url.host());
    db.setPort(url.port(5432));
    db.setUserName(url.userName());
    db.setPassword(url.password());
    db.setDatabaseName(url.path().mid(1));
    db.open();
    return db;
}

}  // namespace sp::bench
