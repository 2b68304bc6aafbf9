/*
 * Builds and runs the placement page: widgets on sp_ScrollBox4 and the candidate list `platz`,
 * with drag and drop between them and writes to the database. platzierungsspiele fills the list
 * and either keeps a page built for the same class and count, refilling only its slots, or calls
 * buildPage, which chains buildRows and fillSlots. anzahlchange reads the change a new count
 * makes, asks, writes it, then rebuilds the rows. Drops reach eventFilter, which calls
 * feldDragDrop or platzDragDrop; these pass changeableMatch and write through writeSlot. m_class,
 * m_shownCount, m_listed and m_built carry the shown state between these calls.
 */
#include "plans/placementpage.h"

#include "data/planviewrecords.h"
#include "draw/byes.h"
#include "platform/apperror.h"
#include "platform/pagestate.h"
#include "platform/prompter.h"
#include "platformui/namelabel.h"
#include "plans/plancanvas.h"
#include "plans/matchstates.h"
#include "plans/planpanel.h"

#include <QApplication>
#include <QComboBox>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>

#include <algorithm>
#include <array>

namespace bw {

namespace {

// A slot drag carries the dragged label's object name as UTF-8; slotOf reads it back.
const QString kSlotMime = QStringLiteral("application/x-brackwell-placement-slot");
// The format a QListWidget uses for dragged items; candidateOf decodes it.
const QString kListMime = QStringLiteral("application/x-qabstractitemmodeldatalist");
// Vertical distance between rows: row k sits at top + 30 * (k - 1), so row 3 under top 57 is at y
// 117.
constexpr int kRowStep = 30;

// A slot of a placement match: its entrant or placeholder, Tag the entrant's
// id; dragged onto the candidate list it is emptied. A long name is shown
// shortened, whole as its hint.
class SlotLabel : public NameLabel {
public:
    SlotLabel(const QString& name, QWidget* parent) : NameLabel(parent)
    {
        setObjectName(name);
        // Tag -1 marks an empty slot, as fillSlots and the clearing drop also set it.
        setProperty("Tag", -1);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::ToolTipBase);
        setForegroundRole(QPalette::ToolTipText);
        setCursor(Qt::PointingHandCursor);
        // Drops on the label are handled by the PlacementPage event filter that buildRows
        // installs.
        setAcceptDrops(true);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The press point is kept so mouseMoveEvent can measure how far the mouse has travelled.
        if (event->button() == Qt::LeftButton)
            m_pressedAt = event->position().toPoint();
        NameLabel::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A drag starts only while the left button is held and the mouse has moved at least the
        // platform's drag distance (Manhattan length) from the press.
        if (!(event->buttons() & Qt::LeftButton)
            || (event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        auto* data = new QMimeData;
        data->setData(kSlotMime, objectName().toUtf8());
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        // exec returns when the drop ends; a drop on the list viewport empties this slot through
        // platzDragDrop.
        drag->exec(Qt::CopyAction);
    }

private:
    QPoint m_pressedAt;
};

// The slots of the page's rows as the class's match rows hold them: the
// knock-out's final first, then every placement match (a side without an
// entrant, Null, is an empty slot).
QList<PlacementSlots> placementSlots(const QList<PlanMatchRow>& matches, const plan::PlacementClass& placement)
{
    // A side id of 0 becomes -1, the Tag of an empty slot label.
    const auto slotsOfRow = [](const PlanMatchRow& row) {
        return PlacementSlots{row.sid1 == 0 ? -1 : row.sid1, row.spieler1, row.sid2 == 0 ? -1 : row.sid2,
                              row.spieler2};
    };
    QList<PlacementSlots> rows;
    // Row 1 of a knock-out class is the final, match number m, so its slots lead the list.
    if (placement.knockOut) {
        const auto final = std::find_if(matches.begin(), matches.end(),
                                        [&](const PlanMatchRow& row) { return row.spielnummer == placement.m; });
        if (final != matches.end())
            rows << slotsOfRow(*final);
    }
    // Placement matches follow in the order `matches` lists them.
    for (const PlanMatchRow& row : matches)
        if (row.phase == 4)
            rows << slotsOfRow(row);
    return rows;
}

QString slotOf(const QMimeData* data)
{
    // An empty name for missing or foreign data; eventFilter treats it as no slot.
    return data && data->hasFormat(kSlotMime) ? QString::fromUtf8(data->data(kSlotMime)) : QString();
}

} // namespace

PlacementPage::PlacementPage(PlanPanel* panel, Prompter* prompter, std::function<QSqlDatabase()> database,
                             QObject* parent)
    : QObject(parent), m_panel(panel), m_prompter(prompter), m_database(std::move(database))
{
    // The list drags with a copy action so its entries stay; drops on its viewport go through
    // eventFilter, which accepts only slot labels.
    QListWidget* list = m_panel->platz;
    list->setDragEnabled(true);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->setDefaultDropAction(Qt::CopyAction);
    list->viewport()->setAcceptDrops(true);
    list->viewport()->installEventFilter(this);
}

std::optional<plan::Candidate> PlacementPage::candidateOf(const QMimeData* data)
{
    if (!data || !data->hasFormat(kListMime))
        return std::nullopt;
    // The stream holds row, column and a role map per dragged item; only the first item is read.
    QByteArray bytes = data->data(kListMime);
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    int row = 0;
    int column = 0;
    QMap<int, QVariant> roles;
    stream >> row >> column >> roles;
    // Truncated data sets the stream status; without a display text there is no candidate.
    if (stream.status() != QDataStream::Ok || !roles.contains(Qt::DisplayRole))
        return std::nullopt;
    // The match number comes from the UserRole data set when the list is filled; an entry without
    // it reads as 0, a group candidate.
    return plan::Candidate{roles.value(Qt::DisplayRole).toString(), roles.value(Qt::UserRole).toInt()};
}

QWidget* PlacementPage::pageWidget() const
{
    // Whatever widget the scroll area holds, nullptr before a page was set.
    return m_panel->sp_ScrollBox4->widget();
}

QComboBox* PlacementPage::countBox() const
{
    QWidget* page = pageWidget();
    // Found by object name among the page's direct children.
    return page ? page->findChild<QComboBox*>(QStringLiteral("anzahl"), Qt::FindDirectChildrenOnly) : nullptr;
}

void PlacementPage::platzierungsspiele(int kid, const gruppeninfos& infos, ResourcePools& pools)
{
    platzierungsspiele(kid, infos, pools, readPlanMatches(db(), kid), readGroupTableNames(db(), kid));
}

void PlacementPage::platzierungsspiele(int kid, const gruppeninfos& infos, ResourcePools& pools,
                                       const QList<PlanMatchRow>& matches, const QHash<int, QStringList>& groupTables)
{
    m_kid = kid;
    const PlacementNumbers numbers = plan::placementNumbers(matches);
    bool knockOut = false;
    // The class counts as knock-out when any of phases 1 to 3 has spielsystem 1 or 2.
    for (int p = 1; p <= 3; ++p)
        knockOut = knockOut || infos.spielsystem(p) == 1 || infos.spielsystem(p) == 2;
    m_class = plan::PlacementClass{knockOut, numbers.m};

    // The candidates follow from the class's numbers alone (the user cannot
    // change the list): a list that holds them already (the plan drawn anew)
    // stays as it is.
    QListWidget* list = m_panel->platz;
    // The entry count is part of the key, so a list emptied elsewhere is refilled even for the
    // same numbers; maxMatch 7 and maxGroup 1 give 2 × 7 + 4 × 2 = 22 entries.
    const Listed listed{numbers.maxMatch, numbers.maxGroup, list->count()};
    if (listed != m_listed) {
        list->clear();
        for (const plan::Candidate& candidate : plan::placementCandidates(numbers.maxMatch, numbers.maxGroup)) {
            auto* item = new QListWidgetItem(candidate.text, list);
            item->setData(Qt::UserRole, candidate.match);
        }
        m_listed = Listed{numbers.maxMatch, numbers.maxGroup, list->count()};
    }

    // A knock-out class with no stored placement match shows 2.
    const int shown = m_class.shownCount(numbers.storedPlatz);
    const Built built{pageWidget(), kid, m_class.knockOut, m_class.m, shown};
    // Built holds a QPointer, so a page deleted since then compares unequal and is built anew.
    if (QComboBox* count = countBox(); count && m_built == built) {
        // The rows stay; the count shows what is stored, every slot what its
        // match holds (a row without one empty, as a row built is).
        m_shownCount = shown == 0 ? QString() : QString::number(shown);
        count->setCurrentIndex(count->findText(m_shownCount));
        count->setEditText(m_shownCount);
        QList<PlacementSlots> rows = placementSlots(matches, m_class);
        // Rows without a stored match get a default row, so their labels are overwritten too.
        while (rows.size() < plan::placementRows(shown))
            rows.append(PlacementSlots{});
        fillSlots(rows);
        emit rowsBuilt();
    } else {
        buildPage(shown, matches);
    }

    // Pools are only created here, never replaced; player ids are gathered from both sides of
    // every match without repeats.
    if (!pools.contains(QStringLiteral("allespieler"))) {
        QList<PoolItem> players;
        QStringList seen;
        for (const PlanMatchRow& row : matches)
            for (int sid : {row.sid1, row.sid2})
                if (sid >= 0 && !seen.contains(QString::number(sid))) {
                    seen << QString::number(sid);
                    players << PoolItem{QString::number(sid), sid};
                }
        pools.addIfAbsent(QStringLiteral("allespieler"), players);
    }
    if (!pools.contains(QStringLiteral("alleplatten"))) {
        QList<PoolItem> items;
        // Table names carry id 0.
        for (const QString& table : classTableNames(groupTables))
            items << PoolItem{table, 0};
        pools.addIfAbsent(QStringLiteral("alleplatten"), items);
    }
}

void PlacementPage::buildPage(int shown, const QList<PlanMatchRow>& matches)
{
    // The previous page is cleared before the new one is set on the scroll area.
    clearPlanPage(m_panel->sp_ScrollBox4);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("sp_platzierungen"));
    auto* caption = new QLabel(QStringLiteral("Anzahl der Platzierungen"), page);
    caption->move(10, 10);
    caption->adjustSize();
    auto* count = new QComboBox(page);
    count->setObjectName(QStringLiteral("anzahl"));
    // Editable through a line edit of its own: setEditable(true) would make
    // the list it pops up as well, which waits here until it is first opened
    // (the page is made anew with every drawing of the plan).
    count->setLineEdit(new QLineEdit(count));
    count->setInsertPolicy(QComboBox::NoInsert);
    count->addItems(plan::countItems());
    // At 150 as laid out for the small font of old, further right when the caption needs it.
    count->setGeometry(std::max(150, caption->x() + caption->width() + 8), 6, 64, count->sizeHint().height());
    m_shownCount = shown == 0 ? QString() : QString::number(shown);
    // A shown count outside the items, for example above 16, is added so the combo can select it.
    if (!m_shownCount.isEmpty() && count->findText(m_shownCount) < 0)
        count->addItem(m_shownCount);
    count->setCurrentIndex(count->findText(m_shownCount));
    count->setEditText(m_shownCount);
    // Attached only now: setting the count runs no change.
    connectGuarded(count, &QComboBox::textActivated, this, *m_prompter, [this] { anzahlchange(); });
    m_panel->sp_ScrollBox4->setWidget(page);
    // Rows start at 57 here and at 60 after a change of the count.
    buildRows(plan::placementRows(shown), 57);
    fillSlots(placementSlots(matches, m_class));
    // Recorded last, so the next platzierungsspiele can compare and keep this page.
    m_built = Built{page, m_kid, m_class.knockOut, m_class.m, shown};
}

void PlacementPage::buildRows(int rows, int top)
{
    QWidget* page = pageWidget();
    if (!page)
        return;
    // The slots at 100 and 250 as laid out for the small font of old, further
    // right when the row captions need it.
    const int left = std::max(100, 10 + page->fontMetrics().horizontalAdvance(plan::rowCaption(plan::kMaxPlaces / 2)) + 10);
    for (int k = 1; k <= rows; ++k) {
        const int y = top + kRowStep * (k - 1);
        auto* text = new QLabel(plan::rowCaption(k), page);
        text->setObjectName(QStringLiteral("text%1").arg(k));
        text->move(10, y + 3);
        text->adjustSize();
        for (int side = 1; side <= 2; ++side) {
            auto* slot = new SlotLabel(plan::slotName(side, k), page);
            slot->setGeometry(side == 1 ? left : left + 150, y, 120, 22);
            slot->installEventFilter(this);
        }
        plan::ControlSpec spec;
        spec.kind = plan::ControlKind::StatusIcon;
        // The icon is named after its row's match number; changeableMatch looks the icon up by
        // this name to read its state.
        spec.name = QStringLiteral("status%1").arg(m_class.rowMatch(k));
        spec.rect = QRect(left + 120, y + 3, 25, 16);
        spec.tag = 1;
        auto* icon = new PlanIcon(spec, QPixmap(), page);
        const QString name = spec.name;
        // The icon's Tag is read at click time, so the signals carry its current state.
        connect(icon, &PlanIcon::OnClick, this, [this, name, icon] { emit statusClicked(name, icon->Tag); });
        connect(icon, &PlanIcon::OnMouseDown, this, [this, name, icon](Qt::MouseButton button, QPoint at) {
            emit statusMouseDown(name, icon->Tag, button, at);
        });
    }
    // Width fits the second slot (left + 150, 120 wide) plus margin; height fits every row.
    page->setFixedSize(left + 290, top + kRowStep * rows + 20);
    // Children added to a page already shown are hidden until shown explicitly.
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->show();
    emit rowsBuilt();
}

void PlacementPage::removeRows()
{
    QWidget* page = pageWidget();
    if (!page)
        return;
    // Everything but the count's caption and box: the rows' texts, slots and icons.
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString name = child->objectName();
        if (name.startsWith(QStringLiteral("text")) || name.startsWith(QStringLiteral("platz"))
            || name.startsWith(QStringLiteral("status"))) {
            // Hidden and unparented at once so findChild no longer finds them before deletion,
            // since buildRows creates new labels with the same names right after.
            child->hide();
            child->setParent(nullptr);
            child->deleteLater();
        }
    }
}

