#pragma once

#include <QString>

// What erp-host says on its command line.
namespace sp::host::Texts {

inline QString Usage() {
    return QStringLiteral(
        "Usage:\n"
        "  erp-host [--db URL] [--user NAME] [--screenshot FILE]\n"
        "      Opens the process report workbench as NAME (default: demo). Without --db\n"
        "      the demo database in the user's data folder is used, created on first use.\n"
        "      --screenshot FILE confirms the filter dialog, writes a PNG of the workbench\n"
        "      and leaves; it prints how long the start took until the workbench was ready.\n"
        "  erp-host db init [--db URL]                  create or bring a database up to date\n"
        "  erp-host db seed-demo [--db URL]             put the demo shop into a database\n"
        "  erp-host db seed-bench --work-bills N --reports M [--long-history H] [--db URL]\n"
        "                                               a large database for benchmarks; the\n"
        "                                               first work bill gets H reports (1000)\n"
        "  erp-host user add NAME [--rights all|none|MASK] [--db URL]\n"
        "  erp-host user grant NAME MASK [--db URL]     add rights (all, none, 0x200000, ...)\n"
        "  erp-host --help\n"
        "\n"
        "URL: a SQLite file path, or postgresql://user[:password]@host[:port]/database\n"
        "Exit codes: 0 done, 1 failed (database, component), 2 unknown user, 64 bad command line.\n");
}

inline QString NoDisplay() {
    return QStringLiteral(
        "The workbench needs a display, and there is none (DISPLAY and WAYLAND_DISPLAY are not set).\n"
        "Run it under a virtual one:   xvfb-run -a ./run\n"
        "or take a picture instead:    ./run --screenshot wb.png");
}

inline QString UnknownUser(const QString& name) {
    return QStringLiteral(
               "There is no user \"%1\" in this database. Add one with: erp-host user add %1 [--db URL]")
        .arg(name);
}

}  // namespace sp::host::Texts
