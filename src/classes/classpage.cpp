/*
 * Manages a tournament's classes: four lists of class names (single, double, mixed and team), a
 * form for one class, and buttons to create, save, delete and copy classes. Choosing a list entry
 * runs loadFromList, which looks up the class key and calls klassenboxfuellen; that reads the
 * class into m_loaded and fills the form inside m_page.fill(), leaving the page Unchanged under
 * that key. Edits mark the page changed through m_page, whose onChange hook runs showMode to
 * update the save button. klassehinzuClick validates with checkInput, then saveNew or saveChanges,
 * chosen by whether the page key is 0. Both write through m_page.write and then update the lists,
 * the two bars in the links, aktuelleKID and aktuellerKlassenname. The table and team-format
 * dialogs are made lazily and are wired to the page once they exist.
 */
#include "classes/classpage.h"

#include "classes/classbars.h"
#include "classes/ttisch_verwaltung.h"
#include "controls/listchoice.h"
#include "controls/uibuttons.h"
#include "controls/uicheckctrls.h"
#include "data/cascades.h"
#include "data/dbvalue.h"
#include "platform/clock.h"
#include "platform/germantext.h"
#include "platform/prompter.h"
#include "results/tteamform.h"

#include <QPointer>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace bw {

// Caption for a save that stores a new class; showMode picks it while the page mode is New.
const QString ClassPage::kNewCaption = QStringLiteral("Neue Klasse speichern");
// Caption for a save of a loaded class; klassenboxfuellen sets it when a class is loaded.
const QString ClassPage::kChangeCaption = QStringLiteral("Änderungen speichern");

namespace {

// More table names than this are not made from the count (a typo such as
// 2000000 would otherwise freeze the page).
constexpr int kMaxTables = 999;

// Fills the box with every number from from to to, inclusive, so 2..24 gives 23 items. Editable
// boxes do not add typed text as a new item, so a typed count stays only as edit text.
QComboBox* numberCombo(QWidget* parent, const char* name, int from, int to, bool editable)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(editable);
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    for (int i = from; i <= to; ++i)
        box->addItem(QString::number(i));
    return box;
}

// Selects the matching item if there is one. An editable box also gets the text as edit text, so a
// value such as "30" in minteil still shows; a fixed box with no match keeps its current item.
void setComboText(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    if (index >= 0)
        box->setCurrentIndex(index);
    if (box->isEditable())
        box->setEditText(text);
}

// Puts the cursor at the start and scrolls to it, so a long memo shows its first line after
// filling.
void moveToStart(QPlainTextEdit* memo)
{
    QTextCursor cursor = memo->textCursor();
    cursor.movePosition(QTextCursor::Start);
    memo->setTextCursor(cursor);
    memo->ensureCursorVisible();
}

} // namespace

// Widgets must exist before handlers are connected. The final resetTables and kfelderloeschen
// leave the page as an empty new class with key 0 and one table.
ClassPage::ClassPage(const ClassPageLinks& links, QWidget* parent)
    : QWidget(parent), m_links(links), m_page(this, links.prompter)
{
    setObjectName(QStringLiteral("klassenverwalten"));
    build();
    connectHandlers();
    m_page.onChange([this] { showMode(); });
    // The dialogs are wired to this page once they are made.
    const QPointer<ClassPage> page(this);
    // The team format dialog starts with no format, as the page clears it
    // while the dialog is still to be made.
    m_links.teamform.whenMade([page](Tteamform& dialog) {
        // The format is cleared even when the page is gone, so a dialog made late never shows a
        // previous format.
        dialog.clearFormat();
        // The QPointer guards the callback, since the dialog may be made after the page is
        // destroyed.
        if (page)
            dialog.klassenchange = [page] { page->klassenchange(); };
    });
    m_links.tisch_verwaltung.whenMade([page](Ttisch_verwaltung& dialog) {
        if (!page)
            return;
        // The table dialog works on the page's own hidden list, so the tables it edits are the
        // ones entries() later saves.
        dialog.plattenlist = page->plattenlist;
        dialog.klassenchange = [page] { page->klassenchange(); };
    });
    // One table, "Tisch 1", matches the count of 1 that kfelderloeschen puts into plattenanzahl.
    resetTables();
    kfelderloeschen();
}

