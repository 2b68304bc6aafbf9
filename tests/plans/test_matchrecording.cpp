// Recording results in the plan as the program wires it: the match dialog's
// "Spiel beendet" through the result engine and the standings on the plan
// panel of a class drawn for real. Through the real dialog: a running icon
// clicked, the result and sets entered, confirmed; the icon shows the result,
// the winner stands in the next round, the next playable match is offered, and
// after every recording the pools are those a rebuild from the database makes.
// After the tournament is loaded again the first result offers the next
// matches. The placement matches fed by recordings: the loser of a semi-final
// into the match for place 3, the final's result on both pages, and group
// ranks taken early from the provisional standings: the match waits for the
// group end, which fills it, or, when it was played before, keeps its sides
// and tells the organiser. A group result of a class of 32 groups redraws
// only its group's standings and leaves the page where it was scrolled to;
// the group end (also the knock-out it feeds) and a take-back (the class)
// redraw and keep the page there; after the result and after the group end
// every page shows what the class drawn anew shows.
#include "../results/dialoglinks.h"
#include "matchdialogwiring.h"
#include "planfixture.h"
#include "planlinks.h"

#include "controls/uibuttons.h"
#include "controls/uicheckctrls.h"
#include "data/matchdialogrecords.h"
#include "data/matchstaterecords.h"
#include "data/placementrecords.h"
#include "data/sql.h"
#include "platform/clock.h"
#include "plans/dialogrouter.h"
#include "plans/matchstates.h"
#include "plans/plancanvas.h"
#include "plans/placementpage.h"
#include "plans/planpanel.h"
#include "plans/resultdialogmodes.h"
#include "plans/teamdialogmodes.h"
#include "plans/tspielplaene.h"
#include "results/groupend.h"
#include "results/resultrecorder.h"
#include "results/takeback.h"
#include "results/tergebnis.h"
#include "results/tergebnis_team.h"
#include "results/tvergleich.h"
#include "support/fakeprompter.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace bw;
using namespace bw::test;

namespace {

// Group A of groupRanksTakenEarly: its matches, the entrants a, b, c, and
// the placement match fed by its ranks.
struct GroupA {
    QList<MatchStateRow> matches;
    int a = 0;
    int b = 0;
    int c = 0;
    int final = 0;
};

struct RecordingFixture : MatchDialogWiring {
    explicit RecordingFixture(Backend backend) : MatchDialogWiring(backend) {}

    int kid = 0;

    // The class drawn and shown with its pages, started without the offer.
    void open(const QList<PhaseSettings>& phases, int entrants)
    {
        PlanLinks links = planLinks(prompter, [this] { return tdb.db(); }, nullptr);
        links.ergebnis = &ergebnis;
        links.ergebnis_team = &ergebnisTeam;
        links.dialogs = &router;
        spielplaene.attach(&panel, links);
        ergebnisTeam.setTwin({ergebnis.next, ergebnis.next1});
        ergebnis.setTwin({ergebnisTeam.next, ergebnisTeam.next1});
        panel.resize(1000, 700);

        ClassRecord record;
        record.saetze = 3;
        record.atag = QDate(2026, 6, 7);
        kid = drawnClass(db(), QStringLiteral("U18"), phases, entrants, ClassKind::Einzel, record);
        panel.GruppeDarBox->setCurrentIndex(0);
        spielplaene.openClass(kPlanTid, QStringLiteral("U18 (Einzel)"));
        ergebnis.next1->SetChecked(false);
        spielplaene.turniergo(kid);
    }

    // A knock-out of 4 started with match 4 for place 3, fed by the losers of
    // the semi-finals, and both semi-finals started.
    void openWithMatchForPlaceThree()
    {
        open({knockOut()}, 4);
        PlacementPage* page = spielplaene.placement();
        page->countBox()->setEditText(QStringLiteral("4"));
        page->anzahlchange();
        page->feldDragDrop(QStringLiteral("platz12"), {QStringLiteral("Verlierer Spiel 1"), 1});
        page->feldDragDrop(QStringLiteral("platz22"), {QStringLiteral("Verlierer Spiel 2"), 2});
        run({1, 2});
    }

    MatchDialogRow row(int n) { return *readMatchDialogRow(db(), kid, n); }
    int tag(int n) { return spielplaene.session().states.tag(n); }
    PlanIcon* icon(QWidget* page, int n)
    {
        return page ? page->findChild<PlanIcon*>(QStringLiteral("status%1").arg(n)) : nullptr;
    }
    QWidget* bracket() const { return panel.page(0)->widget(); }
    QWidget* placementPage() const { return panel.sp_ScrollBox4->widget(); }
    QLabel* placementSlot(const QString& name) const
    {
        return placementPage()->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
    }

    // Matches running at the first free table of their pools, as another
    // desk's call-up and start leave them (a started match is no longer
    // called), the plan rebuilt from the database after each.
    void run(const QList<int>& matches)
    {
        for (int n : matches) {
            const ResourcePools& pools = spielplaene.session().pools;
            const QString table = pools.texts(pools.tablePool(row(n).gruppe)).value(0);
            QVERIFY(!table.isEmpty());
            execute(db(),
                    s("UPDATE Spielplan SET begonnen=1, an_platte=:t WHERE KID=:k AND spielnummer=:n"),
                    {{s("t"), table}, {s("k"), kid}, {s("n"), n}});
            spielplaene.planshow(kid);
        }
    }

