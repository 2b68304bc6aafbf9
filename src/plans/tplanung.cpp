/*
 * Builds and runs the planning board dialog: a side column with the class and colour choice and
 * the list of unplanned matches, a bar to step through the days, and the grid of the day. Both
 * views hold a reference to the same BoardModel member, so every change goes through m_board. A
 * drag gesture on the grid becomes an optional BoardDrop that commit hands to dropOnBoard, which
 * stores it; afterwards only the changed columns, and the list where needed, are shown again. Each
 * show the program asks for refills the board through FormShow, after setVisible has fitted the
 * window onto the screen.
 */
#include "plans/tplanung.h"

#include "controls/uibuttons.h"
#include "plans/boardviews.h"
#include "platform/germantext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace bw {

namespace {

QIcon swatch(const QColor& colour)
{
    // A 16×12 picture in the colour with a black one-pixel frame; the rectangle is shrunk by one
    // pixel on the right and bottom because drawRect with a one-pixel pen draws one pixel past the
    // rectangle's width and height, which would fall outside the picture.
    QPixmap picture(16, 12);
    picture.fill(colour);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return QIcon(picture);
}

QToolButton* arrow(QWidget* parent, const char* name, Qt::ArrowType type, const QString& tip)
{
    // The button is parented, so Qt deletes it with the dialog.
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setArrowType(type);
    button->setAutoRaise(true);
    button->setToolTip(tip);
    // A hand over the arrow, as over a link.
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The board's size where the screen has room for it.
constexpr QSize kPreferredSize(1100, 720);

} // namespace

// m_page is built from m_links.prompter, so m_links must be declared before m_page in the class,
// as it is, or the reference would not yet exist.
Tplanung::Tplanung(QWidget* parent, PlanungLinks links)
    : QDialog(parent), m_links(std::move(links)), m_page(this, m_links.prompter)
{
    setObjectName(QStringLiteral("planung"));
    setWindowTitle(QStringLiteral("Spieleplaner"));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ColorBox1 = new QComboBox(this);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    // The items follow the order of boardColourNames(); showColour and ColorBox1Change map between
    // index and name through the same list, so the two orders must stay the same.
    for (const QString& name : boardColourNames())
        ColorBox1->addItem(swatch(boardColour(name)), name);
    // Both views keep a reference to m_board and read it while they live; see the destructor.
    ListBox1 = new BoardList(m_board, this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    StringGrid1 = new BoardGrid(m_board, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // The grid needs the list to tell a match dropped onto the list (matchDroppedOnList) from a
    // drop inside the grid.
    StringGrid1->setDropList(ListBox1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setAlignment(Qt::AlignCenter);
    // Wide enough for the sample text's width plus 16 pixels of margin.
    Edit1->setFixedWidth(Edit1->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
    von = new QLabel(this);
    von->setObjectName(QStringLiteral("von"));
    bis = new QLabel(this);
    bis->setObjectName(QStringLiteral("bis"));
    Image1 = arrow(this, "Image1", Qt::LeftArrow, QStringLiteral("Vorheriger Tag"));
    Image2 = arrow(this, "Image2", Qt::RightArrow, QStringLiteral("Nächster Tag"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    uiButton1 = new TuiButton(this, QStringLiteral("uiButton1"), QStringLiteral("Beenden"));

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Klasse:"), this));
    side->addWidget(ComboBox1);
    side->addWidget(new QLabel(QStringLiteral("Farbe:"), this));
    side->addWidget(ColorBox1);
    side->addWidget(new QLabel(QStringLiteral("Ungeplante Spiele:"), this));
    side->addWidget(ListBox1, 1);
    auto* sideWidget = new QWidget(this);
    sideWidget->setLayout(side);
    sideWidget->setFixedWidth(220);
    side->setContentsMargins(0, 0, 0, 0);

    auto* days = new QHBoxLayout;
    days->addWidget(Image1);
    days->addWidget(Edit1);
    days->addWidget(Image2);
    days->addSpacing(16);
    days->addWidget(new QLabel(QStringLiteral("Turniertage:"), this));
    days->addWidget(von);
    days->addWidget(new QLabel(QStringLiteral("bis"), this));
    days->addWidget(bis);
    days->addStretch(1);
    days->addWidget(uiButton1);

    // The side column spans both rows; the day bar sits above the grid in the second column, and
    // only the grid's row and column grow when the window is resized.
    auto* layout = new QGridLayout(this);
    layout->addWidget(sideWidget, 0, 0, 2, 1);
    layout->addLayout(days, 0, 1);
    layout->addWidget(StringGrid1, 1, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);
    // Only a first size; fitOnScreen bounds it to the screen before the first show.
    resize(kPreferredSize);

    m_page.handle(ComboBox1, &QComboBox::activated, [this](int index) { ComboBox1Select(index); });
    m_page.handle(ColorBox1, &QComboBox::activated, [this](int index) { ColorBox1Change(index); });
    m_page.handle(Image1, &QToolButton::clicked, [this] { Image1Click(); });
    m_page.handle(Image2, &QToolButton::clicked, [this] { Image2Click(); });
    // "Beenden" closes the dialog directly, without going through m_page.
    connect(uiButton1, &TuiButton::OnClick, this, &QDialog::close);
    // planFromList, move and takeOff return no drop when the gesture changes nothing; commit then
    // does nothing.
    m_page.handle(StringGrid1, &BoardGrid::listEntryDropped, [this](const BoardMatchKey& entry, int row, int column) {
        commit(m_board.planFromList(entry, row, column));
    });
    m_page.handle(StringGrid1, &BoardGrid::matchMoved, [this](int fromRow, int fromColumn, int toRow, int toColumn) {
        commit(m_board.move(fromRow, fromColumn, toRow, toColumn));
    });
    m_page.handle(StringGrid1, &BoardGrid::matchDroppedOnList,
                  [this](int row, int column) { commit(m_board.takeOff(row, column)); });
    m_page.handle(StringGrid1, &BoardGrid::matchMenuRequested,
                  [this](int row, int column, const QPoint& globalPos) { openMenu(row, column, globalPos); });
}

Tplanung::~Tplanung()
{
    // The views read the board until they are gone.
    delete StringGrid1;
    delete ListBox1;
}

void Tplanung::setVisible(bool visible)
{
    // Only the change from hidden to shown fits the window; calling setVisible(true) on a shown
    // board leaves it where it is.
    if (visible && !isVisible())
        fitOnScreen();
    QDialog::setVisible(visible);
}

void Tplanung::fitOnScreen()
{
    // While the board is open the main window is disabled: "Beenden" and the
    // title bar must lie on the screen the main window is on.
    const QWidget* anchor = parentWidget() ? parentWidget()->window() : this;
    const QScreen* screen = anchor->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The frame the window manager puts around the board: known once it was
    // shown; before that a title bar and borders of the usual size.
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull()) {
        // The estimate takes at least 4 pixels of border and a title bar at least two text lines
        // high, so the title bar stays on the screen even where the style reports small values.
        const int border = std::max(4, style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this));
        const int title = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this),
                                   2 * fontMetrics().height());
        frame = QMargins(border, title + border, border, border);
    }
    const QSize room = available.size().shrunkBy(frame);
    // The first time at its preferred size, later at the size the user gave it, each at most the
    // room the screen has but never below minimumSizeHint, which wins where the screen is smaller.
    resize((m_placed ? size() : kPreferredSize).boundedTo(room).expandedTo(minimumSizeHint()));
    const QSize outer = size().grownBy(frame);
    // Example: available area 1280×800 at (0,0) and frame (4,30,4,4) give room 1272×766; 1100×720
    // fits, the outer size is 1108×754, and the board is centred at ((1280−1108)/2, (800−754)/2) =
    // (86, 23).
    QPoint at = m_placed ? pos()
                         : available.topLeft() + QPoint((available.width() - outer.width()) / 2,
                                                        (available.height() - outer.height()) / 2);
    // The upper bound is never below the left edge: a window wider than the screen lies flush with
    // the left edge, and likewise with the top edge, so the title bar stays reachable.
    at.setX(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() + 1 - outer.width())));
    at.setY(std::clamp(at.y(), available.top(), std::max(available.top(), available.bottom() + 1 - outer.height())));
    move(at);
    m_placed = true;
}

void Tplanung::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when the board is restored from
    // minimised; only a show the program asked for refills the board, so restoring keeps the
    // user's scroll position and selection.
    if (!event->spontaneous())
        runGuarded(m_links.prompter, [this] { FormShow(); });
}

