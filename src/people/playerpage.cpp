/*
 * Manages the players of the current tournament on one Qt page: a player list and a club list, a
 * form with one player's data, a multi-select list of offered classes and a list of partner lines
 * for pair classes. Data comes from the database into the cached spielerinfoliste and the widgets,
 * through SpielerbuttonItems0Click for a full reload and spielerfelderfuellen for one player. It
 * goes back through spielerspeichernbuttonClick, which validates the texts before save writes them
 * inside m_page.write. m_page holds the shown player's key and the page mode; code that sets
 * widgets itself holds its fill() guard, user actions reach it through edits() and edited(), and
 * showMode keeps the save button in step. Deleted players stay in the cache with sid -1, and the
 * lists and name checks skip them.
 */
#include "people/playerpage.h"

#include "controls/listchoice.h"
#include "controls/named.h"
#include "controls/uibuttons.h"
#include "controls/uicheckctrls.h"
#include "data/planrecords.h"
#include "draw/tdoppelauswahl.h"
#include "people/peoplewidgets.h"
#include "platform/germantext.h"
#include "platform/prompter.h"

#include <QPointer>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace bw {

using people::editableCombo;
using people::entryWithKey;
using people::learnValue;
using people::selectOnly;

// The save button shows this caption while the page holds a player not yet stored; kChangeCaption
// is for one that is loaded.
const QString PlayerPage::kNewCaption = QStringLiteral("Spieler speichern");
const QString PlayerPage::kChangeCaption = QStringLiteral("Änderung übernehmen");

namespace {

// kKeyRole holds a player's sid in spielerliste and a class's kid in both sklassen and
// doppelpartner, and entryWithKey looks items up by it.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kFlagRole = Qt::UserRole + 1; // class entry: checked in; partner line: the partner's key

// Shared by the class click and the save check, so both refuse a non-empty birth date that
// german::parseDate cannot read, with the same message.
const QString kBirthDateMessage = QStringLiteral("Das Geburtsdatum wurde nicht korrekt eingegeben");

// The class list: an "A" before a class the player is checked in for.
class ClassEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Fills the whole row itself, highlight colour when selected and white otherwise, then draws
    // the flag letter at 5 px and the class text at 20 px, so the text column lines up whether or
    // not the "A" is shown.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, selected ? option.palette.highlight() : QBrush(Qt::white));
        painter->setPen(selected ? Qt::white : Qt::black);
        const QRect r = option.rect;
        if (index.data(kFlagRole).toBool())
            painter->drawText(r.adjusted(5, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("A"));
        painter->drawText(r.adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
        painter->restore();
    }
};

} // namespace

// Widgets are built before handlers are connected because connectHandlers reaches into the
// finished widgets; showMode runs once here to set the button for the starting mode and then again
// on every change m_page reports.
PlayerPage::PlayerPage(const PlayerPageLinks& links, QWidget* parent)
    : QWidget(parent), m_links(links), m_page(this, links.people.prompter)
{
    setObjectName(QStringLiteral("PlayerPage"));
    build();
    connectHandlers();
    m_page.onChange([this] { showMode(); });
    showMode();
}