    // The result entered in the dialog opened from the running icon (`x`: the
    // mirrored one of a group matrix) and confirmed; `next` ticks "nächstes
    // mögliches Spiel anzeigen".
    void record(int page, int n, const QString& result, const QStringList& sets, bool next = false,
                const QString& x = {})
    {
        QWidget* shown = page == 4 ? placementPage() : bracket();
        PlanIcon* running = shown->findChild<PlanIcon*>(QStringLiteral("status%1%2").arg(x).arg(n));
        QVERIFY(running);
        QCOMPARE(running->Tag, 4);
        QTest::mouseClick(running, Qt::LeftButton);
        QVERIFY(ergebnis.isVisible());
        QCOMPARE(ergebnis.ok->Caption(), kSpielBeendet);
        ergebnis.ergebniscombo->setCurrentIndex(ergebnis.ergebniscombo->findText(result));
        for (int k = 0; k < sets.size(); ++k)
            ergebnis.satz[size_t(k)]->setText(sets[k]);
        ergebnis.next->SetChecked(next);
        QTest::mouseClick(ergebnis.ok, Qt::LeftButton);
        QVERIFY(!ergebnis.isVisible());
    }

    // The pools by name, each entry's text in order.
    QMap<QString, QStringList> pools()
    {
        QMap<QString, QStringList> all;
        for (const QString& name : spielplaene.session().pools.names())
            all[name] = spielplaene.session().pools.texts(name);
        return all;
    }
    // The pools after a recording equal those of the class shown anew.
    void verifyPoolsAsRebuilt()
    {
        const QMap<QString, QStringList> kept = pools();
        spielplaene.planshow(kid);
        QCOMPARE(kept, pools());
    }
    int side(int n, int s) { return s == 1 ? row(n).sid1 : row(n).sid2; }
    // Every status icon of the class's pages: "page/name" to its Tag and text.
    QMap<QString, QString> icons() const
    {
        QMap<QString, QString> all;
        for (int i = 0; i < 4; ++i) {
            QWidget* shown = i < 3 ? panel.page(i)->widget() : placementPage();
            for (PlanIcon* icon : shown ? shown->findChildren<PlanIcon*>() : QList<PlanIcon*>())
                all.insert(QStringLiteral("%1/%2").arg(i).arg(icon->objectName()),
                           QStringLiteral("%1 %2").arg(icon->Tag).arg(icon->text()));
        }
        return all;
    }
    // What every page shows: each control shown (kind, place, text, a
    // status icon's state) and each text a plan page writes, in one order.
    QStringList shownPages() const
    {
        QStringList shown;
        for (int i = 0; i < 4; ++i) {
            QWidget* page = i < 3 ? panel.page(i)->widget() : placementPage();
            if (!page)
                continue;
            for (QWidget* control : page->findChildren<QWidget*>()) {
                if (!control->isVisibleTo(page))
                    continue;
                const auto* label = qobject_cast<QLabel*>(control);
                const auto* icon = qobject_cast<PlanIcon*>(control);
                const QRect at = control->geometry();
                shown << QStringLiteral("%1 %2 %3,%4 %5x%6 %7 %8")
                             .arg(i)
                             .arg(QLatin1String(control->metaObject()->className()))
                             .arg(at.x())
                             .arg(at.y())
                             .arg(at.width())
                             .arg(at.height())
                             .arg(label ? label->text() : QString())
                             .arg(icon ? icon->Tag : -1);
            }
            if (const auto* canvas = qobject_cast<PlanCanvas*>(page))
                for (const plan::PlanText& text : canvas->layout().texts)
                    shown << QStringLiteral("%1 text %2,%3 %4").arg(i).arg(text.at.x()).arg(text.at.y()).arg(text.text);
        }
        shown.sort();
        return shown;
    }
    // The pages after a recording show what the class drawn anew shows.
    void verifyShownAsRedrawn()
    {
        const QStringList kept = shownPages();
        spielplaene.planshow(kid);
        QCOMPARE(kept, shownPages());
    }

    // A count of places chosen in the placement page's box.
    void placementCount(const QString& count)
    {
        spielplaene.placement()->countBox()->setEditText(count);
        spielplaene.placement()->anzahlchange();
    }

    // A class of two groups of four and one placement match, the final. The
    // first match of group A is recorded from its mirrored icon, a beating b;
    // then "Sieger Gruppe A" and "Zweiter Gruppe A" are dropped on the final,
    // which keeps the placeholders until the group ends.
    GroupA groupRanksTakenEarly()
    {
        GroupA g;
        open({groupPhase(2, 4)}, 8);
        PlacementPage* page = spielplaene.placement();
        g.final = readPlacementNumbers(db(), kid).m + 1;
        page->countBox()->setEditText(QStringLiteral("2"));
        page->anzahlchange();
        for (const MatchStateRow& r : readMatchStateRows(db(), kid))
            if (r.gruppe == 0)
                g.matches << r;
        g.a = g.matches[0].sid1;
        g.b = g.matches[0].sid2;
        // The rest of the results: c wins all three, a beats d, b beats d.
        for (const MatchStateRow& r : g.matches)
            for (int sid : {r.sid1, r.sid2})
                if (sid != g.a && sid != g.b && !g.c)
                    g.c = sid;
        run({g.matches[0].spielnummer});
        record(0, g.matches[0].spielnummer, QStringLiteral("3:0"), {"5", "7", "11"}, false, QStringLiteral("x"));
        verifyPoolsAsRebuilt();
        page->feldDragDrop(QStringLiteral("platz11"), {QStringLiteral("Sieger Gruppe A"), 0});
        page->feldDragDrop(QStringLiteral("platz21"), {QStringLiteral("Zweiter Gruppe A"), 0});
        return g;
    }
    // The group's provisional first and second in the final's slots, as a
    // desk with an older program stored a group rank dropped early.
    void takeProvisionalHolders(const GroupA& g)
    {
        for (int side = 1; side <= 2; ++side) {
            const std::optional<GroupRankHolder> holder = readGroupRankHolder(db(), kid, 0, side - 1);
            QVERIFY(holder && holder->sid > 0);
            execute(db(), QStringLiteral("UPDATE Spielplan SET SID%1=:s, spieler%1=:b WHERE KID=:k AND spielnummer=:n").arg(side),
                    {{s("s"), holder->sid}, {s("b"), holder->bez}, {s("k"), kid}, {s("n"), g.final}});
        }
        spielplaene.planshow(kid);
    }
    // The other matches of group A recorded as above.
    void finishGroupA(const GroupA& g)
    {
        const auto winner = [&](const MatchStateRow& r) {
            if (r.sid1 == g.c || r.sid2 == g.c)
                return g.c;
            if (r.sid1 == g.a || r.sid2 == g.a)
                return g.a;
            return g.b;
        };
        for (qsizetype i = 1; i < g.matches.size(); ++i) {
            const MatchStateRow& r = g.matches[i];
            run({r.spielnummer});
            const bool first = winner(r) == r.sid1;
            record(0, r.spielnummer, first ? QStringLiteral("3:0") : QStringLiteral("0:3"),
                   first ? QStringList{"5", "5", "5"} : QStringList{"-5", "-5", "-5"});
        }
    }
};

} // namespace