void PlacementPage::platzierungsspielefuellen()
{
    // Unlike placementSlots, this reads the slots from the database: the knock-out final first,
    // then the placement matches.
    if (!pageWidget())
        return;
    const QSqlDatabase database = db();
    QList<PlacementSlots> rows;
    if (m_class.knockOut) {
        if (const std::optional<PlacementMatchRow> final = readMatchOfPlacement(database, m_kid, m_class.m))
            rows << slotsOf(*final);
    }
    for (const PlacementMatchRow& row : readPlacementMatches(database, m_kid))
        rows << slotsOf(row);
    fillSlots(rows);
}

void PlacementPage::fillSlots(const QList<PlacementSlots>& rows)
{
    QWidget* page = pageWidget();
    if (!page)
        return;
    // Rows without labels are skipped, and labels beyond the given rows keep their text.
    for (int k = 1; k <= rows.size(); ++k) {
        const PlacementSlots& row = rows[k - 1];
        const std::array<std::pair<int, QString>, 2> sides{std::pair{row.sid1, row.spieler1},
                                                            std::pair{row.sid2, row.spieler2}};
        for (int side = 1; side <= 2; ++side) {
            if (auto* label = page->findChild<QLabel*>(plan::slotName(side, k), Qt::FindDirectChildrenOnly)) {
                label->setText(sides[size_t(side - 1)].second);
                label->setProperty("Tag", sides[size_t(side - 1)].first);
            }
        }
    }
}

