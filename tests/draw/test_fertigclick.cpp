// "Fertig stellen" as the wizard runs it, on an SQLite file: the boxes of an
// incomplete draw and of a missing plan file (nothing written, the wizard stays
// open), the wait cursor while it writes, and the program's callbacks after a
// first draw and after a new draw. On both backends: the question before a draw
// deletes matches a desk worked on, answered against the matches as they are
// when the draw is written.
#include "finishfixture.h"
#include "matchfixture.h"

#include "draw/matchrows.h"
#include "draw/plangeneration.h"
#include "support/fakeprompter.h"
#include "support/tempprogramfolder.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QCursor>
#include <QTest>

#include <functional>
#include <utility>

using namespace bw;
using namespace bw::test;

namespace {

// A scripted prompter at which another desk acts while the question is on
// the screen.
class DeskMeanwhile : public FakePrompter {
public:
    std::function<void()> meanwhile;
    PromptAnswer prompt(PromptKind kind, const QString& text, PromptButtons buttons, const QString& title) override
    {
        if (kind == PromptKind::Question && meanwhile)
            std::exchange(meanwhile, {})();
        return FakePrompter::prompt(kind, text, buttons, title);
    }
};

} // namespace

class TestFertigClick : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_tdb;
    DeskMeanwhile m_prompter;
    QList<int> m_listed;
    QList<int> m_shown;
    QList<std::pair<int, int>> m_progress;
    bool m_waitCursor = false;

    FinishDrawLinks links(const AppPaths& paths)
    {
        return {.prompter = m_prompter,
                .database = [this] { return m_tdb->db(); },
                .paths = paths,
                .listPlans = [this](int kid) { m_listed << kid; },
                .planshow = [this](int kid) { m_shown << kid; },
                .progress = [this](int done, int total) {
                    m_progress << std::pair{done, total};
                    m_waitCursor = m_waitCursor || (QApplication::overrideCursor() &&
                                                     QApplication::overrideCursor()->shape() == Qt::WaitCursor);
                }};
    }

    FinishedDraw classWith(const QList<PhaseSettings>& phases, int entrants)
    {
        FinishedDraw draw = firstDraw(kTid, 0, phases, entrants);
        ClassRecord record;
        record.kbezeichnung = QStringLiteral("Herren");
        draw.kid = insertClass(m_tdb->db(), kTid, record, {}, {});
        saveGroupSettings(m_tdb->db(), draw.kid, draw.settings, {});
        return draw;
    }

