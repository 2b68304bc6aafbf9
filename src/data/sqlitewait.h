// The wait for an SQLite file that another program or desk holds. SQLite
// asks the connection's busy handler whether to try again while the file is
// held; the program's handler waits in short steps, tells the window how long
// it waits (platform/waitwatch.h) and gives up after the connection's lock
// wait, as SQLite's own busy timeout would. SQLite does not say when the file
// became free: the statement that waited ends its wait once it ran
// (FileStatement).
#pragma once

#include <QSqlDatabase>

namespace bw {

// Gives `db`, an open SQLite connection, the program's busy handler, which
// waits at most `lockMilliseconds` for the file (0: not at all); called again,
// it changes that wait.
void waitForFile(const QSqlDatabase& db, int lockMilliseconds);
// The lock wait that waitForFile gave `db`; -1 for a connection without it.
int fileLockWait(const QSqlDatabase& db);

// A statement runs on an SQLite connection while an object lives: a wait for
// the file that it met has ended with it.
class FileStatement {
public:
    FileStatement() = default;
    ~FileStatement();
    FileStatement(const FileStatement&) = delete;
    FileStatement& operator=(const FileStatement&) = delete;
};

} // namespace bw