void PlayerPage::build()
{
    auto* heading = new QLabel(QStringLiteral("Spieler verwalten"), this);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    heading->setFont(font);

    // Every list sorts itself, so items appear in text order whatever order they are added in, and
    // code finds them by key rather than by row.
    auto list = [this](const QString& name) {
        auto* l = named<QListWidget>(this, name);
        l->setSortingEnabled(true);
        return l;
    };
    spielerliste = list(QStringLiteral("spielerliste"));
    vereinsliste = list(QStringLiteral("vereinsliste"));
    sklassen = list(QStringLiteral("sklassen"));
    // MultiSelection lets one click toggle a single class without dropping the others;
    // sklassenClick sees the item after Qt has already toggled it.
    sklassen->setSelectionMode(QAbstractItemView::MultiSelection);
    sklassen->setItemDelegate(new ClassEntryDelegate(sklassen));
    spielerliste->setItemDelegate(new people::PersonEntryDelegate(spielerliste));
    doppelpartner = list(QStringLiteral("doppelpartner"));

    const auto edit = [this](const QString& name) { return named<QLineEdit>(this, name); };
    snachname = edit(QStringLiteral("snachname"));
    svorname = edit(QStringLiteral("svorname"));
    sverein = edit(QStringLiteral("sverein"));
    sgeb = edit(QStringLiteral("sgeb"));
    zuzahlen = edit(QStringLiteral("zuzahlen"));
    snummer = edit(QStringLiteral("snummer"));
    s_staerke = edit(QStringLiteral("s_staerke"));
    semail = edit(QStringLiteral("semail"));
    kreisverband = editableCombo(this, QStringLiteral("kreisverband"));
    bezirksverband = editableCombo(this, QStringLiteral("bezirksverband"));
    landesverband = editableCombo(this, QStringLiteral("landesverband"));
    land = editableCombo(this, QStringLiteral("land"));
    spklasse = editableCombo(this, QStringLiteral("spklasse"));
    bezahlt = new TuiCheckbox(this, QStringLiteral("bezahlt"), QStringLiteral("bezahlt"));
    sv_mann = new TuiCheckbox(this, QStringLiteral("sv_mann"), QStringLiteral("männlich"));
    // A new page starts with "männlich" ticked; the two click handlers then keep exactly one of
    // the two boxes ticked.
    sv_mann->SetChecked(true);
    sv_weiblich = new TuiCheckbox(this, QStringLiteral("sv_weiblich"), QStringLiteral("weiblich"));
    spielerspeichernbutton = new TuiButton(this, QStringLiteral("spielerspeichernbutton"), kNewCaption);
    QFont bold = spielerspeichernbutton->font();
    bold.setBold(true);
    spielerspeichernbutton->setFont(bold);
    // Red while it can be pressed; a disabled button draws its caption grey.
    spielerspeichernbutton->SetFontColor(Qt::red);
    spielerdelbutton = new TuiButton(this, QStringLiteral("spielerdelbutton"), QStringLiteral("Spieler löschen"));
    neuerspielerbutton = new TuiButton(this, QStringLiteral("neuerspielerbutton"), QStringLiteral("Neuer Spieler"));
    snummerbutton = new TuiButton(this, QStringLiteral("snummerbutton"), QStringLiteral("erzeugen"));
    snummerbutton->setToolTip(QStringLiteral("ermittelt die nächste freie Rückennummer"));
    rnr_show = new TuiButton(this, QStringLiteral("rnr_show"), QStringLiteral("Nummern anzeigen"));
    uiButton6 = new TuiButton(this, QStringLiteral("uiButton6"), QStringLiteral("Quittung"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nachname"), snachname);
    form->addRow(QStringLiteral("Vorname"), svorname);
    form->addRow(QStringLiteral("Verein"), sverein);
    form->addRow(QStringLiteral("Geburtsdatum"), sgeb);
    auto* fee = new QHBoxLayout;
    fee->addWidget(zuzahlen);
    fee->addWidget(new QLabel(QStringLiteral("Euro"), this));
    fee->addWidget(bezahlt);
    form->addRow(QStringLiteral("Startgebühr"), fee);
    auto* number = new QHBoxLayout;
    number->addWidget(snummer);
    number->addWidget(snummerbutton);
    number->addWidget(rnr_show);
    form->addRow(QStringLiteral("Rückennummer"), number);
    form->addRow(QStringLiteral("LPZ bwz. Stärke des Spielers"), s_staerke);
    form->addRow(QStringLiteral("E-Mailadresse"), semail);
    form->addRow(QStringLiteral("Kreisverband"), kreisverband);
    form->addRow(QStringLiteral("Bezirksverband"), bezirksverband);
    form->addRow(QStringLiteral("Landesverband"), landesverband);
    form->addRow(QStringLiteral("Land"), land);
    form->addRow(QStringLiteral("Spielklasse"), spklasse);
    auto* sex = new QHBoxLayout;
    sex->addWidget(sv_mann);
    sex->addWidget(sv_weiblich);
    sex->addStretch();
    form->addRow(QString(), sex);

    // At the window's start size every control keeps its room: the player and
    // club lists on the left, the form beside them, the classes and partner
    // lines below the form; spare width goes to the lists.
    snummer->setMinimumWidth(snummer->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    // The number field takes the spare width of its row, and the two buttons keep their natural
    // size.
    number->setStretch(0, 1);
    // A long name and its scroll bar.
    for (QListWidget* l : {spielerliste, vereinsliste})
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("Müller-Lüdenscheidt, Hans")) + 30);
    // Players get three parts of the left column's height and clubs two.
    auto* left = new QVBoxLayout;
    left->addWidget(spielerliste, 3);
    left->addWidget(vereinsliste, 2);
    auto* classesLabel = new QLabel(QStringLiteral("Spieler nimmt Teil in Klasse(n)"), this);
    classesLabel->setObjectName(QStringLiteral("StaticText13"));
    auto* classColumn = new QVBoxLayout;
    classColumn->addWidget(classesLabel);
    classColumn->addWidget(sklassen, 1);
    auto* partnerColumn = new QVBoxLayout;
    partnerColumn->addWidget(new QLabel(QStringLiteral("Doppelpartner / Team"), this));
    partnerColumn->addWidget(doppelpartner, 1);
    auto* entries = new QHBoxLayout;
    entries->addLayout(classColumn, 1);
    entries->addLayout(partnerColumn, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addLayout(entries, 1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(neuerspielerbutton);
    buttons->addWidget(spielerspeichernbutton);
    buttons->addWidget(spielerdelbutton);
    buttons->addStretch();
    buttons->addWidget(uiButton6);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
}

// Handlers that act on a click go through m_page.handle; fields whose changes only count as edits
// go through m_page.edits.
void PlayerPage::connectHandlers()
{
    // The page shows the player the list highlights, whatever moved it there.
    m_page.handle(new ListChoice(spielerliste), &ListChoice::chosen, [this] { spielerlisteClick(); });
    // itemClicked fires only on a mouse click, so moving through the club list by keyboard does
    // not refilter the players.
    m_page.handle(vereinsliste, &QListWidget::itemClicked, [this] { vereinslisteClick(); });
    m_page.handle(sklassen, &QListWidget::itemClicked, [this](QListWidgetItem* item) { sklassenClick(item); });
    m_page.handle(doppelpartner, &QListWidget::itemClicked, [this] { doppelpartnerClick(); });
    m_page.handle(spielerspeichernbutton, &TuiButton::OnClick, [this] { spielerspeichernbuttonClick(); });
    m_page.handle(spielerdelbutton, &TuiButton::OnClick, [this] { spielerdelbuttonClick(); });
    m_page.handle(neuerspielerbutton, &TuiButton::OnClick, [this] { neuerspielerbuttonClick(); });
    m_page.handle(snummerbutton, &TuiButton::OnClick, [this] { snummerbuttonClick(); });
    m_page.handle(rnr_show, &TuiButton::OnClick, [this] { rnr_showClick(); });
    m_page.handle(uiButton6, &TuiButton::OnClick, [this] {
        if (m_links.quittung)
            m_links.quittung();
    });
    m_page.handle(sv_mann, &TuiCheckbox::OnClick, [this] { sv_mannClick(); });
    m_page.handle(sv_weiblich, &TuiCheckbox::OnClick, [this] { sv_weiblichClick(); });
    m_page.edits(bezahlt, &TuiCheckbox::OnClick);
    // textEdited fires only on typing, never on setText, so filling the field from code does not
    // start a search.
    m_page.handle(snachname, &QLineEdit::textEdited, [this](const QString& text) { namensuche(text); });
    m_page.handle(snachname, &QLineEdit::returnPressed, [this] {
        if (!spielerliste->selectedItems().isEmpty())
            loadSelectedPlayer();
    });
    // Mouse presses on the surname field are caught in eventFilter and bring back the full player
    // list after a club filter.
    snachname->installEventFilter(this);
    m_page.handle(sverein, &QLineEdit::textEdited, [this](const QString& text) { vereinsuche(text); });
    // Enter in the club field takes the club the list highlights, shows its members and writes its
    // exact name into the field.
    m_page.handle(sverein, &QLineEdit::returnPressed, [this] {
        const QList<QListWidgetItem*> selected = vereinsliste->selectedItems();
        if (selected.isEmpty())
            return;
        const QString club = selected.first()->text();
        mitglieder(club);
        sverein->setText(club);
    });
    // textChanged also fires on setText; code that fills these fields holds m_page.fill() so its
    // own changes can be told apart from typing.
    for (QLineEdit* e : {snachname, svorname, sverein, sgeb, zuzahlen, snummer, s_staerke, semail})
        m_page.edits(e, &QLineEdit::textChanged);
    for (QComboBox* c : {kreisverband, bezirksverband, landesverband, land, spklasse}) {
        m_page.edits(c, &QComboBox::currentTextChanged);
        // A value typed into a combo is offered again until the page is reopened.
        m_page.handle(c->lineEdit(), &QLineEdit::editingFinished, [this, c] {
            // The guard covers learnValue, which changes the combo's items from code.
            const auto filling = m_page.fill();
            learnValue(c, c->currentText().trimmed());
        });
    }
    // The partner dialog is wired to this page once it is made.
    const QPointer<PlayerPage> page(this);
    m_links.doppelauswahl.whenMade([page](TDoppelauswahl& dialog) {
        if (page)
            page->m_page.handle(&dialog, &TDoppelauswahl::partnerChosen,
                                [page](int kid, int partnerSid, const QString& text) {
                                    page->partnerChosen(kid, partnerSid, text);
                                });
    });
}

// Returning the base class result passes the press on, so the field still gets focus and places
// the cursor.
bool PlayerPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == snachname && event->type() == QEvent::MouseButtonPress)
        snachnameClick();
    return QWidget::eventFilter(watched, event);
}

// The save button names the next save; while the page is unchanged it is
// disabled and keeps the caption loading, clearing or the last save left.
void PlayerPage::showMode()
{
    // While unchanged the caption stays as it was; for example, after a save it still reads
    // kChangeCaption.
    if (m_page.mode() != PageState::Mode::Unchanged)
        spielerspeichernbutton->SetCaption(m_page.mode() == PageState::Mode::New ? kNewCaption : kChangeCaption);
    spielerspeichernbutton->setEnabled(m_page.hasChanges());
}

// Full reload of the page from the database for the current tournament: every list, combo, cache
// and remembered value is reset before anything is read.
void PlayerPage::SpielerbuttonItems0Click()
{
    const auto filling = m_page.fill();
    spielerfelderloeschen();
    for (QListWidget* l : {sklassen, spielerliste, vereinsliste})
        l->clear();
    for (QComboBox* c : {land, kreisverband, bezirksverband, landesverband, spklasse})
        c->clear();
    spielerinfoliste.clear();
    klassenidliste.clear();
    startgebuehrSumme = 0;
    alteRueckennummer = -1;
    geladenerName.clear();
    spielerspeichernbutton->SetCaption(kNewCaption);
    // Key 0 means no stored player is shown.
    m_page.set(0, PageState::Mode::Unchanged);
    m_loaded.reset();
    // sklassen was cleared just above, so no earlier selection is carried over here.
    fillOfferedClasses();
    {
        const QSqlDatabase db = m_links.people.database();
        const int tid = m_links.people.aktuelleTID;
        spielerinfoliste = loadPlayers(db, tid);
        for (const SpielerInfo& p : spielerinfoliste)
            addPlayerEntry(p);
        // Each combo is paired with the player column whose values it offers.
        const std::pair<QComboBox*, const char*> combos[] = {{kreisverband, "kverband"},
                                                             {bezirksverband, "bverband"},
                                                             {landesverband, "lverband"},
                                                             {land, "land"},
                                                             {spklasse, "spklasse"}};
        for (const auto& [combo, column] : combos)
            combo->addItems(playerColumnValues(db, tid, QString::fromLatin1(column)));
        for (const QString& club : playerColumnValues(db, tid, QStringLiteral("verein"), true))
            people::addEntry(vereinsliste, club);
    }
    // addItems makes the first item current in an empty combo; clearing the text leaves the fields
    // empty until a player is loaded.
    for (QComboBox* c : {land, kreisverband, bezirksverband, landesverband, spklasse})
        c->setCurrentText(QString());
}

// Reloads the offered classes while keeping ticked those that are still offered; a ticked class
// that no longer exists drops out of the selection. The "A" flags are not carried over.
void PlayerPage::fillOfferedClasses()
{
    const auto filling = m_page.fill();
    QSet<int> selected;
    for (const QListWidgetItem* item : sklassen->selectedItems())
        selected.insert(item->data(kKeyRole).toInt());
    sklassen->clear();
    klassenidliste = loadOfferedClasses(m_links.people.database(), m_links.people.aktuelleTID);
    for (const KlassenInfo& k : klassenidliste) {
        QListWidgetItem* item = people::addEntry(sklassen, k.text);
        item->setData(kKeyRole, k.kid);
        item->setSelected(selected.contains(k.kid));
    }
}

void PlayerPage::showPlayerEntry(const SpielerInfo& info)
{
    bool listed = false;
    // Every cached entry with this sid is replaced; the entry is appended only if none matched.
    for (SpielerInfo& p : spielerinfoliste) {
        if (p.sid == info.sid) {
            p = info;
            listed = true;
        }
    }
    if (!listed)
        spielerinfoliste.append(info);
    // entryWithKey gives null when no item has the key, and deleting null does nothing, so a
    // player new to the list is simply added.
    delete entryWithKey(spielerliste, info.sid);
    addPlayerEntry(info);
    // The fresh item is sorted into place and becomes the only selection.
    selectOnly(spielerliste, entryWithKey(spielerliste, info.sid));
}

// present colours the entry with people::kPresentColour; only the club member list passes it.
void PlayerPage::addPlayerEntry(const SpielerInfo& player, bool present)
{
    QListWidgetItem* item = people::addEntry(spielerliste, player.name());
    item->setData(kKeyRole, player.sid);
    if (present)
        item->setForeground(people::kPresentColour);
}

// Shows all cached players again, for example after a club filter, and leaves out those forgotten
// with sid -1.
void PlayerPage::rebuildPlayerList()
{
    spielerliste->clear();
    for (const SpielerInfo& p : spielerinfoliste) {
        if (p.sid != -1)
            addPlayerEntry(p);
    }
}

// Gives an empty string for a sid not in the cache.
QString PlayerPage::playerName(int sid) const
{
    for (const SpielerInfo& p : spielerinfoliste) {
        if (p.sid == sid)
            return p.name();
    }
    return QString();
}

// Empties the form and the partner lines and clears the "A" flags. The class selection and both
// sex boxes stay as they are; callers that need them reset do so themselves.
void PlayerPage::spielerfelderloeschen()
{
    const auto filling = m_page.fill();
    for (QLineEdit* e : {snachname, svorname, sverein, sgeb, zuzahlen, snummer, semail, s_staerke})
        e->clear();
    bezahlt->SetChecked(false);
    for (QComboBox* c : {kreisverband, bezirksverband, landesverband, land, spklasse})
        c->setCurrentText(QString());
    doppelpartner->clear();
    for (int i = 0; i < sklassen->count(); ++i)
        sklassen->item(i)->setData(kFlagRole, QVariant());
}

void PlayerPage::spielerlisteClick()
{
    if (!spielerliste->selectedItems().isEmpty())
        loadSelectedPlayer();
}

// Needs at least one selected player; both callers check that first.
void PlayerPage::loadSelectedPlayer()
{
    const int sid = spielerliste->selectedItems().first()->data(kKeyRole).toInt();
    // Only a positive key is loaded. Whatever number then stands in the field becomes
    // alteRueckennummer, the one number the save check lets the player keep.
    if (sid > 0)
        spielerfelderfuellen(sid);
    bool ok = false;
    const int number = snummer->text().toInt(&ok);
    alteRueckennummer = ok ? number : -1;
}

// If the player cannot be read the page stays exactly as it was; otherwise the form is emptied and
// refilled from the record.
void PlayerPage::spielerfelderfuellen(int sid)
{
    const std::optional<PlayerData> data = readPlayer(m_links.people.database(), sid);
    if (!data)
        return;
    const auto filling = m_page.fill();
    spielerfelderloeschen();
    const PlayerRecord& r = data->record;
    // Later actions on the shared people context use this player.
    m_links.people.aktuelleSID = sid;
    // The loaded name is kept so the save can tell a renamed player from an unchanged one.
    geladenerName = displayName(r.nachname, r.vorname);
    snachname->setText(r.nachname);
    svorname->setText(r.vorname);
    sverein->setText(r.verein);
    if (r.geb)
        sgeb->setText(german::formatDate(*r.geb));
    if (r.nummer)
        snummer->setText(QString::number(*r.nummer));
    if (r.zubezahlen)
        zuzahlen->setText(german::formatAmount(*r.zubezahlen));
    kreisverband->setCurrentText(r.kverband);
    bezirksverband->setCurrentText(r.bverband);
    landesverband->setCurrentText(r.lverband);
    land->setCurrentText(r.land);
    spklasse->setCurrentText(r.spklasse);
    s_staerke->setText(r.spielstaerke);
    semail->setText(r.email);
    bezahlt->SetChecked(r.bezahlt);
    sv_mann->SetChecked(r.mann);
    sv_weiblich->SetChecked(r.frau);
    // Class ticks are rebuilt only from the stored entries; any selection left from before is
    // dropped.
    sklassen->clearSelection();
    vereinsliste->clearSelection();
    // Stored entries for classes not offered now are skipped; gemeldet sets the "A" flag the
    // delegate draws.
    for (const ClassEntryRow& entry : data->classes) {
        if (QListWidgetItem* item = entryWithKey(sklassen, entry.kid)) {
            item->setSelected(true);
            if (entry.gemeldet)
                item->setData(kFlagRole, true);
        }
    }
    // Each pair row becomes a line "Class: team" or "Class: partner". The partner key stays 0 for
    // a team or a missing partner, and a partner not in the cache gives an empty name.
    for (const PairRow& pair : data->pairs) {
        const QListWidgetItem* cls = entryWithKey(sklassen, pair.kid);
        if (!cls)
            continue;
        QString text = cls->text() + QStringLiteral(": ");
        int partner = 0;
        if (pair.mannschaft) {
            text += *pair.mannschaft;
        } else if (pair.partnerSid) {
            partner = *pair.partnerSid;
            text += playerName(partner);
        }
        addPartnerLine(text, pair.kid, partner);
    }
    // The stored state as read is kept; save hands it to savePlayer as the state being changed.
    m_loaded = data;
    spielerspeichernbutton->SetCaption(kChangeCaption);
    m_page.set(sid, PageState::Mode::Unchanged);
}

// Refreshes the page after a write that could not go through: classes first, then the shown
// player, unless he is gone.
void PlayerPage::reloadStale()
{
    // The other desk may have deleted a class as well.
    fillOfferedClasses();
    const int sid = m_page.key();
    if (sid == 0)
        return; // a new player: the typing stays, the classes are those that exist
    const std::optional<PlayerData> now = readPlayer(m_links.people.database(), sid);
    if (!now) {
        forgetPlayer(sid);
        return;
    }
    // spielerfelderfuellen takes its own guard; the fill guard after it covers the list update.
    spielerfelderfuellen(sid);
    const auto filling = m_page.fill();
    showPlayerEntry({sid, now->record.nachname, now->record.vorname, now->record.verein, false});
    alteRueckennummer = now->record.nummer.value_or(-1);
}

// Empty text selects nothing, so clearing the field leaves the list as it is.
void PlayerPage::namensuche(const QString& prefix)
{
    if (prefix.isEmpty())
        return;
    vereinsliste->clearSelection();
    const auto found = findPlayerByPrefix(m_links.people.database(), m_links.people.aktuelleTID, prefix);
    // A match not shown in the list now, for example one outside the filtered club, leaves the
    // selection unchanged.
    if (found) {
        if (QListWidgetItem* item = entryWithKey(spielerliste, found->sid))
            selectOnly(spielerliste, item);
    }
}

void PlayerPage::vereinsuche(const QString& prefix)
{
    if (prefix.isEmpty())
        return;
    const auto club = findClubByPrefix(m_links.people.database(), m_links.people.aktuelleTID, prefix);
    if (club) {
        // Only a list entry equal to the found name is selected.
        const QList<QListWidgetItem*> items = vereinsliste->findItems(*club, Qt::MatchExactly);
        if (!items.isEmpty())
            selectOnly(vereinsliste, items.first());
    }
}

void PlayerPage::snachnameClick()
{
    rebuildPlayerList();
}

// Replaces the player list with the club's members from the database; players signed in are
// coloured.
void PlayerPage::mitglieder(const QString& club)
{
    const QList<SpielerInfo> members = clubMembers(m_links.people.database(), m_links.people.aktuelleTID, club);
    spielerliste->clear();
    for (const SpielerInfo& p : members)
        addPlayerEntry(p, p.angemeldet);
}

// Shows the clicked club's members and writes its name into the club field; the loaded player's
// data and classes stay.
void PlayerPage::vereinslisteClick()
{
    const QList<QListWidgetItem*> selected = vereinsliste->selectedItems();
    if (selected.isEmpty())
        return;
    const QString club = selected.first()->text();
    // The loaded player's class ticks stay: the click only changes his club.
    spielerliste->clearSelection();
    sverein->deselect();
    sverein->setText(club);
    mitglieder(club);
}

// Runs after Qt has toggled the item. A tick is checked against the birth date, the player's sex
// and age, and may be undone; any change that stands updates the partner lines and the fee.
void PlayerPage::sklassenClick(QListWidgetItem* item)
{
    if (!item)
        return;
    Prompter& prompter = m_links.people.prompter;
    // The guard covers the undo, so taking the tick back is not counted as an edit.
    const auto unselect = [&] {
        const auto filling = m_page.fill();
        item->setSelected(false);
    };
    // An empty birth date skips the age check; an unreadable one undoes the click, whichever way
    // it went, before anything else is checked.
    std::optional<QDate> birth;
    if (!sgeb->text().isEmpty()) {
        birth = german::parseDate(sgeb->text());
        if (!birth) {
            prompter.information(kBirthDateMessage);
            unselect();
            sgeb->setFocus();
            return;
        }
    }
    // The shared context's current class is set before any question is asked.
    const int kid = item->data(kKeyRole).toInt();
    m_links.people.aktuelleKID = kid;
    // Returns false when the user confirms, so the tick stands. On refusal the tick is undone, and
    // the partner lines are cleared once no class is left ticked.
    const auto refuse = [&](const QString& question) {
        if (prompter.confirm(question))
            return false;
        unselect();
        if (sklassen->selectedItems().isEmpty())
            doppelpartner->clear();
        return true;
    };
    const QSqlDatabase db = m_links.people.database();
    // The sex check runs only on ticking, never on unticking.
    if (item->isSelected() && !sexEligible(db, kid, sv_mann->Checked(), sv_weiblich->Checked())
        && refuse(QStringLiteral("Der Spieler entspricht nicht den Geschlechtskriterien dieser Klasse\n\r"
                                 "Spieler trotzdem für diese Klasse melden?")))
        return;
    if (birth && item->isSelected() && !ageEligible(db, kid, *birth)
        && refuse(QStringLiteral("Der Spieler entspricht nicht den Alterskriterien dieser Klasse.\n\r"
                                 "Spieler trotzdem für diese Klasse melden?"))) {
        sgeb->setFocus();
        return;
    }
    if (item->isSelected()) {
        // Every class that is not a singles class gets one partner line, added only once per
        // class; an empty partner key marks it open.
        if (offeredKind(kid) != ClassKind::Einzel && !entryWithKey(doppelpartner, kid))
            addPartnerLine(item->text() + QStringLiteral(": "), kid, 0);
    } else {
        removePartnerLine(kid);
    }
    // The fee is recomputed from the ticks, so a fee typed by hand is overwritten on every class
    // click that stands.
    updateFee();
    m_page.edited();
}

// Sums the fees of all ticked classes; for example ticks on classes with fees 8 and 12 give 20,
// written through german::formatAmount.
void PlayerPage::updateFee()
{
    startgebuehrSumme = 0;
    for (const QListWidgetItem* selected : sklassen->selectedItems()) {
        for (const KlassenInfo& k : klassenidliste) {
            if (k.kid == selected->data(kKeyRole).toInt())
                startgebuehrSumme += k.gebuehr;
        }
    }
    zuzahlen->setText(german::formatAmount(startgebuehrSumme));
}

// Empty for a class not in klassenidliste.
std::optional<ClassKind> PlayerPage::offeredKind(int kid) const
{
    for (const KlassenInfo& k : klassenidliste) {
        if (k.kid == kid)
            return k.kind;
    }
    return std::nullopt;
}

// Partner lines are keyed by class; the flag role holds the partner's sid, or 0 for none.
void PlayerPage::addPartnerLine(const QString& text, int kid, int partnerSid)
{
    QListWidgetItem* line = people::addEntry(doppelpartner, text);
    line->setData(kKeyRole, kid);
    line->setData(kFlagRole, partnerSid);
}

// Removes the first line with this class; a class without a line is left alone.
void PlayerPage::removePartnerLine(int kid)
{
    delete entryWithKey(doppelpartner, kid);
}

// Opens the partner dialog for the clicked line; team classes are refused with a message.
void PlayerPage::doppelpartnerClick()
{
    const QList<QListWidgetItem*> selected = doppelpartner->selectedItems();
    if (selected.isEmpty())
        return;
    const QListWidgetItem* line = selected.first();
    const int kid = line->data(kKeyRole).toInt();
    if (offeredKind(kid) == ClassKind::Team) {
        m_links.people.prompter.prompt(PromptKind::Question,
                                       QStringLiteral("Die Teamverwaltung kann nur von im Menüpunkt "
                                                      "\"Teamverwaltung\" erfolgen"),
                                       PromptButtons::Ok);
        return;
    }
    TDoppelauswahl& dialog = m_links.doppelauswahl;
    // The dialog's label gets the line's text up to and including the colon; "Doppel: Meier" gives
    // "Doppel:". A line without a colon gives an empty label, since indexOf returns -1.
    dialog.doppelklasse->setText(line->text().left(line->text().indexOf(QLatin1Char(':')) + 1));
    TDoppelauswahl::Request request;
    request.kid = kid;
    request.mixed = offeredKind(kid) == ClassKind::Mixed;
    // Key 0 here means the player is not yet stored.
    request.sid = m_page.key();
    request.mann = sv_mann->Checked();
    request.frau = sv_weiblich->Checked();
    // The dialog gets the names of every cached player with a positive key, so forgotten ones are
    // left out.
    for (const SpielerInfo& p : spielerinfoliste) {
        if (p.sid > 0)
            request.names.insert(p.sid, p.name());
    }
    dialog.request = request;
    // Shown through the work dialog hook if one is set, else as a plain window; the choice comes
    // back through partnerChosen.
    if (m_links.showWorkDialog)
        m_links.showWorkDialog(&dialog);
    else
        dialog.show();
}

// Replaces the class's line with the chosen partner and marks the page edited.
void PlayerPage::partnerChosen(int kid, int partnerSid, const QString& text)
{
    removePartnerLine(kid);
    addPartnerLine(text, kid, partnerSid);
    doppelpartner->clearSelection();
    m_page.edited();
}

// Unticking one box ticks the other, so exactly one stays ticked; the weiblich handler mirrors
// this.
void PlayerPage::sv_mannClick()
{
    sv_weiblich->SetChecked(!sv_mann->Checked());
    m_page.edited();
}

void PlayerPage::sv_weiblichClick()
{
    sv_mann->SetChecked(!sv_weiblich->Checked());
    m_page.edited();
}

// The field's textChanged counts as an edit, so the button enables save.
void PlayerPage::snummerbuttonClick()
{
    snummer->setText(QString::number(nextFreeStartNumber(m_links.people.database(), m_links.people.aktuelleTID)));
}

void PlayerPage::rnr_showClick()
{
    if (m_links.showStartNumbers)
        m_links.showStartNumbers();
}

// Exact, case-sensitive match on both names over the cache, skipping forgotten players and
// exceptSid.
bool PlayerPage::nameTaken(const QString& nachname, const QString& vorname, int exceptSid) const
{
    for (const SpielerInfo& p : spielerinfoliste) {
        if (p.sid != -1 && p.sid != exceptSid && p.nachname == nachname && p.vorname == vorname)
            return true;
    }
    return false;
}

PlayerTexts PlayerPage::pageTexts() const
{
    PlayerTexts t;
    t.nachname = snachname->text();
    t.vorname = svorname->text();
    t.verein = sverein->text();
    t.geb = sgeb->text();
    t.nummer = snummer->text();
    t.kverband = kreisverband->currentText();
    t.bverband = bezirksverband->currentText();
    t.lverband = landesverband->currentText();
    t.land = land->currentText();
    t.zubezahlen = zuzahlen->text();
    t.spklasse = spklasse->currentText();
    t.spielstaerke = s_staerke->text();
    t.email = semail->text();
    t.bezahlt = bezahlt->Checked();
    t.mann = sv_mann->Checked();
    t.frau = sv_weiblich->Checked();
    return t;
}

// Class keys in list order, which is sorted by text.
QList<int> PlayerPage::selectedClasses() const
{
    QList<int> kids;
    for (int i = 0; i < sklassen->count(); ++i) {
        if (sklassen->item(i)->isSelected())
            kids << sklassen->item(i)->data(kKeyRole).toInt();
    }
    return kids;
}

// A line whose partner key is not set gives 0 through toInt.
QList<PartnerLine> PlayerPage::partnerLines() const
{
    QList<PartnerLine> lines;
    for (int i = 0; i < doppelpartner->count(); ++i)
        lines.append({doppelpartner->item(i)->data(kKeyRole).toInt(), doppelpartner->item(i)->data(kFlagRole).toInt()});
    return lines;
}

// Checks run from the names through birth date, start number and conversion to name clashes; the
// first failure shows its message and nothing is written.
void PlayerPage::spielerspeichernbuttonClick()
{
    if (!m_page.hasChanges())
        return;
    Prompter& prompter = m_links.people.prompter;
    if (snachname->text().trimmed().isEmpty()) {
        prompter.information(QStringLiteral("Bitte geben Sie einen Nachnamen ein"));
        return;
    }
    if (svorname->text().trimmed().isEmpty()) {
        prompter.information(QStringLiteral("Bitte geben Sie einen Vornamen ein"));
        return;
    }
    if (!sgeb->text().trimmed().isEmpty() && !german::parseDate(sgeb->text())) {
        prompter.information(kBirthDateMessage);
        return;
    }
    bool isNumber = false;
    const int number = snummer->text().trimmed().toInt(&isNumber);
    // The check is skipped for an empty or non-numeric field, for -99 and for the number the
    // player already had.
    if (isNumber && number != -99 && number != alteRueckennummer
        && startNumberInUse(m_links.people.database(), m_links.people.aktuelleTID, number)) {
        prompter.prompt(PromptKind::Error, QStringLiteral("Diese Rückennummer existiert bereits"),
                        PromptButtons::Cancel);
        snummer->setFocus();
        return;
    }
    // Everything else that must convert is checked before anything is written.
    PlayerTexts texts = pageTexts();
    // A player without a club is stored as "ohne Verein"; the field shows it once saved.
    if (texts.verein.trimmed().isEmpty())
        texts.verein = QStringLiteral("ohne Verein");
    const PlayerConversion conversion = convertPlayerTexts(texts);
    if (!conversion.record) {
        prompter.information(conversion.error);
        return;
    }
    // Key 0 means the player is new. A stored player is checked for a name clash only when his
    // name differs from the one loaded.
    const bool isNew = m_page.key() == 0;
    const bool renamed = displayName(snachname->text(), svorname->text()) != geladenerName;
    if ((isNew || renamed) && nameTaken(snachname->text(), svorname->text(), m_page.key())) {
        prompter.information(QStringLiteral("Ein Spieler mit diesem Namen existiert bereits"));
        return;
    }
    save(*conversion.record, isNew);
}

// Writes the record, classes and partner lines in one m_page.write, then shows the stored state on
// the page.
void PlayerPage::save(const PlayerRecord& record, bool isNew)
{
    const QList<PartnerLine> lines = partnerLines();
    const QList<int> kids = selectedClasses();
    const QSqlDatabase db = m_links.people.database();
    // The questions come before the transaction, so no lock waits for the user.
    const auto takeOver = m_links.doppelauswahl->askTakeOvers(db, m_page.key(), lines);
    PlayerData stored;
    // savePlayer gets no earlier state for a new player and the state loaded before for a change.
    const bool written = m_page.write(
        [&] {
            stored = savePlayer(db, m_links.people.aktuelleTID, isNew ? std::nullopt : m_loaded, record, kids, lines,
                                takeOver);
        },
        {}, [this] { reloadStale(); });
    // When the write does not go through, the page is left to reloadStale and nothing below runs.
    if (!written)
        return;

    const auto filling = m_page.fill();
    m_loaded = stored;
    const int sid = stored.sid;
    m_links.people.aktuelleSID = sid;
    // Only a new player adds his club to the list and his values to the combos.
    if (isNew) {
        if (vereinsliste->findItems(record.verein, Qt::MatchExactly).isEmpty())
            people::addEntry(vereinsliste, record.verein);
        learnValue(kreisverband, record.kverband);
        learnValue(bezirksverband, record.bverband);
        learnValue(landesverband, record.lverband);
        learnValue(land, record.land);
        learnValue(spklasse, record.spklasse);
    }
    sverein->setText(record.verein);
    // The cache and list entry take the stored names, and the entry becomes the list's selection.
    showPlayerEntry({sid, record.nachname, record.vorname, record.verein, false});
    geladenerName = displayName(record.nachname, record.vorname);
    alteRueckennummer = record.nummer.value_or(-1);
    // The stored player's key becomes the page key, so the next save is a change, not a second
    // insert.
    m_page.set(sid, PageState::Mode::Unchanged);
    // The save button goes grey; the keyboard goes to the list that shows the
    // player, never on to "Spieler löschen".
    spielerliste->setFocus();
}

// Deletes the loaded player after a confirmation. A player in drawn plans gets a longer question
// listing those plans.
void PlayerPage::spielerdelbuttonClick()
{
    // Only the loaded player can be deleted; names typed on the page name nobody.
    const int sid = m_page.key();
    if (snachname->text().isEmpty() || sid == 0)
        return;
    Prompter& prompter = m_links.people.prompter;
    const QSqlDatabase db = m_links.people.database();
    QString question = QStringLiteral("Wollen Sie den Spieler \"%1\" wirklich löschen?")
                           .arg(displayName(snachname->text(), svorname->text()));
    // A player of a drawn plan is named with what he plays there; the delete
    // goes ahead only while that is so.
    const QList<PlanShare> shares = readPlayerPlanShares(db, sid);
    if (shares.isEmpty()) {
        if (!prompter.confirmLoss(question))
            return;
    } else {
        question += QStringLiteral("\nEr spielt in bereits ausgelosten Klassen:");
        for (const QString& line : planShareLines(shares))
            question += QStringLiteral("\n- ") + line;
        question += QStringLiteral("\nSeine Spiele bleiben im Spielplan; seine Angaben, Meldungen und Doppelpartner "
                                   "gehen verloren.");
        if (!prompter.confirmLoss(question))
            return;
    }
    // The shares read before the question are passed to deletePlayer.
    if (!m_page.write([&] { deletePlayer(db, sid, shares); }, {}, [this] { reloadStale(); }))
        return;
    forgetPlayer(sid);
}

// Removes a player from the page after delete or when a reload finds him gone. His cache entry
// keeps its data but gets sid -1, and his club leaves the list once no live player has it.
void PlayerPage::forgetPlayer(int sid)
{
    const auto filling = m_page.fill();
    QString club;
    for (SpielerInfo& p : spielerinfoliste) {
        if (p.sid == sid) {
            club = p.verein;
            p.sid = -1;
        }
    }
    delete entryWithKey(spielerliste, sid);
    // club may be empty when the sid was not cached; then any list entry equal to it is removed
    // only if no live player has an empty club.
    const bool clubLives = std::any_of(spielerinfoliste.cbegin(), spielerinfoliste.cend(),
                                       [&](const SpielerInfo& p) { return p.sid != -1 && p.verein == club; });
    if (!clubLives) {
        for (QListWidgetItem* item : vereinsliste->findItems(club, Qt::MatchExactly))
            delete item;
    }
    spielerfelderloeschen();
    sklassen->clearSelection();
    vereinsliste->clearSelection();
    spielerliste->clearSelection();
    geladenerName.clear();
    alteRueckennummer = -1;
    m_loaded.reset();
    spielerspeichernbutton->SetCaption(kNewCaption);
    m_page.set(0, PageState::Mode::Unchanged);
}

// Starts a new player: the form is emptied, the full list shows with nothing selected, and the
// mode becomes New with key 0.
void PlayerPage::neuerspielerbuttonClick()
{
    spielerfelderloeschen();
    rebuildPlayerList();
    spielerliste->clearSelection();
    sklassen->clearSelection();
    geladenerName.clear();
    alteRueckennummer = -1;
    m_loaded.reset();
    m_page.set(0, PageState::Mode::New);
}

} // namespace bw
