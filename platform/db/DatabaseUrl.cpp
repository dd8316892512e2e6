#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "platform/db/Database.h"
#include "src/common/ComError.h"
#include "src/common/ErrorLog.h"

namespace sp::platform {
namespace {

using Spans = QList<std::pair<qsizetype, qsizetype>>;  // [from, to) of each secret in a text

// Shorter secrets are hidden only where they stand in an address: hidden everywhere, they
// would take ordinary words and numbers out of every log line.
constexpr qsizetype kShortestSecret = 4;

QString Hidden() { return QStringLiteral("***"); }

struct Secrets {
    std::shared_mutex mutex;
    QStringList texts;  // longest first, so a secret holding another one goes whole
};

// Never destroyed: a line logged while the process ends is masked all the same.
Secrets& KnownSecrets() {
    static auto* secrets = new Secrets;
    return *secrets;
}

void MaskTheApplicationLog() {
    static std::once_flag once;
    std::call_once(once, [] { ErrorLog::SetMask(&DatabaseUrl::Masked); });
}

bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool IsSchemeChar(QChar c) {
    return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

// The ':' that ends the scheme of an address starting at i ("postgresql:", "mysql:"), or
// -1. A single letter is a drive ("C:/data"), not a scheme.
qsizetype SchemeEnd(const QString& text, qsizetype i) {
    if (!IsAsciiLetter(text[i]) || (i > 0 && IsSchemeChar(text[i - 1])))
        return -1;
    qsizetype end = i + 1;
    while (end < text.size() && IsSchemeChar(text[end])) ++end;
    return end - i >= 2 && end < text.size() && text[end] == u':' ? end : -1;
}

bool IsPostgresScheme(QStringView scheme) {
    return scheme.compare(u"postgresql", Qt::CaseInsensitive) == 0 ||
           scheme.compare(u"postgres", Qt::CaseInsensitive) == 0;
}

bool IsKnownScheme(QStringView scheme) {
    return IsPostgresScheme(scheme) || scheme.compare(u"sqlite", Qt::CaseInsensitive) == 0 ||
           scheme.compare(u"file", Qt::CaseInsensitive) == 0;
}

// Where each address of a kind this program reads starts, set apart from what precedes it
// as a message sets addresses apart. Nothing else ends the address before it: a password
// may hold "x://", "y:" and blanks as typed.
QList<qsizetype> KnownAddresses(const QString& text) {
    static const QString apart = QStringLiteral("\"'<>()[]{},;=");
    QList<qsizetype> starts;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && !text[i - 1].isSpace() && !apart.contains(text[i - 1]))
            continue;
        const qsizetype end = SchemeEnd(text, i);
        if (end >= 0 && IsKnownScheme(QStringView(text).sliced(i, end - i)))
            starts.append(i);
    }
    return starts;
}

// The password of each address in text: after "scheme:", any slashes and "user:", up to
// the last "@" of the address. In a message an address runs to the next one
// KnownAddresses finds; oneAddress reads text as a single address, whatever it holds.
Spans AddressPasswords(const QString& text, bool oneAddress) {
    const qsizetype n = text.size();
    const QList<qsizetype> starts = oneAddress ? QList<qsizetype>() : KnownAddresses(text);
    // lastAt[k]: the last "@" before k, or -1; one pass, however many addresses there are.
    QList<qsizetype> lastAt(n + 1, -1);
    for (qsizetype k = 0; k < n; ++k) lastAt[k + 1] = text[k] == u'@' ? k : lastAt[k];
    Spans found;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype scheme = SchemeEnd(text, i);
        if (scheme < 0)
            continue;
        qsizetype p = scheme + 1;
        while (p < n && text[p] == u'/') ++p;
        // The user as typed may hold "@"; "user@host:port" has no "@" after its ':'.
        while (p < n && text[p] != u':' && text[p] != u'/' && !text[p].isSpace()) ++p;
        if (p >= n || text[p] != u':')
            continue;
        const auto next = std::upper_bound(starts.cbegin(), starts.cend(), p);
        const qsizetype at = lastAt[next == starts.cend() ? n : *next];
        if (at <= p)
            continue;
        found.append({p + 1, at});
        i = at;
    }
    return found;
}

// The value of each "password=" (an address's options, a connection text).
Spans PasswordOptions(const QString& text) {
    static const QString key = QStringLiteral("password=");
    static const QString ends = QStringLiteral("&;#\"'");
    Spans found;
    for (qsizetype i = text.indexOf(key, 0, Qt::CaseInsensitive); i >= 0;
         i = text.indexOf(key, i + 1, Qt::CaseInsensitive)) {
        qsizetype to = i + key.size();
        while (to < text.size() && !ends.contains(text[to]) && !text[to].isSpace()) ++to;
        if (found.isEmpty() || found.last().second <= i)
            found.append({i + key.size(), to});
    }
    return found;
}