void Tplanung::FormShow()
{
    const auto filling = m_page.fill();
    ComboBox1->clear();
    ListBox1->clear();
    // Reads the classes and the day from the database for the current tournament; the combo box is
    // filled from m_board.classes() afterwards, so its indexes match the board's class indexes
    // used by ComboBox1Select.
    showBoard(m_board, m_links.database(), m_links.aktuelleTID);
    for (const kitem& c : m_board.classes())
        ComboBox1->addItem(c.schiri);
    ComboBox1->setCurrentIndex(m_board.chosenClass());
    von->setText(german::formatDate(m_board.von()));
    bis->setText(german::formatDate(m_board.bis()));
    showDayText();
    showColour();
    ListBox1->fill();
    StringGrid1->boardModel()->reset();
    StringGrid1->setCurrentBoardRow(kCurrentBoardRow);
    // The list gets the focus, since planning starts with dragging from it.
    ListBox1->setFocus();
}

void Tplanung::showDayText()
{
    Edit1->setText(german::formatDate(m_board.day()));
    // The arrows are disabled at the tournament's first and last day; Image1Click and Image2Click
    // check again all the same.
    Image1->setEnabled(m_board.canGoBack());
    Image2->setEnabled(m_board.canGoForward());
}

void Tplanung::showColour()
{
    // A colour not in the list gives index -1, which leaves the box with nothing chosen.
    ColorBox1->setCurrentIndex(int(boardColourNames().indexOf(m_board.chosenColour())));
}

