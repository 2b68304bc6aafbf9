// The class page with its dialogs, offscreen on a real SQLite tournament
// database: saving, changing, copying and deleting classes with the class lists
// and the class items of the two navigation bars in step; the checks before
// saving; the table count; the team-match format; the age-class and tables
// dialogs.
#include "classes/classbars.h"
#include "classes/classpage.h"
#include "classes/taltersklassen.h"
#include "classes/ttisch_verwaltung.h"
#include "data/ageclasses.h"
#include "data/cascades.h"
#include "data/classrecords.h"
#include "data/sql.h"
#include "docpictures/docpicture.h"
#include "results/tteamform.h"
#include "support/fakeservices.h"
#include "support/pagewrite.h"
#include "support/testdatabase.h"
#include "support/widgethelpers.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace bw;
using namespace bw::test;

namespace {

// The items of a navigation bar, as the main window keeps them.
class ListBar : public ClassItemBar {
public:
    // The captions in bar order; the tests compare this list directly to see how the page adds,
    // retitles and removes class items.
    QStringList items;
    int itemCount() const override { return int(items.size()); }
    // QList::value returns an empty string for an index outside the list instead of asserting.
    QString itemCaption(int index) const override { return items.value(index); }
    void setItemCaption(int index, const QString& caption) override { items[index] = caption; }
    void addClassItem(const QString& caption) override { items << caption; }
    void removeItem(int index) override { items.removeAt(index); }
};

// Collects the texts of all rows in display order, so one comparison checks both a list's content
// and its sort order.
QStringList entries(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Only the highlighted rows; the tests use this to check that exactly one class is highlighted
// after a save.
QStringList selectedEntries(const QListWidget* list)
{
    QStringList texts;
    for (const QListWidgetItem* item : list->selectedItems())
        texts << item->text();
    return texts;
}

// Makes the exactly matching entry the current item, as a click would; the page only loads it when
// listClick is called afterwards. Fails the test with the missing text when nothing matches.
void selectEntry(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    list->setCurrentItem(found.first());
}

// A tournament database with one open tournament, the page and its dialogs.
struct Desk {
    // Members are initialised in declaration order, so the database and fakes exist before the
    // dialogs and the page that refer to them; the page comes last because its links name all the
    // others.
    TestDatabase tdb{Backend::SQLite};
    FakeServices fake;
    // Tournament id; the constructor inserts the tournament row with this id, and the queries in
    // the tests pass 1 for it.
    int tid = 1;
    // The page writes the loaded class's KID and name back into these two fields through its
    // links; the tests read d.kid and d.klassenname to see which class the page holds.
    int kid = 0;
    QString klassenname;
    // The page adds, retitles and removes items in both bars; classBar plays the class bar,
    // planBar the bar of plans.
    ListBar classBar;
    ListBar planBar;
    // Every dialog the page asked to show, in order, so a test can check which dialog a button
    // opened.
    QList<QWidget*> shownDialogs;
    // Each dialog gets the database through a lambda, so it fetches the connection from tdb only
    // when it needs one.
    Tteamform teamform{nullptr, fake.prompter, [this] { return tdb.db(); }};
    Ttisch_verwaltung tische{nullptr, fake.prompter, [this] { return tdb.db(); }, kid};
    TAltersklassen ages{nullptr, fake.prompter, [this] { return tdb.db(); }, tid};
    // Designated initialisers must follow the declaration order of ClassPageLinks' members.
    ClassPage page{ClassPageLinks{.prompter = fake.prompter,
                                  .clock = fake.clock,
                                  .database = [this] { return tdb.db(); },
                                  .aktuelleTID = tid,
                                  .aktuelleKID = kid,
                                  .aktuellerKlassenname = klassenname,
                                  .teamform = teamform,
                                  .tisch_verwaltung = tische,
                                  .Klassenbutton = classBar,
                                  .spielplanbutton = planBar,
                                  .showWorkDialog = [this](QWidget* dialog) {
                                      // Recorded first, then shown with show(), which does not
                                      // block, so the test keeps running and drives the dialog's
                                      // widgets itself.
                                      shownDialogs << dialog;
                                      dialog->show();
                                  },
                                  .listboxenfuellen = [this] { fillLists(); }}};

    // What the main window fills the page with when it opens.
    void fillLists()
    {
        // Every kind list is cleared first, so calling this again after direct database inserts
        // does not duplicate entries.
        for (ClassKind kind : kClassKinds)
            page.listOf(kind)->clear();
        page.altersklasse->clear();
        // Each class goes into the list of its kind; the order the page keeps in these lists is
        // checked in listsAreSortedAsGermanReadersExpect.
        for (const ClassEntry& c : listClasses(db(), tid))
            page.listOf(*c.kind)->addItem(c.name);
        // The stored age classes come first and the no-limit entry last; selecting the last index
        // makes no-limit the default, which newClassIsSavedThenChanged checks by its text.
        page.altersklasse->addItems(ageClassNames(db(), tid));
        page.altersklasse->addItem(kNoAgeLimit);
        page.altersklasse->setCurrentIndex(page.altersklasse->count() - 1);
        page.austragungstag->setDate(QDate(2026, 12, 12));
    }

    Desk()
    {
        // The tournament row needs only its id and first day here; U18 gets an upper birth-date
        // bound and no lower one, which ageClassDialog reads back as an empty "von" field.
        insertRow(tdb.db(), QStringLiteral("Turnierdaten"),
                  {{QStringLiteral("TID"), 1}, {QStringLiteral("tvon"), QDateTime(QDate(2026, 12, 12), QTime())}});
        saveAgeClass(tdb.db(), 1, QString(), {QStringLiteral("U18"), QDate(), QDate(2008, 1, 1), false, true});
        // The first item of the class bar is the management entry, so the page's class items start
        // at index 1, as every expected bar list shows.
        classBar.items << QStringLiteral("Klassen verwalten");
        // Shown at a fixed size so that steps depending on geometry, such as clicking an item's
        // rectangle, work offscreen.
        page.resize(900, 700);
        page.show();
        // Opens the page as the main window does: the lists are filled through listboxenfuellen
        // and the form waits for a new class, which the first test checks by the caption.
        page.KlassenbuttonItems0Click();
    }
    QSqlDatabase db() const { return tdb.db(); }

    // Enters a new class of a kind on the page and saves it.
    void addClass(const QString& name, ClassKind kind)
    {
        // neueklasseClick resets the form first, so name, kind and table count start from a new
        // class whatever was loaded before.
        page.neueklasseClick();
        page.kbezeichnung->setText(name);
        // showKind ticks the kind on the form as the user would; the class is saved under this
        // kind.
        page.showKind(kind);
        click(page.klasse_speichern);
    }
    // Selecting alone does not load anything: listClick is what fills the form from the database.
    void load(ClassKind kind, const QString& name)
    {
        QListWidget* list = page.listOf(kind);
        selectEntry(list, name);
        page.listClick(list);
    }
    // The tables dialog opened on a singles class "Herren" saved with two tables.
    Ttisch_verwaltung& tablesOfTwo()
    {
        // A new class is saved with one table, as the reset form in
        // barsFollowAddRenameKindChangeAndDelete shows; the count is raised to two and saved again
        // before uiButton1 opens the tables dialog.
        addClass(QStringLiteral("Herren"), ClassKind::Einzel);
        load(ClassKind::Einzel, QStringLiteral("Herren"));
        page.plattenanzahl->setEditText(QStringLiteral("2"));
        click(page.klasse_speichern);
        click(page.uiButton1);
        return tische;
    }
};

} // namespace

class TestClassPage : public QObject {
    Q_OBJECT

private slots:
    void newClassIsSavedThenChanged()
    {
        Desk d;
        // A freshly opened page is in new mode, with kNewCaption in blue.
        QCOMPARE(d.page.klasse_speichern->Caption(), ClassPage::kNewCaption);
        QCOMPARE(d.page.klasse_speichern->FontColor(), QColor(Qt::blue));
        QCOMPARE(d.page.altersklasse->currentText(), QStringLiteral("ohne Beschränkung"));
        QCOMPARE(d.page.austragungstag->date(), QDate(2026, 12, 12));
        d.page.neueklasseClick();
        // Blanks around the name are trimmed before storing, as getKID finds the class as "Herren
        // A".
        d.page.kbezeichnung->setText(QStringLiteral("  Herren A "));
        d.page.kbeschreibung->setPlainText(QStringLiteral("Zeile 1\nZeile 2"));
        // The fee is typed with a decimal comma: 12,50 is stored as 12.5.
        d.page.gebuehr->setText(QStringLiteral("12,50"));
        d.page.beginn->setText(QStringLiteral("14:30"));
        d.page.altersklasse->setCurrentIndex(d.page.altersklasse->findText(QStringLiteral("U18")));
        // Three tables give the names Tisch 1 to Tisch 3, written with the class.
        d.page.plattenanzahl->setEditText(QStringLiteral("3"));
        click(d.page.klasse_speichern);

        // The first class in an empty table gets KID 1.
        const int kid = getKID(d.db(), 1, ClassKind::Einzel, QStringLiteral("Herren A"));
        QCOMPARE(kid, 1);
        // The page reported the new class back through its links.
        QCOMPARE(d.kid, kid);
        QCOMPARE(d.klassenname, QStringLiteral("Herren A"));
        const ClassRecord stored = *readClass(d.db(), kid);
        // Line breaks are stored as CR LF and turned back into LF on loading, as the later check
        // of kbeschreibung shows.
        QCOMPARE(stored.kbeschreibung, QStringLiteral("Zeile 1\r\nZeile 2"));
        QCOMPARE(stored.gebuehr, 12.5);
        QCOMPARE(stored.uhrzeit, std::optional<QTime>(QTime(14, 30)));
        QCOMPARE(stored.altersklasseID, QStringLiteral("U18"));
        QCOMPARE(stored.platten, 3);
        // "Neue Klasse" starts from today, opening the page from the first day.
        QCOMPARE(stored.atag, d.fake.clock.today());
        QCOMPARE(readTableNames(d.db(), kid),
                 (QStringList{QStringLiteral("Tisch 1"), QStringLiteral("Tisch 2"), QStringLiteral("Tisch 3")}));
        QCOMPARE(entries(d.page.einzelliste), QStringList{QStringLiteral("Herren A")});
        QCOMPARE(d.classBar.items, (QStringList{QStringLiteral("Klassen verwalten"), QStringLiteral("Herren A (Einzel)")}));
        // After the save the form holds the stored class: the button is disabled until something
        // changes, and the caption still reads new until the first edit.
        QVERIFY(!d.page.klasse_speichern->isEnabled());
        QCOMPARE(d.page.klasse_speichern->Caption(), ClassPage::kNewCaption);

        // The next change applies to the class just saved.
        d.page.gebuehr->setText(QStringLiteral("8,5"));
        // Any edit now switches the page to change mode and enables the button.
        QCOMPARE(d.page.klasse_speichern->Caption(), ClassPage::kChangeCaption);
        QVERIFY(d.page.klasse_speichern->isEnabled());
        click(d.page.klasse_speichern);
        // Still one row: the second save updated KID 1 instead of inserting another class.
        QCOMPARE(scalar(d.db(), QStringLiteral("SELECT COUNT(*) FROM Turnierklassen")).toInt(), 1);
        QCOMPARE(readClass(d.db(), kid)->gebuehr, 8.5);

        // Loading shows the stored class unchanged.
        d.page.neueklasseClick();
        d.load(ClassKind::Einzel, QStringLiteral("Herren A"));
        QCOMPARE(d.page.kbezeichnung->text(), QStringLiteral("Herren A"));
        // Money with its cents.
        QCOMPARE(d.page.gebuehr->text(), QStringLiteral("8,50"));
        QCOMPARE(d.page.beginn->text(), QStringLiteral("14:30"));
        QCOMPARE(d.page.altersklasse->currentText(), QStringLiteral("U18"));
        QCOMPARE(d.page.kbeschreibung->toPlainText(), QStringLiteral("Zeile 1\nZeile 2"));
        // The three tables are read back from the names stored with the class.
        QCOMPARE(entries(d.page.plattenlist).size(), 3);
        QVERIFY(!d.page.klasse_speichern->isEnabled());
        QCOMPARE(d.page.klasse_speichern->Caption(), ClassPage::kChangeCaption);
        // The team-format button is enabled only for team classes; this one is singles.
        QVERIFY(!d.page.teambutton->isEnabled());

        // Loading set the ticks without marking a change; the user's tick does.
        QVERIFY(d.page.mann->Checked() && !d.page.frau->Checked());
        click(d.page.frau);
        QVERIFY(d.page.frau->Checked());
        QVERIFY(d.page.klasse_speichern->isEnabled());
        // Red marks unsaved changes, against the blue of the fresh page.
        QCOMPARE(d.page.klasse_speichern->FontColor(), QColor(Qt::red));
    }

