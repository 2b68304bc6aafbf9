/*
 * Does the main window's data chores for the class page and the open tournament. Each method works
 * through the procedures module's connection and, where the result belongs on screen, writes it
 * into widgets the main window passes on from its class page. Deleting a tournament also clears
 * the shared context. The two standings methods hand over to the free functions of the same name.
 * The registration form is built from the tournament's record and its classes, with the main
 * window's progress bar following the writer.
 */
#include "app/tdata_unit.h"

#include "app/appcontext.h"
#include "app/tmainform.h"
#include "classes/classpage.h"
#include "data/ageclasses.h"
#include "data/cascades.h"
#include "data/classrecords.h"
#include "data/db_procedures.h"
#include "data/tournamentrecords.h"
#include "output/registrationformwriter.h"
#include "platform/apperror.h"
#include "results/standings.h"
#include "platform/services.h"
#include "platformui/printercontext.h"

#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QProgressBar>

namespace bw {

// Only references are kept, so the main window, the context and the procedures module must outlive
// this object.
TData_Unit::TData_Unit(TMainform& mainform, AppContext& context, Tdb_procedures& database, QObject* parent)
    : QObject(parent), m_main(mainform), m_context(context), m_database(database)
{
    setObjectName(QStringLiteral("Data_Unit"));
}

void TData_Unit::turnierloeschen(int tid)
{
    deleteTournament(m_database.ADOConnection1(), tid);
    m_context.aktuellerTurniername.clear();
    // The class id is reset as well, since no class of the deleted tournament can stay current.
    m_context.aktuelleTID = 0;
    m_context.aktuelleKID = 0;
}

void TData_Unit::listboxenfuellen(int tid)
{
    // The order here must match kindIndex, because a class's kind picks its list by index into
    // this array.
    QListWidget* lists[] = {m_main.einzelliste(), m_main.doppelliste(), m_main.mixedliste(), m_main.courbliste()};
    for (QListWidget* list : lists)
        list->clear();
    m_main.altersklasse()->clear();
    const QSqlDatabase db = m_database.ADOConnection1();
    for (const ClassEntry& c : listClasses(db, tid)) {
        // A class without a kind goes into none of the four lists.
        if (c.kind)
            lists[kindIndex(*c.kind)]->addItem(c.name);
    }
    m_main.altersklasse()->addItems(ageClassNames(db, tid));
    m_main.altersklasse()->addItem(kNoAgeLimit);
    // The day of play is set only for an existing tournament with a valid start date; otherwise
    // the date edit keeps what it showed.
    if (const auto tournament = readTournament(db, tid); tournament && tournament->date(TournamentField::tvon).isValid())
        m_main.austragungstag()->setDate(tournament->date(TournamentField::tvon));
    // The no-limit entry was added last, so count - 1 selects it and the page starts with no age
    // limit.
    m_main.altersklasse()->setCurrentIndex(m_main.altersklasse()->count() - 1);
}

void TData_Unit::Tabelle_Rechnen(int KID, int GID)
{
    // The qualified name calls the free function; an unqualified call here would find this member
    // first.
    bw::Tabelle_Rechnen(m_database.ADOConnection1(), KID, GID);
}

QList<StandingsRow> TData_Unit::Tabelle_Rechnen(int KID, int firstGID, int count, const KnownOfGroups& known)
{
    return bw::Tabelle_Rechnen(m_database.ADOConnection1(), KID, firstGID, count, known);
}

void TData_Unit::saveprintersetup(const QString& path)
{
    m_main.printerContext().saveSetup(path);
}

void TData_Unit::loadprintersetup(const QString& path)
{
    // Only a missing file is reported here; any other result of loadSetup passes silently.
    if (m_main.printerContext().loadSetup(path) == PrinterContext::Loaded::Missing)
        m_main.services().prompter.error(QStringLiteral("Konnte Druckersetup nicht laden"));
}

void TData_Unit::kfelderloeschen()
{
    for (QListWidget* list : {m_main.einzelliste(), m_main.doppelliste(), m_main.mixedliste(), m_main.courbliste()})
        list->clearSelection();
    m_main.classPage->kfelderloeschen();
}

QString zahltext(int value)
{
    return QString::number(value);
}

QString bytetext(int value)
{
    // Only the low eight bits stay: 300 is 0x12C, its low byte 0x2C gives "44", and -1 gives
    // "255".
    return QString::number(value & 0xFF);
}

void TData_Unit::anmeldeformular_create()
{
    QProgressBar* bar = m_main.ProgressBar1;
    bar->setRange(0, 100);
    // The bar restarts at 0 of 100; the writer's callback adds each step to the current value.
    bar->setValue(0);
    const QSqlDatabase db = m_database.ADOConnection1();
    const int tid = m_context.aktuelleTID;
    const std::optional<TournamentData> tournament = readTournament(db, tid);
    // A vanished tournament stops the run before any file is touched.
    if (!tournament)
        throw AppError(QStringLiteral("Das Turnier wurde inzwischen an einem anderen Arbeitsplatz gelöscht."));
    const regform::Content content{tournament->text(TournamentField::turniername),
                                   tournament->text(TournamentField::zusatz),
                                   regform::classColumns(listClasses(db, tid))};
    // The callback holds the raw bar pointer, so the bar must live until save returns.
    RegistrationFormWriter(content).save(m_main.SaveDialog1FileName,
                                         [bar](int steps) { bar->setValue(bar->value() + steps); });
    // This is reached only on success. If save throws, the bar keeps the value it had reached.
    bar->setValue(0);
    m_main.services().prompter.information(QStringLiteral("Anmeldeformular wurde erfolgreich generiert"));
}

float TData_Unit::centimeterstopoints(float cm)
{
    return regform::pagePoints(cm);
}

} // namespace bw