QString Hide(const QString& text, const Spans& spans) {
    QString shown;
    qsizetype copied = 0;
    for (const auto& [from, to] : spans) {
        shown.append(QStringView(text).sliced(copied, from - copied)).append(Hidden());
        copied = to;
    }
    return shown.append(QStringView(text).sliced(copied));
}

[[noreturn]] void Refuse(const QString& url, const QString& why) {
    throw ComError(ErrorNumber::Refused, QStringLiteral("Database"),
                   QStringLiteral("Invalid database address \"%1\": %2").arg(DatabaseUrl::Masked(url), why));
}

bool IsHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Characters the user name or password holds as typed that an address must write
// %-encoded; QUrl then names a wrong part ("Invalid port" for "u:pa/ss@host").
bool CredentialsNeedEncoding(const QString& text) {
    const qsizetype from = text.indexOf(QStringLiteral("//")) + 2;
    const qsizetype at = text.lastIndexOf(u'@');
    if (at < from)
        return false;
    const QStringView credentials = QStringView(text).sliced(from, at - from);
    for (qsizetype i = 0; i < credentials.size(); ++i) {
        const QChar c = credentials[i];
        if (c == u'%' && (i + 2 >= credentials.size() || !IsHexDigit(credentials[i + 1]) ||
                          !IsHexDigit(credentials[i + 2])))
            return true;
        if (c.isSpace() || QStringView(u"@/?#[]").contains(c))
            return true;
    }
    return false;
}

// The libpq parameters an address may carry: how the link is made and kept, never what
// the session is (its options, encoding or user come from the program and the address).
const QStringList& LinkParameters() {
    static const QStringList names{QStringLiteral("sslmode"),
                                   QStringLiteral("sslrootcert"),
                                   QStringLiteral("sslcert"),
                                   QStringLiteral("sslkey"),
                                   QStringLiteral("sslcrl"),
                                   QStringLiteral("sslcrldir"),
                                   QStringLiteral("sslsni"),
                                   QStringLiteral("ssl_min_protocol_version"),
                                   QStringLiteral("channel_binding"),
                                   QStringLiteral("gssencmode"),
                                   QStringLiteral("requirepeer"),
                                   QStringLiteral("connect_timeout"),
                                   QStringLiteral("keepalives"),
                                   QStringLiteral("keepalives_idle"),
                                   QStringLiteral("keepalives_interval"),
                                   QStringLiteral("keepalives_count"),
                                   QStringLiteral("tcp_user_timeout"),
                                   QStringLiteral("target_session_attrs"),
                                   QStringLiteral("hostaddr")};
    return names;
}

QList<std::pair<QString, QString>> LinkOptions(const QString& text, const QUrl& url) {
    QList<std::pair<QString, QString>> options;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key.compare(QStringLiteral("password"), Qt::CaseInsensitive) == 0)
            Refuse(text,
                   QStringLiteral("the password goes before the '@' (postgresql://user:password@host/db)"));
        if (!LinkParameters().contains(key))
            Refuse(text, QStringLiteral("the option \"%1\" is not taken; an address may name %2")
                             .arg(key, LinkParameters().join(QStringLiteral(", "))));
        // The driver hands the parameters to libpq as one "key=value;..." text.
        if (value.isEmpty() || std::any_of(value.cbegin(), value.cend(), [](QChar c) {
                return c.isSpace() || QStringView(u";'\\\"").contains(c) ||
                       c.category() == QChar::Other_Control;
            }))
            Refuse(text, QStringLiteral("the value of %1 must not be empty nor hold blanks, quotes, ';' or "
                                        "backslashes")
                             .arg(key));
        if (std::any_of(options.cbegin(), options.cend(), [&](const auto& o) { return o.first == key; }))
            Refuse(text, QStringLiteral("the option %1 is given twice").arg(key));
        options.append({key, value});
    }
    return options;
}

DatabaseUrl ParsePostgres(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    // QUrl's own message quotes pieces of the text, the password's among them.
    if (!url.isValid()) {
        if (CredentialsNeedEncoding(text))
            Refuse(text, QStringLiteral("write every character of the user name and the password other than "
                                        "letters, digits and - . _ ~ as %XX (a slash as %2F, a blank as "
                                        "%20, an at sign as %40)"));
        if (url.errorString().startsWith(QStringLiteral("Invalid port")))
            Refuse(text, QStringLiteral("the port must be a number from 1 to 65535"));
        Refuse(text, QStringLiteral("not a valid postgresql://user@host[:port]/database address"));
    }
    if (url.hasFragment())
        Refuse(text, QStringLiteral("an address of a PostgreSQL database ends before '#'"));
    DatabaseUrl result;
    result.dialect = Dialect::PostgreSQL;
    result.options = LinkOptions(text, url);
    result.host = url.host();
    if (result.host.isEmpty())
        Refuse(text, QStringLiteral("the server's host name is missing"));
    // QUrl refuses a non-numeric port already; out-of-range ones it lets through.
    const int port = url.port(5432);
    if (port < 1 || port > 65535)
        Refuse(text, QStringLiteral("the port must be a number from 1 to 65535"));
    result.port = port;
    result.user = url.userName(QUrl::FullyDecoded);
    if (result.user.isEmpty())
        Refuse(text, QStringLiteral("the user name is missing"));
    result.password = url.password(QUrl::FullyDecoded);
    QString name = url.path(QUrl::FullyDecoded);
    if (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    if (name.isEmpty())
        Refuse(text, QStringLiteral("the database name is missing"));
    if (name.contains(QLatin1Char('/')))
        Refuse(text, QStringLiteral("the database name must not contain '/'"));
    result.name = name;
    return result;
}

DatabaseUrl ParseSqlite(const QString& text, QString path) {
    if (path.startsWith(QStringLiteral("//"))) {
        // file:///abs/path, the URL form of a local file
        const QUrl url(QStringLiteral("file:") + path);
        if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
            Refuse(text, QStringLiteral("only local files can hold a SQLite database"));
        path = url.toLocalFile();
    }
    if (path.trimmed().isEmpty())
        Refuse(text, QStringLiteral("the SQLite file name is missing"));
    if (path.endsWith(QLatin1Char('/')))
        Refuse(text, QStringLiteral("the SQLite file name names a folder"));
    DatabaseUrl result;
    result.dialect = Dialect::SQLite;
    result.path = path;
    return result;
}

}  // namespace