void PlacementPage::anzahlchange()
{
    QComboBox* box = countBox();
    if (!box)
        return;
    const QString text = box->currentText();
    const std::optional<int> count = plan::countOf(text);
    // A text that is no count changes nothing.
    if (!count)
        return;
    // The rows as shown: every placement match stored, not the fixed final.
    QMap<int, PlacementSlots> shown;
    // Keyed by match number, the fixed final left out: knock-out with m 7 and count 6 gives rows 2
    // and 3, matches 8 and 9.
    for (int k = 1; k <= plan::placementRows(m_shownCount.toInt()); ++k) {
        if (!m_class.fixedRow(k))
            shown.insert(m_class.rowMatch(k), shownSlots(k));
    }
    const QSqlDatabase database = db();
    try {
        // changePlacementCount checks the stored matches against `change` and `shown` again inside
        // its transaction and throws StaleRecord when they differ.
        const plan::PlacementCountChange change = readPlacementCountChange(database, m_kid, m_class.knockOut, *count);
        if (change.asks() && !m_prompter->confirmLoss(plan::placementLossQuestion(change))) {
            // Declined: the combo shows the previous count and nothing is written.
            box->setEditText(m_shownCount);
            return;
        }
        changePlacementCount(database, m_kid, m_class.knockOut, *count, change, shown);
    } catch (const StaleRecord&) {
        box->setEditText(m_shownCount);
        emit changedElsewhere();
        // Rethrown after the combo is reset and changedElsewhere is emitted, so the caller still
        // sees the failure.
        throw;
    }
    m_shownCount = text;
    // m is read again from the database after the write.
    m_class.m = readPlacementNumbers(database, m_kid).m;
    removeRows();
    buildRows(plan::placementRows(*count), 60);
    // Reset so the next platzierungsspiele builds the page anew instead of keeping these rows.
    m_built.reset();
    platzierungsspielefuellen();
    emit countReplaced();
}

