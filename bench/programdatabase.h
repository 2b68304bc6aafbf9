// The whole program (tests/app's AppFixture) on a benchmark's database, its
// tournament opened as "Turnier laden" opens it: the database connected and
// its structure checked (richtige_db, which also makes the indexes it lacks),
// the tournament chosen and the main window shown with it.
#pragma once

#include "untilshown.h"

#include "../tests/app/appfixture.h"
#include "app/tmainform.h"
#include "controls/uisidebar.h"
#include "data/db_procedures.h"
#include "support/testdatabase.h"

#include <QDeadlineTimer>
#include <QString>

namespace bw::timing {

inline void openInProgram(test::AppFixture& app, const test::TestDatabase& database, int tid, const QString& name)
{
    Tdb_procedures& data = *app.program->forms.db_procedures;
    if (database.backend() == Backend::SQLite) {
        data.accessDB = true;
        data.dbPfad = database.sqlitePath();
        data.db_verbinden(QString());
    } else {
        // The program connects as the user libpq finds in its environment.
        qputenv("PGUSER", database.pg()->server().user.toUtf8());
        data.accessDB = false;
        data.serverName = database.pg()->server().host + QLatin1Char(':') + QString::number(database.pg()->server().port);
        data.db_verbinden(database.pg()->databaseName());
    }
    data.richtige_db();
    app.context().aktuelleTID = tid;
    app.context().aktuellerTurniername = name;
    app.main().show();
    app.main().showOpenedTournament(name, tid);
}

// Waits until the main window is at rest: the navigation bars that roll when
// a page comes to the front have rolled (their steps would otherwise lay out
// and paint the window again inside the next timing), and what they posted
// is done.
inline void settle(TMainform& main)
{
    const QDeadlineTimer deadline(5000);
    const auto rolling = [&] {
        for (const TuiCustomSideBar* bar : main.findChildren<TuiCustomSideBar*>()) {
            if (bar->IsRolling())
                return true;
        }
        return false;
    };
    while (rolling() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    drainEvents();
}

} // namespace bw::timing