DatabaseUrl DatabaseUrl::Parse(const QString& url) {
    // Before any message can quote it: the password as it was typed (below as it decodes).
    MaskTheApplicationLog();
    for (const Spans& spans : {AddressPasswords(url, true), PasswordOptions(url)})
        for (const auto& [from, to] : spans) RememberSecret(url.sliced(from, to - from));

    const QString text = url.trimmed();
    if (text.isEmpty())
        Refuse(url, QStringLiteral("no database given"));
    const qsizetype schemeEnd = SchemeEnd(text, 0);
    const QString scheme = schemeEnd < 0 ? QString() : text.left(schemeEnd);
    if (IsPostgresScheme(scheme)) {
        // "postgresql:/u:p@h/db" is no file name either: read as one, it was quoted whole.
        if (!QStringView(text).sliced(schemeEnd + 1).startsWith(u"//"))
            Refuse(url, QStringLiteral("a PostgreSQL address begins with postgresql:// "
                                       "(postgresql://user@host[:port]/database)"));
        DatabaseUrl result = ParsePostgres(text);
        RememberSecret(result.password);
        return result;
    }
    if (IsKnownScheme(scheme))
        return ParseSqlite(url, text.mid(schemeEnd + 1));
    // "C:/data/x.db" is a path; "mysql://...", "mysql:/..." a database we do not speak.
    if (!scheme.isEmpty())
        Refuse(url, QStringLiteral("unsupported kind of database \"%1\" (use a SQLite file or postgresql://)")
                        .arg(scheme));
    if (text.indexOf(QStringLiteral("://")) > 1)
        Refuse(url, QStringLiteral("not a database address this program reads (use a SQLite file or "
                                   "postgresql://)"));
    return ParseSqlite(url, text);
}

QString DatabaseUrl::ConnectionText() const {
    QString text;
    if (dialect == Dialect::SQLite)
        text = QStringLiteral("Provider=SQLite;Data Source=%1").arg(QFileInfo(path).absoluteFilePath());
    else
        text = QStringLiteral("Provider=PostgreSQL;Server=%1;Port=%2;Database=%3;User ID=%4")
                   .arg(host)
                   .arg(port)
                   .arg(name, user);
    // The host cuts the connection text at the first "}".
    return text.replace(QLatin1Char('}'), QStringLiteral("%7D"));
}

QString DatabaseUrl::ToString() const {
    if (dialect == Dialect::SQLite)
        return QStringLiteral("sqlite:") + path;
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(user);
    if (!password.isEmpty())
        url.setPassword(Hidden());
    url.setHost(host);
    url.setPort(port);
    url.setPath(QLatin1Char('/') + name);
    QUrlQuery query;
    for (const auto& [key, value] : options) query.addQueryItem(key, value);
    url.setQuery(query);
    return url.toString();
}

QString DatabaseUrl::Masked(const QString& text) {
    QString shown = text;
    {
        Secrets& secrets = KnownSecrets();
        std::shared_lock lock(secrets.mutex);
        for (const QString& secret : std::as_const(secrets.texts)) shown.replace(secret, Hidden());
    }
    shown = Hide(shown, AddressPasswords(shown, false));
    return Hide(shown, PasswordOptions(shown));
}

void DatabaseUrl::RememberSecret(const QString& secret) {
    MaskTheApplicationLog();
    if (secret.size() < kShortestSecret)
        return;
    Secrets& secrets = KnownSecrets();
    std::unique_lock lock(secrets.mutex);
    if (secrets.texts.contains(secret))
        return;
    const auto shorter = std::find_if(secrets.texts.cbegin(), secrets.texts.cend(),
                                      [&](const QString& known) { return known.size() < secret.size(); });
    secrets.texts.insert(shorter - secrets.texts.cbegin(), secret);
}

}  // namespace sp::platform