private slots:
    void init()
    {
        m_tdb = std::make_unique<TestDatabase>(Backend::SQLite);
        m_listed.clear();
        m_shown.clear();
        m_progress.clear();
        m_waitCursor = false;
    }
    void cleanup()
    {
        QVERIFY(m_prompter.verify());
        m_tdb.reset();
    }

    void refusedDrawsWriteNothing()
    {
        TempProgramFolder folder;
        FinishedDraw draw = classWith({groupPhase(2, 4, 2), knockOut(PlaySystem::DoppeltesKO)}, 8);
        const QStringList before = dumpTables(m_tdb->db());

        draw.phases[0]->undrawn = {entrantNo(8)};
        m_prompter.expect(PromptKind::Warning, kUndrawnMessage, PromptAnswer::Cancel);
        QVERIFY(!finishDrawFromWizard(draw, links(folder.paths())));
        draw.phases[0]->undrawn.clear();

        QVERIFY(folder.write(QStringLiteral("Files/ko_system.txt"), "2:\n1,1,1\n1,-1,-1,-3,-3,0,0,1,0,1\n"));
        m_prompter.expect(PromptKind::Error, kDoubleKoMissingMessage);
        QVERIFY(!finishDrawFromWizard(draw, links(folder.paths())));

        QCOMPARE(dumpTables(m_tdb->db()), before);
        QVERIFY(m_listed.isEmpty());
        QVERIFY(m_progress.isEmpty());
    }

    void callbacksAfterTheWrite()
    {
        TempProgramFolder folder;
        FinishedDraw draw = classWith({groupPhase(2, 4, 2), knockOut()}, 8);
        QVERIFY(finishDrawFromWizard(draw, links(folder.paths())));
        QCOMPARE(m_listed, QList<int>{draw.kid});
        QVERIFY(m_shown.isEmpty());
        QVERIFY(m_waitCursor);
        QVERIFY(!QApplication::overrideCursor());
        // The bar ran to its end and then shows nothing again.
        QVERIFY(m_progress.size() >= 2);
        QCOMPARE(m_progress.at(m_progress.size() - 2).first, m_progress.at(m_progress.size() - 2).second);
        QCOMPARE(m_progress.last(), (std::pair{0, 1}));

        // A new draw of phase 2 once phase 1 is played: the plans are drawn anew.
        execute(m_tdb->db(), QStringLiteral("UPDATE Spielplan SET beendet=1 WHERE phase=1"));
        FinishedDraw redraw = draw;
        redraw.redrawPhase = 2;
        redraw.phases[0].reset();
        redraw.phases[1] = fill(knockOut(), {entrantNo(0), entrantNo(1), entrantNo(2), entrantNo(3)});
        QVERIFY(finishDrawFromWizard(redraw, links(folder.paths())));
        QCOMPARE(m_shown, QList<int>{draw.kid});
        QCOMPARE(m_listed.size(), 1);
    }

    // A first draw and a new draw of phase 2 of a class of two groups of four
    // (matches 1-12) and a knock-out of four (13-15), with a match for third
    // place (16), some matches worked on as `work` says ("n=kind": called,
    // running, finished, planned; phase 1 all finished for the new draw): the
    // question names how many of each the draw deletes (none: not asked), No
    // writes nothing and keeps the wizard open, Yes writes the new plan.
    void playedClassAsksFirst_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("redrawPhase");
        QTest::addColumn<QStringList>("work");
        QTest::addColumn<QString>("question");
        const QString all = QStringLiteral("Die neue Auslosung löscht alle Spiele der Klasse, darunter:");
        const QString phase2 =
            QStringLiteral("Die neue Auslosung löscht die Spiele ab Phase 2 und die Plazierungsspiele, darunter:");
        const QString results = QStringLiteral("\nDie Ergebnisse gehen verloren. Trotzdem neu auslosen?");
        const QString plain = QStringLiteral("\nTrotzdem neu auslosen?");
        const struct {
            const char* name;
            int redrawPhase;
            QStringList work;
            QString question;
        } cases[] = {
            {"first draw, nothing played", 0, {}, {}},
            {"first draw, a match called", 0, {"1=called"}, all + "\n- 1 aufgerufenes Spiel" + plain},
            {"first draw, a match running", 0, {"2=running"}, all + "\n- 1 laufendes Spiel" + plain},
            {"first draw, matches finished", 0, {"3=finished", "4=finished"},
             all + "\n- 2 beendete Spiele mit ihren Ergebnissen" + results},
            {"first draw, a match planned on the board", 0, {"5=planned"},
             all + "\n- 1 eingeplantes Spiel (Tag, Uhrzeit oder Tisch)" + plain},
            {"first draw, every kind", 0,
             {"1=called", "2=running", "3=finished", "4=finished", "5=finished", "6=planned", "7=called", "16=assigned"},
             all + "\n- 3 beendete Spiele mit ihren Ergebnissen\n- 1 laufendes Spiel\n- 2 aufgerufene Spiele"
                   "\n- 1 eingeplantes Spiel (Tag, Uhrzeit oder Tisch)\n- 1 Plazierungsspiel mit von Hand besetzten "
                   "Plätzen" + results},
            {"phase 2 drawn again, phase 1 played", 2, {}, {}},
            {"phase 2 drawn again, a semi-final running", 2, {"13=running"},
             phase2 + "\n- 1 laufendes Spiel" + plain},
            {"phase 2 drawn again, the third place played", 2, {"13=finished", "14=finished", "16=finished"},
             phase2 + "\n- 3 beendete Spiele mit ihren Ergebnissen" + results},
        };
        for (const Backend backend : {Backend::SQLite, Backend::PostgreSQL})
            for (const auto& c : cases)
                QTest::addRow("%s %s", backend == Backend::SQLite ? "sqlite" : "postgresql", c.name)
                    << backend << c.redrawPhase << c.work << c.question;
    }
    void playedClassAsksFirst()
    {
        QFETCH(Backend, backend);
        QFETCH(int, redrawPhase);
        QFETCH(QStringList, work);
        QFETCH(QString, question);
        m_tdb = std::make_unique<TestDatabase>(backend);
        if (!m_tdb->ready())
            return;
        TempProgramFolder folder;
        const QSqlDatabase db = m_tdb->db();
        FinishedDraw draw = classWith({groupPhase(2, 4, 2), knockOut()}, 8);
        QVERIFY(finishDrawFromWizard(draw, links(folder.paths())));
        MatchRowWriter(db, kTid, draw.kid, ClassKind::Einzel, std::nullopt).spielplanfuellen([] {
            NewMatch third = match(16, {}, {});
            third.phase = 4;
            third.platz = 3;
            return third;
        }());
        if (redrawPhase == 2) {
            execute(db, s("UPDATE Spielplan SET beendet=1, ergebnis='3:0' WHERE KID=:k AND phase=1"), {{s("k"), draw.kid}});
            draw.redrawPhase = 2;
            draw.phases[0].reset();
            draw.phases[1] = fill(knockOut(), {entrantNo(0), entrantNo(1), entrantNo(2), entrantNo(3)});
        }
        for (const QString& item : work) {
            const int n = item.section(u'=', 0, 0).toInt();
            const QString kind = item.section(u'=', 1);
            const QString set = kind == u"called"     ? s("in_planung=1, an_platte='T1'")
                                : kind == u"running"  ? s("begonnen=1, an_platte='T1'")
                                : kind == u"finished" ? s("beendet=1, ergebnis='3:1', siegerSID=SID1, verliererSID=SID2")
                                : kind == u"planned"  ? s("geplanter_tisch='T2', geplante_zeit='1899-12-30 10:30:00'")
                                                      : s("spieler1='Verlierer Spiel 13', parentspiel1=13");
            execute(db, s("UPDATE Spielplan SET ") + set + s(" WHERE KID=:k AND spielnummer=:n"),
                    {{s("k"), draw.kid}, {s("n"), n}});
        }
        m_listed.clear();
        m_shown.clear();
        const QStringList before = dumpTables(db);
        if (!question.isEmpty()) {
            m_prompter.expect(PromptKind::Question, question, PromptAnswer::No);
            QVERIFY(!finishDrawFromWizard(draw, links(folder.paths())));
            QCOMPARE(m_prompter.shown().last().buttons, PromptButtons::YesNoDefaultNo);
            QCOMPARE(dumpTables(db), before);
            QVERIFY(m_listed.isEmpty() && m_shown.isEmpty());
            m_prompter.expect(PromptKind::Question, question, PromptAnswer::Yes);
        }
        QVERIFY(finishDrawFromWizard(draw, links(folder.paths())));
        QVERIFY(m_prompter.verify());
        // The new plan: the phases drawn anew untouched, no placement match; phase 1 kept in a new draw of phase 2.
        QCOMPARE(readWorkedMatches(db, draw.kid, redrawPhase == 2 ? 2 : 1), QList<WorkedMatch>());
        const int matches = scalar(db, s("SELECT COUNT(*) FROM Spielplan WHERE KID=:k"), {{s("k"), draw.kid}}).toInt();
        QCOMPARE(matches, 15);
        const int finishedPhase1 =
            scalar(db, s("SELECT COUNT(*) FROM Spielplan WHERE KID=:k AND phase=1 AND beendet<>0"), {{s("k"), draw.kid}})
                .toInt();
        QCOMPARE(finishedPhase1, redrawPhase == 2 ? 12 : 0);
        QCOMPARE(redrawPhase == 2 ? m_shown : m_listed, QList<int>{draw.kid});
    }

    // The question is answered against the matches as they stand when the
    // draw is written: another desk that calls, plans, finishes or takes
    // back a match while the question is on the screen makes "Ja" write
    // nothing (the message says why); the next "Fertig stellen" asks about
    // what the draw deletes now.
    void anotherDeskBetweenQuestionAndWrite_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("askedAgain");
        const QString head = QStringLiteral("Die neue Auslosung löscht alle Spiele der Klasse, darunter:");
        const struct {
            const char* name;
            const char* sql;
            QString askedAgain;
        } cases[] = {
            {"a match called", "UPDATE Spielplan SET in_planung=1 WHERE KID=:k AND spielnummer=2",
             head + "\n- 1 beendetes Spiel mit seinem Ergebnis\n- 1 aufgerufenes Spiel\nDie Ergebnisse gehen verloren. "
                    "Trotzdem neu auslosen?"},
            {"a match planned", "UPDATE Spielplan SET geplanter_tisch='T1' WHERE KID=:k AND spielnummer=2",
             head + "\n- 1 beendetes Spiel mit seinem Ergebnis\n- 1 eingeplantes Spiel (Tag, Uhrzeit oder "
                    "Tisch)\nDie Ergebnisse gehen verloren. Trotzdem neu auslosen?"},
            {"the result taken back", "UPDATE Spielplan SET beendet=0 WHERE KID=:k AND spielnummer=1", QString()},
        };
        for (const Backend backend : {Backend::SQLite, Backend::PostgreSQL})
            for (const auto& c : cases)
                QTest::addRow("%s %s", backend == Backend::SQLite ? "sqlite" : "postgresql", c.name)
                    << backend << QString::fromLatin1(c.sql) << c.askedAgain;
    }
    void anotherDeskBetweenQuestionAndWrite()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, meanwhile);
        QFETCH(QString, askedAgain);
        m_tdb = std::make_unique<TestDatabase>(backend);
        if (!m_tdb->ready())
            return;
        TempProgramFolder folder;
        const QSqlDatabase db = m_tdb->db();
        FinishedDraw draw = classWith({groupPhase(2, 4)}, 8);
        QVERIFY(finishDrawFromWizard(draw, links(folder.paths())));
        execute(db, s("UPDATE Spielplan SET beendet=1, ergebnis='3:0' WHERE KID=:k AND spielnummer=1"),
                {{s("k"), draw.kid}});
        m_prompter.expect(PromptKind::Question,
                          QStringLiteral("Die neue Auslosung löscht alle Spiele der Klasse, darunter:\n- 1 beendetes "
                                         "Spiel mit seinem Ergebnis\nDie Ergebnisse gehen verloren. Trotzdem neu "
                                         "auslosen?"),
                          PromptAnswer::Yes);
        m_prompter.expect(PromptKind::Error, kDrawLossChanged);
        QStringList before;
        m_prompter.meanwhile = [&] {
            execute(db, meanwhile, {{s("k"), draw.kid}});
            before = dumpTables(db);
        };
        QVERIFY(!finishDrawFromWizard(draw, links(folder.paths())));
        QVERIFY(m_prompter.verify());
        QCOMPARE(dumpTables(db), before);
        if (!askedAgain.isEmpty())
            m_prompter.expect(PromptKind::Question, askedAgain, PromptAnswer::Yes);
        QVERIFY(finishDrawFromWizard(draw, links(folder.paths())));
        QCOMPARE(readWorkedMatches(db, draw.kid, 1), QList<WorkedMatch>());
    }
};

QTEST_MAIN(TestFertigClick)
#include "test_fertigclick.moc"