class TestMatchRecording : public QObject {
    Q_OBJECT
private slots:
    // A knock-out of eight through the real dialog.
    void throughTheDialog_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void throughTheDialog()
    {
        QFETCH(Backend, backend);
        RecordingFixture f(backend);
        if (!f.tdb.ready())
            return;
        f.open({knockOut()}, 8);
        f.run({1, 2});
        QCOMPARE(f.tag(1), 4);

        f.record(0, 1, QStringLiteral("3:1"), {"5", "-9", "8", "4"});
        f.verifyPoolsAsRebuilt();
        f.record(0, 2, QStringLiteral("0:3"), {"-5", "-0", "-13"});
        f.verifyPoolsAsRebuilt();
        const MatchDialogRow first = f.row(1);
        const MatchDialogRow second = f.row(2);
        f.run({3, 4});

        // With "nächstes mögliches Spiel anzeigen": the semi-final of both
        // winners is the one playable match now and is offered in the dialog,
        // which the user closes.
        QStringList offered;
        QTimer::singleShot(0, [&] {
            offered << f.ergebnis.ok->Caption() << f.ergebnis.spieler1->text() << f.ergebnis.spieler2->text();
            f.ergebnis.cancelClick();
        });
        f.record(0, 3, QStringLiteral("3:2"), {"5", "5", "-5", "-5", "9"}, true);
        QCOMPARE(offered, (QStringList{kAufrufen, QStringLiteral("Spieler 1: ") + first.spieler1,
                                       QStringLiteral("Spieler 2: ") + second.spieler2}));
        f.verifyPoolsAsRebuilt();

        // The icons show the result and its sets; the winner stands in the next round.
        const MatchDialogRow third = f.row(3);
        QCOMPARE(third.state(), MatchStage::Finished);
        QCOMPARE(third.ergebnis, QStringLiteral("3:2"));
        QCOMPARE(f.tag(3), 5);
        PlanIcon* done = f.icon(f.bracket(), 3);
        QCOMPARE(done->Tag, 5);
        QCOMPARE(done->text(), QStringLiteral("3:2"));
        QCOMPARE(done->hint(), QStringLiteral("+5, +5, -5, -5, +9"));
        QCOMPARE(f.side(6, 1), third.sid1);
        QCOMPARE(f.row(6).spieler1, third.spieler1);
        QCOMPARE(f.side(5, 1), first.sid1);
        QCOMPARE(f.side(5, 2), second.sid2);
        QCOMPARE(f.tag(5), 2);
        QCOMPARE(f.tag(6), 1); // the winner of match 4 is still to come
        QVERIFY(f.prompter.verify());
    }

