// Draws the match dialog for docs/match-dialog.png (target docs-pictures): the
// "Fertig" page of a running match with its result chosen and sets typed.
#include "dialoglinks.h"
#include "fakeresultplan.h"
#include "platform/clock.h"
#include "../plans/planfixture.h"

#include "data/matchdialogrecords.h"
#include "data/sql.h"
#include "docpictures/docpicture.h"
#include "results/tergebnis.h"
#include "support/fakeprompter.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Nothing to change on a plan.
class NoDialogPlan : public bw::MatchDialogPlanLink {
public:
    // These overrides do nothing, so calling, starting or changing a match from the dialog reaches
    // no plan.
    void matchCalled(int, int, const bw::HeldResources&) override {}
    void matchStarted(int, int, const std::optional<bw::HeldResources>&) override {}
    void matchChanged(int) override {}
};

QImage drawDialog()
{
    using namespace bw;
    using namespace bw::test;
    TestDatabase tdb(Backend::SQLite);
    const QSqlDatabase db = tdb.db();
    ClassRecord record;
    record.saetze = 3;
    const int kid = drawnClass(db, QStringLiteral("Herren A"), {groupPhase(2, 4, 2)}, 8, ClassKind::Einzel, record);
    // Marks match 1 as begun, with a table, an umpire and a planned day and time, so the dialog
    // can show a running match.
    execute(db, s("UPDATE Spielplan SET begonnen=1,an_platte='T2',schiri='Huber, Hans',geplanter_tag=:d,"
                  "geplante_zeit=:z WHERE KID=:k AND spielnummer=1"),
            {{s("d"), QDate(2026, 6, 7)}, {s("z"), QDateTime(QDate(1899, 12, 30), QTime(10, 30))}, {s("k"), kid}});
    FakePrompter prompter;
    // The clock is fixed to the planned day and time, so the picture comes out the same whenever
    // it is drawn.
    FixedClock clock(QDateTime(QDate(2026, 6, 7), QTime(10, 30)));
    FakePlan plan;
    DialogLinks desk(prompter, clock, [db] { return db; }, plan, 1);
    NoDialogPlan dialogPlan;
    Tergebnis dialog(nullptr, desk.links(dialogPlan));
    ResultDialogSetup setup;
    setup.saetze = 3;
    setup.setEntries = 5;
    setup.ergebnisItems = {"3:2", "3:1", "3:0", "0:3", "1:3", "2:3"};
    dialog.setResultSetup(setup);
    // The row is read only after the UPDATE, so the dialog sees the begun match with its table and
    // umpire.
    dialog.fillMode(TergebnisMode::Starten, kid, *readMatchDialogRow(db, kid, 1), {}, {}, QDate(2026, 6, 7));
    dialog.show();
    // Chooses "3:1" from the items given to the setup above.
    dialog.ergebniscombo->setCurrentIndex(dialog.ergebniscombo->findText(QStringLiteral("3:1")));
    // Three won sets (+) and one lost (-), which agrees with the chosen 3:1.
    const char* sets[] = {"+9", "-7", "+3", "+11"};
    for (int k = 0; k < 4; ++k)
        dialog.satz[size_t(k)]->setText(QString::fromLatin1(sets[k]));
    return docs::grabSettled(dialog);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The QApplication must exist before drawDialog builds any widget.
    return bw::docs::writePicture(argc, argv, drawDialog);
}
