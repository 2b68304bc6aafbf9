#include "data/transaction.h"

#include "data/schema.h"
#include "data/serverdriver.h"
#include "data/sql.h"
#include "data/sqlitewait.h"

#include <QHash>
#include <QMutex>
#include <QPair>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <utility>

namespace bw {

namespace {

struct State {
    int depth = 0;
    bool doomed = false;
    bool begun = true;           // the BEGIN reached the server
    bool writes = false;         // writes wait in `deferred`
    QSet<QPair<int, int>> locks; // taken in the transaction, held until it ends
    QList<Statement> deferred;   // not sent yet: the BEGIN and what follows it, or writes
    QList<Statement> afterCommit; // reads to go with the COMMIT
};

// Open transactions by connection name. Connections may live on other threads
// (tests race two desks), hence the lock.
QMutex g_lock;
QHash<QString, State> g_states;
// What the reads that went with the last commit on a connection read, until
// taken or the next transaction begins.
QHash<QString, std::vector<QSqlQuery>> g_commitReads;

void run(const QSqlDatabase& db, const QString& statement)
{
    QSqlQuery q(db);
    const FileStatement inFile;
    if (!q.exec(statement))
        throw dbError(db, q.lastError());
}

// The reads that wait for the commit of a transaction in a file, run inside
// it; none when one of them fails: the caller reads them itself after the
// commit then, and meets the failure there.
std::vector<QSqlQuery> readBeforeCommit(const QSqlDatabase& db, const QList<Statement>& reads)
{
    if (reads.isEmpty())
        return {};
    try {
        return executeReads(db, reads);
    } catch (const DbError&) {
        return {};
    }
}

} // namespace

Transaction::Transaction(const QSqlDatabase& db) : m_db(db)
{
    // Before an action begins is the one place where a lost connection may be
    // opened again: nothing of the action has run on the old one. Inside an
    // open transaction this throws instead.
    reopenIfLost(db);
    {
        QMutexLocker lock(&g_lock);
        const auto open = g_states.find(db.connectionName());
        if (open != g_states.end() && open->depth > 0) {
            ++open->depth;
            return;
        }
        g_commitReads.remove(db.connectionName());
    }
    if (backendOf(db) == Backend::PostgreSQL) {
        // The BEGIN goes with the first statement (sql.cpp), which also opens
        // a connection again that broke while it was idle.
        QMutexLocker lock(&g_lock);
        g_states.insert(db.connectionName(), State{1, false, false, false, {}, {{QStringLiteral("BEGIN"), {}}}, {}});
        m_outermost = true;
        return;
    }
    run(db, QStringLiteral("BEGIN IMMEDIATE"));
    QMutexLocker lock(&g_lock);
    g_states.insert(db.connectionName(), State{1, false, true, false, {}, {}, {}});
    m_outermost = true;
}

Transaction::~Transaction()
{
    if (!m_done)
        finish(false);
}

bool Transaction::active(const QSqlDatabase& db)
{
    QMutexLocker lock(&g_lock);
    return g_states.value(db.connectionName()).depth > 0;
}

bool Transaction::takesLock(const QSqlDatabase& db, int space, int key)
{
    QMutexLocker lock(&g_lock);
    const auto open = g_states.find(db.connectionName());
    if (open == g_states.end() || open->depth == 0)
        return true;
    const QPair<int, int> taken(space, key);
    if (open->locks.contains(taken))
        return false;
    open->locks.insert(taken);
    return true;
}

bool Transaction::defer(const QSqlDatabase& db, const Statement& statement)
{
    QMutexLocker lock(&g_lock);
    const auto open = g_states.find(db.connectionName());
    if (open == g_states.end() || open->depth == 0 || open->begun)
        return false;
    open->deferred.append(statement);
    return true;
}

bool Transaction::deferWrites(const QSqlDatabase& db, const QList<Statement>& statements)
{
    QMutexLocker lock(&g_lock);
    const auto open = g_states.find(db.connectionName());
    if (open == g_states.end() || open->depth == 0)
        return false;
    open->deferred.append(statements);
    open->writes = true;
    return true;
}

QList<Statement> Transaction::takeDeferred(const QSqlDatabase& db)
{
    QMutexLocker lock(&g_lock);
    const auto open = g_states.find(db.connectionName());
    if (open == g_states.end() || open->deferred.isEmpty())
        return {};
    open->begun = true;
    open->writes = false;
    return std::exchange(open->deferred, {});
}

void Transaction::readWithCommit(const QSqlDatabase& db, const QList<Statement>& reads)
{
    QMutexLocker lock(&g_lock);
    const auto open = g_states.find(db.connectionName());
    if (open != g_states.end())
        open->afterCommit += reads;
}

std::vector<QSqlQuery> Transaction::takeCommitReads(const QSqlDatabase& db)
{
    QMutexLocker lock(&g_lock);
    return g_commitReads.take(db.connectionName());
}

void Transaction::commit()
{
    finish(true);
}

void Transaction::rollback()
{
    finish(false);
}

void Transaction::finish(bool commit)
{
    if (m_done)
        return;
    m_done = true;
    bool doomed = false;
    bool begun = true;
    bool writes = false;
    QList<Statement> deferred;
    QList<Statement> reads;
    {
        QMutexLocker lock(&g_lock);
        State& state = g_states[m_db.connectionName()];
        if (!commit)
            state.doomed = true;
        doomed = state.doomed;
        if (!m_outermost) {
            --state.depth;
            return;
        }
        begun = state.begun;
        writes = state.writes;
        deferred = std::move(state.deferred);
        reads = std::move(state.afterCommit);
        g_states.remove(m_db.connectionName());
    }
    const bool committing = commit && !doomed;
    if (!begun && !(committing && writes)) {
        // Nothing of it reached the server: nothing to commit or roll back.
        if (commit && doomed)
            throw DbError(QStringLiteral("Die Änderungen wurden zurückgenommen, weil ein Teilschritt fehlschlug."));
        return;
    }
    if (committing) {
        // The server ended the session before the COMMIT went: nothing of
        // the transaction can have been stored.
        if (backendOf(m_db) == Backend::PostgreSQL && endedByServer(m_db)) {
            QSqlDatabase(m_db).close();
            throw DbError(kConnectionLost + QStringLiteral("\rDie Änderung wurde nicht gespeichert. Die Verbindung "
                                                           "wird bei der nächsten Aktion neu aufgebaut."),
                          DbError::Kind::ConnectionLost);
        }
        try {
            if (backendOf(m_db) == Backend::PostgreSQL) {
                std::vector<QSqlQuery> read = commitWith(m_db, deferred, reads);
                if (!read.empty()) {
                    QMutexLocker lock(&g_lock);
                    g_commitReads.insert(m_db.connectionName(), std::move(read));
                }
            } else {
                // No other desk writes to the file while the transaction
                // holds it: the reads see what the COMMIT stores, and read
                // before it they take no lock of the file each.
                std::vector<QSqlQuery> read = readBeforeCommit(m_db, reads);
                run(m_db, QStringLiteral("COMMIT"));
                if (!read.empty()) {
                    QMutexLocker lock(&g_lock);
                    g_commitReads.insert(m_db.connectionName(), std::move(read));
                }
            }
            return;
        } catch (const DbError& e) {
            rollBack(m_db);
            // The server may have committed before the connection broke off.
            if (e.kind() == DbError::Kind::ConnectionLost)
                throw DbError(QStringLiteral("Die Verbindung zum Datenbankserver wurde beim Speichern unterbrochen; ob "
                                             "die Änderung gespeichert wurde, ist nicht sicher. Die Verbindung wird bei "
                                             "der nächsten Aktion neu aufgebaut."),
                              DbError::Kind::ConnectionLost);
            throw;
        }
    }
    rollBack(m_db);
    if (commit)
        throw DbError(QStringLiteral("Die Änderungen wurden zurückgenommen, weil ein Teilschritt fehlschlug."));
}

} // namespace bw
