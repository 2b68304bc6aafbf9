/*
 * Checks the players and teams of the current tournament in and out. Each list entry carries its
 * Myitem in kItemRole; the colour delegate, the check boxes and every write read that stored
 * state. The tab bar holds "Alle" (tab data 0) and one tab per class with its KID; reloadPage
 * rebuilds tabs and lists, while meldetabChange, reloadPlayers and reloadShown refill them for the
 * chosen tab and sort order, each inside m_page.fill. Writes run through m_page.write together
 * with reloadShown; a successful write changes entries in place or reloads them through
 * reloadAfterWrite. Key presses and mouse moves come from an event filter on the two edit fields,
 * the two lists and the lists' viewports.
 */
#include "checkin/checkinpage.h"

#include "controls/uibuttons.h"
#include "controls/uicheckctrls.h"
#include "data/checkinrecords.h"
#include "platform/germantext.h"
#include "platform/prompter.h"
#include "results/tteam_melden.h"
#include "results/tteamauswahl.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QVBoxLayout>

// Lets Myitem be stored in QVariant item data and read back with value<Myitem>().
Q_DECLARE_METATYPE(bw::Myitem)

namespace bw {

namespace {

// The role that holds each entry's Myitem beside its display text.
constexpr int kItemRole = Qt::UserRole;
constexpr int kEntryHeight = 16;

// A selected entry on the highlight colour in white; any other on white in the
// colour of its state. The text starts 5 pixels from the left.
class CheckInDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const Myitem item = index.data(kItemRole).value<Myitem>();
        // The selection alone decides the background; the text colour follows the stored state
        // only when unselected.
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, selected ? option.palette.highlight().color() : QColor(Qt::white));
        painter->setPen(selected ? QColor(Qt::white) : checkInColour(item));
        painter->setFont(option.font);
        // 5 pixels of left indent inside the entry's rectangle, vertically centred.
        painter->drawText(option.rect.adjusted(5, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Width from the style, height fixed, so each entry is kEntryHeight (16) pixels high.
        return {QStyledItemDelegate::sizeHint(option, index).width(), kEntryHeight};
    }
};

QLabel* boldLabel(const QString& text, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// CTRL as the only modifier; the keypad's mark does not count.
bool onlyControl(Qt::KeyboardModifiers modifiers)
{
    // Example: Ctrl+Enter on the keypad carries ControlModifier and KeypadModifier and counts;
    // Ctrl+Shift+Enter does not.
    return (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

QListWidget* makeList(const char* name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The delegate is a child of the list and goes with it.
    list->setItemDelegate(new CheckInDelegate(list));
    // Uniform sizes suit the fixed entry height and let the list skip measuring each entry.
    list->setUniformItemSizes(true);
    // Mouse tracking makes the viewport send MouseMove with no button pressed, which eventFilter
    // uses to set focus.
    list->setMouseTracking(true);
    return list;
}

TuiButton* makeButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new TuiButton(parent, QLatin1String(name), caption);
    button->setMinimumSize(150, 25);
    return button;
}

} // namespace

// A comma is looked for before a space. Example: "Meier, Anna" and "Meier Anna" both give
// ("Meier", "Anna"); "Meier" gives ("Meier", "") with the text left untrimmed.
TypedName splitTypedName(const QString& text)
{
    for (QChar separator : {QLatin1Char(','), QLatin1Char(' ')}) {
        const int at = text.indexOf(separator);
        if (at >= 0)
            return {text.left(at).trimmed(), text.mid(at + 1).trimmed()};
    }
    return {text, QString()};
}

QColor checkInColour(const Myitem& item)
{
    // The full check-in is tested first, so an entry marked both ways shows black.
    if (item.gemeldet)
        return Qt::black;
    if (item.teilgemeldet)
        return Qt::blue;
    return Qt::red;
}

CheckInPage::CheckInPage(const CheckInPageLinks& links, QWidget* parent)
    : QWidget(parent), m_links(links), m_page(this, links.prompter)
{
    setObjectName(QStringLiteral("CheckInPage"));
    Titel = new QLabel(QStringLiteral("Spieleranmeldung"), this);
    Titel->setObjectName(QStringLiteral("Titel"));
    QFont title = Titel->font();
    title.setBold(true);
    title.setPointSize(title.pointSize() + 4);
    Titel->setFont(title);

    meldetab = new QTabBar(this);
    meldetab->setObjectName(QStringLiteral("meldetab"));
    meldetab->setExpanding(false);
    meldetab->setUsesScrollButtons(true);
    meldetab->addTab(QStringLiteral("Alle"));
    // Tab data 0 means all classes; currentClass and meldetabChange read it that way.
    meldetab->setTabData(0, 0);

    const QString keyHint = QStringLiteral("ENTER=anmelden, STRG+ENTER=Neuen Spieler anlegen");
    auto* playerLabel = new QLabel(QStringLiteral("Spieler anmelden (Nachname, Vorname)"), this);
    spieler_anmeldung = new QLineEdit(this);
    spieler_anmeldung->setObjectName(QStringLiteral("spieler_anmeldung"));
    spieler_anmeldung->setToolTip(keyHint);
    anmeldecheck = new TuiCheckbox(this, QStringLiteral("anmeldecheck"), QStringLiteral("angemeldet"));
    RadioGroup1 = new QGroupBox(QStringLiteral("Sortiert nach"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1Buttons = new QButtonGroup(this);
    {
        auto* row = new QHBoxLayout(RadioGroup1);
        int id = 0;
        for (const QString& text : {QStringLiteral("Nachname"), QStringLiteral("Verein")}) {
            auto* button = new QRadioButton(text, RadioGroup1);
            // Ids 0 (Nachname) and 1 (Verein); reloadPlayers and reloadShown map id 1 to the club
            // order.
            RadioGroup1Buttons->addButton(button, id++);
            row->addWidget(button);
        }
        RadioGroup1Buttons->button(0)->setChecked(true);
    }
    anmeldeliste = makeList("anmeldeliste", this);
    uiButton2 = makeButton("uiButton2", QStringLiteral("alle Spieler anmelden"), this);
    uiButton3 = makeButton("uiButton3", QStringLiteral("alle Spieler abmelden"), this);
    Label1 = boldLabel(QStringLiteral("Alle angem."), Qt::black, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = boldLabel(QStringLiteral("Teilweise angem."), Qt::blue, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = boldLabel(QStringLiteral("Nicht angem."), Qt::red, this);
    Label3->setObjectName(QStringLiteral("Label3"));

    StaticText91 = new QLabel(QStringLiteral("Team anmelden (Teamname)"), this);
    StaticText91->setObjectName(QStringLiteral("StaticText91"));
    team_anmeldung = new QLineEdit(this);
    team_anmeldung->setObjectName(QStringLiteral("team_anmeldung"));
    team_anmeldung->setToolTip(keyHint);
    teammeldecheck = new TuiCheckbox(this, QStringLiteral("teammeldecheck"), QStringLiteral("angemeldet"));
    RadioGroup2 = new QGroupBox(QStringLiteral("Sortiert nach"), this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    {
        auto* row = new QHBoxLayout(RadioGroup2);
        auto* byName = new QRadioButton(QStringLiteral("Teamname"), RadioGroup2);
        byName->setChecked(true);
        row->addWidget(byName);
        // The single team sort button reloads the player list through RadioGroup1Click and clears
        // the typed player name.
        m_page.handle(byName, &QRadioButton::clicked, [this] { RadioGroup1Click(); });
    }
    teammeldeliste = makeList("teammeldeliste", this);
    uiButton4 = makeButton("uiButton4", QStringLiteral("alle Teams anmelden"), this);
    uiButton5 = makeButton("uiButton5", QStringLiteral("alle Teams abmelden"), this);

    // Layout: the tabs on top, players left, teams right, the help texts below.
    auto* players = new QVBoxLayout;
    players->addWidget(playerLabel);
    players->addWidget(spieler_anmeldung);
    players->addWidget(anmeldecheck);
    players->addWidget(RadioGroup1);
    players->addWidget(anmeldeliste, 1);
    auto* legend = new QHBoxLayout;
    legend->addWidget(Label1);
    legend->addWidget(Label2);
    legend->addWidget(Label3);
    legend->addStretch();
    players->addLayout(legend);
    players->addWidget(uiButton2);
    players->addWidget(uiButton3);

    auto* teams = new QVBoxLayout;
    teams->addWidget(StaticText91);
    teams->addWidget(team_anmeldung);
    teams->addWidget(teammeldecheck);
    teams->addWidget(RadioGroup2);
    teams->addWidget(teammeldeliste, 1);
    // A gap as tall as the legend keeps the team buttons level with the player buttons.
    teams->addSpacing(Label1->sizeHint().height());
    teams->addWidget(uiButton4);
    teams->addWidget(uiButton5);

    auto* columns = new QHBoxLayout;
    columns->addLayout(players, 1);
    columns->addLayout(teams, 1);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Titel);
    outer->addWidget(meldetab);
    outer->addLayout(columns, 1);
    outer->addWidget(new QLabel(QStringLiteral("ENTER zum Spieler/Team anmelden"), this));
    outer->addWidget(new QLabel(QStringLiteral("STRG + ENTER Neuer Spieler/Team anlegen"), this));

    m_page.handle(meldetab, &QTabBar::currentChanged, [this](int index) { meldetabChange(index); });
    m_page.handle(RadioGroup1Buttons, &QButtonGroup::idClicked, [this] { RadioGroup1Click(); });
    m_page.handle(spieler_anmeldung, &QLineEdit::textEdited,
                  [this](const QString& text) { spieler_anmeldungChange(text); });
    m_page.handle(anmeldeliste, &QListWidget::itemClicked, [this] { anmeldelisteClick(); });
    m_page.handle(anmeldeliste, &QListWidget::itemDoubleClicked, [this] { anmeldelisteDblClick(); });
    m_page.handle(anmeldecheck, &TuiCheckbox::OnClick, [this] { anmeldeCheckClick(); });
    m_page.handle(uiButton2, &TuiButton::OnClick, [this] { uiButton2Click(); });
    m_page.handle(uiButton3, &TuiButton::OnClick, [this] { uiButton3Click(); });
    m_page.handle(team_anmeldung, &QLineEdit::textEdited, [this](const QString& text) { team_anmeldungChange(text); });
    m_page.handle(teammeldeliste, &QListWidget::itemClicked, [this] { teammeldelisteClick(); });
    m_page.handle(teammeldeliste, &QListWidget::itemDoubleClicked, [this] { teammeldelisteDblClick(); });
    m_page.handle(teammeldecheck, &TuiCheckbox::OnClick, [this] { teammeldecheckClick(); });
    m_page.handle(uiButton4, &TuiButton::OnClick, [this] { uiButton4Click(); });
    m_page.handle(uiButton5, &TuiButton::OnClick, [this] { uiButton5Click(); });
    // The check boxes show the entries the lists select, whatever selected
    // them (a click, a key, a reload, another tab); unticked when none is.
    connect(anmeldeliste, &QListWidget::currentRowChanged, this,
            [this](int row) { anmeldecheck->SetChecked(item(anmeldeliste, row).gemeldet); });
    connect(teammeldeliste, &QListWidget::currentRowChanged, this,
            [this](int row) { teammeldecheck->SetChecked(item(teammeldeliste, row).gemeldet); });
    // Key presses reach eventFilter from the edit fields and the lists.
    for (QObject* watched : {static_cast<QObject*>(spieler_anmeldung), static_cast<QObject*>(anmeldeliste),
                             static_cast<QObject*>(team_anmeldung), static_cast<QObject*>(teammeldeliste)})
        watched->installEventFilter(this);
    // Mouse moves arrive at the viewports, not at the lists, so these need their own filters.
    anmeldeliste->viewport()->installEventFilter(this);
    teammeldeliste->viewport()->installEventFilter(this);
}

Myitem CheckInPage::item(const QListWidget* list, int row)
{
    const QListWidgetItem* entry = list->item(row);
    // A missing row (-1 or past the end) gives a default-constructed Myitem.
    return entry ? entry->data(kItemRole).value<Myitem>() : Myitem();
}

void CheckInPage::setItem(QListWidget* list, int row, const Myitem& item)
{
    // Does nothing for a missing row.
    if (QListWidgetItem* entry = list->item(row))
        entry->setData(kItemRole, QVariant::fromValue(item));
}

int CheckInPage::currentClass() const
{
    // With no current tab, 0 is returned, the same as "Alle".
    return meldetab->currentIndex() >= 0 ? meldetab->tabData(meldetab->currentIndex()).toInt() : 0;
}

void CheckInPage::selectRow(QListWidget* list, int row)
{
    // Rows out of range are ignored, so selecting row 0 of an empty list or a remembered row past
    // a shorter list changes nothing.
    if (row >= 0 && row < list->count())
        list->setCurrentRow(row);
}

void CheckInPage::fillPlayers(const QList<Myitem>& players)
{
    for (const Myitem& p : players) {
        auto* entry = new QListWidgetItem(playerEntryText(p), anmeldeliste);
        entry->setData(kItemRole, QVariant::fromValue(p));
    }
}

void CheckInPage::fillTeams(const QList<Myitem>& teams)
{
    for (const Myitem& t : teams) {
        auto* entry = new QListWidgetItem(t.name, teammeldeliste);
        entry->setData(kItemRole, QVariant::fromValue(t));
    }
}

void CheckInPage::showTeamControls(bool visible)
{
    for (QWidget* w : {static_cast<QWidget*>(teammeldeliste), static_cast<QWidget*>(StaticText91),
                       static_cast<QWidget*>(team_anmeldung), static_cast<QWidget*>(RadioGroup2),
                       static_cast<QWidget*>(teammeldecheck), static_cast<QWidget*>(uiButton4),
                       static_cast<QWidget*>(uiButton5)})
        w->setVisible(visible);
}

void CheckInPage::SpielerbuttonItems1Click()
{
    if (m_links.bringToFront)
        m_links.bringToFront();
    reloadPage();
}

void CheckInPage::reloadPage()
{
    // The fill guard is held until this function returns.
    const auto filling = m_page.fill();
    anmeldeliste->clear();
    teammeldeliste->clear();
    spieler_anmeldung->clear();
    team_anmeldung->clear();
    showTeamControls(true);
    // The class tabs are made anew; the page shows "Alle" afterwards.
    while (meldetab->count() > 1)
        meldetab->removeTab(meldetab->count() - 1);
    meldetab->setCurrentIndex(0);
    const QSqlDatabase db = m_links.database();
    // Each class tab stores its KID as tab data for currentClass.
    for (const CheckInTab& tab : checkInTabs(db, m_links.aktuelleTID)) {
        const int index = meldetab->addTab(tab.text);
        meldetab->setTabData(index, tab.kid);
    }
    // bw:: is needed because the member allPlayers(bool) hides the free function in unqualified
    // lookup; the name order is used here whatever the sort radio shows.
    fillPlayers(bw::allPlayers(db, m_links.aktuelleTID, CheckInOrder::Name));
    // KID 0 asks for the teams of all classes.
    fillTeams(checkInTeams(db, m_links.aktuelleTID, 0));
    selectRow(anmeldeliste, 0);
    selectRow(teammeldeliste, 0);
}

void CheckInPage::meldetabChange(int index)
{
    // currentChanged gives -1 when the bar has no tabs.
    if (index < 0)
        return;
    const int kid = meldetab->tabData(index).toInt();
    if (kid == 0) {
        reloadPage();
        return;
    }
    const auto filling = m_page.fill();
    anmeldeliste->clear();
    teammeldeliste->clear();
    team_anmeldung->clear();
    anmeldecheck->setVisible(true);
    const QSqlDatabase db = m_links.database();
    // A team class is recognised only by its tab text ending in "(Team)".
    const bool teamClass = meldetab->tabText(index).endsWith(QLatin1String("(Team)"));
    showTeamControls(teamClass);
    if (teamClass) {
        fillTeams(checkInTeams(db, m_links.aktuelleTID, kid));
        selectRow(teammeldeliste, 0);
    }
    // The class's players are listed for team classes too, under the team list.
    fillPlayers(classPlayers(db, m_links.aktuelleTID, kid, CheckInOrder::Name));
    selectRow(anmeldeliste, 0);
}

void CheckInPage::reloadPlayers()
{
    const auto filling = m_page.fill();
    anmeldeliste->clear();
    const CheckInOrder order = RadioGroup1Buttons->checkedId() == 1 ? CheckInOrder::Club : CheckInOrder::Name;
    const int kid = currentClass();
    const QSqlDatabase db = m_links.database();
    // KID 0 lists all players of the tournament, otherwise only those of the class.
    fillPlayers(kid == 0 ? bw::allPlayers(db, m_links.aktuelleTID, order)
                         : classPlayers(db, m_links.aktuelleTID, kid, order));
    selectRow(anmeldeliste, 0);
}

void CheckInPage::reloadAfterWrite(int kid)
{
    // For "Alle" the whole page is rebuilt, tabs included.
    if (kid == 0) {
        reloadPage();
        return;
    }
    const auto filling = m_page.fill();
    anmeldeliste->clear();
    // For a class only the players are read again; the team list keeps its in-place changes, and
    // no player row is selected again.
    fillPlayers(classPlayers(m_links.database(), m_links.aktuelleTID, kid, CheckInOrder::Name));
}

void CheckInPage::reloadShown()
{
    const auto filling = m_page.fill();
    const QSqlDatabase db = m_links.database();
    const int tid = m_links.aktuelleTID;
    const int kid = currentClass();
    // Row numbers, not entries, are remembered; when the order changed meanwhile, the same row may
    // hold a different entry.
    const int playerRow = anmeldeliste->currentRow();
    const CheckInOrder order = RadioGroup1Buttons->checkedId() == 1 ? CheckInOrder::Club : CheckInOrder::Name;
    anmeldeliste->clear();
    fillPlayers(kid == 0 ? bw::allPlayers(db, tid, order) : classPlayers(db, tid, kid, order));
    selectRow(anmeldeliste, playerRow);
    // Set explicitly, since a row selected again without a change of number does not emit
    // currentRowChanged.
    anmeldecheck->SetChecked(item(anmeldeliste, anmeldeliste->currentRow()).gemeldet);
    // The team list is refilled only while the team controls are shown.
    if (!teammeldeliste->isHidden()) {
        const int teamRow = teammeldeliste->currentRow();
        teammeldeliste->clear();
        fillTeams(checkInTeams(db, tid, kid));
        selectRow(teammeldeliste, teamRow);
        teammeldecheck->SetChecked(item(teammeldeliste, teammeldeliste->currentRow()).gemeldet);
    }
}

void CheckInPage::RadioGroup1Click()
{
    spieler_anmeldung->clear();
    reloadPlayers();
}

void CheckInPage::spieler_anmeldungChange(const QString& text)
{
    // The first player by name whose surname begins with the text, when he is listed.
    const QCollator collator = german::collator();
    int best = -1;
    for (int row = 0; row < anmeldeliste->count(); ++row) {
        const Myitem p = item(anmeldeliste, row);
        // The surname is the text before the first ", ". Example: "Meier, Anna" gives "Meier".
        const QString surname = p.name.section(QStringLiteral(", "), 0, 0);
        if (!german::startsWithIgnoringCase(surname, text))
            continue;
        // Among the matches the one first by the collator wins, not the first row. Example: typing
        // "me" with "Meyer, Tom" listed above "Meier, Anna" selects "Meier, Anna".
        if (best < 0 || collator.compare(p.name, item(anmeldeliste, best).name) < 0)
            best = row;
    }
    // With no match the selection stays where it was.
    if (best < 0)
        return;
    anmeldeliste->setCurrentRow(best);
    anmeldecheck->SetChecked(item(anmeldeliste, best).gemeldet);
}

void CheckInPage::team_anmeldungChange(const QString& text)
{
    // Here the first matching team in list order wins.
    for (int row = 0; row < teammeldeliste->count(); ++row) {
        const Myitem t = item(teammeldeliste, row);
        if (german::startsWithIgnoringCase(t.name, text)) {
            teammeldeliste->setCurrentRow(row);
            teammeldecheck->SetChecked(t.gemeldet);
            return;
        }
    }
}

void CheckInPage::anmeldelisteClick()
{
    const int row = anmeldeliste->currentRow();
    if (row < 0)
        return;
    const Myitem p = item(anmeldeliste, row);
    // setText emits textChanged, not textEdited, so filling in the name does not start a search.
    spieler_anmeldung->setText(p.name);
    anmeldecheck->SetChecked(p.gemeldet);
}

void CheckInPage::teammeldelisteClick()
{
    const int row = teammeldeliste->currentRow();
    if (row < 0)
        return;
    const Myitem t = item(teammeldeliste, row);
    team_anmeldung->setText(t.name);
    teammeldecheck->SetChecked(t.gemeldet);
}

void CheckInPage::togglePlayer(bool newState)
{
    const int row = anmeldeliste->currentRow();
    if (row < 0)
        return;
    const int kid = currentClass();
    Myitem p = item(anmeldeliste, row);
    // The entry is changed in place only when write returns true.
    const bool written = m_page.write(
        [&] { spieleranmeldung(m_links.database(), m_links.aktuelleTID, p.ID, newState, kid); },
        [this] { reloadShown(); });
    if (!written)
        return;
    p.gemeldet = newState;
    if (kid == 0) {
        // For "Alle" a check-in also sets the partial mark, and the checked-in classes are counted
        // again.
        p.teilgemeldet = newState;
        // "alle Spieler" compares how many of his entries it sets are checked
        // in now (not a team class's, which goes with his team).
        runGuarded(m_links.prompter,
                   [&] { p.gemeldeteKlassen = checkedInEntries(m_links.database(), m_links.aktuelleTID, p.ID); });
    }
    // Stored back into the entry, so the delegate paints the new colour.
    setItem(anmeldeliste, row, p);
    anmeldecheck->SetChecked(newState);
}

void CheckInPage::anmeldelisteDblClick()
{
    const int row = anmeldeliste->currentRow();
    // A double-click flips the stored state of the selected player.
    if (row >= 0)
        togglePlayer(!item(anmeldeliste, row).gemeldet);
}

void CheckInPage::anmeldeCheckClick()
{
    // The check box has already switched, so its state is the state asked for.
    togglePlayer(anmeldecheck->Checked());
}

bool CheckInPage::spieler_anmeldungKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Ctrl+Enter is tested before plain Enter, since isEnter matches both.
    if (isEnter(key) && onlyControl(modifiers)) {
        if (m_links.newPlayer)
            m_links.newPlayer(splitTypedName(spieler_anmeldung->text()));
        return true;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // Up and Down in the edit field move the list selection; at either end nothing moves, but
        // the key is still consumed.
        const int row = anmeldeliste->currentRow() + (key == Qt::Key_Up ? -1 : 1);
        if (row >= 0 && row < anmeldeliste->count()) {
            anmeldeliste->setCurrentRow(row);
            anmeldelisteClick();
        }
        return true;
    }
    if (isEnter(key)) {
        // Enter without CTRL alone, including with other modifiers, flips the selected player.
        anmeldelisteDblClick();
        return true;
    }
    return false;
}

bool CheckInPage::anmeldelisteKeyDown(int key, Qt::KeyboardModifiers)
{
    if (!isEnter(key))
        return false;
    anmeldelisteDblClick();
    return true;
}

bool CheckInPage::team_anmeldungKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        const int row = teammeldeliste->currentRow() + (key == Qt::Key_Up ? -1 : 1);
        if (row >= 0 && row < teammeldeliste->count()) {
            teammeldeliste->setCurrentRow(row);
            teammeldelisteClick();
        }
        return true;
    }
    // Keys other than Up and Down are handled as in the team list.
    return teammeldelisteKeyDown(key, modifiers);
}

bool CheckInPage::teammeldelisteKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!isEnter(key))
        return false;
    if (onlyControl(modifiers))
        newTeam();
    else
        teammeldelisteDblClick();
    return true;
}

void CheckInPage::newTeam()
{
    Tteamauswahl& dialog = m_links.teamauswahl;
    // The team dialog is shown and set to a new entry before the typed name is put into its combo
    // box.
    m_links.showWorkDialog(&dialog);
    dialog.newClick();
    dialog.ComboBox1->setEditText(team_anmeldung->text());
}

void CheckInPage::toggleTeam(bool newState)
{
    const int row = teammeldeliste->currentRow();
    if (row < 0)
        return;
    const Myitem old = item(teammeldeliste, row);
    const int kid = currentClass();
    // The box shows the stored state until the members are read.
    teammeldecheck->SetChecked(old.gemeldet);
    Tteam_melden& dialog = m_links.team_melden;
    dialog.prepare(newState);
    // The dialog gets the team's members, read by the team's ID.
    dialog.FormActivate(teamMembers(m_links.database(), old.ID));
    // The entry shows the state asked for while the dialog is open.
    Myitem pending = old;
    pending.gemeldet = newState;
    setItem(teammeldeliste, row, pending);
    teammeldecheck->SetChecked(newState);
    // The dialog only asks; the team and the ticked members are written after
    // it, in one short transaction, so no desk waits on an open dialog.
    if (m_links.execModal(dialog) != QDialog::Accepted) {
        // Cancelled: nothing was written; the entry shows its state again.
        setItem(teammeldeliste, row, old);
        teammeldecheck->SetChecked(old.gemeldet);
        teammeldeliste->viewport()->update();
        return;
    }
    const bool written = m_page.write(
        [&] {
            teamanmeldung(m_links.database(), m_links.aktuelleTID, old.ID, newState, kid, dialog.tickedMembers(),
                          kid != 0 ? kid : old.partnerID);
        },
        [this] { reloadShown(); });
    // After the write the team entry keeps the state set before the dialog; for a class only the
    // players are read again.
    if (written)
        reloadAfterWrite(kid);
}

void CheckInPage::teammeldelisteDblClick()
{
    const int row = teammeldeliste->currentRow();
    if (row >= 0)
        toggleTeam(!item(teammeldeliste, row).gemeldet);
}

void CheckInPage::teammeldecheckClick()
{
    toggleTeam(teammeldecheck->Checked());
}

void CheckInPage::allPlayers(bool flag)
{
    // The players as the list shows them: the write is refused when another
    // desk changed one of them meanwhile.
    QList<Myitem> players;
    // The list is read in shown order, with each entry's stored state.
    for (int row = 0; row < anmeldeliste->count(); ++row)
        players << item(anmeldeliste, row);
    const int kid = currentClass();
    // The bar shows the share of the players written, in per cent.
    QProgressBar* bar = m_links.progressBar;
    if (bar) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    const bool written = m_page.write(
        [&] {
            setPlayersCheckIn(m_links.database(), m_links.aktuelleTID, players, flag, kid, [bar](int done, int total) {
                if (!bar)
                    return;
                // Example: 3 of 8 done gives 300 / 8 = 37 per cent; qint64 keeps done times 100
                // from overflowing, and max(total, 1) avoids dividing by zero when total is 0.
                bar->setValue(int(qint64(done) * 100 / std::max(total, 1)));
                // Painted at once: the work runs on in this call, inside its transaction.
                bar->repaint();
            });
        },
        [this] { reloadShown(); });
    // The bar is reset whether or not the write succeeded.
    if (bar)
        bar->setValue(0);
    if (written)
        reloadAfterWrite(kid);
}

void CheckInPage::uiButton2Click()
{
    allPlayers(true);
}

void CheckInPage::uiButton3Click()
{
    allPlayers(false);
}

void CheckInPage::allTeams(bool flag)
{
    QList<Myitem> teams;
    for (int row = 0; row < teammeldeliste->count(); ++row)
        teams << item(teammeldeliste, row);
    const int kid = currentClass();
    if (!m_page.write([&] { setTeamsCheckIn(m_links.database(), m_links.aktuelleTID, teams, flag, kid); },
                      [this] { reloadShown(); }))
        return;
    // Entries change only after a successful write, each to the new state.
    for (int row = 0; row < teammeldeliste->count(); ++row) {
        Myitem t = item(teammeldeliste, row);
        t.gemeldet = flag;
        setItem(teammeldeliste, row, t);
    }
    reloadAfterWrite(kid);
    // Repainted so the new colours show at once.
    teammeldeliste->viewport()->update();
}

void CheckInPage::uiButton4Click()
{
    allTeams(true);
}

void CheckInPage::uiButton5Click()
{
    allTeams(false);
}

bool CheckInPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // The key handlers run guarded like the connected ones.
        auto* key = static_cast<QKeyEvent*>(event);
        // A key handler that throws counts as not having used the key.
        bool used = false;
        runGuarded(m_links.prompter, [&] {
            if (watched == spieler_anmeldung)
                used = spieler_anmeldungKeyDown(key->key(), key->modifiers());
            else if (watched == anmeldeliste)
                used = anmeldelisteKeyDown(key->key(), key->modifiers());
            else if (watched == team_anmeldung)
                used = team_anmeldungKeyDown(key->key(), key->modifiers());
            else if (watched == teammeldeliste)
                used = teammeldelisteKeyDown(key->key(), key->modifiers());
        });
        // Unused keys go on to the watched widget.
        if (used)
            return true;
    }
    // Moving the mouse over a list gives it the keyboard focus.
    if (event->type() == QEvent::MouseMove) {
        if (watched == anmeldeliste->viewport())
            anmeldeliste->setFocus();
        else if (watched == teammeldeliste->viewport())
            teammeldeliste->setFocus();
    }
    // Every event, handled or not, also passes to the base class unless a key handler used it.
    return QWidget::eventFilter(watched, event);
}

} // namespace bw