std::optional<int> PlacementPage::changeableMatch(const QString& slot, int* side) const
{
    const std::optional<plan::SlotRef> ref = plan::slotRef(slot);
    if (!ref || m_class.fixedRow(ref->row))
        return std::nullopt;
    const int spielnummer = m_class.rowMatch(ref->row);
    QWidget* page = pageWidget();
    const auto* icon = page ? page->findChild<PlanIcon*>(QStringLiteral("status%1").arg(spielnummer)) : nullptr;
    // A missing icon, or a state of kAufgerufen or above, keeps the slots as they are.
    if (!icon || icon->Tag >= kAufgerufen)
        return std::nullopt;
    *side = ref->side;
    return spielnummer;
}

PlacementSlots PlacementPage::shownSlots(int row) const
{
    PlacementSlots shown;
    QWidget* page = pageWidget();
    if (!page)
        return shown;
    const auto slot = [&](int side, int* id, QString* text) {
        if (const auto* label = page->findChild<QLabel*>(plan::slotName(side, row), Qt::FindDirectChildrenOnly)) {
            *id = label->property("Tag").toInt();
            *text = label->text();
        }
    };
    slot(1, &shown.sid1, &shown.spieler1);
    slot(2, &shown.sid2, &shown.spieler2);
    return shown;
}