void ClassPage::build()
{
    auto* layout = new QVBoxLayout(this);
    StaticText86 = new QLabel(QStringLiteral("Turnierklassen verwalten"), this);
    StaticText86->setObjectName(QStringLiteral("StaticText86"));
    QFont title = StaticText86->font();
    title.setBold(true);
    title.setPointSize(title.pointSize() + 4);
    StaticText86->setFont(title);
    layout->addWidget(StaticText86);

    Klassecopy = new QMenu(this);
    Klassecopy->setObjectName(QStringLiteral("Klassecopy"));
    Klassekopieren1 = Klassecopy->addAction(QStringLiteral("Klasse kopieren"));
    Klassekopieren1->setObjectName(QStringLiteral("Klassekopieren1"));

    auto* lists = new QHBoxLayout;
    const char* names[] = {"einzelliste", "doppelliste", "mixedliste", "courbliste"};
    const QString labels[] = {QStringLiteral("Einzelkonkurrenz"), QStringLiteral("Doppelkonkurrenz"),
                              QStringLiteral("Mixedkonkurrenz"), QStringLiteral("Teamkonkurrenz")};
    // m_lists is indexed by kindIndex, so listOf and kindOf rely on this loop. The viewport filter
    // lets eventFilter see clicks beside the entries.
    for (ClassKind kind : kClassKinds) {
        const size_t i = kindIndex(kind);
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(labels[i], this));
        auto* list = new QListWidget(this);
        list->setObjectName(QLatin1String(names[i]));
        list->setProperty("Tag", int(i) + 1);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        list->viewport()->installEventFilter(this);
        column->addWidget(list);
        lists->addLayout(column);
        m_lists[i] = list;
    }
    // These names are read back from m_lists, so they are only valid after the loop above.
    einzelliste = listOf(ClassKind::Einzel);
    doppelliste = listOf(ClassKind::Doppel);
    mixedliste = listOf(ClassKind::Mixed);
    courbliste = listOf(ClassKind::Team);
    layout->addLayout(lists, 2);

    systemBox = new QGroupBox(QStringLiteral("Spielsysteme"), this);
    systemBox->setObjectName(QStringLiteral("system"));
    system = new QButtonGroup(systemBox);
    auto* kinds = new QHBoxLayout(systemBox);
    for (ClassKind kind : kClassKinds) {
        auto* radio = new QRadioButton(kindName(kind), systemBox);
        // The button id is the stored kind, so shownKind maps system->checkedId() back with
        // classKindOf.
        radio->setObjectName(QStringLiteral("system%1").arg(storedKind(kind)));
        system->addButton(radio, storedKind(kind));
        kinds->addWidget(radio);
    }
    // This check happens before connectHandlers, so it runs no handler and does not mark the page
    // changed.
    showKind(ClassKind::Einzel);
    layout->addWidget(systemBox);

    auto* form = new QGridLayout;
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto memo = [this](const char* name) {
        auto* m = new QPlainTextEdit(this);
        m->setObjectName(QLatin1String(name));
        m->setTabChangesFocus(true);
        m->setMaximumHeight(70);
        return m;
    };
    kbezeichnung = edit("kbezeichnung");
    form->addWidget(label(QStringLiteral("Klassenbezeichnung")), 0, 0);
    form->addWidget(kbezeichnung, 0, 1, 1, 3);
    kbeschreibung = memo("kbeschreibung");
    form->addWidget(label(QStringLiteral("Klassenbeschreibung")), 1, 0);
    form->addWidget(kbeschreibung, 1, 1, 1, 3);
    kberechtigung = memo("kberechtigung");
    form->addWidget(label(QStringLiteral("Spielberechtigung")), 2, 0);
    form->addWidget(kberechtigung, 2, 1, 1, 3);

    auto* sexes = new QHBoxLayout;
    mann = new TuiCheckbox(this, QStringLiteral("mann"), QStringLiteral("männlich"));
    frau = new TuiCheckbox(this, QStringLiteral("frau"), QStringLiteral("weiblich"));
    sexes->addWidget(mann);
    sexes->addWidget(frau);
    sexes->addStretch();
    form->addWidget(label(QStringLiteral("Geschlecht")), 3, 0);
    form->addLayout(sexes, 3, 1);

    // punkteprosieg offers "1" and "2", but pageRecord stores its index. "1" is stored as 0 and
    // "2" as 1, and klassenboxfuellen sets the index back the same way.
    minteil = numberCombo(this, "minteil", 2, 24, true);
    maxteil = numberCombo(this, "maxteil", 2, 24, true);
    gewinnsaetze = numberCombo(this, "gewinnsaetze", 1, 5, false);
    punkteprosieg = numberCombo(this, "punkteprosieg", 1, 2, false);
    punkteprosieg->setToolTip(QStringLiteral("Punkte pro Sieg"));
    plattenanzahl = numberCombo(this, "plattenanzahl", 1, 20, true);
    // These two filters let eventFilter check a typed number once the box loses focus.
    plattenanzahl->installEventFilter(this);
    punkteprosieg->installEventFilter(this);
    form->addWidget(label(QStringLiteral("min. Teilnehmer")), 4, 0);
    form->addWidget(minteil, 4, 1);
    form->addWidget(label(QStringLiteral("max. Teilnehmer")), 4, 2);
    form->addWidget(maxteil, 4, 3);
    form->addWidget(label(QStringLiteral("Gewinnsätze")), 5, 0);
    form->addWidget(gewinnsaetze, 5, 1);
    form->addWidget(label(QStringLiteral("Punkte / Sieg")), 5, 2);
    form->addWidget(punkteprosieg, 5, 3);

    altersklasse = new QComboBox(this);
    altersklasse->setObjectName(QStringLiteral("altersklasse"));
    form->addWidget(label(QStringLiteral("Altersklasse")), 6, 0);
    form->addWidget(altersklasse, 6, 1);
    form->addWidget(label(QStringLiteral("Anzahl Tische")), 6, 2);
    form->addWidget(plattenanzahl, 6, 3);

    austragungstag = new QDateEdit(this);
    austragungstag->setObjectName(QStringLiteral("austragungstag"));
    austragungstag->setCalendarPopup(true);
    austragungstag->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    form->addWidget(label(QStringLiteral("Austragungstag")), 7, 0);
    form->addWidget(austragungstag, 7, 1);
    beginn = edit("beginn");
    // Five characters fit a time typed as "hh:mm".
    beginn->setMaxLength(5);
    auto* time = new QHBoxLayout;
    time->addWidget(beginn);
    time->addWidget(label(QStringLiteral("Uhr")));
    form->addWidget(label(QStringLiteral("Beginn der Austragung")), 7, 2);
    form->addLayout(time, 7, 3);

    gebuehr = edit("gebuehr");
    nachgebuehr = edit("nachgebuehr");
    auto* fee = new QHBoxLayout;
    fee->addWidget(gebuehr);
    fee->addWidget(label(QStringLiteral("Euro")));
    auto* lateFee = new QHBoxLayout;
    lateFee->addWidget(nachgebuehr);
    lateFee->addWidget(label(QStringLiteral("Euro")));
    form->addWidget(label(QStringLiteral("Startgebühr")), 8, 0);
    form->addLayout(fee, 8, 1);
    form->addWidget(label(QStringLiteral("Nachmeldegebühr")), 8, 2);
    form->addLayout(lateFee, 8, 3);
    layout->addLayout(form);

    // A hidden list of table names. plattenanzahlChange and the table dialog edit it, and saves
    // store its entries in order.
    plattenlist = new QListWidget(this);
    plattenlist->setObjectName(QStringLiteral("plattenlist"));
    plattenlist->setVisible(false);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new TuiButton(this, QLatin1String(name), caption);
        buttons->addWidget(b);
        return b;
    };
    neue_klasse = button("neue_klasse", QStringLiteral("Neue Klasse"));
    klasse_speichern = button("klasse_speichern", QStringLiteral("Neue Klasse aufnehmen"));
    klasse_delete = button("klasse_delete", QStringLiteral("Klasse löschen"));
    klasse_delete->SetFontColor(Qt::red);
    QFont bold = klasse_speichern->font();
    bold.setBold(true);
    klasse_speichern->setFont(bold);
    buttons->addStretch();
    uiButton1 = button("uiButton1", QStringLiteral("Tische verwalten"));
    teambutton = button("teambutton", QStringLiteral("Teamsystem"));
    // Enabled only while the team kind is shown (systemClick, loadFromList).
    teambutton->setEnabled(false);
    layout->addLayout(buttons);
}

