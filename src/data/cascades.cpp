/*
 * Deletes a tournament or a class by issuing one DELETE per dependent table inside inTransaction.
 * deleteTournament clears the tournament's tables by TID, then clears each of its classes' tables
 * by KID. The checked deleteClass locks the class's matches, compares them with what the organiser
 * was asked about, then runs the plain deleteClass, which joins the same transaction.
 */
#include "data/cascades.h"

#include "data/matchrecords.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "platform/apperror.h"

#include <QList>

namespace bw {

namespace {

// Table and column come from string literals in this file and are spliced into the SQL; only the
// id is bound.
void deleteWhere(const QSqlDatabase& db, const char* table, const char* column, int id)
{
    execute(db, QStringLiteral("DELETE FROM %1 WHERE %2=:id").arg(QLatin1String(table), QLatin1String(column)),
            {{QStringLiteral("id"), id}});
}

} // namespace

void deleteTournament(const QSqlDatabase& db, int tid)
{
    inTransaction(db, [&] {
        for (const char* t : {"Turnierdaten", "Einstellungen", "Spielerdaten", "Altersklasse", "Spieler_im_turnier",
                              "Schiri", "Schiri_im_turnier"})
            deleteWhere(db, t, "TID", tid);
        // Import is emptied entirely, not just for this tournament.
        execute(db, QStringLiteral("DELETE FROM Import"));

        // Turnierklassen is not in the TID list above, so its rows are still there to read; the
        // ids are collected, and the query closed, before any class rows are deleted.
        QList<int> classes;
        {
            QSqlQuery q = execute(db, QStringLiteral("SELECT KID FROM Turnierklassen WHERE TID=:id"),
                                  {{QStringLiteral("id"), tid}});
            while (q.next())
                classes << q.value(0).toInt();
        }
        for (int kid : classes) {
            for (const char* t : {"Doppelpartner", "Gesetzt", "Gruppen", "Gruppeneinstellungen", "Spielplan",
                                  "Tabellen", "Turnierklassen", "Platten", "Platten1", "Teams", "Teamsystem",
                                  "Teamspiele"})
                deleteWhere(db, t, "KID", kid);
        }
    });
}

void deleteClass(const QSqlDatabase& db, int kid, const QList<WorkedMatch>& asked)
{
    inTransaction(db, [&] {
        lockClassMatches(db, kid);
        // Any difference from the list the organiser saw, read after the lock, aborts before
        // anything is deleted.
        if (readWorkedMatches(db, kid, 1) != asked)
            throw StaleRecord::changed(QStringLiteral("Die Klasse"));
        deleteClass(db, kid);
    });
}

void deleteClass(const QSqlDatabase& db, int kid)
{
    // The class row goes first: a desk writing rows that refer to the class
    // locks it (concurrency.h), so the other deletes see what it wrote.
    inTransaction(db, [&] {
        for (const char* t : {"Turnierklassen", "Gruppeneinstellungen", "Gesetzt", "Doppelpartner",
                              "Spieler_im_turnier", "Spielplan", "Gruppen", "Tabellen", "Platten", "Platten1", "Teams",
                              "Teamsystem", "Schiri_im_turnier", "Teamspiele"})
            deleteWhere(db, t, "KID", kid);
    });
}

} // namespace bw