    void listsAreSortedAsGermanReadersExpect()
    {
        Desk d;
        // The expected order puts case and umlauts second: plain code-unit order would give Bären,
        // apfel, zweite, Äpfel, since capitals sort before small letters and Ä after z; where two
        // names differ only so, apfel comes before Äpfel.
        for (const char* name : {"zweite", "Äpfel", "Bären", "apfel"}) {
            ClassRecord r;
            r.kbezeichnung = QString::fromUtf8(name);
            // A default record is enough; it lands in the singles list.
            insertClass(d.db(), 1, r, {}, {});
        }
        // Reopening the page refills the lists from the database.
        d.page.KlassenbuttonItems0Click();
        const QStringList sorted{QStringLiteral("apfel"), QStringLiteral("Äpfel"), QStringLiteral("Bären"),
                                 QStringLiteral("zweite")};
        QCOMPARE(entries(d.page.einzelliste), sorted);
        d.addClass(QStringLiteral("Birne"), ClassKind::Einzel);
        // A saved class takes its sorted place, here index 3 between Bären and zweite, instead of
        // being appended.
        QCOMPARE(entries(d.page.einzelliste).indexOf(QStringLiteral("Birne")), 3);
    }

    // Each row fails one check before saving; message is the warning the page must show for it.
    void inputIsCheckedBeforeSaving_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("lateFee");
        QTest::addColumn<QString>("message");
        const QString none;
        // Only blanks: the name is trimmed before the emptiness check.
        QTest::newRow("empty name") << QStringLiteral("   ") << none << none << none
                                    << QStringLiteral("Sie müssen einen Klassennamen eingeben");
        // Collides with the saved Herren once trimmed.
        QTest::newRow("name taken, blanks around") << QStringLiteral(" Herren ") << none << none << none
                                                   << QStringLiteral("Eine Klasse mit diesem Namen existiert bereits");
        // 00:00 is refused as a start time although it reads as a clock time.
        QTest::newRow("start 00:00") << QStringLiteral("Damen") << QStringLiteral("00:00") << none << none
                                     << QStringLiteral("Geben Sie eine gültige Uhrzeit ein");
        QTest::newRow("start garbage") << QStringLiteral("Damen") << QStringLiteral("9 Uhr") << none << none
                                       << QStringLiteral("Geben Sie eine gültige Uhrzeit ein");
        QTest::newRow("fee no number") << QStringLiteral("Damen") << none << QStringLiteral("abc") << none
                                       << QStringLiteral("Die Startgebühr wurde nicht korrekt eingegeben");
        // Here the fee is a valid 5, and only the late fee with its currency sign fails.
        QTest::newRow("late fee no number") << QStringLiteral("Damen") << none << QStringLiteral("5") << QStringLiteral("5 €")
                                            << QStringLiteral("Die Nachmeldegebühr wurde nicht korrekt eingegeben");
    }
    void inputIsCheckedBeforeSaving()
    {
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(QString, fee);
        QFETCH(QString, lateFee);
        QFETCH(QString, message);
        Desk d;
        // A saved class is needed for the name-taken row; the names of the other rows do not
        // collide with it.
        d.addClass(QStringLiteral("Herren"), ClassKind::Einzel);
        // A dump of every table, to prove that a refused save writes nothing.
        const QStringList before = dumpTables(d.db());
        d.page.neueklasseClick();
        d.page.kbezeichnung->setText(name);
        d.page.beginn->setText(start);
        d.page.gebuehr->setText(fee);
        d.page.nachgebuehr->setText(lateFee);
        // Cancel dismisses the warning; verify then checks that the expected prompt came.
        d.fake.prompter.expect(PromptKind::Warning, message, PromptAnswer::Cancel);
        click(d.page.klasse_speichern);
        QVERIFY(d.fake.prompter.verify());
        QCOMPARE(dumpTables(d.db()), before);
        // The typing survives the refusal so the user can correct it, and the page stays in new
        // mode.
        QCOMPARE(d.page.kbezeichnung->text(), name);
        QCOMPARE(d.page.gebuehr->text(), fee);
        QCOMPARE(d.page.mode(), PageState::Mode::New);
    }