void ClassPage::connectHandlers()
{
    m_page.handle(neue_klasse, &TuiButton::OnClick, [this] { neueklasseClick(); });
    m_page.handle(klasse_speichern, &TuiButton::OnClick, [this] { klassehinzuClick(); });
    m_page.handle(klasse_delete, &TuiButton::OnClick, [this] { klassedelClick(); });
    m_page.handle(uiButton1, &TuiButton::OnClick, [this] { uiButton1Click(); });
    m_page.handle(teambutton, &TuiButton::OnClick, [this] { teambuttonClick(); });
    m_page.handle(Klassekopieren1, &QAction::triggered, [this] { Klassekopieren1Click(); });
    for (QListWidget* list : m_lists) {
        // The form shows the class the list highlights, whatever moved it there.
        m_page.handle(new ListChoice(list), &ListChoice::chosen, [this, list] { listClick(list); });
        // The popup handler first records the list and enables the copy action only when the list
        // has a selection. Klassekopieren1Click reads that list back from m_popupList.
        m_page.handle(list, &QListWidget::customContextMenuRequested, [this, list](const QPoint& pos) {
            einzellisteContextPopup(list);
            Klassecopy->popup(list->viewport()->mapToGlobal(pos));
        });
    }
    // idToggled fires for the button being unchecked and for the one being checked; filtering on
    // checked runs systemClick once per switch.
    m_page.handle(system, &QButtonGroup::idToggled, [this](int, bool checked) {
        if (checked)
            systemClick();
    });

    // Every other field only marks the page changed.
    m_page.edits(kbezeichnung, &QLineEdit::textChanged);
    m_page.edits(kbeschreibung, &QPlainTextEdit::textChanged);
    m_page.edits(kberechtigung, &QPlainTextEdit::textChanged);
    m_page.edits(gebuehr, &QLineEdit::textChanged);
    m_page.edits(nachgebuehr, &QLineEdit::textChanged);
    m_page.edits(beginn, &QLineEdit::textChanged);
    m_page.edits(minteil, &QComboBox::currentTextChanged);
    m_page.edits(maxteil, &QComboBox::currentTextChanged);
    m_page.edits(gewinnsaetze, &QComboBox::currentIndexChanged);
    m_page.edits(altersklasse, &QComboBox::currentIndexChanged);
    m_page.edits(austragungstag, &QDateEdit::dateChanged);
    m_page.edits(mann, &TuiCheckbox::OnClick);
    m_page.edits(frau, &TuiCheckbox::OnClick);
    // A change to either box goes through plattenanzahlChange. For punkteprosieg the table count
    // is unchanged, so only the change mark has an effect.
    m_page.handle(plattenanzahl, &QComboBox::currentTextChanged, [this] { plattenanzahlChange(); });
    m_page.handle(punkteprosieg, &QComboBox::currentIndexChanged, [this] { plattenanzahlChange(); });
}