void Tplanung::ComboBox1Select(int index)
{
    chooseBoardClass(m_board, m_links.database(), index);
    showColour();
    ListBox1->fill();
}

void Tplanung::ColorBox1Change(int index)
{
    // Index -1 comes when the box has no current item.
    if (index < 0)
        return;
    storeBoardColour(m_board, m_links.database(), boardColourNames()[index]);
    // The colour is stored only; both views are repainted, and no model is reset.
    ListBox1->viewport()->update();
    StringGrid1->viewport()->update();
}

void Tplanung::showDay(const QDate& day)
{
    showBoardDay(m_board, m_links.database(), day);
    showDayText();
    StringGrid1->boardModel()->reset();
    StringGrid1->setCurrentBoardRow(kCurrentBoardRow);
}

// Saves the current cell and the scroll position, reads the same day and the same class again,
// then puts both back, so the user stays where he was after the match dialog stored a change.
void Tplanung::refresh()
{
    const QPoint scrolled(StringGrid1->horizontalScrollBar()->value(), StringGrid1->verticalScrollBar()->value());
    const QModelIndex current = StringGrid1->currentIndex();
    showBoardDay(m_board, m_links.database(), m_board.day());
    chooseBoardClass(m_board, m_links.database(), m_board.chosenClass());
    StringGrid1->boardModel()->reset();
    ListBox1->fill();
    StringGrid1->setCurrentIndex(StringGrid1->boardModel()->index(current.row(), current.column()));
    StringGrid1->horizontalScrollBar()->setValue(scrolled.x());
    StringGrid1->verticalScrollBar()->setValue(scrolled.y());
}

void Tplanung::Image1Click()
{
    if (m_board.canGoBack())
        showDay(m_board.day().addDays(-1));
}

void Tplanung::Image2Click()
{
    if (m_board.canGoForward())
        showDay(m_board.day().addDays(1));
}

// Other exceptions than BoardConflict are not caught here and go to the caller.
void Tplanung::commit(const std::optional<BoardDrop>& drop)
{
    if (!drop)
        return;
    try {
        const BoardChange change = dropOnBoard(m_board, m_links.database(), *drop);
        // Only the columns the drop touched are shown again, not the whole grid.
        StringGrid1->boardModel()->columnsChanged(change.columns);
        if (change.listEntryRemoved || change.relist)
            ListBox1->fill();
    } catch (const BoardConflict& conflict) {
        // The board has read the day and the list again.
        StringGrid1->boardModel()->reset();
        ListBox1->fill();
        m_links.prompter.prompt(PromptKind::Warning, conflict.message(), PromptButtons::Ok);
    }
}

// An empty cell opens no menu.
void Tplanung::openMenu(int row, int column, const QPoint& globalPos)
{
    const std::optional<kitem> item = m_board.cell(row, column);
    if (!item)
        return;
    // The key is kept in a member because popup returns at once and the action fires later.
    bearbeiten = item->key();
    // clear deletes the actions the menu owns, with their connections, so triggered connections do
    // not pile up over repeated right-clicks.
    PopupMenu1->clear();
    connect(PopupMenu1->addAction(QStringLiteral("Spiel bearbeiten")), &QAction::triggered, this,
            [this] { runGuarded(m_links.prompter, [this] { spielbearbeitenClick(); }); });
    PopupMenu1->addSeparator();
    // The two sides are shown as disabled entries, for information only.
    PopupMenu1->addAction(item->spieler1)->setEnabled(false);
    PopupMenu1->addAction(item->spieler2)->setEnabled(false);
    PopupMenu1->popup(globalPos);
}

void Tplanung::spielbearbeitenClick()
{
    // A key whose kid is 0 or less, as before any right-click, does nothing, nor does a board
    // without an editMatch link.
    if (m_links.editMatch && bearbeiten.kid > 0)
        m_links.editMatch(bearbeiten.kid, bearbeiten.spielnummer, bearbeiten.nummer);
}

} // namespace bw