    // The lists highlight the class the form shows after every save, so
    // "Klasse löschen" never meets another highlighted class.
    void savedClassStaysHighlighted()
    {
        Desk d;
        for (const char* name : {"Anna", "Berta", "Carl"})
            d.addClass(QLatin1String(name), ClassKind::Einzel);
        // Each save highlights the class just saved, so only the last of the three is selected.
        QCOMPARE(selectedEntries(d.page.einzelliste), QStringList{QStringLiteral("Carl")});
        d.load(ClassKind::Einzel, QStringLiteral("Berta"));
        // Renaming Berta to Zora re-sorts the list; the renamed entry moves to the end and keeps
        // both the highlight and the current item.
        d.page.kbezeichnung->setText(QStringLiteral("Zora"));
        click(d.page.klasse_speichern);
        QCOMPARE(entries(d.page.einzelliste),
                 (QStringList{QStringLiteral("Anna"), QStringLiteral("Carl"), QStringLiteral("Zora")}));
        QCOMPARE(selectedEntries(d.page.einzelliste), QStringList{QStringLiteral("Zora")});
        QCOMPARE(d.page.einzelliste->currentItem()->text(), QStringLiteral("Zora"));

        // A kind change highlights it in its new list only.
        d.page.showKind(ClassKind::Doppel);
        // Saving the kind change takes the entry out of the singles list and into the doubles
        // list, and the highlight follows it there.
        click(d.page.klasse_speichern);
        QCOMPARE(selectedEntries(d.page.einzelliste), QStringList());
        QCOMPARE(selectedEntries(d.page.doppelliste), QStringList{QStringLiteral("Zora")});
        // The question names the class with its new kind, so the delete targets the saved doubles
        // class.
        d.fake.prompter.expectPrefix(PromptKind::Question,
                                     QStringLiteral("Wollen Sie die Klasse \"Zora (Doppel)\" wirklich löschen?"));
        click(d.page.klasse_delete);
        QVERIFY(d.fake.prompter.verify());
        QCOMPARE(getKID(d.db(), 1, ClassKind::Doppel, QStringLiteral("Zora")), 0);
        // The other singles classes are untouched by deleting the doubles class.
        QCOMPARE(entries(d.page.einzelliste),
                 (QStringList{QStringLiteral("Anna"), QStringLiteral("Carl")}));
    }

    void sameNameOncePerKind()
    {
        Desk d;
        d.addClass(QStringLiteral("Herren"), ClassKind::Einzel);
        d.addClass(QStringLiteral("Herren"), ClassKind::Doppel);
        QCOMPARE(entries(d.page.einzelliste), QStringList{QStringLiteral("Herren")});
        QCOMPARE(entries(d.page.doppelliste), QStringList{QStringLiteral("Herren")});
        // The same name under another kind is a separate row with its own KID.
        QVERIFY(getKID(d.db(), 1, ClassKind::Einzel, QStringLiteral("Herren")) != getKID(d.db(), 1, ClassKind::Doppel, QStringLiteral("Herren")));
        // An empty start time is accepted and stores none.
        QVERIFY(!readClass(d.db(), getKID(d.db(), 1, ClassKind::Doppel, QStringLiteral("Herren")))->uhrzeit);
    }

    void barsFollowAddRenameKindChangeAndDelete()
    {
        Desk d;
        d.addClass(QStringLiteral("Alt"), ClassKind::Team);
        d.addClass(QStringLiteral("Zweite"), ClassKind::Einzel);
        const int kid = getKID(d.db(), 1, ClassKind::Team, QStringLiteral("Alt"));
        // The class has a plan, so "Spielpläne" shows it; no match of it is planned yet.
        insertRow(d.db(), QStringLiteral("Spielplan"),
                  {{QStringLiteral("KID"), kid}, {QStringLiteral("geplanter_tag"), QVariant()},
                   {QStringLiteral("geplante_zeit"), QVariant()}, {QStringLiteral("geplanter_tisch"), QVariant()}});
        d.planBar.items.clear();
        ListBar reopened;
        // XPBarItemsAdd rebuilds both bars from the database: every class goes into the first,
        // only classes with rows in Spielplan into the second.
        XPBarItemsAdd(d.db(), 1, reopened, d.planBar);
        QCOMPARE(reopened.items, (QStringList{QStringLiteral("Alt (Team)"), QStringLiteral("Zweite (Einzel)")}));
        QCOMPARE(d.planBar.items, QStringList{QStringLiteral("Alt (Team)")});
        // A finished draw lists its class among the plans once, however often it is finished.
        addItemOnce(d.planBar, QStringLiteral("Alt (Team)"));
        addItemOnce(d.planBar, QStringLiteral("Zweite (Einzel)"));
        addItemOnce(d.planBar, QStringLiteral("Zweite (Einzel)"));
        QCOMPARE(d.planBar.items, (QStringList{QStringLiteral("Alt (Team)"), QStringLiteral("Zweite (Einzel)")}));
        // Takes Zweite out again so the plans bar matches the database, where only Alt has a plan.
        d.planBar.items.removeLast();

        d.load(ClassKind::Team, QStringLiteral("Alt"));
        d.page.kbezeichnung->setText(QStringLiteral("Neu"));
        // Renaming retitles the class's item in both bars; its item keeps its place ahead of
        // Zweite in the class bar.
        click(d.page.klasse_speichern);
        QCOMPARE(d.classBar.items, (QStringList{QStringLiteral("Klassen verwalten"), QStringLiteral("Neu (Team)"),
                                                QStringLiteral("Zweite (Einzel)")}));
        QCOMPARE(d.planBar.items, QStringList{QStringLiteral("Neu (Team)")});
        // courbliste holds the team classes.
        QCOMPARE(entries(d.page.courbliste), QStringList{QStringLiteral("Neu")});

        // A kind change moves the entry and retitles both bars.
        d.page.showKind(ClassKind::Mixed);
        click(d.page.klasse_speichern);
        // The kind is stored as the integer value of ClassKind in the system column.
        QCOMPARE(scalar(d.db(), QStringLiteral("SELECT system FROM Turnierklassen WHERE KID=:id"), {{QStringLiteral("id"), kid}}).toInt(),
                 int(ClassKind::Mixed));
        QCOMPARE(entries(d.page.courbliste), QStringList{});
        QCOMPARE(entries(d.page.mixedliste), QStringList{QStringLiteral("Neu")});
        QCOMPARE(d.classBar.items, (QStringList{QStringLiteral("Klassen verwalten"), QStringLiteral("Neu (Mixed)"),
                                                QStringLiteral("Zweite (Einzel)")}));
        QCOMPARE(d.planBar.items, QStringList{QStringLiteral("Neu (Mixed)")});

        // The class has a plan row, so the question carries the warning that plans are lost.
        d.fake.prompter.expectLoss(
            PromptKind::Question,
            QStringLiteral("Wollen Sie die Klasse \"Neu (Mixed)\" wirklich löschen?\n\rBereits erstellte Spielpläne gehen verloren!"));
        click(d.page.klasse_delete);
        QVERIFY(d.fake.prompter.verify());
        QCOMPARE(d.classBar.items, (QStringList{QStringLiteral("Klassen verwalten"), QStringLiteral("Zweite (Einzel)")}));
        // Deleting also removes the item from the plans bar.
        QCOMPARE(d.planBar.items, QStringList{});
        QCOMPARE(entries(d.page.mixedliste), QStringList{});
        // The list is empty now: the page is reset to a new class.
        QCOMPARE(d.page.kbezeichnung->text(), QString());
        QCOMPARE(d.page.klasse_speichern->Caption(), ClassPage::kNewCaption);
        // A reset form offers one table.
        QCOMPARE(entries(d.page.plattenlist), QStringList{QStringLiteral("Tisch 1")});
        // The class's Spielplan row went with it.
        QCOMPARE(scalar(d.db(), QStringLiteral("SELECT COUNT(*) FROM Spielplan")).toInt(), 0);
    }