void PlacementPage::feldDragDrop(const QString& slot, const plan::Candidate& candidate)
{
    int side = 0;
    const std::optional<int> spielnummer = changeableMatch(slot, &side);
    if (!spielnummer)
        return;
    std::optional<plan::SlotValue> value;
    // The row's labels as shown go with the write, which is refused when the stored slots differ.
    const PlacementSlots shown = shownSlots(plan::slotRef(slot)->row);
    // No value means the text named no candidate; then the label stays.
    if (!writeSlot([&] { value = dropCandidate(db(), m_kid, *spielnummer, side, candidate, shown); }) || !value)
        return;
    if (QWidget* page = pageWidget())
        if (auto* label = page->findChild<QLabel*>(slot, Qt::FindDirectChildrenOnly)) {
            label->setText(value->text);
            label->setProperty("Tag", value->id);
        }
    emit slotWritten();
}

void PlacementPage::platzDragDrop(const QString& slot)
{
    int side = 0;
    const std::optional<int> spielnummer = changeableMatch(slot, &side);
    if (!spielnummer)
        return;
    const PlacementSlots shown = shownSlots(plan::slotRef(slot)->row);
    // An empty SlotValue clears the stored side.
    if (!writeSlot([&] { writePlacementSlot(db(), m_kid, *spielnummer, side, plan::SlotValue{}, shown); }))
        return;
    if (QWidget* page = pageWidget())
        if (auto* label = page->findChild<QLabel*>(slot, Qt::FindDirectChildrenOnly)) {
            label->clear();
            label->setProperty("Tag", -1);
        }
    emit slotWritten();
}

bool PlacementPage::writeSlot(const std::function<void()>& write)
{
    try {
        write();
    } catch (const SameEntrant& e) {
        // Same entrant on both sides: only a warning, nothing changes.
        m_prompter->warning(e.message());
        return false;
    } catch (const StaleRecord&) {
        // Another desk called, played or filled the match meanwhile: the
        // slots and states as stored.
        platzierungsspielefuellen();
        emit changedElsewhere();
        throw;
    }
    // A slot beside a bye, or waiting for the loser of a bye match, is
    // settled at once, not at the next result of the class: the page and the
    // plan show the slots and states as stored.
    if (freilosebearbeiten(db(), m_kid) > 0) {
        platzierungsspielefuellen();
        emit changedElsewhere();
        return false;
    }
    return true;
}

bool PlacementPage::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only drag and drop events are handled; the others pass on.
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    // Enter, move and drop events all derive from QDropEvent, so one cast covers the three.
    auto* drop = static_cast<QDropEvent*>(event);
    if (watched == m_panel->platz->viewport()) {
        // The list takes slots only; its own entries never move.
        const QString slot = slotOf(drop->mimeData());
        if (slot.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (type == QEvent::Drop)
            runGuarded(*m_prompter, [&] { platzDragDrop(slot); });
        return true;
    }
    // A slot label takes candidates from the list.
    const std::optional<plan::Candidate> candidate = candidateOf(drop->mimeData());
    // Only entries dragged from the candidate list itself are taken.
    if (!candidate || drop->source() != m_panel->platz) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop)
        runGuarded(*m_prompter, [&] { feldDragDrop(watched->objectName(), *candidate); });
    return true;
}

} // namespace bw
