// "Phase neu auslosen" inside the whole program: the class drawn from its
// group set-up page and opened in "Spielpläne", then its phase drawn again
// from the plan panel; "Fertig stellen" leaves the panel showing the new plan,
// not the old one whose status icons now stand for other matches, nor the
// call-up reminders of the matches the draw deleted.
#include "app/navigationbar.h"
#include "app/program.h"
#include "app/tmainform.h"
#include "controls/uibuttons.h"
#include "draw/tauslosungsform.h"
#include "groups/groupapp.h"
#include "groups/groupsetuppage.h"
#include "plans/plancanvas.h"
#include "plans/planpanel.h"
#include "plans/tspielplaene.h"
#include "data/sql.h"
#include "support/testdatabase.h"
#include "support/widgethelpers.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>

using namespace bw;
using namespace bw::test;

namespace {

// Puts the registered entrant `name` on slot 0 of phase 1, draws the rest and
// finishes the draw.
void drawWith(Tauslosungsform* wizard, const QString& name)
{
    DrawModel& model = wizard->model();
    int row = 0;
    while (row < model.registered().size() && model.registered()[row].text() != name)
        ++row;
    QVERIFY(model.dropOnSlot(DrawList::ListBox1, row, {1, 0}));
    click(wizard->uiButton1);
    click(wizard->weiter);
    click(wizard->fertig);
    QVERIFY(!wizard->isVisible());
}

// The name label of the plan page standing where `where` is, or none.
QLabel* labelAt(QWidget* canvas, const QRect& where)
{
    for (QLabel* label : canvas->findChildren<QLabel*>()) {
        if (label->geometry() == where && !label->objectName().startsWith(QStringLiteral("status")))
            return label;
    }
    return nullptr;
}

QLabel* labelShowing(QWidget* canvas, const QString& text)
{
    for (QLabel* label : canvas->findChildren<QLabel*>()) {
        if (label->text() == text && !label->objectName().startsWith(QStringLiteral("status")))
            return label;
    }
    return nullptr;
}

} // namespace

class TestAppRedraw : public QObject {
    Q_OBJECT
private slots:
    void redrawShowsTheNewPlan()
    {
        GroupApp app;
        TMainform* main = app.main();
        GroupSetupPage* page = app.page();
        app.openClass(QStringLiteral("U18 (m) (Einzel)"));
        click(qobject_cast<QRadioButton*>(page->spielsystem[0]->button(int(PlaySystem::EinfachesKO))));
        click(page->zurauslosung);
        Tauslosungsform* wizard = app.program->forms.auslosungsform;
        QVERIFY(wizard->isVisible());
        drawWith(wizard, QStringLiteral("Otto, Olaf"));

        QCOMPARE(main->spielplanbutton->itemCaption(0), QStringLiteral("U18 (m) (Einzel)"));
        main->spielplanbuttonItemClick(0);
        auto* panel = main->spielplanform->findChild<PlanPanel*>();
        QVERIFY(panel);
        QWidget* before = panel->sp_scrollbox1->widget();
        QLabel* first = labelShowing(before, QStringLiteral("Otto, Olaf"));
        QVERIFY(first);
        const QRect slot0 = first->geometry();

        // "Phase neu auslosen" on the phase-1 page.
        PlanIcon* neu = nullptr;
        for (PlanIcon* icon : panel->findChildren<PlanIcon*>())
            if (icon->toolTip() == QStringLiteral("Phase neu auslosen") && icon->isVisible())
                neu = icon;
        QVERIFY(neu);
        QTest::mouseClick(neu, Qt::LeftButton);
        QVERIFY(wizard->isVisible());
        QCOMPARE(wizard->Tag, 2);
        drawWith(wizard, QStringLiteral("Abel, Anton"));

        QWidget* after = panel->sp_scrollbox1->widget();
        QLabel* redrawn = labelAt(after, slot0);
        QVERIFY(redrawn);
        QCOMPARE(redrawn->text(), QStringLiteral("Abel, Anton"));
        QVERIFY(app.fake->prompter.verify());
    }