    void deleteActsOnTheLoadedClass()
    {
        Desk d;
        d.addClass(QStringLiteral("Herren"), ClassKind::Einzel);
        d.addClass(QStringLiteral("Herren"), ClassKind::Doppel);
        d.addClass(QStringLiteral("Anfänger"), ClassKind::Einzel);
        d.addClass(QStringLiteral("Senioren"), ClassKind::Einzel);
        const int doubles = getKID(d.db(), 1, ClassKind::Doppel, QStringLiteral("Herren"));
        // A plan row on the doubles class, to see it survive the delete.
        insertRow(d.db(), QStringLiteral("Spielplan"), {{QStringLiteral("KID"), doubles}});

        // Switching the kind before deleting must not hit the doubles class.
        d.load(ClassKind::Einzel, QStringLiteral("Herren"));
        // The kind is changed on the form but not saved; the delete still acts on the loaded
        // singles class, which the question names as Einzel.
        d.page.showKind(ClassKind::Doppel);
        d.fake.prompter.expectPrefix(PromptKind::Question,
                                     QStringLiteral("Wollen Sie die Klasse \"Herren (Einzel)\" wirklich löschen?"));
        click(d.page.klasse_delete);
        QVERIFY(d.fake.prompter.verify());
        QCOMPARE(getKID(d.db(), 1, ClassKind::Einzel, QStringLiteral("Herren")), 0);
        QCOMPARE(getKID(d.db(), 1, ClassKind::Doppel, QStringLiteral("Herren")), doubles);
        // The doubles class and its plan row are untouched.
        QCOMPARE(scalar(d.db(), QStringLiteral("SELECT COUNT(*) FROM Spielplan")).toInt(), 1);
        // The alphabetically last singles class is shown next, and a change goes to it.
        QCOMPARE(entries(d.page.einzelliste), (QStringList{QStringLiteral("Anfänger"), QStringLiteral("Senioren")}));
        // After the delete the page loads the last entry of the same kind's list.
        QCOMPARE(d.page.kbezeichnung->text(), QStringLiteral("Senioren"));
        QCOMPARE(d.kid, getKID(d.db(), 1, ClassKind::Einzel, QStringLiteral("Senioren")));
        d.page.gebuehr->setText(QStringLiteral("5"));
        // The change reaches Senioren through the KID the page reported.
        click(d.page.klasse_speichern);
        QCOMPARE(readClass(d.db(), d.kid)->gebuehr, 5.0);

        // A new class being entered has nothing to delete: no question, nothing goes.
        const QStringList before = dumpTables(d.db());
        d.page.neueklasseClick();
        d.page.kbezeichnung->setText(QStringLiteral("Senioren"));
        // The typed name matches a stored class, but in new mode the page has no loaded class, so
        // delete does nothing.
        click(d.page.klasse_delete);
        QCOMPARE(dumpTables(d.db()), before);
    }

    // A class whose matches were played: the question names how many were
    // finished, are running or called, and "Nein" is the default; the delete
    // goes ahead only while that is still so, else it deletes nothing.
    void deletingAPlayedClassNamesWhatIsLost()
    {
        Desk d;
        d.addClass(QStringLiteral("Herren"), ClassKind::Einzel);
        const int kid = getKID(d.db(), 1, ClassKind::Einzel, QStringLiteral("Herren"));
        // Five matches in phase 1: two finished, one begun, two called (in_planung); the question
        // below counts them as 2, 1 and 2.
        for (const auto& [n, flag] : {std::pair{1, "beendet"}, std::pair{2, "beendet"}, std::pair{3, "begonnen"},
                                      std::pair{4, "in_planung"}, std::pair{5, "in_planung"}})
            insertRow(d.db(), QStringLiteral("Spielplan"),
                      {{QStringLiteral("KID"), kid}, {QStringLiteral("spielnummer"), n}, {QStringLiteral("phase"), 1},
                       {QString::fromLatin1(flag), 1}});
        d.load(ClassKind::Einzel, QStringLiteral("Herren"));
        const QString question = QStringLiteral(
            "Wollen Sie die Klasse \"Herren (Einzel)\" wirklich löschen?\n\rBereits erstellte Spielpläne gehen "
            "verloren!\nDarunter:\n- 2 beendete Spiele mit ihren Ergebnissen\n- 1 laufendes Spiel\n- 2 aufgerufene "
            "Spiele");
        const QStringList before = dumpTables(d.db());
        // Answered No; the buttons are Yes and No with No as default, checked next.
        d.fake.prompter.expect(PromptKind::Question, question, PromptAnswer::No);
        click(d.page.klasse_delete);
        QVERIFY(d.fake.prompter.verify());
        QCOMPARE(d.fake.prompter.shown().last().buttons, PromptButtons::YesNoDefaultNo);
        QCOMPARE(dumpTables(d.db()), before);

        // Asked about these, but another desk finished a match meanwhile: nothing goes.
        const QList<WorkedMatch> asked = readWorkedMatches(d.db(), kid, 1);
        QCOMPARE(asked.size(), 5);
        // A second connection plays the other desk; match 3 is now both begun and finished.
        execute(d.tdb.open(), QStringLiteral("UPDATE Spielplan SET beendet=1 WHERE KID=:k AND spielnummer=3"),
                {{QStringLiteral("k"), kid}});
        const QStringList finished = dumpTables(d.db());
        // Match 3 no longer equals what was asked about, so deleteClass throws StaleRecord and
        // every table stays as the other desk left it.
        QVERIFY_THROWS_EXCEPTION(StaleRecord, deleteClass(d.db(), kid, asked));
        QCOMPARE(dumpTables(d.db()), finished);

        // A new click reads the matches again: the begun match now counts as finished, so 2
        // finished and 1 running become 3 finished and the running line goes.
        QString now = question;
        now.replace(QStringLiteral("- 2 beendete Spiele mit ihren Ergebnissen\n- 1 laufendes Spiel"),
                    QStringLiteral("- 3 beendete Spiele mit ihren Ergebnissen"));
        d.fake.prompter.expect(PromptKind::Question, now, PromptAnswer::Yes);
        click(d.page.klasse_delete);
        QVERIFY(d.fake.prompter.verify());
        // Yes deletes the class together with all five Spielplan rows.
        QCOMPARE(getKID(d.db(), 1, ClassKind::Einzel, QStringLiteral("Herren")), 0);
        QCOMPARE(scalar(d.db(), QStringLiteral("SELECT COUNT(*) FROM Spielplan")).toInt(), 0);
    }

    void changedNameMustBeFreeInTheChosenKind()
    {
        Desk d;
        d.addClass(QStringLiteral("Herren"), ClassKind::Einzel);
        d.addClass(QStringLiteral("Damen"), ClassKind::Doppel);
        d.load(ClassKind::Einzel, QStringLiteral("Herren"));
        const QStringList before = dumpTables(d.db());

        // Herren is moved to doubles and renamed to a name taken there; once trimmed, " Damen "
        // collides with the doubles Damen.
        d.page.showKind(ClassKind::Doppel);
        d.page.kbezeichnung->setText(QStringLiteral(" Damen "));
        d.fake.prompter.expect(PromptKind::Information, QStringLiteral("Eine Klasse mit diesem Namen existiert bereits"));
        click(d.page.klasse_speichern);
        QVERIFY(d.fake.prompter.verify());
        QCOMPARE(dumpTables(d.db()), before);
        // The refused save puts the loaded name back but keeps change mode and the enabled button,
        // so the user can correct and save again.
        QCOMPARE(d.page.kbezeichnung->text(), QStringLiteral("Herren"));
        QCOMPARE(d.page.klasse_speichern->Caption(), ClassPage::kChangeCaption);
        QVERIFY(d.page.klasse_speichern->isEnabled());

        // Blanks around its own name do not make a class collide with itself.
        d.page.showKind(ClassKind::Einzel);
        // The trailing blank is trimmed, and the class's own row does not count as a collision.
        d.page.kbezeichnung->setText(QStringLiteral("Herren "));
        d.page.gebuehr->setText(QStringLiteral("3"));
        click(d.page.klasse_speichern);
        QCOMPARE(readClass(d.db(), d.kid)->gebuehr, 3.0);
    }

    void tableCountKeepsTheNames()
    {
        Desk d;
        d.page.neueklasseClick();
        // Every keystroke on the way to a number is taken without a message.
        for (const QString& text : {QStringLiteral("4"), QString(), QStringLiteral("-"), QStringLiteral("4")})
            d.page.plattenanzahl->setEditText(text);
        QCOMPARE(entries(d.page.plattenlist), (QStringList{QStringLiteral("Tisch 1"), QStringLiteral("Tisch 2"),
                                                           QStringLiteral("Tisch 3"), QStringLiteral("Tisch 4")}));
        // A renamed entry survives changes of the count.
        d.page.plattenlist->item(1)->setText(QStringLiteral("Center Court"));
        // Lowering the count cuts tables from the end.
        d.page.plattenanzahl->setEditText(QStringLiteral("2"));
        QCOMPARE(entries(d.page.plattenlist), (QStringList{QStringLiteral("Tisch 1"), QStringLiteral("Center Court")}));
        // Raising it again keeps the names still present and names the added rows by position:
        // Tisch 3 and Tisch 4.
        d.page.plattenanzahl->setEditText(QStringLiteral("4"));
        QCOMPARE(entries(d.page.plattenlist), (QStringList{QStringLiteral("Tisch 1"), QStringLiteral("Center Court"),
                                                           QStringLiteral("Tisch 3"), QStringLiteral("Tisch 4")}));

        // Leaving the field with no number says so.
        d.page.plattenanzahl->setEditText(QStringLiteral("vier"));
        d.fake.prompter.expect(PromptKind::Information, QStringLiteral("Geben Sie eine gültige Zahl ein"));
        // Called directly, as leaving the field would; the list keeps its four tables.
        d.page.plattenanzahlExit(d.page.plattenanzahl);
        QVERIFY(d.fake.prompter.verify());
        QCOMPARE(entries(d.page.plattenlist).size(), 4);
    }

