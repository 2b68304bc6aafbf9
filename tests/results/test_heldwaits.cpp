// A call-up while another holds what it must write: the SQLite file held by
// another program (a process of its own), or the match row held by another
// desk on the server. Within half a second the window says for whom the desk
// waits, under the wait cursor; the wait stays as bounded as it was and ends
// in the German refusal, nothing stored, the dialog open, the box and the
// cursor gone. Once the other lets go, the call-up goes through.
#include "../plans/planfixture.h"
#include "dialoglinks.h"
#include "fakeresultplan.h"

#include "controls/uibuttons.h"
#include "data/matchdialogrecords.h"
#include "data/sql.h"
#include "data/sqlitewait.h"
#include "data/transaction.h"
#include "platform/clock.h"
#include "platformui/waitnotice.h"
#include "results/tergebnis.h"
#include "support/fakeprompter.h"
#include "support/testdatabase.h"
#include "support/waitseen.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QTest>

#include <memory>
#include <optional>

using namespace bw;
using namespace bw::test;

namespace {

class CalledPlan : public MatchDialogPlanLink {
public:
    int called = 0;
    void matchCalled(int, int, const HeldResources&) override { ++called; }
    void matchStarted(int, int, const std::optional<HeldResources>&) override {}
    void matchChanged(int) override {}
};

// Another program holding the SQLite file in a transaction of its own, until
// its input ends.
std::unique_ptr<QProcess> holdFile(const QString& path)
{
    auto holder = std::make_unique<QProcess>();
    holder->start(QStringLiteral("python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import sqlite3, sys\n"
                                  "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                  "c.execute('BEGIN EXCLUSIVE')\n"
                                  "print('held', flush=True)\n"
                                  "sys.stdin.read()\n"),
                   path});
    if (!holder->waitForReadyRead(10000) || !holder->readAll().startsWith("held"))
        return nullptr;
    return holder;
}

} // namespace

class TestHeldWaits : public QObject {
    Q_OBJECT

private slots:
    void callUpWhileAnotherHoldsTheMatch_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void callUpWhileAnotherHoldsTheMatch()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        ClassRecord record;
        record.saetze = 3;
        const int kid = drawnClass(db, QStringLiteral("U18"), {groupPhase(3, 4, 1), knockOut()}, 12,
                                   ClassKind::Einzel, record);
        const int n = 1;
        const std::optional<MatchDialogRow> match = readMatchDialogRow(db, kid, n);
        QVERIFY(match && match->gruppe >= 0);

        FakePrompter prompter;
        const FixedClock clock(QDateTime(QDate(2026, 6, 7), QTime(11, 12, 13)));
        FakePlan resultPlan;
        DialogLinks desk(prompter, clock, [db] { return db; }, resultPlan, kPlanTid);
        CalledPlan plan;
        Tergebnis dialog(nullptr, desk.links(plan));
        ResultDialogSetup setup;
        setup.saetze = 3;
        setup.setEntries = 5;
        setup.ergebnisItems = {"3:2", "3:1", "3:0", "0:3", "1:3", "2:3"};
        dialog.setResultSetup(setup);
        dialog.fillMode(TergebnisMode::Aufrufen, kid, *match, {QStringLiteral("T1")}, {}, QDate(2026, 6, 7), false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const WaitNotice notice(&dialog);
        WaitSeen seen;
        const QStringList before = dumpTables(db, {QStringLiteral("Spielplan")});

        // The other holds on: a program the file, a desk the match row. The
        // desk's wait is shortened, as it ends the same way.
        std::unique_ptr<QProcess> program;
        QSqlDatabase otherDesk;
        std::optional<Transaction> holding;
        QString waitText;
        QString refusal;
        if (backend == Backend::SQLite) {
            waitForFile(db, 1500);
            program = holdFile(tdb.sqlitePath());
            QVERIFY(program);
            waitText = WaitNotice::text({WaitFor::File, 0, 1000});
            refusal = kFileBusy;
        } else {
            execute(db, QStringLiteral("SET lock_timeout = 1500"));
            otherDesk = tdb.open();
            holding.emplace(otherDesk);
            execute(otherDesk, QStringLiteral("SELECT spielnummer FROM Spielplan WHERE KID=:k AND spielnummer=:n FOR UPDATE"),
                    {{QStringLiteral("k"), kid}, {QStringLiteral("n"), n}});
            waitText = WaitNotice::text({WaitFor::Server, 0, 1000});
            refusal = QStringLiteral("Diese Daten sind gerade an einem anderen Arbeitsplatz in Arbeit. Es wurde nichts "
                                     "gespeichert; bitte versuchen Sie es gleich noch einmal.");
        }
        // The texts differ only in the seconds left.
        const QString whom = waitText.left(waitText.indexOf(QStringLiteral("höchstens")));

        prompter.expectPrefix(PromptKind::Error, QString());
        seen.start();
        dialog.okClick();
        QVERIFY(prompter.verify());
        QVERIFY2(prompter.shown().last().text.contains(refusal), qPrintable(prompter.shown().last().text));
        QVERIFY2(seen.firstPaint >= 0 && seen.firstPaint < 500,
                 qPrintable(QStringLiteral("the wait was shown after %1 ms").arg(seen.firstPaint)));
        QVERIFY(seen.waitCursor);
        QVERIFY(!seen.texts.isEmpty());
        for (const QString& text : seen.texts)
            QVERIFY2(text.startsWith(whom), qPrintable(text));
        // Shown while it lasted, and gone with it.
        QVERIFY(!QGuiApplication::overrideCursor());
        const auto* box = dialog.findChild<QLabel*>(WaitNotice::kBoxName);
        QVERIFY(!box || !box->isVisible());
        QVERIFY(dialog.isVisible() && dialog.ok->isEnabled());
        QCOMPARE(plan.called, 0);

        // Let go: the call-up goes through.
        if (program) {
            program->closeWriteChannel();
            QVERIFY(program->waitForFinished(10000));
        }
        if (holding)
            holding->rollback();
        QCOMPARE(dumpTables(db, {QStringLiteral("Spielplan")}), before);
        dialog.okClick();
        QCOMPARE(plan.called, 1);
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(TestHeldWaits)
#include "test_heldwaits.moc"