// Returns nullopt for a list that is not one of the four kind lists.
std::optional<ClassKind> ClassPage::kindOf(const QListWidget* list) const
{
    for (ClassKind kind : kClassKinds) {
        if (listOf(kind) == list)
            return kind;
    }
    return std::nullopt;
}

ClassKind ClassPage::shownKind() const
{
    // One radio button is always checked: the group is exclusive and starts on Einzel.
    return classKindOf(system->checkedId()).value_or(ClassKind::Einzel);
}

// Checks the radio button whose id is the stored kind.
void ClassPage::showKind(ClassKind kind)
{
    system->button(storedKind(kind))->setChecked(true);
}

// The save button names the next save in its colour; while the page is
// unchanged it is disabled and keeps the caption loading or the last save left.
void ClassPage::showMode()
{
    // New gives the blue new-class caption; any other changed mode gives the red caption.
    if (m_page.mode() != PageState::Mode::Unchanged) {
        const bool isNew = m_page.mode() == PageState::Mode::New;
        klasse_speichern->SetCaption(isNew ? kNewCaption : kChangeCaption);
        klasse_speichern->SetFontColor(isNew ? Qt::blue : Qt::red);
    }
    klasse_speichern->setEnabled(m_page.hasChanges());
}

// Drops every table name, including ones renamed in the table dialog.
void ClassPage::resetTables()
{
    plattenlist->clear();
    plattenlist->addItem(QStringLiteral("Tisch 1"));
}

// Scans for the first entry that sorts after name, so equal names go after the existing ones.
// Inserting "B" into "A", "C" stops at row 1.
void ClassPage::insertSorted(QListWidget* list, const QString& name)
{
    int row = 0;
    while (row < list->count() && !german::lessThan(name, list->item(row)->text()))
        ++row;
    list->insertItem(row, name);
}

// Only the first exact match is removed. Deleting a QListWidgetItem takes it out of its list.
void ClassPage::removeEntry(QListWidget* list, const QString& name)
{
    const auto found = list->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty())
        delete found.first();
}

// The system radio buttons and both dialogs report their changes through this method.
void ClassPage::klassenchange()
{
    m_page.edited();
}

void ClassPage::klassenmemoserstezeile()
{
    moveToStart(kbeschreibung);
    moveToStart(kberechtigung);
}

// Resets text fields, sexes, counts, date, start time and points, but not the kind, the age class
// or the table list; callers such as neueklasseClick set those.
void ClassPage::kfelderloeschen()
{
    const auto filling = m_page.fill();
    kbezeichnung->clear();
    kbeschreibung->clear();
    kberechtigung->clear();
    mann->SetChecked(true);
    frau->SetChecked(false);
    gebuehr->clear();
    nachgebuehr->clear();
    setComboText(minteil, QStringLiteral("2"));
    setComboText(maxteil, QStringLiteral("2"));
    setComboText(gewinnsaetze, QStringLiteral("3"));
    setComboText(plattenanzahl, QStringLiteral("1"));
    austragungstag->setDate(m_links.clock.today());
    beginn->clear();
    punkteprosieg->setCurrentIndex(0);
    // Only a dialog already made is cleared. A later one is cleared by the whenMade hook in the
    // constructor.
    if (Tteamform* format = m_links.teamform.made())
        format->clearFormat();
    // A page reset to a new class has something to save.
    m_page.set(0, PageState::Mode::New);
}

