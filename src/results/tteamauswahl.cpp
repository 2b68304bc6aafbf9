/*
 * Edits the teams of a team class by drag and drop. ListBox6 lists the tournament's team classes.
 * Choosing one loads its registered players into ListBox3, its clubs into ComboBox2 and its teams
 * into ComboBox1, and gives the four slot lists (players, reserves, doubles 1, doubles 2) the row
 * counts of the class format. Every entry carries a player or record id under kIdRole, which is 0
 * for an empty slot. Drops go through TeamDragList's callbacks to ListBoxDragOver and
 * ListBoxDragDrop, and okClick stores the slot ids as a team. m_assigned holds the players already
 * in a team of the class, and it colours ListBox3.
 */
#include "results/tteamauswahl.h"

#include "controls/listchoice.h"
#include "controls/uibuttons.h"
#include "data/teamrecords.h"
#include "platform/prompter.h"
#include "platformui/printcanvas.h"

#include <QComboBox>
#include <QScrollBar>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace bw {

namespace {

// The id of each list entry is kept under this role. In a slot list, 0 marks an empty slot.
constexpr int kIdRole = Qt::UserRole;

// Slots: every entry on white in black, its number and "." at 1 pixel, the
// player at 10 pixels; the selection is not shown.
class SlotDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the 1-based row number 1 pixel from the left, then the name after 10 pixels plus one
    // digit's width, shortened by elidedName to the width that is left.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        painter->fillRect(option.rect, Qt::white);
        painter->setPen(Qt::black);
        painter->setFont(option.font);
        const QRect r = option.rect;
        painter->drawText(r.adjusted(1, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          QString::number(index.row() + 1) + QLatin1Char('.'));
        const QRect name = r.adjusted(10 + option.fontMetrics.horizontalAdvance(QStringLiteral("0")), 0, 0, 0);
        painter->drawText(name, Qt::AlignVCenter | Qt::AlignLeft,
                          elidedName(option.fontMetrics, index.data().toString(), name.width()));
        painter->restore();
    }
};

// Registered players: the selected one on the highlight colour in white, the
// others on white, blue when they are in a team of the class, else black.
class RegisteredDelegate : public QStyledItemDelegate {
public:
    // Holds a reference to the dialog's m_assigned, not a copy, so a new set assigned there
    // changes the colours at the next repaint without touching the delegate.
    RegisteredDelegate(const QSet<int>& assigned, QObject* parent) : QStyledItemDelegate(parent), m_assigned(assigned) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? option.palette.highlight().color() : QColor(Qt::white));
        QColor text = Qt::black;
        if (selected)
            text = Qt::white;
        else if (m_assigned.contains(index.data(kIdRole).toInt()))
            text = Qt::blue;
        painter->setPen(text);
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(5, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
        painter->restore();
    }

private:
    const QSet<int>& m_assigned;
};

// Bold label used for the section headings.
QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// The ids of all rows in row order, with 0 for empty slots. These are what okClick stores and what
// a drop checks for duplicates.
QList<int> slotIds(const QListWidget* list)
{
    QList<int> ids;
    for (int row = 0; row < list->count(); ++row)
        ids << Tteamauswahl::entryId(list, row);
    return ids;
}

} // namespace

// With Copy as the drop action, the source never deletes its item itself; dropEvent hands the
// change to the dialog through `dropped`.
TeamDragList::TeamDragList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