    void teamFormatIsSavedWithTheClass()
    {
        Desk d;
        d.addClass(QStringLiteral("Liga"), ClassKind::Einzel);
        // Saved as singles, then switched to team without saving: the button follows the ticked
        // kind, not the stored one.
        d.load(ClassKind::Einzel, QStringLiteral("Liga"));
        QVERIFY(!d.page.teambutton->isEnabled());
        d.page.showKind(ClassKind::Team);
        QVERIFY(d.page.teambutton->isEnabled());
        click(d.page.teambutton);
        // The page opened the format dialog through showWorkDialog.
        QCOMPARE(d.shownDialogs, QList<QWidget*>{&d.teamform});

        Tteamform& t = d.teamform;
        t.spieler->setValue(4);
        t.reserve->setValue(2);
        // Four games: A1 against B2, A2 against B1, D1 against D1, and A3 against nothing.
        const QStringList a{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("D1"), QStringLiteral("A3")};
        const QStringList b{QStringLiteral("B2"), QStringLiteral("B1"), QStringLiteral("D1"), QString()};
        for (int n = 0; n < 4; ++n) {
            t.a[size_t(n)]->setEditText(a[n]);
            t.b[size_t(n)]->setEditText(b[n]);
        }
        click(t.ok);
        // ok hides the dialog; the format waits in it until the class is saved.
        QVERIFY(!t.isVisible());
        click(d.page.klasse_speichern);

        // The class had no format row: saving it as a team class adds one.
        TeamFormat expected;
        expected.spieler = 4;
        expected.reserve = 2;
        // Player n is stored as n and D1 as 11; the fourth game lacks its B side and is not
        // stored, so three games remain.
        expected.a = {1, 2, 11};
        expected.b = {2, 1, 11};
        QCOMPARE(readTeamFormat(d.db(), d.kid), std::optional<TeamFormat>(expected));
        // Saved as a team class, it moves to the team list.
        QCOMPARE(entries(d.page.courbliste), QStringList{QStringLiteral("Liga")});

        // Loading the class shows the format again.
        d.page.neueklasseClick();
        // A new class clears the format dialog.
        QCOMPARE(t.a[0]->currentText(), QString());
        d.load(ClassKind::Team, QStringLiteral("Liga"));
        QVERIFY(d.page.teambutton->isEnabled());
        QCOMPARE(t.spieler->value(), 4);
        QCOMPARE(t.a[2]->currentText(), QStringLiteral("D1"));
        QCOMPARE(t.b[0]->currentText(), QStringLiteral("B2"));
        // The dropped fourth game comes back empty.
        QCOMPARE(t.a[3]->currentText(), QString());
        QCOMPARE(t.format(), expected);
    }

    // A new team class offers the doubles in every game, so a doubles-only
    // format can be entered before the class is first saved.
    void newTeamClassOffersTheDoubles()
    {
        Desk d;
        Tteamform& t = d.teamform;
        d.addClass(QStringLiteral("Liga"), ClassKind::Team);
        d.load(ClassKind::Team, QStringLiteral("Liga"));
        // After loading a team class, neueklasseClick clears the format to zero players.
        d.page.neueklasseClick();
        d.page.kbezeichnung->setText(QStringLiteral("Doppelliga"));
        d.page.showKind(ClassKind::Team);
        click(d.page.teambutton);
        QCOMPARE(t.spieler->value(), 0);
        for (int n = 0; n < Tteamform::kGames; ++n) {
            // With no players each side offers only the two doubles, so 0 + 2 entries.
            QCOMPARE(t.a[size_t(n)]->count(), 2);
            QCOMPARE(t.b[size_t(n)]->itemText(1), QStringLiteral("D2"));
            QCOMPARE(t.a[size_t(n)]->currentText(), QString());
        }
        t.a[0]->setCurrentIndex(t.a[0]->findText(QStringLiteral("D1")));
        t.b[0]->setCurrentIndex(t.b[0]->findText(QStringLiteral("D2")));
        click(t.ok);
        click(d.page.klasse_speichern);
        const std::optional<TeamFormat> stored = readTeamFormat(d.db(), getKID(d.db(), 1, ClassKind::Team, QStringLiteral("Doppelliga")));
        QVERIFY(stored);
        // D1 is stored as 11 and D2 as 12; the other games stay empty.
        QCOMPARE(stored->a[0], std::optional<int>(11));
        QCOMPARE(stored->b[0], std::optional<int>(12));
        QCOMPARE(stored->a[1], std::optional<int>());
    }

    void teamFormDialog()
    {
        Desk d;
        Tteamform& t = d.teamform;
        t.show();
        // The spin edits stay within their ranges, typed or set.
        t.spieler->setValue(5);
        QCOMPARE(t.spieler->value(), 4);
        t.reserve->setValue(3);
        QCOMPARE(t.reserve->value(), 2);
        t.spieler->setValue(1);
        t.spieler->selectAll();
        // Typing 5 over the selected text ends at the maximum, 4 in value and text, instead of
        // keeping 1.
        QTest::keyClicks(t.spieler, QStringLiteral("5"));
        QCOMPARE(t.spieler->value(), 4);
        QCOMPARE(t.spieler->text(), QStringLiteral("4"));
        t.reserve->selectAll();
        QTest::keyClicks(t.reserve, QStringLiteral("7"));
        QCOMPARE(t.reserve->value(), 2);
        // With four players each side offers its four players and the two doubles: 4 + 2 = 6
        // entries.
        QStringList offered;
        for (int i = 0; i < t.b[0]->count(); ++i)
            offered << t.b[0]->itemText(i);
        QCOMPARE(offered, (QStringList{QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3"),
                                       QStringLiteral("B4"), QStringLiteral("D1"), QStringLiteral("D2")}));

        // Another number of players empties every game.
        t.a[0]->setEditText(QStringLiteral("A1"));
        t.b[0]->setEditText(QStringLiteral("B1"));
        // Changing the player count clears every game; two players give 2 + 2 = 4 entries.
        t.spieler->setValue(2);
        QCOMPARE(t.a[0]->currentText(), QString());
        QCOMPARE(t.a[0]->count(), 4);

        // A text that is none of the entries is refused on leaving; blanks pass.
        t.a[1]->setEditText(QStringLiteral("A3"));
        d.fake.prompter.expect(PromptKind::Warning, QStringLiteral("Geben Sie einen gültigen Spieler ein"),
                               PromptAnswer::Cancel);
        t.a1Exit(t.a[1]);
        QVERIFY(d.fake.prompter.verify());
        QCOMPARE(t.a[1]->currentText(), QString());
        // Blanks and a doubles entry pass without a message.
        t.a[1]->setEditText(QStringLiteral("  "));
        t.a1Exit(t.a[1]);
        t.a[1]->setEditText(QStringLiteral("D2"));
        t.a1Exit(t.a[1]);

        // A stored 12 shows as D2 on either side.
        TeamFormat f;
        f.spieler = 1;
        f.a[0] = 12;
        f.b[0] = 12;
        ClassRecord team;
        team.system = ClassKind::Team;
        team.kbezeichnung = QStringLiteral("T");
        // insertClass takes the format as its last argument, so the row exists before system_laden
        // reads it.
        const int kid = insertClass(d.db(), 1, team, {}, f);
        t.system_laden(kid);
        QCOMPARE(t.a[0]->currentText(), QStringLiteral("D2"));
        QCOMPARE(t.b[0]->currentText(), QStringLiteral("D2"));
        QCOMPARE(t.format(), f);

        // A doubles-only format (no single players) survives a reset and a reload.
        TeamFormat doubles;
        doubles.a[0] = 11;
        doubles.b[0] = 12;
        team.kbezeichnung = QStringLiteral("T2");
        const int doublesKid = insertClass(d.db(), 1, team, {}, doubles);
        // clearFormat empties the dialog first, so the D1 shown afterwards comes from the
        // database.
        t.clearFormat();
        t.system_laden(doublesKid);
        QCOMPARE(t.a[0]->currentText(), QStringLiteral("D1"));
        QCOMPARE(t.format(), doubles);

        // "Zurück" closes and keeps what was entered; nothing marks the page changed.
        QSignalSpy finished(&t, &QDialog::finished);
        // Loads the team class on the page, so the check below can see whether cancelling the
        // dialog marks a change.
        d.page.klassenboxfuellen(kid);
        t.system_laden(kid);
        click(t.cancel);
        // Cancel emits finished once; the dialog still holds the D2 loaded before.
        QCOMPARE(finished.size(), 1);
        QVERIFY(!d.page.klasse_speichern->isEnabled());
        QCOMPARE(t.a[0]->currentText(), QStringLiteral("D2"));
    }