// The form is reset first, so a class that cannot be read leaves the defaults. It then ends
// Unchanged with key 0 rather than New.
void ClassPage::klassenboxfuellen(int kid)
{
    m_loaded = readClassData(m_links.database(), kid);
    const auto filling = m_page.fill();
    kfelderloeschen();
    if (m_loaded) {
        const ClassRecord& r = m_loaded->record;
        kbezeichnung->setText(r.kbezeichnung);
        showKind(r.system);
        kbeschreibung->setPlainText(fromStoredMemo(r.kbeschreibung));
        kberechtigung->setPlainText(fromStoredMemo(r.spielberechtigung));
        mann->SetChecked(r.mann);
        frau->SetChecked(r.frau);
        gebuehr->setText(german::formatAmount(r.gebuehr));
        setComboText(minteil, QString::number(r.min));
        setComboText(maxteil, QString::number(r.max));
        // gewinnsaetze is not editable, so a stored count outside 1..5 keeps the 3 from the reset.
        const int sets = gewinnsaetze->findText(QString::number(r.saetze));
        if (sets >= 0)
            gewinnsaetze->setCurrentIndex(sets);
        setComboText(plattenanzahl, QString::number(r.platten));
        // An age class that no longer exists shows as the last entry ("ohne Beschränkung").
        const int age = altersklasse->findText(r.altersklasseID);
        altersklasse->setCurrentIndex(age >= 0 ? age : altersklasse->count() - 1);
        // An invalid stored date keeps today's date from the reset.
        if (r.atag.isValid())
            austragungstag->setDate(r.atag);
        beginn->setText(r.uhrzeit ? german::formatTime(*r.uhrzeit) : QString());
        punkteprosieg->setCurrentIndex(r.punkteprosieg);
        nachgebuehr->setText(german::formatAmount(r.nachgebuehr));
    }
    // When the class was not read, kfelderloeschen has cleared the name field, so the shared name
    // becomes empty.
    m_links.aktuellerKlassenname = kbezeichnung->text();
    // The caption is set directly because showMode leaves the button unchanged while the page is
    // Unchanged.
    klasse_speichern->SetCaption(kChangeCaption);
    klasse_speichern->SetFontColor(Qt::red);
    m_page.set(m_loaded ? kid : 0, PageState::Mode::Unchanged);
}

// Each list is read out, sorted with german::lessThan and refilled. This gives listboxenfuellen's
// fill the same order insertSorted keeps later.
void ClassPage::sortLists()
{
    for (QListWidget* list : m_lists) {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        std::sort(names.begin(), names.end(), german::lessThan);
        list->clear();
        list->addItems(names);
    }
}

// A full reload: lists and fields are cleared, then the main window's listboxenfuellen refills the
// lists if it is set.
void ClassPage::KlassenbuttonItems0Click()
{
    teambutton->setEnabled(false);
    StaticText86->setText(QStringLiteral("Turnierklassen verwalten"));
    resetTables();
    for (QListWidget* list : m_lists)
        list->clear();
    const auto filling = m_page.fill();
    kfelderloeschen();
    if (m_links.listboxenfuellen)
        m_links.listboxenfuellen();
    sortLists();
    klassenmemoserstezeile();
}

// Prepares a new class: no highlighted entry, the single kind, the last age class and one table.
void ClassPage::neueklasseClick()
{
    const auto filling = m_page.fill();
    kfelderloeschen();
    for (QListWidget* list : m_lists)
        list->clearSelection();
    showKind(ClassKind::Einzel);
    teambutton->setEnabled(false);
    altersklasse->setCurrentIndex(altersklasse->count() - 1);
    resetTables();
}

// A list that is not one of the four is ignored. The key is looked up by tournament, kind and name
// and stored in aktuelleKID before the class is read.
void ClassPage::loadFromList(QListWidget* list, const QString& name)
{
    const std::optional<ClassKind> kind = kindOf(list);
    if (!kind)
        return;
    const auto filling = m_page.fill();
    kbezeichnung->setText(name);
    m_links.aktuelleKID = getKID(m_links.database(), m_links.aktuelleTID, *kind, name);
    klassenboxfuellen(m_links.aktuelleKID);
    klassenmemoserstezeile();
    // Only the list holding the class keeps a highlight.
    for (QListWidget* other : m_lists) {
        if (other != list)
            other->clearSelection();
    }
    // The tables and the format as the page read them with the class.
    plattenlist->clear();
    // When the class cannot be read, the table list stays empty.
    if (m_loaded) {
        plattenlist->addItems(m_loaded->tables);
        // The team format is shown only for team classes, with a default TeamFormat when none was
        // stored.
        if (kind == ClassKind::Team)
            m_links.teamform->showFormat(m_loaded->format.value_or(TeamFormat{}));
    }
    teambutton->setEnabled(kind == ClassKind::Team);
}

