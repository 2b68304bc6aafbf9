/*
 * Shows a ranked list in which entries flagged by marked() are drawn red, and lets the user
 * reorder them by hand before handing the whole order back. resolveTies loads the list, runs the
 * dialog modally and then reads the rows back in their new order. Rauf and Runter swap the current
 * row with its neighbour, but only inside one group of marked entries that share the same tie
 * value. Übernehmen, closing the frame and Escape all accept the dialog, so the caller always
 * receives the order as it stands.
 */
#include "results/tvergleich.h"

#include "controls/uibuttons.h"
#include "platformui/windowowner.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace bw {

namespace {

// Each list entry stores its whole tabellenitem under this role, while the display role holds only
// bez; the delegate, move() and order() read the item back from here.
constexpr int kItemRole = Qt::UserRole + 1;
// Row height in pixels; the list's minimum height is 12 rows of it, so 192 pixels.
constexpr int kItemHeight = 16;

// Draws an entry as the list shows it: selected on the highlight colour in
// white, otherwise on white in black or, when marked, red; 5 pixels in.
class EntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const tabellenitem item = index.data(kItemRole).value<tabellenitem>();
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, selected ? option.palette.color(QPalette::Highlight) : QColor(Qt::white));
        // The selection colour takes priority over the red marking, so a selected marked entry is
        // drawn white.
        painter->setPen(selected ? QColor(Qt::white) : item.marked() ? QColor(Qt::red) : QColor(Qt::black));
        painter->drawText(option.rect.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Width comes from the base class and height is fixed; with uniform item sizes every row
        // is 16 pixels high.
        return {QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight};
    }
};

// Builds a fresh entry on each call: bez as text, the item stored under kItemRole and its counters
// as tooltip; the list that receives it owns it.
QListWidgetItem* entry(const tabellenitem& item)
{
    auto* e = new QListWidgetItem(item.bez);
    e->setData(kItemRole, QVariant::fromValue(item));
    e->setToolTip(Tvergleich::hintText(item));
    return e;
}

} // namespace

Tvergleich::Tvergleich(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("vergleich"));
    setWindowTitle(QStringLiteral("Direkter Vergleich"));
    setWindowModality(Qt::WindowModal);

    StaticText1 = new QLabel(QStringLiteral("Die rotmarkierten Einträge sind nicht eindeutige"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText2 = new QLabel(QStringLiteral("Tabellenplätze und müssen von Hand bestimmt werden"), this);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Kept hidden and filled by fill() with only the marked entries.
    ListBox1->setVisible(false);
    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->setItemDelegate(new EntryDelegate(ListBox2));
    ListBox2->setUniformItemSizes(true);
    ListBox2->setMinimumSize(260, 12 * kItemHeight);
    ListBox2->setMouseTracking(true);
    // Tracking is set on the viewport as well, so MouseMove reaches the event filter without a
    // button held down.
    ListBox2->viewport()->setMouseTracking(true);
    ListBox2->viewport()->installEventFilter(this);
    Button1 = new QPushButton(QStringLiteral("Rauf"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // With auto-default off, Return does not trigger a move through a focused button.
    Button1->setAutoDefault(false);
    Button2 = new QPushButton(QStringLiteral("Runter"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    uiButton1 = new TuiButton(this, QStringLiteral("uiButton1"), QStringLiteral("Übernehmen"));
    uiButton1->setMinimumSize(100, 25);

    auto* moves = new QVBoxLayout;
    moves->addWidget(Button1);
    moves->addWidget(Button2);
    moves->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(ListBox2, 1);
    middle->addLayout(moves);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(uiButton1);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(StaticText1);
    outer->addWidget(StaticText2);
    outer->addLayout(middle, 1);
    outer->addLayout(bottom);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(uiButton1, &TuiButton::OnClick, this, [this] { uiButton1Click(); });
}

// The order of steps matters: the list must be filled before the dialog is shown, and is read back
// only after it has closed.
QList<tabellenitem> Tvergleich::resolveTies(const QList<tabellenitem>& ranked)
{
    fill(ranked);
    // Asked while a result is recorded: over the window that records it.
    execOver(*this, parentWidget());
    return order();
}

void Tvergleich::fill(const QList<tabellenitem>& ranked)
{
    // Both lists are cleared so that a second call does not append to the previous entries.
    ListBox1->clear();
    ListBox2->clear();
    for (const tabellenitem& item : ranked) {
        if (item.marked())
            ListBox1->addItem(entry(item));
        ListBox2->addItem(entry(item));
    }
    // The first row is selected so the move buttons work at once; on an empty list the current row
    // stays -1 and move() does nothing.
    if (ListBox2->count() > 0)
        ListBox2->setCurrentRow(0);
}

QList<tabellenitem> Tvergleich::order() const
{
    QList<tabellenitem> items;
    for (int row = 0; row < ListBox2->count(); ++row)
        items.append(item(row));
    return items;
}

tabellenitem Tvergleich::item(int row) const
{
    // Precondition: row must lie in 0..count()-1.
    return ListBox2->item(row)->data(kItemRole).value<tabellenitem>();
}

QString Tvergleich::hintText(const tabellenitem& i)
{
    // Example: counters 3,1,7,4,80,65 give "Spiele: 3:1 Sätze: 7:4 Punkte: 80:65".
    return QStringLiteral("Spiele: %1:%2 Sätze: %3:%4 Punkte: %5:%6")
        .arg(i.spielegewonnen)
        .arg(i.spieleverloren)
        .arg(i.saetzegewonnen)
        .arg(i.saetzeverloren)
        .arg(i.punktegewonnen)
        .arg(i.punkteverloren);
}

void Tvergleich::move(int step)
{
    const int row = ListBox2->currentRow();
    const int other = row + step;
    // Example: with row 0 and step -1, other is -1 and nothing happens; the same applies to the
    // last row with step +1.
    if (row < 0 || other < 0 || other >= ListBox2->count())
        return;
    const tabellenitem a = item(row);
    const tabellenitem b = item(other);
    // Both entries must be marked and share the same tie value, so an entry never leaves its tie
    // group.
    if (!a.marked() || !b.marked() || a.tie != b.tie)
        return;
    QListWidgetItem* taken = ListBox2->takeItem(row);
    // Taking the row out and reinserting it at other swaps the two neighbours in either direction:
    // for row 2 and step +1, the item lands after the former row 3.
    ListBox2->insertItem(other, taken);
    // The selection stays at its index.
    ListBox2->setCurrentRow(row);
}

void Tvergleich::Button1Click()
{
    move(-1);
}

void Tvergleich::Button2Click()
{
    move(1);
}

void Tvergleich::uiButton1Click()
{
    accept();
}

void Tvergleich::closeEvent(QCloseEvent* event)
{
    // Closing by the frame takes the order as it stands.
    event->accept();
    // The dialog always finishes as accepted, so there is no rejected outcome.
    accept();
}

void Tvergleich::keyPressEvent(QKeyEvent* event)
{
    // Escape does not cancel either.
    if (event->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    // Keys other than Escape keep the dialog's default handling.
    QDialog::keyPressEvent(event);
}

bool Tvergleich::eventFilter(QObject* watched, QEvent* event)
{
    // Moving the mouse over an entry makes its counters the list's hint.
    if (watched == ListBox2->viewport() && event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Over empty viewport space itemAt returns null and the previous hint stays.
        if (QListWidgetItem* e = ListBox2->itemAt(mouse->position().toPoint()))
            ListBox2->setToolTip(e->toolTip());
    }
    // The base result is returned, so the viewport still processes the event.
    return QDialog::eventFilter(watched, event);
}

} // namespace bw