    // After the tournament is loaded again (a new start: neither result
    // dialog has been shown, their follow-up boxes unticked), the first result
    // recorded with "nächstes mögliches Spiel anzeigen" offers the next
    // playable match: showing the dialog ticked the boxes of both dialogs.
    void offerAfterRestart_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void offerAfterRestart()
    {
        QFETCH(Backend, backend);
        RecordingFixture f(backend);
        if (!f.tdb.ready())
            return;
        f.open({knockOut()}, 8);
        f.run({1, 2});
        f.record(0, 1, QStringLiteral("3:0"), {"5", "5", "5"});
        for (TuiCheckbox* box : {f.ergebnis.next, f.ergebnis.next1, f.ergebnisTeam.next, f.ergebnisTeam.next1})
            box->SetChecked(false);
        f.spielplaene.openClass(kPlanTid, QStringLiteral("U18 (Einzel)"));
        QCOMPARE(f.tag(2), 4);

        // Every playable match of the phase is offered in turn; the user
        // closes each offer.
        QStringList offered;
        QTimer decline;
        QObject::connect(&decline, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget() != &f.ergebnis)
                return;
            offered << f.ergebnis.ok->Caption() + u' ' + QString::number(f.ergebnis.spielnummer());
            f.ergebnis.cancelClick();
        });
        decline.start(10);
        f.record(0, 2, QStringLiteral("3:0"), {"5", "5", "5"}, true);
        decline.stop();
        QCOMPARE(offered, (QStringList{kAufrufen + QStringLiteral(" 3"), kAufrufen + QStringLiteral(" 4"),
                                       kAufrufen + QStringLiteral(" 5")}));
        QVERIFY(f.prompter.verify());
    }

    // Escape closes each offer as "Zurück" does: the next playable match is
    // offered, none twice. The key goes where a user's keys go, to the active
    // window's focus, a moment after the offer shows.
    void escapeClosesEachOffer()
    {
        RecordingFixture f(Backend::SQLite);
        f.open({knockOut()}, 8);
        f.run({1, 2});
        f.record(0, 1, QStringLiteral("3:0"), {"5", "5", "5"});
        QStringList offered;
        int waited = 0;
        QTimer escape;
        QObject::connect(&escape, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget() != &f.ergebnis)
                return;
            const QString shown = f.ergebnis.ok->Caption() + u' ' + QString::number(f.ergebnis.spielnummer());
            if (offered.isEmpty() || offered.last() != shown) {
                offered << shown;
                waited = 0;
                return;
            }
            if (++waited == 5) {
                QWidget* window = QApplication::activeWindow();
                QWidget* focused = window ? window->focusWidget() : nullptr;
                QTest::keyClick(focused ? focused : window ? window : static_cast<QWidget*>(&f.panel), Qt::Key_Escape);
            } else if (waited > 10) {
                offered << QStringLiteral("Escape übergangen");
                f.ergebnis.cancelClick();
            }
        });
        escape.start(10);
        f.record(0, 2, QStringLiteral("3:0"), {"5", "5", "5"}, true);
        escape.stop();
        QCOMPARE(offered.join(QStringLiteral(", ")),
                 QStringList({kAufrufen + QStringLiteral(" 3"), kAufrufen + QStringLiteral(" 4"),
                              kAufrufen + QStringLiteral(" 5")})
                     .join(QStringLiteral(", ")));
        QVERIFY(f.prompter.verify());
    }

    // Another desk recorded the match while the dialog was open: nothing is
    // stored here, the message, the dialog closes and the plan shows that
    // desk's result. A recording that fails keeps the dialog open with what
    // was typed, and the plan as it was.
    void otherDeskFirst_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void otherDeskFirst()
    {
        QFETCH(Backend, backend);
        RecordingFixture f(backend);
        if (!f.tdb.ready())
            return;
        f.open({knockOut()}, 8);
        f.run({1, 2});
        QTest::mouseClick(f.icon(f.bracket(), 1), Qt::LeftButton);
        f.ergebnis.ergebniscombo->setCurrentIndex(f.ergebnis.ergebniscombo->findText(QStringLiteral("3:0")));
        for (QLineEdit* set : {f.ergebnis.satz[0], f.ergebnis.satz[1], f.ergebnis.satz[2]})
            set->setText(QStringLiteral("4"));
        const QSqlDatabase other = f.tdb.open();
        execute(other,
                s("UPDATE Spielplan SET beendet=1, begonnen=0, ergebnis='0:3', siegerSID=SID2, verliererSID=SID1 "
                  "WHERE KID=:k AND spielnummer=1"),
                {{s("k"), f.kid}});
        f.prompter.expect(PromptKind::Error, kMatchChanged);
        QTest::mouseClick(f.ergebnis.ok, Qt::LeftButton);
        QVERIFY(!f.ergebnis.isVisible());
        QCOMPARE(f.row(1).ergebnis, QStringLiteral("0:3"));
        QCOMPARE(f.row(5).sid1, -1);
        QCOMPARE(f.icon(f.bracket(), 1)->Tag, 5);
        QVERIFY(f.prompter.verify());

        if (backend != Backend::SQLite)
            return;
        f.record(0, 2, QStringLiteral("3:0"), {"1", "2", "3"});
        const QMap<QString, QStringList> pools = f.pools();
        f.run({3});
        const QMap<QString, QStringList> running = f.pools();
        QVERIFY(running != pools);
        execute(f.db(), s("CREATE TRIGGER voll BEFORE UPDATE OF ergebnis ON Spielplan "
                          "BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END"));
        QTest::mouseClick(f.icon(f.bracket(), 3), Qt::LeftButton);
        f.ergebnis.ergebniscombo->setCurrentIndex(f.ergebnis.ergebniscombo->findText(QStringLiteral("3:1")));
        const QStringList typed{"5", "-5", "5", "5"};
        for (int k = 0; k < typed.size(); ++k)
            f.ergebnis.satz[size_t(k)]->setText(typed[k]);
        f.prompter.expectPrefix(PromptKind::Error, QString());
        QTest::mouseClick(f.ergebnis.ok, Qt::LeftButton);
        QVERIFY(f.prompter.verify());
        QVERIFY(f.ergebnis.isVisible());
        QVERIFY(f.ergebnis.ok->isEnabled());
        QCOMPARE(f.ergebnis.ergebniscombo->currentText(), QStringLiteral("3:1"));
        for (int k = 0; k < typed.size(); ++k)
            QCOMPARE(f.ergebnis.satz[size_t(k)]->text(), typed[k]);
        QCOMPARE(f.row(3).state(), MatchStage::Running);
        QCOMPARE(f.pools(), running);
        QCOMPARE(f.icon(f.bracket(), 3)->Tag, 4);

        // Once the disk has room the same entries are stored.
        execute(f.db(), s("DROP TRIGGER voll"));
        f.ergebnis.next->SetChecked(false);
        QTest::mouseClick(f.ergebnis.ok, Qt::LeftButton);
        QVERIFY(!f.ergebnis.isVisible());
        QCOMPARE(f.row(3).ergebnis, QStringLiteral("3:1"));
        QCOMPARE(f.pools(), pools);
        QVERIFY(f.prompter.verify());
    }

    // Recording a semi-final feeds the match for place 3, the final's result
    // shows on the bracket and on the placement page.
    void placementMatches_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void placementMatches()
    {
        QFETCH(Backend, backend);
        RecordingFixture f(backend);
        if (!f.tdb.ready())
            return;
        f.openWithMatchForPlaceThree();
        QCOMPARE(f.placementSlot(QStringLiteral("platz12"))->text(), QStringLiteral("Verlierer Spiel 1"));

        f.record(0, 1, QStringLiteral("3:0"), {"5", "5", "5"});
        const MatchDialogRow semi = f.row(1);
        QCOMPARE(f.side(4, 1), semi.sid2);
        QCOMPARE(f.row(4).spieler1, semi.spieler2);
        QCOMPARE(f.placementSlot(QStringLiteral("platz12"))->text(), semi.spieler2);
        QCOMPARE(f.placementSlot(QStringLiteral("platz22"))->text(), QStringLiteral("Verlierer Spiel 2"));
        f.verifyPoolsAsRebuilt();

        f.record(0, 2, QStringLiteral("1:3"), {"5", "-5", "-5", "-5"});
        QCOMPARE(f.side(4, 2), f.row(2).sid1);
        QCOMPARE(f.side(3, 1), semi.sid1);
        QCOMPARE(f.side(3, 2), f.row(2).sid2);
        QCOMPARE(f.tag(3), 2);
        QCOMPARE(f.tag(4), 2);

        // The final, recorded from the placement page, shows its result on both pages.
        f.run({3});
        f.record(4, 3, QStringLiteral("3:1"), {"7", "-0", "5", "9"});
        for (QWidget* shown : {f.bracket(), f.placementPage()}) {
            PlanIcon* final = f.icon(shown, 3);
            QVERIFY(final);
            QCOMPARE(final->Tag, 5);
            QCOMPARE(final->text(), QStringLiteral("3:1"));
        }
        f.verifyPoolsAsRebuilt();
        QVERIFY(f.prompter.verify());
    }

    // A placement match whose sides a drop decides is playable at once, its
    // icon too, not only after the class is opened again; emptied again, it
    // waits again. Both semi-finals are played before match 4 gets its slots.
    void dropMakesPlayableAtOnce_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void dropMakesPlayableAtOnce()
    {
        QFETCH(Backend, backend);
        RecordingFixture f(backend);
        if (!f.tdb.ready())
            return;
        f.open({knockOut()}, 4);
        f.run({1, 2});
        f.record(0, 1, QStringLiteral("3:0"), {"5", "5", "5"});
        f.record(0, 2, QStringLiteral("3:0"), {"5", "5", "5"});
        f.placementCount(QStringLiteral("4"));
        PlacementPage* page = f.spielplaene.placement();
        QCOMPARE(f.tag(4), kWartend);
        page->feldDragDrop(QStringLiteral("platz12"), {QStringLiteral("Verlierer Spiel 1"), 1});
        QCOMPARE(f.tag(4), kWartend);
        page->feldDragDrop(QStringLiteral("platz22"), {QStringLiteral("Verlierer Spiel 2"), 2});
        QCOMPARE(f.side(4, 2), f.row(2).sid2);
        QCOMPARE(f.tag(4), kSpielbar);
        QCOMPARE(f.icon(f.placementPage(), 4)->Tag, kSpielbar);
        f.verifyPoolsAsRebuilt();
        QCOMPARE(f.icon(f.placementPage(), 4)->Tag, kSpielbar);

        page->platzDragDrop(QStringLiteral("platz22"));
        QCOMPARE(f.tag(4), kWartend);
        QCOMPARE(f.icon(f.placementPage(), 4)->Tag, kWartend);
        QVERIFY(f.prompter.verify());
    }

    // Names are free text: entrant 100, named "Sieger Spiel 3", wins match 1
    // and loses the final, match 3. Recording the final gives its winner only
    // to the slot that still waits for him; 100 keeps his name and key in the
    // first round and in the final, on the bracket and on the placement page.
    void entrantNamedLikeAPlaceholder_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void entrantNamedLikeAPlaceholder()
    {
        QFETCH(Backend, backend);
        RecordingFixture f(backend);
        if (!f.tdb.ready())
            return;
        f.open({knockOut()}, 4);
        const QString name = QStringLiteral("Sieger Spiel 3");
        for (const char* side : {"1", "2"})
            execute(f.db(),
                    s("UPDATE Spielplan SET spieler") + s(side) + s("=:n WHERE KID=:k AND SID") + s(side) + s("=100"),
                    {{s("n"), name}, {s("k"), f.kid}});
        f.spielplaene.planshow(f.kid);
        f.run({1, 2});
        f.record(0, 1, QStringLiteral("3:0"), {"5", "5", "5"});
        f.record(0, 2, QStringLiteral("3:0"), {"5", "5", "5"});
        QCOMPARE(f.side(3, 1), 100);
        f.run({3});
        f.record(0, 3, QStringLiteral("0:3"), {"-5", "-5", "-5"});
        const MatchDialogRow final = f.row(3);
        QCOMPARE(final.sid1, 100);
        QCOMPARE(final.spieler1, name);

        QList<int> named;
        for (PlanNameLabel* label : f.bracket()->findChildren<PlanNameLabel*>()) {
            if (label->text() == name) {
                named << label->Tag;
                QCOMPARE(label->property("Tag").toInt(), 100);
            }
        }
        QCOMPARE(named, (QList<int>{100, 100}));
        const auto* winner = f.bracket()->findChild<PlanNameLabel*>(QStringLiteral("Sieger3"));
        QVERIFY(winner);
        QCOMPARE(winner->text(), final.spieler2);
        QCOMPARE(winner->Tag, final.sid2);
        QCOMPARE(winner->property("Tag").toInt(), final.sid2);
        QLabel* placed = f.placementSlot(QStringLiteral("platz11"));
        QCOMPARE(placed->text(), name);
        QCOMPARE(placed->property("Tag").toInt(), 100);
        QVERIFY(f.prompter.verify());
    }

    // "Sieger Gruppe A" and "Zweiter Gruppe A" dropped after the group's first
    // result keep their placeholders, not the group's provisional first and
    // second; the match is not playable (its icon waits, a call-up and a
    // start by hand are refused) until the group end puts the group's first
    // and second there, and is then playable at once and played by them.
    void groupRankTakenEarly_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void groupRankTakenEarly()
    {
        QFETCH(Backend, backend);
        RecordingFixture f(backend);
        if (!f.tdb.ready())
            return;
        const GroupA group = f.groupRanksTakenEarly();
        for (const auto& [side, text] : {std::pair{1, "Sieger Gruppe A"}, std::pair{2, "Zweiter Gruppe A"}}) {
            QCOMPARE(f.side(group.final, side), -1);
            const QLabel* slot = f.placementSlot(QStringLiteral("platz%1").arg(side) + QLatin1Char('1'));
            QCOMPARE(slot->text(), QString::fromLatin1(text));
            QCOMPARE(slot->property("Tag").toInt(), -1);
        }
        // The first result from the mirrored icon: both icons drawn from the stored sets.
        const auto shownIcon = [&](const char* name) {
            return f.bracket()->findChild<PlanIcon*>(QString::fromLatin1(name) +
                                                     QString::number(group.matches[0].spielnummer));
        };
        QCOMPARE(shownIcon("status")->text(), QStringLiteral("3:0"));
        QCOMPARE(shownIcon("status")->hint(), QStringLiteral("+5, +7, +11"));
        QCOMPARE(shownIcon("statusx")->text(), QStringLiteral("0:3"));
        QCOMPARE(shownIcon("statusx")->hint(), QStringLiteral("-5, -7, -11"));
        f.spielplaene.statusladen(f.kid);
        QCOMPARE(f.tag(group.final), 1);
        f.spielplaene.planupdate();
        QCOMPARE(f.tag(group.final), 1);
        try {
            callMatch(f.db(), f.kid, group.final, readMatchDialogRow(f.db(), f.kid, group.final)->sides(), {},
                      {QStringLiteral("T1"), QString(), true, f.clock.now()});
            QFAIL("called");
        } catch (const MatchConflict& e) {
            QCOMPARE(e.message(), QStringLiteral("Die beiden Seiten von Spiel %1 stehen noch nicht fest.").arg(group.final));
        }
        f.prompter.expect(PromptKind::Error, kNichtStartbar);
        QVERIFY(!f.modes.spielmanuellstarten(group.final));
        QCOMPARE(f.row(group.final).state(), MatchStage::Open);

        f.prompter.expect(PromptKind::Information, kGruppeBeendet);
        f.finishGroupA(group);
        QCOMPARE(f.side(group.final, 1), group.c);
        QCOMPARE(f.side(group.final, 2), group.a);
        QCOMPARE(f.placementSlot(QStringLiteral("platz11"))->text(), f.row(group.final).spieler1);
        QCOMPARE(f.tag(group.final), 2);
        f.verifyPoolsAsRebuilt();

        f.run({group.final});
        f.record(4, group.final, QStringLiteral("3:1"), {"5", "-5", "5", "5"});
        QCOMPARE(f.row(group.final).state(), MatchStage::Finished);
        QCOMPARE(readMatchOfPlacement(f.db(), f.kid, group.final)->siegerSID, group.c);
        QVERIFY(f.prompter.verify());
    }

    // A placement match called, running or finished with the provisional
    // holders before the group ended keeps its sides and its state: the group
    // end tells the organiser which places went to whom, and the match is
    // taken back before they are filled. The call-up refuses such a match
    // now, so it is called as a desk with an older program left it; the start
    // and the result go through the dialog.
    void playedBeforeTheGroupEnd_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("stage");
        for (const Backend backend : {Backend::SQLite, Backend::PostgreSQL})
            for (const auto& [name, stage] : {std::pair{"called", kAufgerufen}, std::pair{"running", kLaeuft},
                                              std::pair{"finished", kBeendet}})
                QTest::addRow("%s %s", backend == Backend::SQLite ? "sqlite" : "postgresql", name) << backend << int(stage);
    }
    void playedBeforeTheGroupEnd()
    {
        QFETCH(Backend, backend);
        QFETCH(int, stage);
        RecordingFixture f(backend);
        if (!f.tdb.ready())
            return;
        const GroupA group = f.groupRanksTakenEarly();
        f.takeProvisionalHolders(group);
        const int second = f.side(group.final, 2);
        execute(f.db(),
                s("UPDATE Spielplan SET in_planung=1, an_platte='T1', aufruf1_sp1=:t, aufruf1_sp2=:t "
                  "WHERE KID=:k AND spielnummer=:n"),
                {{s("t"), f.clock.now()}, {s("k"), f.kid}, {s("n"), group.final}});
        f.spielplaene.planshow(f.kid);
        QCOMPARE(f.tag(group.final), kAufgerufen);
        if (stage >= kLaeuft) {
            QTest::mouseClick(f.icon(f.placementPage(), group.final), Qt::LeftButton);
            QCOMPARE(f.ergebnis.ok->Caption(), kSpielStarten);
            QTest::mouseClick(f.ergebnis.ok, Qt::LeftButton);
            QVERIFY(!f.ergebnis.isVisible());
        }
        if (stage == kBeendet)
            f.record(4, group.final, QStringLiteral("3:0"), {"5", "5", "5"});
        QCOMPARE(f.tag(group.final), stage);
        const auto sides = [&] {
            return queryRows(f.db(), s("SELECT SID1,spieler1,SID2,spieler2,siegerSID,verliererSID,ergebnis,"
                                       "in_planung,begonnen,beendet,an_platte FROM Spielplan "
                                       "WHERE KID=%1 AND spielnummer=%2")
                                         .arg(f.kid)
                                         .arg(group.final));
        };
        const QStringList played = sides();
        QHash<int, QString> names;
        for (const StandingsRow& row : readGroupStandings(f.db(), f.kid, 0))
            names.insert(row.sid, row.bez);
        f.prompter.expect(PromptKind::Information, kGruppeBeendet);
        f.prompter.expect(PromptKind::Warning,
                          keptSlotMessage({group.final, 4, 0, 0, group.a, {group.c, names.value(group.c)}}));
        f.prompter.expect(PromptKind::Warning,
                          keptSlotMessage({group.final, 4, 0, 1, second, {group.a, names.value(group.a)}}));
        f.finishGroupA(group);
        QVERIFY(f.prompter.verify());
        QCOMPARE(sides(), played);
        QCOMPARE(f.tag(group.final), stage);
        QCOMPARE(f.placementSlot(QStringLiteral("platz11"))->property("Tag").toInt(), group.a);
        f.verifyPoolsAsRebuilt();
        QVERIFY(keptSlotMessage({group.final, 4, 0, 0, group.a, {group.c, names.value(group.c)}})
                    .contains(QStringLiteral("\"Sieger Gruppe A\"")));
    }

    // A class of 32 groups in "Matrix", page 1 scrolled down to group Y: a
    // result of that group recorded through the dialog leaves the page where
    // it is and replaces only that group's standings (its labels and
    // counters); every other label of the page stays. The group's end (its
    // standings and the knock-out it sent its entrants to drawn anew) and a
    // take-back (the class drawn anew) keep the page where it was.
    void groupResultKeepsThePage()
    {
        RecordingFixture f(Backend::SQLite);
        f.open({groupPhase(32, 4, 2), knockOut()}, 128);
        f.panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
        constexpr int kGroup = 24; // "Gruppe Y"
        QList<MatchStateRow> matches;
        for (const MatchStateRow& r : readMatchStateRows(f.db(), f.kid))
            if (r.gruppe == kGroup)
                matches << r;
        QCOMPARE(matches.size(), 6);
        // The entrant placed first in the draw wins every match: no tie is left to ask.
        QList<int> order;
        for (const StandingsRow& row : readGroupStandings(f.db(), f.kid, kGroup))
            order << row.sid;
        // Started (the plan drawn anew as after another desk's start), then recorded.
        const auto recordWin = [&](const MatchStateRow& r) {
            const bool first = order.indexOf(r.sid1) < order.indexOf(r.sid2);
            f.record(0, r.spielnummer, first ? QStringLiteral("3:0") : QStringLiteral("0:3"),
                     first ? QStringList{"5", "5", "5"} : QStringList{"-5", "-5", "-5"});
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        QScrollBar* scroll = f.panel.page(0)->verticalScrollBar();
        const int groupTop = plan::A + kGroup * plan::blockHeight(4);
        const QRect standings(QPoint(plan::standingsLeft(plan::GroupLayoutKind::Matrix, 4), groupTop),
                              QSize(plan::W + 236, 4 * 20 + 1));
        const auto labels = [&] {
            QHash<PlanNameLabel*, QRect> shown;
            for (PlanNameLabel* label : f.bracket()->findChildren<PlanNameLabel*>())
                shown.insert(label, label->geometry());
            return shown;
        };

        scroll->setValue(groupTop - 40);
        const int scrolled = scroll->value();
        QCOMPARE(scrolled, groupTop - 40);
        f.run({matches[0].spielnummer});
        QCOMPARE(scroll->value(), scrolled);
        QPointer<PlanCanvas> page = qobject_cast<PlanCanvas*>(f.bracket());
        const QHash<PlanNameLabel*, QRect> before = labels();
        recordWin(matches[0]);
        QCOMPARE(scroll->value(), scrolled);
        QVERIFY(f.bracket() == page);
        const QHash<PlanNameLabel*, QRect> after = labels();
        // The labels outside the standings stay where they were; the four
        // inside show the standings anew.
        const auto inStandings = [&](const QHash<PlanNameLabel*, QRect>& shown) {
            return std::count_if(shown.cbegin(), shown.cend(),
                                 [&](const QRect& at) { return standings.contains(at.topLeft()); });
        };
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (!standings.contains(it.value().topLeft()))
                QCOMPARE(after.value(it.key()), it.value());
        QCOMPARE(inStandings(before), 4);
        QCOMPARE(inStandings(after), 4);
        QCOMPARE(after.size(), before.size());
        // The winner leads the group with one match won.
        const StandingsRow leader = readGroupStandings(f.db(), f.kid, kGroup).value(0);
        const int D = standings.left();
        QCOMPARE(page->layout().textsAt(QPoint(D + plan::W + 35, groupTop + 4)), QStringList{"1"});
        int named = 0;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (it.value().topLeft() == QPoint(D + 26, groupTop + 4)) {
                QCOMPARE(it.key()->text(), leader.bez);
                QVERIFY(it.key()->isVisible());
                ++named;
            }
        QCOMPARE(named, 1);
        QCOMPARE(f.icon(page, matches[0].spielnummer)->Tag, int(kBeendet));
        // Every page shows what the class drawn anew shows.
        f.verifyShownAsRedrawn();

        // The group's last result ends it: the page stays where it was, the
        // knock-out names the group's winner.
        const auto knockOutNames = [&] {
            QStringList names;
            for (PlanNameLabel* label : f.panel.page(1)->widget()->findChildren<PlanNameLabel*>())
                names << label->text();
            return names;
        };
        QVERIFY(knockOutNames().contains(QStringLiteral("Sieger Gruppe Y")));
        for (qsizetype i = 1; i < matches.size(); ++i) {
            f.run({matches[i].spielnummer});
            if (i == matches.size() - 1)
                f.prompter.expect(PromptKind::Information, kGruppeBeendet);
            recordWin(matches[i]);
            QCOMPARE(scroll->value(), scrolled);
        }
        QVERIFY(f.prompter.verify());
        QVERIFY(f.bracket()->isVisible());
        const QString winner = readGroupStandings(f.db(), f.kid, kGroup).value(0).bez;
        QVERIFY(!knockOutNames().contains(QStringLiteral("Sieger Gruppe Y")));
        QVERIFY(knockOutNames().contains(winner));
        f.verifyShownAsRedrawn();

        // Its take-back too.
        f.spielplaene.statusMouseDown(QStringLiteral("status%1").arg(matches.last().spielnummer), kBeendet,
                                      Qt::LeftButton, {});
        f.prompter.expectLoss(PromptKind::Warning, kMehrereSpiele, PromptAnswer::Ok);
        f.spielplaene.Spielzurcksetzen1Click();
        QVERIFY(f.prompter.verify());
        QCOMPARE(f.row(matches.last().spielnummer).state(), MatchStage::Running);
        QVERIFY(knockOutNames().contains(QStringLiteral("Sieger Gruppe Y")));
        QCOMPARE(scroll->value(), scrolled);
    }

    // A new count of places keeps the placement matches whose place stays,
    // with their slots and state, whether playable, called, running or
    // finished, and adds the new ones empty; a count without their place
    // removes them after the question (a match whose slots the desk filled,
    // by hand or by results, is asked about). The plan then shows every
    // match's state and holds the pools as drawn anew from the database, also
    // after a called or running match went. Match 4 is the match for place 3,
    // between the losers of the semi-finals.
    void countChangeShowsTheStoredStates_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("stage");
        for (const Backend backend : {Backend::SQLite, Backend::PostgreSQL})
            for (const auto& [name, stage] : {std::pair{"playable", kSpielbar}, std::pair{"called", kAufgerufen},
                                              std::pair{"running", kLaeuft}, std::pair{"finished", kBeendet}})
                QTest::addRow("%s %s", backend == Backend::SQLite ? "sqlite" : "postgresql", name) << backend << int(stage);
    }
    void countChangeShowsTheStoredStates()
    {
        QFETCH(Backend, backend);
        QFETCH(int, stage);
        RecordingFixture f(backend);
        if (!f.tdb.ready())
            return;
        f.openWithMatchForPlaceThree();
        f.record(0, 1, QStringLiteral("3:0"), {"5", "5", "5"});
        f.record(0, 2, QStringLiteral("3:0"), {"5", "5", "5"});
        QCOMPARE(f.tag(4), kSpielbar);
        if (stage >= kAufgerufen) {
            QTimer::singleShot(0, [&] {
                QCOMPARE(f.ergebnis.ok->Caption(), kAufrufen);
                f.ergebnis.plattencombo->setCurrentIndex(0);
                QTest::mouseClick(f.ergebnis.ok, Qt::LeftButton);
            });
            QTest::mouseClick(f.icon(f.placementPage(), 4), Qt::LeftButton);
        }
        if (stage >= kLaeuft) {
            QTest::mouseClick(f.icon(f.placementPage(), 4), Qt::LeftButton);
            QCOMPARE(f.ergebnis.ok->Caption(), kSpielStarten);
            QTest::mouseClick(f.ergebnis.ok, Qt::LeftButton);
        }
        if (stage == kBeendet)
            f.record(4, 4, QStringLiteral("3:1"), {"5", "-5", "5", "5"});
        QCOMPARE(f.tag(4), stage);
        QCOMPARE(f.icon(f.placementPage(), 4)->Tag, stage);

        const MatchDialogRow kept = f.row(4);
        f.placementCount(QStringLiteral("6"));
        QVERIFY(f.prompter.verify());
        QCOMPARE(f.row(4).state(), kept.state());
        QCOMPARE(f.row(4).sides(), kept.sides());
        QCOMPARE(f.tag(4), stage);
        QCOMPARE(f.icon(f.placementPage(), 4)->Tag, stage);
        QCOMPARE(f.tag(5), kWartend);
        QCOMPARE(f.icon(f.placementPage(), 5)->Tag, kWartend);
        QCOMPARE(f.icon(f.placementPage(), 3)->Tag, kSpielbar);
        const auto asRebuilt = [&] {
            const QMap<QString, QString> icons = f.icons();
            const QMap<QString, QStringList> pools = f.pools();
            f.spielplaene.planshow(f.kid);
            QCOMPARE(f.icons(), icons);
            QCOMPARE(f.pools(), pools);
        };
        asRebuilt();

        f.prompter.expectPrefix(PromptKind::Question,
                                QStringLiteral("Die neue Anzahl der Platzierungen löscht:\n- Spiel um 3. Platz (Spiel 4)"),
                                PromptAnswer::Yes);
        f.placementCount(QStringLiteral("2"));
        QVERIFY(f.prompter.verify());
        QVERIFY(!readMatchOfPlacement(f.db(), f.kid, 4));
        QVERIFY(!readMatchOfPlacement(f.db(), f.kid, 5));
        QCOMPARE(f.icon(f.placementPage(), 3)->Tag, kSpielbar);
        asRebuilt();
    }
};

QTEST_MAIN(TestMatchRecording)
#include "test_matchrecording.moc"