// m_loaded is copied first because loadFromList replaces it. A class that is gone is dropped from
// lists and bars; one that still exists is moved to its stored name and kind and loaded again.
void ClassPage::reloadStale()
{
    const std::optional<ClassData> before = m_loaded;
    if (!before)
        return;
    const std::optional<ClassData> now = readClassData(m_links.database(), before->kid);
    if (!now) {
        if (m_links.aktuelleKID == before->kid)
            m_links.aktuelleKID = 0;
        listenitemloeschen(before->record.kbezeichnung, before->record.system);
        return;
    }
    showRenamed(before->record, now->record);
    highlight(now->record.kbezeichnung, now->record.system);
    loadFromList(listOf(now->record.system), now->record.kbezeichnung);
}

// Every list loses its highlight. In the kind's list, the current item becomes the named entry, or
// none when the name is absent.
void ClassPage::highlight(const QString& name, ClassKind kind)
{
    for (QListWidget* list : m_lists) {
        list->clearSelection();
        if (list != listOf(kind))
            continue;
        const auto found = list->findItems(name, Qt::MatchExactly);
        list->setCurrentItem(found.isEmpty() ? nullptr : found.first());
    }
}

// Does nothing unless the name or kind changed. Otherwise the old list entry is removed, both bars
// are retitled from the old caption to the new one, and the name is inserted in the new kind's
// list unless it is already there.
void ClassPage::showRenamed(const ClassRecord& before, const ClassRecord& now)
{
    if (before.kbezeichnung == now.kbezeichnung && before.system == now.system)
        return;
    removeEntry(listOf(before.system), before.kbezeichnung);
    const QString from = classCaption(before.kbezeichnung, before.system);
    const QString to = classCaption(now.kbezeichnung, now.system);
    retitleItems(m_links.Klassenbutton, from, to);
    retitleItems(m_links.spielplanbutton, from, to);
    QListWidget* list = listOf(now.system);
    if (list->findItems(now.kbezeichnung, Qt::MatchExactly).isEmpty())
        insertSorted(list, now.kbezeichnung);
}

// Only a current item that is also selected loads. After eventFilter clears a list, no item is
// current, so nothing loads.
void ClassPage::listClick(QListWidget* list)
{
    if (QListWidgetItem* item = list->currentItem(); item && item->isSelected())
        loadFromList(list, item->text());
}

// Checks run in order, and the first failure warns and returns false. The name-taken check applies
// only to a new class (key 0); a loaded class is checked in saveChanges, excluding its own key.
bool ClassPage::checkInput()
{
    const QString name = kbezeichnung->text().trimmed();
    if (name.isEmpty()) {
        m_links.prompter.warning(QStringLiteral("Sie müssen einen Klassennamen eingeben"));
        return false;
    }
    if (m_page.key() == 0
        && classNameTaken(m_links.database(), m_links.aktuelleTID, shownKind(), name, 0)) {
        m_links.prompter.warning(kClassNameTaken);
        return false;
    }
    // The age class must match an entry exactly after trimming; a typed value with no entry fails.
    if (altersklasse->findText(altersklasse->currentText().trimmed(), Qt::MatchExactly) < 0) {
        m_links.prompter.warning(QStringLiteral("Die angegebene Altersklasse existiert nicht"));
        return false;
    }
    if (!feeValue(gebuehr->text())) {
        m_links.prompter.warning(QStringLiteral("Die Startgebühr wurde nicht korrekt eingegeben"));
        return false;
    }
    if (!feeValue(nachgebuehr->text())) {
        m_links.prompter.warning(QStringLiteral("Die Nachmeldegebühr wurde nicht korrekt eingegeben"));
        return false;
    }
    // An empty start time is allowed; only a non-empty one must parse.
    if (!beginn->text().trimmed().isEmpty() && !startTimeValue(beginn->text())) {
        m_links.prompter.warning(QStringLiteral("Geben Sie eine gültige Uhrzeit ein"));
        return false;
    }
    if (countValue(gewinnsaetze->currentText(), 7) > 5) {
        m_links.prompter.warning(QStringLiteral("Geben Sie bitte eine Wert für Gewinnsätze <=5 ein"));
        return false;
    }
    return true;
}

// Reads the form as a record. The fees fall back to 0.0 when they do not parse, but
// klassehinzuClick only gets here after checkInput has rejected such fees.
ClassRecord ClassPage::pageRecord() const
{
    ClassRecord r;
    r.system = shownKind();
    r.kbezeichnung = kbezeichnung->text().trimmed();
    r.kbeschreibung = toStoredMemo(kbeschreibung->toPlainText().trimmed());
    r.spielberechtigung = toStoredMemo(kberechtigung->toPlainText().trimmed());
    r.mann = mann->Checked();
    r.frau = frau->Checked();
    r.gebuehr = feeValue(gebuehr->text()).value_or(0.0);
    r.min = countValue(minteil->currentText(), 2);
    r.max = countValue(maxteil->currentText(), 2);
    r.saetze = countValue(gewinnsaetze->currentText(), 3);
    r.platten = countValue(plattenanzahl->currentText(), 1);
    r.altersklasseID = altersklasse->currentText().trimmed();
    r.atag = austragungstag->date();
    r.uhrzeit = startTimeValue(beginn->text());
    r.punkteprosieg = punkteprosieg->currentIndex();
    r.nachgebuehr = feeValue(nachgebuehr->text()).value_or(0.0);
    return r;
}