void TeamDragList::dragEnterEvent(QDragEnterEvent* event)
{
    auto* source = qobject_cast<QListWidget*>(event->source());
    // Without an accepts callback every drag is refused. A drag not coming from a QListWidget has
    // no source and is refused too.
    if (source && accepts && accepts(source)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TeamDragList::dragMoveEvent(QDragMoveEvent* event)
{
    auto* source = qobject_cast<QListWidget*>(event->source());
    // A drop is allowed only over an existing row, because the slots are fixed in number and a
    // drop fills or swaps one of them.
    const int row = indexAt(event->position().toPoint()).row();
    if (source && accepts && accepts(source) && row >= 0) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TeamDragList::dropEvent(QDropEvent* event)
{
    auto* source = qobject_cast<QListWidget*>(event->source());
    const int row = indexAt(event->position().toPoint()).row();
    // The drop is handled here; the source never removes the dragged entry itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The pairing of the lists is checked again in ListBoxDragDrop, so here only the row and a set
    // callback are required.
    if (source && row >= 0 && dropped)
        dropped(source, row);
}

Tteamauswahl::Tteamauswahl(QWidget* parent, Prompter& prompter, std::function<QSqlDatabase()> database,
                           std::function<int()> tournament)
    : QDialog(parent), m_prompter(prompter), m_database(std::move(database)), m_tournament(std::move(tournament))
{
    setObjectName(QStringLiteral("teamauswahl"));
    setWindowTitle(QStringLiteral("Team bearbeiten"));

    auto makeList = [this](const char* name) {
        auto* list = new TeamDragList(this);
        list->setObjectName(QLatin1String(name));
        return list;
    };
    ListBox6 = makeList("ListBox6");
    ListBox3 = makeList("ListBox3");
    ListBox1 = makeList("ListBox1");
    ListBox2 = makeList("ListBox2");
    ListBox4 = makeList("ListBox4");
    ListBox5 = makeList("ListBox5");
    // The class list takes part in no drag, and ListBoxDragOver refuses it as a target as well.
    ListBox6->setDragEnabled(false);
    ListBox6->setAcceptDrops(false);
    // ListBox3 colours players by team membership, and the slot lists show numbered rows.
    ListBox3->setItemDelegate(new RegisteredDelegate(m_assigned, ListBox3));
    for (QListWidget* list : {ListBox1, ListBox2, ListBox4, ListBox5})
        list->setItemDelegate(new SlotDelegate(list));
    for (TeamDragList* list : {ListBox3, ListBox1, ListBox2, ListBox4, ListBox5}) {
        // All five lists leave the decision to the dialog, which alone knows which lists may
        // exchange entries.
        list->accepts = [this, list](QListWidget* source) { return ListBoxDragOver(list, source); };
        list->dropped = [this, list](QListWidget* source, int row) { ListBoxDragDrop(list, source, row); };
    }
    // The slot lists show all their slots: no scroll bar covers the last one,
    // a long name ends in "…".
    for (QListWidget* list : {ListBox1, ListBox2, ListBox4, ListBox5}) {
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // These heights fit the lists while they are still empty. teamsladen sizes them again through
    // makeSlots for the class format.
    fitSlots(ListBox1, 4);
    for (QListWidget* list : {ListBox2, ListBox4, ListBox5})
        fitSlots(list, 2);

    teamklasse = new QLabel(this);
    teamklasse->setObjectName(QStringLiteral("teamklasse"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Editable so that a new team name can be typed. NoInsert keeps the typed name out of the list
    // until okClick has stored it.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));

    ok = new TuiButton(this, QStringLiteral("ok"), QStringLiteral("Übernehmen"));
    newButton = new TuiButton(this, QStringLiteral("new"), QStringLiteral("Neues Team"));
    deleteButton = new TuiButton(this, QStringLiteral("delete"), QStringLiteral("Team löschen"));
    cancel = new TuiButton(this, QStringLiteral("cancel"), QStringLiteral("Zurück"));

    auto* left = new QVBoxLayout;
    left->addWidget(caption(QStringLiteral("Turnierklassen"), this));
    left->addWidget(ListBox6, 1);
    left->addWidget(teamklasse);
    left->addWidget(caption(QStringLiteral("Gemeldete Spieler"), this));
    left->addWidget(ListBox3, 3);
    auto* legend = new QHBoxLayout;
    auto* open = caption(QStringLiteral("Offen"), this);
    auto* assigned = caption(QStringLiteral("Zugeordnet"), this);
    assigned->setStyleSheet(QStringLiteral("color: blue"));
    legend->addWidget(open);
    legend->addWidget(assigned);
    legend->addStretch();
    left->addLayout(legend);

    auto* right = new QGridLayout;
    int row = 0;
    right->addWidget(caption(QStringLiteral("Teamname"), this), row, 0);
    right->addWidget(ComboBox1, row++, 1);
    right->addWidget(caption(QStringLiteral("Verein"), this), row, 0);
    right->addWidget(ComboBox2, row++, 1);
    const std::pair<const char*, QListWidget*> slotLists[] = {
        {"Spieler", ListBox1}, {"Reservespieler", ListBox2}, {"Doppel 1", ListBox4}, {"Doppel 2", ListBox5}};
    for (const auto& [text, list] : slotLists) {
        right->addWidget(caption(QString::fromUtf8(text), this), row, 0, Qt::AlignTop);
        right->addWidget(list, row++, 1);
    }
    right->setRowStretch(row, 1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(newButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(columns, 1);
    outer->addLayout(buttons);
    resize(620, 460);

    // The dialog shows the class and the team of the player its lists
    // highlight, whatever moved them there.
    connect(new ListChoice(ListBox6), &ListChoice::chosen, this, &Tteamauswahl::ListBox6Click);
    connect(new ListChoice(ListBox3), &ListChoice::chosen, this, &Tteamauswahl::ListBox3Click);
    connect(ComboBox1, &QComboBox::activated, this, &Tteamauswahl::ComboBox1Select);
    connect(ok, &TuiButton::OnClick, this, &Tteamauswahl::okClick);
    connect(newButton, &TuiButton::OnClick, this, &Tteamauswahl::newClick);
    connect(deleteButton, &TuiButton::OnClick, this, &Tteamauswahl::deleteClick);
    connect(cancel, &TuiButton::OnClick, this, &Tteamauswahl::cancelClick);
}

// A row that does not exist gives 0, the same as an empty slot.
int Tteamauswahl::entryId(const QListWidget* list, int row)
{
    const QListWidgetItem* item = list->item(row);
    return item ? item->data(kIdRole).toInt() : 0;
}

int Tteamauswahl::currentClass() const
{
    // 0 when no class is selected, which callers treat as nothing to do.
    return ListBox6->currentRow() >= 0 ? entryId(ListBox6, ListBox6->currentRow()) : 0;
}

void Tteamauswahl::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows started by the program reload the lists. Spontaneous ones from the window system,
    // such as restoring a minimised window, keep edits in progress.
    if (!event->spontaneous())
        runGuarded(m_prompter, [this] { FormShow(); });
}

void Tteamauswahl::clearAll()
{
    for (QListWidget* list : {ListBox6, ListBox3, ListBox1, ListBox2, ListBox4, ListBox5})
        list->clear();
    ComboBox1->clear();
    ComboBox1->setEditText(QString());
    ComboBox2->clear();
    teamklasse->clear();
    m_assigned.clear();
}

void Tteamauswahl::FormShow()
{
    clearAll();
    for (const NamedId& c : teamClasses(m_database(), m_tournament())) {
        auto* item = new QListWidgetItem(c.name, ListBox6);
        item->setData(kIdRole, c.id);
    }
    // Without any class, every other list stays empty.
    if (ListBox6->count() == 0)
        return;
    ListBox6->setCurrentRow(0);
    // Selects the first class and loads it.
    teamsladen(entryId(ListBox6, 0));
}

void Tteamauswahl::ListBox6Click()
{
    const int row = ListBox6->currentRow();
    if (row < 0)
        return;
    // The lists of the previous class are emptied first, and teamsladen refills them and also
    // resets the class caption.
    runGuarded(m_prompter, [&] {
        for (QListWidget* list : {ListBox3, ListBox1, ListBox2, ListBox4, ListBox5})
            list->clear();
        ComboBox1->clear();
        ComboBox1->setEditText(QString());
        ComboBox2->clear();
        teamsladen(entryId(ListBox6, row));
    });
}

// Gives the list exactly count empty slots (id 0, no text) and sizes it to show all of them.
void Tteamauswahl::makeSlots(QListWidget* list, int count)
{
    list->clear();
    for (int i = 0; i < count; ++i) {
        auto* item = new QListWidgetItem(QString(), list);
        item->setData(kIdRole, 0);
    }
    fitSlots(list, count);
}

void Tteamauswahl::fitSlots(QListWidget* list, int count)
{
    // A row is the larger of the font height plus 4 and the first row's size hint, and the list is
    // count rows plus two frames high. Example: with a 16-pixel font, a hint of 18 and a frame of
    // 1, a count of 4 gives 4 * 20 + 2 = 82. A count of 0 still leaves room for one row.
    const int row = std::max(list->fontMetrics().height() + 4, list->count() > 0 ? list->sizeHintForRow(0) : 0);
    list->setFixedHeight(std::max(1, count) * row + 2 * list->frameWidth());
}

void Tteamauswahl::setSlot(QListWidget* list, int row, int sid, const QString& text)
{
    // A row beyond the list is ignored.
    QListWidgetItem* item = list->item(row);
    if (!item)
        return;
    item->setText(text);
    item->setData(kIdRole, sid);
}

// Loads a class in this order: caption, registered players, clubs, team names, slots sized from
// the format, the assigned set, and then the first team if one can be read.
void Tteamauswahl::teamsladen(int kid)
{
    const QSqlDatabase db = m_database();
    if (QListWidgetItem* item = ListBox6->currentItem())
        teamklasse->setText(item->text());
    ListBox3->clear();
    for (const NamedId& p : registeredPlayers(db, kid)) {
        auto* item = new QListWidgetItem(p.name, ListBox3);
        item->setData(kIdRole, p.id);
    }
    ComboBox2->clear();
    ComboBox2->addItems(registeredClubs(db, kid));
    // No club is preselected; showTeam picks the club of a team.
    ComboBox2->setCurrentIndex(-1);
    ComboBox1->clear();
    for (const NamedId& t : classTeamList(db, kid))
        ComboBox1->addItem(t.name, t.id);
    // Adding the first item puts its name into the edit field, so the field is cleared again.
    ComboBox1->setEditText(QString());
    const auto [players, reserves] = teamFormatSize(db, kid);
    makeSlots(ListBox1, players);
    makeSlots(ListBox2, reserves);
    makeSlots(ListBox4, 2);
    makeSlots(ListBox5, 2);
    m_assigned = playersInTeams(db, kid);
    // Delete stays disabled until a stored team is actually shown.
    deleteButton->setEnabled(false);
    if (ComboBox1->count() > 0) {
        ComboBox1->setCurrentIndex(0);
        if (const std::optional<TeamRow> team = readTeam(db, ComboBox1->itemData(0).toInt())) {
            deleteButton->setEnabled(true);
            showTeam(*team);
        }
    }
    // Repaints ListBox3 so that its blue entries follow the new m_assigned.
    ListBox3->viewport()->update();
}

QString Tteamauswahl::slotText(int sid) const
{
    // Uses the name as ListBox3 shows it. A player not registered in the class falls back to the
    // database name, or to an empty one if there is none.
    for (int row = 0; row < ListBox3->count(); ++row) {
        if (entryId(ListBox3, row) == sid)
            return ListBox3->item(row)->text();
    }
    return playerName(m_database(), sid).value_or(QString());
}

void Tteamauswahl::showTeam(const TeamRow& team)
{
    ComboBox2->setCurrentIndex(ComboBox2->findText(team.verein));
    // The team's slot columns are read as one run: players from column 0, reserves from 4, doubles
    // 1 from 6 and doubles 2 from 8. Example: ListBox2 row 1 reads column 5. A list with fewer
    // rows than its share leaves the rest unread.
    const std::pair<QListWidget*, int> lists[] = {{ListBox1, 0}, {ListBox2, 4}, {ListBox4, 6}, {ListBox5, 8}};
    for (const auto& [list, first] : lists) {
        for (int row = 0; row < list->count(); ++row) {
            const int sid = team.slotColumns.value(first + row).toInt();
            const QString text = sid > 0 ? slotText(sid) : QString();
            // A stored id without a name is shown as an empty slot with id 0, so okClick does not
            // store it again.
            setSlot(list, row, text.isEmpty() ? 0 : sid, text);
        }
    }
}

void Tteamauswahl::ComboBox1Select(int index)
{
    if (index < 0)
        return;
    runGuarded(m_prompter, [&] {
        deleteButton->setEnabled(true);
        if (const std::optional<TeamRow> team = readTeam(m_database(), ComboBox1->itemData(index).toInt()))
            showTeam(*team);
    });
}

void Tteamauswahl::ListBox3Click()
{
    const int row = ListBox3->currentRow();
    const int kid = currentClass();
    if (row < 0 || kid == 0)
        return;
    runGuarded(m_prompter, [&] {
        const QSqlDatabase db = m_database();
        // Shows the team of the clicked player in this class. A player in no team, or a team that
        // cannot be read, leaves the shown team as it is.
        const std::optional<NamedId> team = teamOfPlayer(db, kid, entryId(ListBox3, row));
        if (!team)
            return;
        const std::optional<TeamRow> rowData = readTeam(db, team->id);
        if (!rowData)
            return;
        // The name is set explicitly as well, so it shows even when findData finds no entry for
        // the team.
        ComboBox1->setCurrentIndex(ComboBox1->findData(team->id));
        ComboBox1->setEditText(team->name);
        deleteButton->setEnabled(true);
        showTeam(*rowData);
    });
}

bool Tteamauswahl::isSlotList(const QListWidget* list) const
{
    return list == ListBox1 || list == ListBox2 || list == ListBox4 || list == ListBox5;
}

// Players and reserves take entries from ListBox3 and from any slot list. Doubles take entries
// only from slot lists, so a double is made of players already placed. ListBox3 takes entries from
// slot lists, which removes them. Every other target refuses.
bool Tteamauswahl::ListBoxDragOver(QListWidget* target, QListWidget* source) const
{
    if (target == ListBox1 || target == ListBox2)
        return source == ListBox3 || isSlotList(source);
    if (target == ListBox4 || target == ListBox5)
        return isSlotList(source);
    if (target == ListBox3)
        return isSlotList(source);
    return false;
}

void Tteamauswahl::ListBoxDragDrop(QListWidget* target, QListWidget* source, int row)
{
    // The dragged entry is the source's current row. An unknown row, or a row beyond the target,
    // ends the drop.
    const int from = source->currentRow();
    if (!ListBoxDragOver(target, source) || from < 0 || row < 0 || row >= target->count())
        return;
    QListWidgetItem* dragged = source->item(from);
    const int sid = dragged->data(kIdRole).toInt();
    const QString text = dragged->text();

    if (target == ListBox3) {
        runGuarded(m_prompter, [&] {
            // Removing a player from the players or reserves also clears his team in the database
            // at once. Removing him from a double only empties the slot.
            if ((source == ListBox1 || source == ListBox2) && sid > 0)
                clearPlayerTeam(m_database(), currentClass(), sid);
            setSlot(source, from, 0, QString());
        });
        return;
    }
    if (source == target) {
        // Two slots of one list change places.
        QListWidgetItem* under = target->item(row);
        const int otherSid = under->data(kIdRole).toInt();
        const QString otherText = under->text();
        setSlot(target, row, sid, text);
        setSlot(target, from, otherSid, otherText);
        return;
    }
    // An empty slot carries nothing, and a player already in the target list is not placed twice.
    if (sid <= 0 || slotIds(target).contains(sid))
        return;
    setSlot(target, row, sid, text);
    // Into the players or reserves a player moves; into a double he is copied.
    if ((target == ListBox1 || target == ListBox2) && isSlotList(source))
        setSlot(source, from, 0, QString());
}

// Requires a class, a team name and a club, asks before overwriting a team of the same name,
// stores the four slot lists and refreshes the assigned set.
void Tteamauswahl::okClick()
{
    const int kid = currentClass();
    if (kid == 0)
        return;
    QString name = ComboBox1->currentText().trimmed();
    if (name.isEmpty()) {
        QString proposal;
        if (ListBox1->count() > 0) {
            // The surname is the text before the first comma, or the whole text if there is none.
            auto surname = [](const QListWidgetItem* item) {
                const QString text = item ? item->text() : QString();
                const int comma = text.indexOf(QLatin1Char(','));
                return comma >= 0 ? text.left(comma) : text;
            };
            // Joins the surnames of the first two players, e.g. "A, x" and "B, y" give "A / B". If
            // there is no second slot, its surname is empty.
            proposal = surname(ListBox1->item(0)) + QStringLiteral(" / ") + surname(ListBox1->item(1));
            m_prompter.information(proposal);
        }
        // If there is no proposal, or it is refused, the name has to be typed.
        if (!proposal.isEmpty()
            && m_prompter.confirm(QStringLiteral("Soll der Teamname ") + proposal + QStringLiteral(" verwendet werden?"))) {
            ComboBox1->setEditText(proposal);
            name = proposal;
        } else {
            m_prompter.warning(QStringLiteral("Sie müssen einen Mannschaftsname eingeben"));
            ComboBox1->setFocus();
            return;
        }
    }
    const QString club = ComboBox2->currentText().trimmed();
    if (club.isEmpty()) {
        m_prompter.warning(QStringLiteral("Sie müssen einen Verein eingeben"));
        ComboBox2->setFocus();
        return;
    }
    runGuarded(m_prompter, [&] {
        const QSqlDatabase db = m_database();
        int mid = 0;
        // A team of the same name in the class is overwritten only after Ok, and its id goes to
        // storeTeam. mid 0 stores a new team.
        if (const std::optional<int> existing = teamByName(db, kid, name)) {
            if (m_prompter.prompt(PromptKind::Warning,
                                  QStringLiteral("Dieser Mannschaftsname existiert bereits!\nÜberschreiben?"),
                                  PromptButtons::OkCancelDefaultCancel) != PromptAnswer::Ok)
                return;
            mid = *existing;
        }
        // Stored in the order players, reserves, doubles 1, doubles 2, with empty slots as 0.
        const TeamSlots lineup{slotIds(ListBox1), slotIds(ListBox2), slotIds(ListBox4), slotIds(ListBox5)};
        const int stored = storeTeam(db, m_tournament(), kid, mid, name, club, lineup);
        // Only a new team is added to the team list and selected.
        if (mid == 0) {
            ComboBox1->addItem(name, stored);
            ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
        }
        deleteButton->setEnabled(true);
        refreshAssigned();
    });
}

// Clears the name and every slot but keeps the slot counts; stored teams stay untouched.
void Tteamauswahl::newClick()
{
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
    for (QListWidget* list : {ListBox1, ListBox2, ListBox4, ListBox5}) {
        for (int row = 0; row < list->count(); ++row)
            setSlot(list, row, 0, QString());
    }
    deleteButton->setEnabled(false);
}

void Tteamauswahl::deleteClick()
{
    // Works on the listed team whose name is typed; a name that is not in the list does nothing.
    const QString name = ComboBox1->currentText().trimmed();
    const int index = ComboBox1->findText(name);
    if (name.isEmpty() || index < 0)
        return;
    runGuarded(m_prompter, [&] {
        const QSqlDatabase db = m_database();
        const int kid = currentClass();
        const int mid = ComboBox1->itemData(index).toInt();
        // What the team plays in a drawn plan is named; the delete goes
        // ahead only while that is so.
        QString question = QStringLiteral("Wollen Sie das Team wirklich löschen?");
        const QList<PlanShare> shares = readTeamPlanShares(db, kid, mid);
        if (shares.isEmpty()) {
            if (m_prompter.prompt(PromptKind::Warning, question, PromptButtons::OkCancelDefaultCancel)
                != PromptAnswer::Ok)
                return;
        } else {
            question += QStringLiteral("\nEs spielt in der bereits ausgelosten Klasse:");
            for (const QString& line : planShareLines(shares))
                question += QStringLiteral("\n- ") + line;
            question += QStringLiteral("\nSeine Spiele bleiben im Spielplan; seine Aufstellung geht verloren.");
            // With plan shares, the deletion needs the confirmation of the loss named in the
            // question, not just an Ok.
            if (!m_prompter.confirmLoss(question))
                return;
        }
        deleteTeam(db, kid, mid, shares);
        // The deleted team leaves the list, and the dialog then shows an empty team.
        ComboBox1->removeItem(index);
        newClick();
        refreshAssigned();
    });
}

void Tteamauswahl::cancelClick()
{
    close();
}

// Reloads the assigned set for the current class and repaints ListBox3 in its new colours.
void Tteamauswahl::refreshAssigned()
{
    m_assigned = playersInTeams(m_database(), currentClass());
    ListBox3->viewport()->update();
}

} // namespace bw