    void copyTakesTheNextFreeName()
    {
        Desk d;
        d.addClass(QStringLiteral("Herren"), ClassKind::Einzel);
        // The first copy name is taken, so the copy must take the next number.
        d.addClass(QStringLiteral("Kopie1 von Herren"), ClassKind::Einzel);
        const int current = d.kid;

        d.page.einzelliste->clearSelection();
        // With no selection the copy entry is disabled.
        d.page.einzellisteContextPopup(d.page.einzelliste);
        QVERIFY(!d.page.Klassekopieren1->isEnabled());
        selectEntry(d.page.einzelliste, QStringLiteral("Herren"));
        d.page.einzellisteContextPopup(d.page.einzelliste);
        QVERIFY(d.page.Klassekopieren1->isEnabled());
        // Triggering the action copies the selected Herren.
        d.page.Klassekopieren1->trigger();

        const int copy = getKID(d.db(), 1, ClassKind::Einzel, QStringLiteral("Kopie2 von Herren"));
        QVERIFY(copy > 0);
        // Copying does not load the copy: the page keeps its class.
        QCOMPARE(d.kid, current);
        QCOMPARE(entries(d.page.einzelliste), (QStringList{QStringLiteral("Herren"), QStringLiteral("Kopie1 von Herren"),
                                                           QStringLiteral("Kopie2 von Herren")}));
        // The copy's item is appended at the end of the class bar.
        QCOMPARE(d.classBar.items.last(), QStringLiteral("Kopie2 von Herren (Einzel)"));
    }