// The table names in list order, as the saves store them.
static QStringList entries(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Passing nullopt as the base stores a new class. If the write fails, the method returns and the
// page stays New with its fields.
void ClassPage::saveNew()
{
    const ClassRecord record = pageRecord();
    ClassData stored;
    if (!m_page.write([&] {
            stored = saveClass(m_links.database(), m_links.aktuelleTID, std::nullopt, record, entries(plattenlist),
                               m_links.teamform->format());
        }))
        return;
    // The stored data becomes the base that saveChanges later passes to saveClass.
    m_loaded = stored;
    m_links.aktuelleKID = stored.kid;
    m_links.aktuellerKlassenname = record.kbezeichnung;
    listboxadd(record.kbezeichnung, record.system);
    highlight(record.kbezeichnung, record.system);
    // The page is set Unchanged under the new key, so the next save goes through saveChanges.
    m_page.set(stored.kid, PageState::Mode::Unchanged);
    focusSaved(record.system);
}

// Stores the form over the class in m_loaded. write gets reloadStale as its third argument, which
// reads the class again and shows it as stored.
void ClassPage::saveChanges()
{
    const QSqlDatabase db = m_links.database();
    const ClassRecord record = pageRecord();
    const int kid = m_page.key();
    // Another class of the chosen kind with this name: the name goes back, the
    // other changes stay to be saved.
    if (classNameTaken(db, m_links.aktuelleTID, record.system, record.kbezeichnung, kid)) {
        // Only the name field is reset, to the last loaded or saved name; the other edits stay on
        // the form.
        m_links.prompter.information(kClassNameTaken);
        kbezeichnung->setText(m_links.aktuellerKlassenname);
        return;
    }
    ClassData stored;
    if (!m_page.write(
            [&] {
                stored = saveClass(db, m_links.aktuelleTID, m_loaded, record, entries(plattenlist),
                                   m_links.teamform->format());
            },
            {}, [this] { reloadStale(); }))
        return;
    // The page key is the class just written, so the shared current class follows it.
    m_links.aktuelleKID = kid;
    // The class keeps one entry and one item per bar, under its new name and kind.
    showRenamed(m_loaded->record, stored.record);
    highlight(stored.record.kbezeichnung, stored.record.system);
    m_loaded = stored;
    m_links.aktuellerKlassenname = record.kbezeichnung;
    m_page.set(kid, PageState::Mode::Unchanged);
    focusSaved(record.system);
}

void ClassPage::focusSaved(ClassKind kind)
{
    // The save button goes grey; the keyboard goes to the list that shows the
    // class, never on to "Klasse löschen".
    listOf(kind)->setFocus();
}

// Nothing happens without changes or with invalid input.
void ClassPage::klassehinzuClick()
{
    if (!m_page.hasChanges() || !checkInput())
        return;
    if (m_page.key() == 0)
        saveNew();
    else
        saveChanges();
}

// A name already in the list adds nothing, not even a bar item. Only Klassenbutton gets a new
// item; spielplanbutton is not touched here.
void ClassPage::listboxadd(const QString& name, ClassKind kind)
{
    QListWidget* list = listOf(kind);
    if (!list->findItems(name, Qt::MatchExactly).isEmpty())
        return;
    insertSorted(list, name);
    m_links.Klassenbutton.addClassItem(classCaption(name, kind));
}

// The question comes with Cancel as the default when nothing was played. When matches exist, their
// counts are listed and confirmLoss must agree.
void ClassPage::klassedelClick()
{
    // Only a class that is loaded or saved can go; a new class being entered has none.
    const int kid = m_page.key();
    if (kbezeichnung->text().isEmpty() || kid == 0 || !m_loaded)
        return;
    // The question names the class that goes, whatever the lists highlight,
    // and what was played in it; the delete goes ahead only while that is so.
    const QString caption = classCaption(m_loaded->record.kbezeichnung, m_loaded->record.system);
    const QSqlDatabase db = m_links.database();
    const QList<WorkedMatch> worked = readWorkedMatches(db, kid, 1);
    QString question =
        QStringLiteral("Wollen Sie die Klasse \"%1\" wirklich löschen?\n\rBereits erstellte Spielpläne gehen verloren!")
            .arg(caption);
    if (worked.isEmpty()) {
        if (m_links.prompter.prompt(PromptKind::Question, question, PromptButtons::OkCancelDefaultCancel)
            != PromptAnswer::Ok)
            return;
    } else {
        question += QStringLiteral("\nDarunter:");
        for (const QString& line : workedMatchCounts(worked))
            question += QStringLiteral("\n- ") + line;
        if (!m_links.prompter.confirmLoss(question))
            return;
    }
    // The record is read before the delete so the list entry and bar items can be found by name
    // and kind afterwards. When it cannot be read, only the form is reset.
    const std::optional<ClassRecord> record = readClass(db, kid);
    if (!m_page.write([&] { deleteClass(db, kid, worked); }))
        return;
    if (m_links.aktuelleKID == kid)
        m_links.aktuelleKID = 0;
    if (record)
        listenitemloeschen(record->kbezeichnung, record->system);
    else
        kfelderloeschen();
}

// After the entry and both bar items go, the last remaining entry of the same list is loaded. If
// the list is empty, the form and tables are reset instead.
void ClassPage::listenitemloeschen(const QString& name, ClassKind kind)
{
    kfelderloeschen();
    QListWidget* list = listOf(kind);
    removeEntry(list, name);
    XPBarloeschen(m_links.Klassenbutton, classCaption(name, kind));
    XPBarloeschen(m_links.spielplanbutton, classCaption(name, kind));
    if (list->count() > 0) {
        QListWidgetItem* last = list->item(list->count() - 1);
        list->setCurrentItem(last);
        loadFromList(list, last->text());
    } else {
        kfelderloeschen();
        resetTables();
    }
}

// The menu action carries no list, so the list that asked for the menu is remembered for
// Klassekopieren1Click.
void ClassPage::einzellisteContextPopup(QListWidget* list)
{
    m_popupList = list;
    Klassekopieren1->setEnabled(!list->selectedItems().isEmpty());
}

// Copies the first selected class of the remembered list. The new name comes from copyClass and is
// added to that list and to Klassenbutton.
void ClassPage::Klassekopieren1Click()
{
    QListWidget* list = m_popupList;
    if (!list || list->selectedItems().isEmpty())
        return;
    const QString source = list->selectedItems().first()->text();
    const std::optional<ClassKind> kind = kindOf(list);
    if (!kind)
        return;
    const QSqlDatabase db = m_links.database();
    const int sourceKid = getKID(db, m_links.aktuelleTID, *kind, source);
    // The copy's name is chosen in the writing transaction, so two desks
    // copying at once get two names.
    ClassCopy copy;
    if (!m_page.write([&] { copy = copyClass(db, m_links.aktuelleTID, sourceKid, *kind); }))
        return;
    listboxadd(copy.name, *kind);
}

// Switching the kind counts as a change, and the team button follows the team kind.
void ClassPage::systemClick()
{
    teambutton->setEnabled(shownKind() == ClassKind::Team);
    klassenchange();
}

// The page is marked changed even when the count does not parse. A valid count trims names from
// the end or appends "Tisch n": with three tables, 5 adds "Tisch 4" and "Tisch 5", 2 removes
// "Tisch 3", and 0 empties the list.
void ClassPage::plattenanzahlChange()
{
    klassenchange();
    // Half-typed numbers are left alone; leaving the field checks them.
    const std::optional<int> count = german::parseInteger(plattenanzahl->currentText());
    if (!count || *count < 0 || *count > kMaxTables)
        return;
    while (plattenlist->count() > *count)
        delete plattenlist->takeItem(plattenlist->count() - 1);
    for (int n = plattenlist->count() + 1; n <= *count; ++n)
        plattenlist->addItem(QStringLiteral("Tisch %1").arg(n));
}

// A text that parses as an integer passes. Anything else shows a message and puts the focus back
// on the box.
void ClassPage::plattenanzahlExit(QComboBox* box)
{
    if (german::parseInteger(box->currentText()))
        return;
    m_links.prompter.information(QStringLiteral("Geben Sie eine gültige Zahl ein"));
    box->setFocus();
}

void ClassPage::uiButton1Click()
{
    if (m_links.showWorkDialog)
        m_links.showWorkDialog(m_links.tisch_verwaltung);
}

void ClassPage::teambuttonClick()
{
    if (shownKind() == ClassKind::Team && m_links.showWorkDialog)
        m_links.showWorkDialog(m_links.teamform);
}

// Events are never consumed; they always go on to QWidget::eventFilter.
bool ClassPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // A click beside the entries clears the list's selection; the form stays.
        for (QListWidget* list : m_lists) {
            // A press on the viewport that hits no item clears both the selection and the current
            // item, so listClick loads nothing and the form keeps its class.
            if (watched == list->viewport()
                && !list->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                list->clearSelection();
                list->setCurrentItem(nullptr);
            }
        }
    } else if (event->type() == QEvent::FocusOut && (watched == plattenanzahl || watched == punkteprosieg)) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus lost to the box's own popup or to another window does not count as leaving the
        // field.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            auto* box = static_cast<QComboBox*>(watched);
            // The check waits until the focus change has finished, and it is skipped when the page
            // is no longer visible.
            QTimer::singleShot(0, this, [this, box] {
                if (isVisible())
                    plattenanzahlExit(box);
            });
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace bw