    // A class played to its end drawn again, from "Zur Auslosung -->" and from
    // "Phase neu auslosen" on its first page: "Fertig stellen" asks first,
    // naming what goes; "Nein" writes nothing and leaves the wizard open,
    // "Ja" writes the new plan.
    void playedClassAsksBeforeTheDraw()
    {
        GroupApp app;
        TMainform* main = app.main();
        GroupSetupPage* page = app.page();
        app.openClass(QStringLiteral("U18 (m) (Einzel)"));
        click(qobject_cast<QRadioButton*>(page->spielsystem[0]->button(int(PlaySystem::EinfachesKO))));
        click(page->zurauslosung);
        Tauslosungsform* wizard = app.program->forms.auslosungsform;
        drawWith(wizard, QStringLiteral("Otto, Olaf"));
        const QSqlDatabase db = app.db();
        const int kid = scalar(db, s("SELECT MAX(KID) FROM Spielplan")).toInt();
        const int matches = scalar(db, s("SELECT COUNT(*) FROM Spielplan WHERE KID=:k"), {{s("k"), kid}}).toInt();
        QVERIFY(matches >= 3);
        // Every match played but the last, which is called.
        execute(db, s("UPDATE Spielplan SET beendet=1, ergebnis='3:0' WHERE KID=:k AND spielnummer<:n"),
                {{s("k"), kid}, {s("n"), matches}});
        const QDateTime called(QDate(2026, 6, 6), QTime(10, 0));
        execute(db, s("UPDATE Spielplan SET in_planung=1, aufruf1_sp1=:t, aufruf1_sp2=:t WHERE KID=:k AND spielnummer=:n"),
                {{s("k"), kid}, {s("n"), matches}, {s("t"), called}});
        const QString question = QStringLiteral("Die neue Auslosung löscht alle Spiele der Klasse, darunter:\n- %1 "
                                                "beendete Spiele mit ihren Ergebnissen\n- 1 aufgerufenes Spiel\nDie "
                                                "Ergebnisse gehen verloren. Trotzdem neu auslosen?")
                                     .arg(matches - 1);
        const QStringList played = dumpTables(db);

        const auto finish = [&](PromptAnswer answer) {
            app.fake->prompter.expect(PromptKind::Question, question, answer);
            click(wizard->fertig);
            QVERIFY(app.fake->prompter.verify());
            QCOMPARE(app.fake->prompter.shown().last().buttons, PromptButtons::YesNoDefaultNo);
        };
        const auto drawAgain = [&](PromptAnswer answer) {
            click(wizard->uiButton1);
            click(wizard->weiter);
            finish(answer);
        };
        click(page->zurauslosung);
        QVERIFY(wizard->isVisible());
        drawAgain(PromptAnswer::No);
        QVERIFY(wizard->isVisible());
        QCOMPARE(dumpTables(db), played);
        click(wizard->cancel);
        QVERIFY(!wizard->isVisible());

        main->spielplanbuttonItemClick(0);
        auto* panel = main->spielplanform->findChild<PlanPanel*>();
        // Its two players are reminded of their call until the draw deletes it.
        app.program->forms.spielplaene->showReminders(kid, called.addSecs(6 * 60));
        const auto reminders = [&] {
            int lines = 0;
            for (int i = 0; i < panel->sp_info->count(); ++i)
                lines += panel->sp_info->item(i)->text().startsWith(QStringLiteral("- 1.Spielaufruf vor 5 Minuten: "));
            return lines;
        };
        QCOMPARE(reminders(), 2);
        PlanIcon* neu = nullptr;
        for (PlanIcon* icon : panel->findChildren<PlanIcon*>())
            if (icon->toolTip() == QStringLiteral("Phase neu auslosen") && icon->isVisible())
                neu = icon;
        QVERIFY(neu);
        QTest::mouseClick(neu, Qt::LeftButton);
        QVERIFY(wizard->isVisible());
        drawAgain(PromptAnswer::No);
        QCOMPARE(dumpTables(db), played);
        QCOMPARE(reminders(), 2);
        finish(PromptAnswer::Yes);
        QVERIFY(!wizard->isVisible());
        QCOMPARE(reminders(), 0);
        QCOMPARE(scalar(db, s("SELECT COUNT(*) FROM Spielplan WHERE KID=:k AND (beendet<>0 OR in_planung<>0)"),
                        {{s("k"), kid}})
                     .toInt(),
                 0);
        QVERIFY(app.fake->prompter.verify());
    }
};

QTEST_MAIN(TestAppRedraw)
#include "test_app_redraw.moc"