    // A write failing at any of its statements shows the error and leaves the
    // database as it was and the page as the user left it: the form stays to
    // be saved again, the lists and the bars show the stored classes.
    // Another desk changed or deleted the loaded class meanwhile: the save
    // writes nothing, says so, and the page and its lists show the class as
    // it is now stored.
    void staleSaveReloadsTheClass_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("changed") << false;
        QTest::newRow("deleted") << true;
    }
    void staleSaveReloadsTheClass()
    {
        QFETCH(bool, deleted);
        Desk d;
        d.addClass(QStringLiteral("Herren"), ClassKind::Einzel);
        d.addClass(QStringLiteral("Damen"), ClassKind::Einzel);
        d.load(ClassKind::Einzel, QStringLiteral("Herren"));
        const int kid = d.page.pageKid();
        // A second connection to the same database acts as the other desk.
        const QSqlDatabase otherDesk = d.tdb.open();
        // The other desk's change starts from this read, as updateClass takes it next to the new
        // record.
        const ClassData before = *readClassData(otherDesk, kid);
        if (deleted) {
            deleteClass(otherDesk, kid);
        } else {
            ClassRecord r = before.record;
            r.kbezeichnung = QStringLiteral("Herren A");
            r.gebuehr = 12;
            // The other desk renames the class, sets the fee to 12 and replaces the tables with
            // two halls.
            updateClass(otherDesk, before, r, {QStringLiteral("Halle 1"), QStringLiteral("Halle 2")}, {});
        }
        const QStringList stored = dumpTables(d.db());
        // An unsaved change typed on the stale form.
        d.page.nachgebuehr->setText(QStringLiteral("3"));
        d.fake.prompter.expect(PromptKind::Error,
                               deleted ? QStringLiteral("Die Klasse ist nicht mehr in der Datenbank vorhanden.")
                                       : QStringLiteral("Die Klasse wurde inzwischen an einem anderen Arbeitsplatz "
                                                        "geändert. Die Seite wird neu geladen."));
        click(d.page.klasse_speichern);
        QVERIFY(d.fake.prompter.verify());
        // Nothing was written: the tables are as the other desk left them.
        QCOMPARE(dumpTables(d.db()), stored);
        QListWidget* singles = d.page.listOf(ClassKind::Einzel);
        if (deleted) {
            // The class is gone from the list and the bar, and the page shows the remaining class.
            QCOMPARE(entries(singles), QStringList{QStringLiteral("Damen")});
            QVERIFY(!d.classBar.items.contains(QStringLiteral("Herren (Einzel)")));
            QCOMPARE(d.page.kbezeichnung->text(), QStringLiteral("Damen"));
            return;
        }
        QCOMPARE(d.page.mode(), PageState::Mode::Unchanged);
        QCOMPARE(d.page.pageKid(), kid);
        QCOMPARE(entries(singles), (QStringList{QStringLiteral("Damen"), QStringLiteral("Herren A")}));
        QVERIFY(d.classBar.items.contains(QStringLiteral("Herren A (Einzel)")));
        QCOMPARE(d.page.kbezeichnung->text(), QStringLiteral("Herren A"));
        // The reloaded fee shows two decimals; the typed late fee was dropped with the reload.
        QCOMPARE(d.page.gebuehr->text(), QStringLiteral("12,00"));
        QCOMPARE(entries(d.page.plattenlist), (QStringList{QStringLiteral("Halle 1"), QStringLiteral("Halle 2")}));
        // Typed again over what is now stored, the change is saved.
        d.page.nachgebuehr->setText(QStringLiteral("3"));
        click(d.page.klasse_speichern);
        QVERIFY(d.fake.prompter.verify());
        QCOMPARE(readClass(d.db(), kid)->nachgebuehr, 3.0);
        QCOMPARE(readClass(d.db(), kid)->gebuehr, 12.0);
    }

    void failedWriteKeepsPageAndDatabase_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("new") << "new";
        QTest::newRow("change") << "change";
        QTest::newRow("delete") << "delete";
    }
    void failedWriteKeepsPageAndDatabase()
    {
        QFETCH(QString, action);
        Desk d;
        d.addClass(QStringLiteral("Herren"), ClassKind::Einzel);
        // The button under test; the delete row switches to klasse_delete.
        TuiButton* button = d.page.klasse_speichern;
        std::function<void(int)> beforeRun;
        if (action == QLatin1String("new")) {
            d.page.neueklasseClick();
            d.page.kbezeichnung->setText(QStringLiteral("Damen"));
            d.page.showKind(ClassKind::Team);
            d.page.plattenanzahl->setEditText(QStringLiteral("3"));
            // The team format is set on the dialog directly, without opening it.
            d.teamform.spieler->setValue(3);
        } else {
            d.load(ClassKind::Einzel, QStringLiteral("Herren"));
            if (action == QLatin1String("change")) {
                d.page.kbezeichnung->setText(QStringLiteral("Herren B"));
                d.page.plattenanzahl->setEditText(QStringLiteral("2"));
            } else {
                button = d.page.klasse_delete;
                // Run 1 fails the read of what was played, before the question.
                beforeRun = [&](int n) {
                    if (n > 1)
                        d.fake.prompter.expectPrefix(PromptKind::Question,
                                                     QStringLiteral("Wollen Sie die Klasse \"Herren (Einzel)\" wirklich "
                                                                    "löschen?"));
                };
            }
        }
        // What the page showed before the click; every failed run must leave the page just so.
        const int shown = d.page.pageKid();
        const PageState::Mode mode = d.page.mode();
        const QString name = d.page.kbezeichnung->text();
        const QStringList tables = entries(d.page.plattenlist);
        const QStringList singles = entries(d.page.einzelliste);
        const QStringList bar = d.classBar.items;
        int runs = 0;
        // checkPageWrite repeats the click, counting runs in runs and calling beforeRun with each
        // run's number; after a failing run the lambda returns the reason the page differs, or an
        // empty string.
        const QString failure = checkPageWrite(
            d.db(), d.fake.prompter, [&] { click(button); },
            [&]() -> QString {
                if (d.page.pageKid() != shown || d.page.mode() != mode)
                    return QStringLiteral("the page's class or mode changed");
                if (d.page.kbezeichnung->text() != name || entries(d.page.plattenlist) != tables)
                    return QStringLiteral("the typing was lost");
                // The save button is enabled exactly while the page is not in Unchanged mode.
                if (d.page.klasse_speichern->isEnabled() != (mode != PageState::Mode::Unchanged))
                    return QStringLiteral("the save button does not show the mode");
                // The new team class must not appear in the team list before a write succeeds.
                if (entries(d.page.einzelliste) != singles || !entries(d.page.courbliste).isEmpty()
                    || d.classBar.items != bar)
                    return QStringLiteral("the lists or the bar changed");
                return QString();
            },
            beforeRun, &runs);
        QCOMPARE(failure, QString());
        // At least one run failed before the last one wrote.
        QVERIFY(runs > 1);
        QVERIFY(d.fake.prompter.verify());

        // The last run wrote.
        if (action == QLatin1String("delete")) {
            // The last delete run removed the class and emptied the singles list.
            QVERIFY(!readClass(d.db(), shown));
            QCOMPARE(entries(d.page.einzelliste), QStringList());
            return;
        }
        QCOMPARE(d.page.mode(), PageState::Mode::Unchanged);
        const std::optional<ClassRecord> stored = readClass(d.db(), d.page.pageKid());
        QVERIFY(stored);
        // The stored name and tables match what was typed.
        QCOMPARE(stored->kbezeichnung, name);
        QCOMPARE(readTableNames(d.db(), d.page.pageKid()), tables);
    }

    // A dialog of the page disables the main window's work area, and the page
    // with it; the changes it reports keep a new class new, so the save
    // inserts it.
    void dialogOpenKeepsTheMode_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Teamsystem") << "Teamsystem";
        QTest::newRow("Tische verwalten") << "Tische verwalten";
    }
    void dialogOpenKeepsTheMode()
    {
        QFETCH(QString, dialog);
        Desk d;
        d.page.neueklasseClick();
        d.page.kbezeichnung->setText(QStringLiteral("Mannschaft"));
        d.page.showKind(ClassKind::Team);
        if (dialog == QLatin1String("Teamsystem")) {
            click(d.page.teambutton);
            // Stands in for the main window disabling its work area while the dialog is open.
            d.page.setEnabled(false);
            d.teamform.spieler->setValue(3);
            click(d.teamform.ok);
        } else {
            // uiButton1 opens the tables dialog.
            click(d.page.uiButton1);
            d.page.setEnabled(false);
            d.tische.Edit1->setText(QStringLiteral("Nord"));
            // Adds Nord, then hands the list over to the page.
            click(d.tische.uiButton2);
            click(d.tische.uiButton1);
        }
        // Still New: the change the dialog reports does not turn the unsaved class into a change
        // of a stored one.
        QCOMPARE(d.page.mode(), PageState::Mode::New);
        d.page.setEnabled(true);
        QCOMPARE(d.page.klasse_speichern->Caption(), ClassPage::kNewCaption);
        click(d.page.klasse_speichern);
        QVERIFY(d.fake.prompter.verify());
        // The save inserted the class, and the page holds its new KID.
        QCOMPARE(getKID(d.db(), 1, ClassKind::Team, QStringLiteral("Mannschaft")), d.page.pageKid());
        QVERIFY(d.page.pageKid() > 0);
    }

    void tablesDialog()
    {
        Desk d;
        Ttisch_verwaltung& t = d.tablesOfTwo();
        QVERIFY(t.isVisible());
        // The dialog starts from the page's table list.
        QCOMPARE(entries(t.ListBox1), entries(d.page.plattenlist));
        QCOMPARE(t.uiButton2->Caption(), QStringLiteral("Neu aufnehmen"));
        QCOMPARE(t.StaticText1->text(), QStringLiteral("Neuer Tisch:"));
        QVERIFY(!t.uiButton5->isEnabled());

        d.fake.prompter.expect(PromptKind::Information, QStringLiteral("Bitte geben sie dem Tisch einen \"Namen\"."));
        // Adding with an empty name asks for one and adds nothing.
        click(t.uiButton2);
        QVERIFY(d.fake.prompter.verify());

        // Two presses add the name twice; the page is marked changed.
        t.Edit1->setText(QStringLiteral("Bob's Tisch"));
        // Duplicate names are not refused.
        click(t.uiButton2);
        click(t.uiButton2);
        QVERIFY(d.page.klasse_speichern->isEnabled());
        // A selected table is renamed in place.
        t.ListBox1->setCurrentRow(0);
        // ListBox1Click switches to editing the selected row, which the caption and label show.
        t.ListBox1Click();
        QCOMPARE(t.uiButton2->Caption(), QStringLiteral("Name ändern"));
        QCOMPARE(t.StaticText1->text(), QStringLiteral("Tisch bearbeiten:"));
        t.Edit1->setText(QStringLiteral("Nord"));
        // The rename replaces row 0 in place.
        click(t.uiButton2);
        const QStringList working{QStringLiteral("Nord"), QStringLiteral("Tisch 2"), QStringLiteral("Bob's Tisch"),
                                  QStringLiteral("Bob's Tisch")};
        QCOMPARE(entries(t.ListBox1), working);

        // The assignment works from the dialog's list, before it is taken over.
        insertRow(d.db(), QStringLiteral("Gruppeneinstellungen"),
                  {{QStringLiteral("KID"), d.kid}, {QStringLiteral("gruppenanzahl1"), 2}, {QStringLiteral("gruppenanzahl2"), 0},
                   {QStringLiteral("gruppenanzahl3"), QVariant(QMetaType::fromType<int>())}});
        d.fake.prompter.expect(PromptKind::Information, QStringLiteral("Es wurden 12 Tischzuweisungen gespeichert."));
        // The assignment uses the dialog's working list: the page's list has no Bob's Tisch, yet 6
        // rows carry that name, from its two entries.
        click(t.uiButton6);
        QVERIFY(d.fake.prompter.verify());
        QCOMPARE(scalar(d.db(), QStringLiteral("SELECT COUNT(*) FROM Platten WHERE platte='Bob''s Tisch'")).toInt(), 6);

        // "Zurück" leaves the page's list alone; "Übernehmen" hands the list over.
        click(t.uiButton3);
        QCOMPARE(entries(d.page.plattenlist), (QStringList{QStringLiteral("Tisch 1"), QStringLiteral("Tisch 2")}));
        // Showing the dialog again starts from the page's list, dropping the earlier edits.
        t.show();
        QCOMPARE(entries(t.ListBox1), (QStringList{QStringLiteral("Tisch 1"), QStringLiteral("Tisch 2")}));
        t.Edit1->setText(QStringLiteral("Süd"));
        click(t.uiButton2);
        click(t.uiButton1);
        QVERIFY(!t.isVisible());
        QCOMPARE(entries(d.page.plattenlist),
                 (QStringList{QStringLiteral("Tisch 1"), QStringLiteral("Tisch 2"), QStringLiteral("Süd")}));
        // Handing over adds the table without touching the count field: 3 names against a count of
        // 2, and both are stored so.
        QCOMPARE(d.page.plattenanzahl->currentText(), QStringLiteral("2"));
        click(d.page.klasse_speichern);
        QCOMPARE(readTableNames(d.db(), d.kid).size(), 3);
        QCOMPARE(readClass(d.db(), d.kid)->platten, 2);
    }

    // Enter in the name field applies the name: a new table is added and the
    // field left empty for the next, so names typed one after another stand
    // alone; a selected table is renamed and keeps its name in the field.
    void tablesDialogEnter()
    {
        Desk d;
        Ttisch_verwaltung& t = d.tablesOfTwo();
        // The key presses need the dialog to be the active window, with the name field focused
        // when it opens.
        QVERIFY(QTest::qWaitForWindowActive(&t));
        QCOMPARE(QApplication::focusWidget(), t.Edit1);
        for (const QString& name : {QStringLiteral("Tisch 3"), QStringLiteral("Tisch 4")}) {
            QTest::keyClicks(t.Edit1, name);
            // Return adds the name and empties the field, and the dialog stays open.
            QTest::keyClick(t.Edit1, Qt::Key_Return);
            QCOMPARE(t.Edit1->text(), QString());
        }
        QCOMPARE(entries(t.ListBox1), (QStringList{QStringLiteral("Tisch 1"), QStringLiteral("Tisch 2"),
                                                   QStringLiteral("Tisch 3"), QStringLiteral("Tisch 4")}));
        QVERIFY(t.isVisible());

        d.fake.prompter.expect(PromptKind::Information, QStringLiteral("Bitte geben sie dem Tisch einen \"Namen\"."));
        // Return on an empty field asks for a name and adds nothing.
        QTest::keyClick(t.Edit1, Qt::Key_Return);
        QVERIFY(d.fake.prompter.verify());
        QCOMPARE(t.ListBox1->count(), 4);

        // A real click on row 1 selects it and switches to editing.
        QTest::mouseClick(t.ListBox1->viewport(), Qt::LeftButton, {},
                          t.ListBox1->visualItemRect(t.ListBox1->item(1)).center());
        QCOMPARE(t.StaticText1->text(), QStringLiteral("Tisch bearbeiten:"));
        t.Edit1->selectAll();
        QTest::keyClicks(t.Edit1, QStringLiteral("Nord"));
        QTest::keyClick(t.Edit1, Qt::Key_Return);
        // In editing, Return renames row 1 and leaves the name in the field.
        QCOMPARE(t.Edit1->text(), QStringLiteral("Nord"));
        QCOMPARE(entries(t.ListBox1), (QStringList{QStringLiteral("Tisch 1"), QStringLiteral("Nord"),
                                                   QStringLiteral("Tisch 3"), QStringLiteral("Tisch 4")}));
        click(t.uiButton1);
        QCOMPARE(entries(d.page.plattenlist), entries(t.ListBox1));
    }

    void ageClassDialog()
    {
        Desk d;
        TAltersklassen& a = d.ages;
        a.show();
        // One stored age class, U18: no lower date, the upper shown as day, month and year.
        QCOMPARE(a.AuswahlBox->count(), 1);
        QCOMPARE(a.aname->text(), QStringLiteral("U18"));
        QCOMPARE(a.avon->text(), QString());
        QCOMPARE(a.abis->text(), QStringLiteral("01.01.2008"));
        QVERIFY(a.a2->Checked());
        QVERIFY(a.uiButton3->isEnabled());

        // A new entry, open towards older players.
        click(a.uiButton4);
        QVERIFY(!a.uiButton3->isEnabled());
        a.aname->setText(QStringLiteral("Senioren"));
        a.avon->setText(QStringLiteral("01.01.1976"));
        // Ticking a1 disables the upper date; the entry is stored with no upper date and the flags
        // true and false, as the next check reads.
        click(a.a1);
        QVERIFY(!a.abis->isEnabled());
        d.fake.prompter.expect(PromptKind::Information, QStringLiteral("Die Änderung wurde gespeichert."));
        click(a.uiButton1);
        QVERIFY(d.fake.prompter.verify());
        QCOMPARE(readAgeClass(d.db(), 1, QStringLiteral("Senioren")),
                 std::optional<AgeClass>(AgeClass{QStringLiteral("Senioren"), QDate(1976, 1, 1), QDate(), true, false}));
        // The saved entry becomes the selection.
        QCOMPARE(a.AuswahlBox->currentText(), QStringLiteral("Senioren"));

        // Refusals: missing date, empty name, a name already used, the reserved name.
        const QStringList before = dumpTables(d.db());
        struct Refusal {
            QString name, von, bis;
            PromptKind kind;
            QString message;
        };
        const QList<Refusal> refusals{
            {QStringLiteral("X"), QStringLiteral("01.01.2000"), QString(), PromptKind::Information,
             QStringLiteral("Sie haben kein gültiges Datum eingegeben (tt.mm.jjjj)")},
            {QStringLiteral(" "), QStringLiteral("01.01.2000"), QStringLiteral("31.12.2001"), PromptKind::Warning,
             QStringLiteral("Geben Sie eine Bezeichnung für die Altersklasse ein")},
            {QStringLiteral("U18"), QStringLiteral("01.01.2000"), QStringLiteral("31.12.2001"), PromptKind::Warning,
             QStringLiteral("Eine Altersklasse mit diesem Namen existiert bereits")},
            {QStringLiteral("ohne Beschränkung"), QStringLiteral("01.01.2000"), QStringLiteral("31.12.2001"),
             PromptKind::Information, QStringLiteral("Die Altersklasse \"ohne Beschränkung\" kann nicht geändert werden")},
        };
        for (const Refusal& r : refusals) {
            click(a.uiButton4);
            a.aname->setText(r.name);
            a.avon->setText(r.von);
            a.abis->setText(r.bis);
            d.fake.prompter.expect(r.kind, r.message, PromptAnswer::Cancel);
            click(a.uiButton1);
            QVERIFY2(d.fake.prompter.verify(), qPrintable(r.message));
        }
        QCOMPARE(dumpTables(d.db()), before);

        // Renaming the selected age class carries the name into the classes using it.
        ClassRecord r;
        r.kbezeichnung = QStringLiteral("Jugend");
        r.altersklasseID = QStringLiteral("U18");
        // A class using U18, to see the rename carried into it.
        const int kid = insertClass(d.db(), 1, r, {}, {});
        a.AuswahlBox->setCurrentIndex(a.AuswahlBox->findText(QStringLiteral("U18")));
        // setCurrentIndex is followed by an explicit AuswahlBoxChange, which fills the fields from
        // the selected entry before the rename.
        a.AuswahlBoxChange();
        a.aname->setText(QStringLiteral("U19"));
        d.fake.prompter.expect(PromptKind::Information, QStringLiteral("Die Änderung wurde gespeichert."));
        click(a.uiButton1);
        QVERIFY(d.fake.prompter.verify());
        QCOMPARE(readClass(d.db(), kid)->altersklasseID, QStringLiteral("U19"));
        // The rename replaces U18: no entry under the old name remains.
        QVERIFY(!readAgeClass(d.db(), 1, QStringLiteral("U18")));

        // Leaving an empty "von" field.
        click(a.uiButton4);
        d.fake.prompter.expect(PromptKind::Error, QStringLiteral("Geben Sie ein gültiges Datum ein"), PromptAnswer::Cancel);
        // Leaving an empty "von" field is answered with an error.
        a.avonExit();
        QVERIFY(d.fake.prompter.verify());

        // Deleting asks first.
        a.AuswahlBox->setCurrentIndex(a.AuswahlBox->findText(QStringLiteral("Senioren")));
        a.AuswahlBoxChange();
        d.fake.prompter.expectLoss(PromptKind::Question, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"),
                               PromptAnswer::No);
        // No keeps the entry; the second click, answered Yes, deletes it.
        click(a.uiButton3);
        d.fake.prompter.expectLoss(PromptKind::Question, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"),
                               PromptAnswer::Yes);
        click(a.uiButton3);
        QVERIFY(d.fake.prompter.verify());
        QCOMPARE(ageClassNames(d.db(), 1), QStringList{QStringLiteral("U19")});
        // After the delete the remaining entry is selected.
        QCOMPARE(a.AuswahlBox->currentText(), QStringLiteral("U19"));

        QSignalSpy finished(&a, &QDialog::finished);
        // uiButton2 closes the dialog, emitting finished once.
        click(a.uiButton2);
        QCOMPARE(finished.size(), 1);
    }

    // docs/classes.png (target docs-pictures): the class page of a team class
    // with its format dialog.
    void screenshot()
    {
        const QString target = qEnvironmentVariable("BRACKWELL_SCREENSHOT");
        // Writes the picture only when the variable names a file; otherwise the test is skipped
        // and normal runs write nothing.
        if (target.isEmpty())
            QSKIP("set BRACKWELL_SCREENSHOT to the file to write");
        Desk d;
        // Classes of three kinds fill the lists for the picture.
        d.addClass(QStringLiteral("Herren A"), ClassKind::Einzel);
        d.addClass(QStringLiteral("Damen"), ClassKind::Einzel);
        d.addClass(QStringLiteral("Herren"), ClassKind::Doppel);
        d.addClass(QStringLiteral("Mixed offen"), ClassKind::Mixed);
        d.page.neueklasseClick();
        d.page.kbezeichnung->setText(QStringLiteral("Bezirksliga"));
        d.page.kbeschreibung->setPlainText(QStringLiteral("Mannschaften zu vier Spielern"));
        d.page.showKind(ClassKind::Team);
        d.page.gebuehr->setText(QStringLiteral("30,00"));
        d.page.beginn->setText(QStringLiteral("10:00"));
        d.page.plattenanzahl->setEditText(QStringLiteral("4"));
        // Saved as a team class, then reloaded so the format button is enabled and the dialog
        // belongs to the stored class.
        click(d.page.klasse_speichern);
        d.load(ClassKind::Team, QStringLiteral("Bezirksliga"));
        click(d.page.teambutton);
        Tteamform& t = d.teamform;
        t.spieler->setValue(4);
        t.reserve->setValue(2);
        // Four singles and two doubles games of a four-player team.
        const char* games[][2] = {{"A1", "B2"}, {"A2", "B1"}, {"A3", "B4"}, {"A4", "B3"}, {"D1", "D1"}, {"D2", "D2"}};
        for (int n = 0; n < 6; ++n) {
            t.a[size_t(n)]->setEditText(QLatin1String(games[n][0]));
            t.b[size_t(n)]->setEditText(QLatin1String(games[n][1]));
        }
        // The dialog is sized to its content before it is grabbed.
        t.adjustSize();
        // sideBySide joins the grabs of the page and the dialog; the test fails when save cannot
        // write the target file.
        QVERIFY(docs::sideBySide({d.page.grab().toImage(), t.grab().toImage()}, 20).save(target));
    }
};

// QTEST_MAIN builds the QApplication the widgets need and runs each private slot, feeding a test
// the rows of its _data slot.
QTEST_MAIN(TestClassPage)
#include "test_classpage.moc"
