/*
 * The draw dialog: a wizard whose pages, one per phase and a last one for tables, sit in a stack
 * beside a column of step labels, and whose data all lives in `m_model`. The first non-spontaneous
 * show loads the model and builds each page's canvas. The `layOut…` methods create the group
 * lists, bracket view and table lists that a canvas holds, and the `show…` methods only refill
 * their texts. Clicks and drops go through the prompter-guarded wrappers into handlers, which
 * change the model. `act` redraws everything whenever a change reports true.
 */
#include "draw/tauslosungsform.h"

#include "controls/uibuttons.h"
#include "controls/uicheckctrls.h"
#include "controls/named.h"
#include "controls/uicontainer.h"
#include "data/kosystem.h"
#include "draw/drawwidgets.h"
#include "platform/pagestate.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace bw {

namespace {

// Background of a phase canvas drawn as groups; a bracket canvas is white and an unbuilt phase
// takes the dialog's window colour.
const QColor kGroupsColour(225, 255, 225);

// How far apart the rows of the lists laid out on `canvas` stand: a list's own
// row (which has room for an accented capital), at least the layout's.
int listRowHeight(const QWidget* canvas)
{
    // A throwaway list with the canvas's font measures one row; taking the larger of that and the
    // model's row height keeps rows from overlapping when the font is big.
    QListWidget probe;
    probe.setFont(canvas->font());
    probe.addItem(QStringLiteral("Ä"));
    return std::max(DrawModel::kListRowHeight, probe.sizeHintForRow(0));
}

// Side-label text for a phase's system number; an unknown number gives an empty string, so the
// label shows nothing.
QString systemName(int system)
{
    switch (system) {
    case 0:
        return QStringLiteral("Gruppenphase");
    case 1:
        return QStringLiteral("Einfaches KO-System");
    case 2:
        return QStringLiteral("Doppeltes KO-System");
    default:
        return {};
    }
}

QLabel* stepLabel(QWidget* parent, const QString& name, const QString& text, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

// Buttons are numbered by their position in `items`, so `checkedId()` is the chosen item's index.
// The first is checked, so the group never lacks a choice, and `items` must not be empty. `group`
// returns the button group, owned by the box.
QGroupBox* radioGroup(QWidget* parent, const QString& name, const QString& caption, const QStringList& items,
                      QButtonGroup*& group)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        group->addButton(button, i);
        column->addWidget(button);
    }
    group->button(0)->setChecked(true);
    return box;
}

// The canvas is not resized with the box, so it keeps the size the layout methods give it and the
// box scrolls over it.
QScrollArea* scrollBox(QWidget* parent, const QString& name, QWidget*& canvas)
{
    auto* box = named<QScrollArea>(parent, name);
    canvas = new QWidget;
    canvas->setAutoFillBackground(true);
    box->setWidget(canvas);
    box->setWidgetResizable(false);
    return box;
}

// The scroll box's colour: its canvas and the viewport around it.
void setBackground(QWidget* canvas, const QColor& colour)
{
    // After `setWidget` the canvas's parent is the scroll area's viewport, so colouring both
    // covers the area the canvas does not fill.
    for (QWidget* w : {canvas, canvas->parentWidget()}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, colour);
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    }
}

} // namespace

// Builds the side labels, then the pages, then the button row. `connectHandlers` must run last,
// because it wires up widgets the pages create.
Tauslosungsform::Tauslosungsform(QWidget* parent, const AuslosungLinks& links) : QDialog(parent), m_links(links)
{
    setObjectName(QStringLiteral("auslosungsform"));
    setWindowTitle(QStringLiteral("Auslosung"));
    setMinimumSize(700, 500);
    resize(900, 640);

    uiContainer1 = new TuiContainer(this);
    uiContainer1->setObjectName(QStringLiteral("uiContainer1"));
    uiContainer1->setFixedWidth(170);
    auto* side = new QVBoxLayout(uiContainer1);
    side->setContentsMargins(12, 16, 8, 8);
    StaticText1 = stepLabel(uiContainer1, QStringLiteral("StaticText1"), QStringLiteral("Phase 1"), true);
    StaticText2 = stepLabel(uiContainer1, QStringLiteral("StaticText2"), {}, false);
    StaticText3 = stepLabel(uiContainer1, QStringLiteral("StaticText3"), QStringLiteral("Phase 2"), true);
    StaticText4 = stepLabel(uiContainer1, QStringLiteral("StaticText4"), {}, false);
    StaticText5 = stepLabel(uiContainer1, QStringLiteral("StaticText5"), QStringLiteral("Phase 3"), true);
    StaticText6 = stepLabel(uiContainer1, QStringLiteral("StaticText6"), {}, false);
    StaticText10 = stepLabel(uiContainer1, QStringLiteral("StaticText10"), QStringLiteral("Tische"), true);
    // A gap follows each phase's system label, which sets the three phase blocks apart; the tables
    // label is added after the loop without one.
    for (QLabel* l : {StaticText1, StaticText2, StaticText3, StaticText4, StaticText5, StaticText6}) {
        side->addWidget(l);
        if (l == StaticText2 || l == StaticText4 || l == StaticText6)
            side->addSpacing(12);
    }
    side->addWidget(StaticText10);
    side->addStretch();

    auslosungsphasen = new QStackedWidget(this);
    auslosungsphasen->setObjectName(QStringLiteral("auslosungsphasen"));
    // The order of the pages matters: `showStep` shows page `step - 1`, so step 4 is the tables
    // page.
    phase1 = buildPhasePage(1);
    phase2 = buildPhasePage(2);
    phase3 = buildPhasePage(3);
    platten = buildTablesPage();
    for (QWidget* page : {phase1, phase2, phase3, platten})
        auslosungsphasen->addWidget(page);

    cancel = new TuiButton(this, QStringLiteral("cancel"), QStringLiteral("Abbrechen"));
    zurueck = new TuiButton(this, QStringLiteral("zurueck"), QStringLiteral("<-- Zurück"));
    weiter = new TuiButton(this, QStringLiteral("weiter"), QStringLiteral("Weiter -->"));
    fertig = new TuiButton(this, QStringLiteral("fertig"), QStringLiteral("Fertig stellen"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addStretch();
    for (TuiButton* b : {zurueck, weiter, fertig}) {
        b->setMinimumWidth(110);
        buttons->addWidget(b);
    }

    auto* right = new QVBoxLayout;
    right->addWidget(auslosungsphasen, 1);
    right->addLayout(buttons);
    auto* whole = new QHBoxLayout(this);
    whole->addWidget(uiContainer1);
    whole->addLayout(right, 1);

    connectHandlers();
    // Clearing the flag on close makes the next show load again.
    connect(this, &QDialog::finished, this, [this] { m_loaded = false; });
}

Tauslosungsform::~Tauslosungsform() = default;

// Phase 1 gets two lists (registered and seeded players), its own seed choice and a club checkbox;
// phases 2 and 3 get one list each and a choice between seeding by system and at random. The
// widgets land in the named members and in the arrays indexed by `p - 1`.
QWidget* Tauslosungsform::buildPhasePage(int p)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("phase") + QString::number(p));
    auto* column = new QVBoxLayout;
    auto* row = new QHBoxLayout(page);
    row->addLayout(column);
    QWidget* canvas = nullptr;
    QScrollArea* box = nullptr;
    // The origin a list reports when an entry is dragged out of it: `a` is set below to that
    // list's `DrawList`, which the drop handlers turn back into a list.
    const DrawDrag fromList{DrawDrag::From::List, 0, 0, -1};
    if (p == 1) {
        DrawDrag one = fromList;
        one.a = int(DrawList::ListBox1);
        DrawDrag two = fromList;
        two.a = int(DrawList::ListBox2);
        ListBox1 = new DrawListBox(QStringLiteral("ListBox1"), one, page);
        ListBox2 = new DrawListBox(QStringLiteral("ListBox2"), two, page);
        column->addWidget(new QLabel(QStringLiteral("angemeldete Spieler"), page));
        column->addWidget(ListBox1, 2);
        column->addWidget(new QLabel(QStringLiteral("gesetzte Spieler"), page));
        column->addWidget(ListBox2, 1);
        RadioGroup1 = radioGroup(page, QStringLiteral("RadioGroup1"), QStringLiteral("Auslosungsverfahren"),
                                 {QStringLiteral("zufällig (gesetzte Spieler fest)"),
                                  QStringLiteral("zufällig (gesetzte Spieler losen)")},
                                 m_seedChoice[0]);
        column->addWidget(RadioGroup1);
        Checkbox1 = new TuiCheckbox(page, QStringLiteral("Checkbox1"), QStringLiteral("Vereinszugehörigkeit beachten"));
        Checkbox2 = new TuiCheckbox(page, QStringLiteral("Checkbox2"), QStringLiteral("Freilose zufällig verteilen"));
        column->addWidget(Checkbox1);
        column->addWidget(Checkbox2);
        uiButton1 = new TuiButton(page, QStringLiteral("uiButton1"), QStringLiteral("Losen"));
        ph1_del = new TuiButton(page, QStringLiteral("ph1_del"), QStringLiteral("Alles löschen"));
        column->addWidget(uiButton1);
        column->addWidget(ph1_del);
        ScrollBox1 = box = scrollBox(page, QStringLiteral("ScrollBox1"), canvas);
        // Only the registered-players list counts as phase 1's participant list, not the seeded
        // one.
        m_participantLists[0] = ListBox1;
    } else {
        const QString n = QString::number(p + 1);
        DrawDrag origin = fromList;
        origin.a = p == 2 ? int(DrawList::ListBox3) : int(DrawList::ListBox4);
        auto* list = new DrawListBox(QStringLiteral("ListBox") + QString::number(p + 1), origin, page);
        column->addWidget(new QLabel(QStringLiteral("Teilnehmer an Phase ") + QString::number(p), page));
        column->addWidget(list, 1);
        QGroupBox* radio = radioGroup(page, QStringLiteral("RadioGroup") + QString::number(p),
                                      QStringLiteral("Setzverfahren für Zwischenrunde"),
                                      {QStringLiteral("nach System"), QStringLiteral("Zufall")}, m_seedChoice[size_t(p - 1)]);
        column->addWidget(radio);
        auto* check = new TuiCheckbox(page, QStringLiteral("Checkbox") + QString::number(p + 1),
                                      QStringLiteral("Freilose zufällig verteilen"));
        column->addWidget(check);
        auto* losenButton = new TuiButton(page, QStringLiteral("uiButton") + QString::number(p), QStringLiteral("Losen"));
        auto* del = new TuiButton(page, QStringLiteral("ph") + QString::number(p) + QStringLiteral("_del"),
                                  QStringLiteral("Alles löschen"));
        column->addWidget(losenButton);
        column->addWidget(del);
        box = scrollBox(page, QStringLiteral("ScrollBox") + QString::number(p + 2), canvas);
        m_participantLists[size_t(p - 1)] = list;
        if (p == 2) {
            ListBox3 = list;
            RadioGroup2 = radio;
            Checkbox3 = check;
            uiButton2 = losenButton;
            ph2_del = del;
            ScrollBox4 = box;
        } else {
            ListBox4 = list;
            RadioGroup3 = radio;
            Checkbox4 = check;
            uiButton3 = losenButton;
            ph3_del = del;
            ScrollBox5 = box;
        }
        (void)n;
    }
    // Every widget directly on the page except the scroll box is capped at 250 pixels wide, so the
    // box takes the rest of the row. The radio buttons sit in their group box and are not touched.
    for (QWidget* w : page->findChildren<QWidget*>())
        if (w->parentWidget() == page && w != box)
            w->setMaximumWidth(250);
    row->addWidget(box, 1);
    // The canvas is filed by phase index; index 3 is the tables page's.
    m_canvas[size_t(p - 1)] = canvas;
    return page;
}

// Tables page: the layout choice, the list of available tables and a canvas for the per-group or
// per-table lists.
QWidget* Tauslosungsform::buildTablesPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("platten"));
    auto* column = new QVBoxLayout;
    RadioGroup5 = radioGroup(page, QStringLiteral("RadioGroup5"), QStringLiteral("Tischaufteilung"),
                             {QStringLiteral("Tische frei verteilen"), QStringLiteral("Tische Gruppen fest zuordnen")},
                             m_tableChoice);
    ListBox5 = new DrawListBox(QStringLiteral("ListBox5"), DrawDrag{DrawDrag::From::Tables, 0, 0, -1}, page);
    // Several tables may be selected at once; `tableListDrop` moves the whole selection.
    ListBox5->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox5->setMaximumWidth(250);
    RadioGroup5->setMaximumWidth(250);
    column->addWidget(RadioGroup5);
    column->addWidget(new QLabel(QStringLiteral("Verfügbare Tische"), page));
    column->addWidget(ListBox5, 1);
    QWidget* canvas = nullptr;
    ScrollBox6 = scrollBox(page, QStringLiteral("ScrollBox6"), canvas);
    // Unlike the phase canvases, this canvas is not filled, so the scroll area's own background
    // shows through it.
    canvas->setAutoFillBackground(false);
    m_canvas[3] = canvas;
    auto* row = new QHBoxLayout(page);
    row->addLayout(column);
    row->addWidget(ScrollBox6, 1);
    return page;
}

// Each button calls its handler through `connectGuarded`, with the dialog's prompter passed along;
// the lambdas hold the prompter by reference.
void Tauslosungsform::connectHandlers()
{
    Prompter& prompter = m_links.prompter;
    const auto on = [this, &prompter](TuiButton* button, void (Tauslosungsform::*handler)()) {
        connectGuarded(button, &TuiButton::OnClick, this, prompter, [this, handler] { (this->*handler)(); });
    };
    on(weiter, &Tauslosungsform::weiterClick);
    on(zurueck, &Tauslosungsform::zurueckClick);
    on(cancel, &Tauslosungsform::cancelClick);
    on(fertig, &Tauslosungsform::fertigClick);
    on(uiButton1, &Tauslosungsform::uiButton1Click);
    on(uiButton2, &Tauslosungsform::uiButton2Click);
    on(uiButton3, &Tauslosungsform::uiButton3Click);
    on(ph1_del, &Tauslosungsform::ph1_delClick);
    on(ph2_del, &Tauslosungsform::ph2_delClick);
    on(ph3_del, &Tauslosungsform::ph3_delClick);
    connectGuarded(m_tableChoice, &QButtonGroup::idClicked, this, prompter,
                   [this](int id) { RadioGroup5Click(id); });
    // ListBox1Click / ListBox2Click: a selection in one clears the other's.
    connect(ListBox1, &QListWidget::itemPressed, ListBox2, &QListWidget::clearSelection);
    connect(ListBox2, &QListWidget::itemPressed, ListBox1, &QListWidget::clearSelection);

    // Each participant list hands drops to `listDrop` with its own `DrawList` as the target. The
    // drop row is ignored there, and also for the available-tables list.
    const std::array<DrawList, 4> lists{DrawList::ListBox1, DrawList::ListBox2, DrawList::ListBox3,
                                        DrawList::ListBox4};
    const std::array<DrawListBox*, 4> boxes{ListBox1, ListBox2, ListBox3, ListBox4};
    for (size_t i = 0; i < lists.size(); ++i) {
        const DrawList target = lists[i];
        boxes[i]->onDrop = [this, target, &prompter](const DrawDrag& drag, int) {
            runGuarded(prompter, [&] { listDrop(target, drag); });
        };
    }
    ListBox5->onDrop = [this, &prompter](const DrawDrag& drag, int) {
        runGuarded(prompter, [&] { availableTablesDrop(drag); });
    };
}

// Options for one phase's draw. Random seeding means the second item of that phase's choice is
// checked. Clubs are heeded only in phase 1. The bye checkbox is Checkbox2, 3 or 4 for phases 1 to
// 3, so for phase 2 the code reads `m_seedChoice[1]` and `Checkbox3`.
LosenOptionen Tauslosungsform::options(int phase) const
{
    LosenOptionen o;
    o.randomSeeds = m_seedChoice[size_t(phase - 1)]->checkedId() == 1;
    o.vereinBeachten = phase == 1 && Checkbox1->Checked();
    const std::array<TuiCheckbox*, 3> byes{Checkbox2, Checkbox3, Checkbox4};
    o.freiloseZufaellig = byes[size_t(phase - 1)]->Checked();
    return o;
}

// --- loading ---

void Tauslosungsform::showEvent(QShowEvent* event)
{
    // Shows that come from the window system, and any show after the first, neither move nor
    // reload the dialog.
    QDialog::showEvent(event);
    if (event->spontaneous() || m_loaded)
        return;
    if (auto* main = parentWidget()) {
        const QRect frame = main->frameGeometry();
        // Centres the dialog over its parent's frame: a frame centred at (600,400) and a 900×640
        // dialog, whose rect centre is (449,319), give a top-left of (151,81).
        move(frame.center() - rect().center());
    }
    runGuarded(m_links.prompter, [this] { laden(); });
}

void Tauslosungsform::laden()
{
    // Set before loading, so a later show does not load a second time.
    m_loaded = true;
    m_tid = m_links.aktuelleTID;
    const int mode = Tag == 2 ? 2 : 1;
    m_model.load(m_links.database(), m_links.aktuelleKID, mode, redrawPhase);

    // Emptying (phase1loeschen): the choices back to their first items, the
    // boxes unticked and disabled, the run-time controls gone.
    for (QButtonGroup* g : m_seedChoice)
        g->button(0)->setChecked(true);
    m_tableChoice->button(0)->setChecked(true);
    for (TuiCheckbox* c : {Checkbox1, Checkbox2, Checkbox3, Checkbox4}) {
        c->SetChecked(false);
        c->setEnabled(false);
    }
    // The canvases are rebuilt from the fresh model before `refresh` fills them.
    for (int p = 1; p <= 3; ++p)
        layOutPhase(p);
    m_tablesWidth = -1;
    layOutTables();

    const DrawPhase& first = m_model.phase(1);
    // The club box is ticked and enabled once phase 1 exists. Random byes make sense only for a
    // knock-out phase, and in phases 2 and 3 only once that phase is built.
    if (first.exists()) {
        Checkbox1->SetChecked(true);
        Checkbox1->setEnabled(true);
        Checkbox2->setEnabled(first.isKnockOut());
    }
    Checkbox3->setEnabled(m_model.phase(2).isKnockOut() && m_model.phase(2).built);
    Checkbox4->setEnabled(m_model.phase(3).isKnockOut() && m_model.phase(3).built);

    StaticText2->setText(systemName(m_model.phase(1).system));
    StaticText4->setText(systemName(m_model.phase(2).system));
    StaticText6->setText(systemName(m_model.phase(3).system));
    // Phase 1's labels always show; those of phases 2 and 3 only when the phase exists.
    StaticText3->setVisible(m_model.phase(2).exists());
    StaticText4->setVisible(m_model.phase(2).exists());
    StaticText5->setVisible(m_model.phase(3).exists());
    StaticText6->setVisible(m_model.phase(3).exists());
    refresh();
}

// Rebuilds one phase's canvas. The group lists are deleted before the remaining direct children;
// this takes them off the canvas first, so the second loop cannot delete them twice. The loop also
// removes the captions and any bracket view, whose pointer is cleared to match.
void Tauslosungsform::layOutPhase(int p)
{
    for (DrawListBox* list : m_gruppenlisten[size_t(p - 1)])
        delete list;
    m_gruppenlisten[size_t(p - 1)].clear();
    QWidget* canvas = m_canvas[size_t(p - 1)];
    for (QWidget* child : canvas->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
    m_brackets[size_t(p - 1)] = nullptr;
    const DrawPhase& ph = m_model.phase(p);
    // A missing or unbuilt phase leaves an empty canvas of size 0×0 in the window colour.
    if (!ph.built || !ph.exists()) {
        setBackground(canvas, palette().color(QPalette::Window));
        canvas->resize(0, 0);
        return;
    }
    Prompter& prompter = m_links.prompter;
    if (ph.isGroups()) {
        setBackground(canvas, kGroupsColour);
        QSize extent;
        // Captions and lists are placed at absolute positions from the model's geometry.
        const QList<GroupGeometry> geometry = m_model.groupGeometry(p, listRowHeight(canvas));
        for (int g = 0; g < geometry.size(); ++g) {
            auto* caption = new QLabel(geometry[g].caption, canvas);
            caption->move(geometry[g].captionAt);
            auto* list = new DrawListBox(QStringLiteral("gruppe%1_%2").arg(p).arg(g),
                                         DrawDrag{DrawDrag::From::GroupRow, p, g, -1}, canvas);
            // Each list is 4 pixels taller than its geometry, and its scroll bars are off, so
            // every row shows without scrolling.
            list->setGeometry(geometry[g].list.adjusted(0, 0, 0, 4));
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->onDrop = [this, p, g, &prompter](const DrawDrag& drag, int row) {
                runGuarded(prompter, [&] { groupDrop(p, g, row, drag); });
            };
            list->onDelete = [this, p, g, &prompter](int row) {
                // Deleting a row goes straight to the model, and the view is redrawn when the
                // model reports a change.
                runGuarded(prompter, [&] { act([&] { return m_model.deleteRow({p, g, row}); }); });
            };
            // Phase 1's groups share one selection: pressing in one group clears the rest. Later
            // phases do not.
            if (p == 1) {
                // gruppeonclick: one selection over the phase-1 groups.
                connect(list, &QListWidget::itemPressed, this, [this, list] {
                    for (DrawListBox* other : m_gruppenlisten[0])
                        if (other != list)
                            other->clearSelection();
                });
            }
            m_gruppenlisten[size_t(p - 1)].append(list);
            // The canvas grows to cover every list plus a margin; a list whose right edge is at
            // 199 and bottom at 299 makes it at least 209×313.
            extent = extent.expandedTo(QSize(geometry[g].list.right() + 10, geometry[g].list.bottom() + 14));
        }
        canvas->resize(extent);
    } else {
        setBackground(canvas, Qt::white);
        auto* bracket = new BracketView(p, canvas);
        bracket->onDrop = [this, p, &prompter](const DrawDrag& drag, int slot) {
            runGuarded(prompter, [&] { slotDrop(p, slot, drag); });
        };
        m_brackets[size_t(p - 1)] = bracket;
        const BracketGeometry geometry = m_model.bracketGeometry(p);
        // The bracket is drawn empty here; `showPhase` fills the slot texts.
        bracket->showBracket(geometry, {});
        canvas->resize(geometry.size);
    }
    // Children created after the canvas is already visible stay hidden until shown, so each new
    // widget is shown explicitly.
    for (QWidget* child : canvas->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->show();
}

// Rebuilds the table lists for the viewport's current width, which is stored so that `resizeEvent`
// can tell when to rebuild. Lists the model does not show are still created, only hidden; the same
// delete order as in `layOutPhase` applies.
void Tauslosungsform::layOutTables()
{
    QWidget* canvas = m_canvas[3];
    qDeleteAll(m_plattenlisten);
    m_plattenlisten.clear();
    for (QWidget* child : canvas->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
    m_tablesWidth = ScrollBox6->viewport()->width();
    const QList<TableListGeometry> geometry = m_model.tableListGeometry(m_tablesWidth, listRowHeight(canvas));
    Prompter& prompter = m_links.prompter;
    QSize extent;
    for (int i = 0; i < geometry.size(); ++i) {
        auto* caption = new QLabel(geometry[i].caption, canvas);
        caption->move(geometry[i].captionAt);
        auto* list = new DrawListBox(QStringLiteral("platte%1").arg(i), DrawDrag{DrawDrag::From::TableList, i, 0, -1},
                                     canvas);
        list->setGeometry(geometry[i].list.adjusted(0, 0, 0, 4));
        list->setSortingEnabled(false);
        list->onDrop = [this, i, &prompter](const DrawDrag& drag, int) {
            runGuarded(prompter, [&] { tableListDrop(i, drag); });
        };
        const bool shown = m_model.tableListShown(i);
        caption->setVisible(shown);
        list->setVisible(shown);
        m_plattenlisten.append(list);
        extent = extent.expandedTo(QSize(geometry[i].list.right() + 10, geometry[i].list.bottom() + 14));
    }
    canvas->resize(extent);
    showTables();
}

void Tauslosungsform::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Rebuilds only when the width crosses an 80-pixel step: 415 to 470 stays in step 5 and keeps
    // the layout, while 415 to 485 moves to step 6 and rebuilds. Nothing happens before the first
    // layout.
    if (!m_plattenlisten.isEmpty() && ScrollBox6->viewport()->width() / 80 != m_tablesWidth / 80)
        layOutTables();
}

// --- showing ---

void Tauslosungsform::refresh()
{
    // Refills every view from the model, then picks the page and the buttons for the current step.
    showLists();
    for (int p = 1; p <= 3; ++p)
        showPhase(p);
    showTables();
    showStep();
}

void Tauslosungsform::showLists()
{
    const std::array<DrawList, 4> lists{DrawList::ListBox1, DrawList::ListBox2, DrawList::ListBox3,
                                        DrawList::ListBox4};
    const std::array<DrawListBox*, 4> boxes{ListBox1, ListBox2, ListBox3, ListBox4};
    for (size_t i = 0; i < lists.size(); ++i) {
        QStringList texts;
        for (int row = 0; row < m_model.list(lists[i]).size(); ++row)
            texts << m_model.listText(lists[i], row);
        boxes[i]->showTexts(texts);
    }
    // The available-tables list is rebuilt only when the number of tables changes, so the user's
    // selection survives other refreshes.
    QStringList tables = m_model.tables();
    if (ListBox5->count() != tables.size()) {
        ListBox5->clear();
        ListBox5->addItems(tables);
    }
}

void Tauslosungsform::showPhase(int p)
{
    const DrawPhase& ph = m_model.phase(p);
    const QList<DrawListBox*>& lists = m_gruppenlisten[size_t(p - 1)];
    // Fills only as many group lists as both the view and the model have.
    for (int g = 0; g < lists.size() && g < ph.groups.size(); ++g) {
        QStringList rows;
        for (int r = 0; r < ph.groups[g].size(); ++r)
            rows << DrawModel::rowText(r, ph.groups[g][r]);
        lists[g]->showTexts(rows);
    }
    if (BracketView* bracket = m_brackets[size_t(p - 1)]) {
        QStringList texts;
        for (const DrawEntry& slot : ph.koinfos)
            texts << slot.text();
        // The bracket is redrawn with the slot texts, and the canvas follows the view's new size.
        bracket->showBracket(m_model.bracketGeometry(p), texts);
        m_canvas[size_t(p - 1)]->resize(bracket->size());
    }
    const std::array<TuiButton*, 3> losenButtons{uiButton1, uiButton2, uiButton3};
    // The draw button is live only while the model allows a draw and the phase is built.
    losenButtons[size_t(p - 1)]->setEnabled(ph.losenEnabled && ph.built);
}

void Tauslosungsform::showTables()
{
    for (int i = 0; i < m_plattenlisten.size() && i < m_model.plattenlisten().size(); ++i)
        m_plattenlisten[i]->showTexts(m_model.plattenlisten()[i]);
}

void Tauslosungsform::showStep()
{
    const WizardState& state = m_model.state();
    // Step 1–4 maps to the pages in the order they were added.
    auslosungsphasen->setCurrentIndex(state.step - 1);
    zurueck->setEnabled(state.zurueck);
    weiter->setEnabled(state.weiter);
    fertig->setEnabled(state.fertig);
    const QColor highlight = palette().color(QPalette::Highlight);
    // A phase's title and system label take the highlight colour together when the model marks its
    // step; all other labels are black.
    const auto colour = [&](QLabel* label, int step) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, m_model.highlighted(step) ? highlight : QColor(Qt::black));
        label->setPalette(pal);
    };
    colour(StaticText1, 1);
    colour(StaticText2, 1);
    colour(StaticText3, 2);
    colour(StaticText4, 2);
    colour(StaticText5, 3);
    colour(StaticText6, 3);
    colour(StaticText10, 4);
}

// --- handlers ---

void Tauslosungsform::act(const std::function<bool()>& change)
{
    // A model change that reports false leaves the views as they were.
    if (change())
        refresh();
}

void Tauslosungsform::weiterClick()
{
    act([this] { return m_model.weiter(); });
}

void Tauslosungsform::zurueckClick()
{
    act([this] { return m_model.zurueck(); });
}

void Tauslosungsform::cancelClick()
{
    // Closes with reject, then brings the parent window forward again.
    reject();
    if (auto* main = parentWidget()) {
        main->raise();
        main->activateWindow();
    }
}

void Tauslosungsform::fertigClick()
{
    // Finishing needs the model's consent and a finishing callback. The dialog closes only when
    // the callback reports success, and otherwise stays open.
    if (!m_model.state().fertig || !fertigStellen)
        return;
    if (fertigStellen(*this))
        accept();
}

void Tauslosungsform::losenClick(int p)
{
    const DrawPhase& ph = m_model.phase(p);
    // A second click after a draw, or one on an unbuilt phase, does nothing.
    if (!ph.losenEnabled || !ph.built)
        return;
    // A bracket places its seeds where KO_System puts them for its size.
    const std::vector<int> seedPositions =
        ph.isKnockOut() ? readSeedPositions(database(), int(ph.koinfos.size())) : std::vector<int>{};
    losen(m_model, p, options(p), seedPositions, m_links.random);
    // The draw button stays disabled for this phase after a draw.
    m_model.setLosenEnabled(p, false);
    refresh();
}

void Tauslosungsform::allesLoeschen(int p)
{
    m_model.allesLoeschen(p);
    refresh();
}

void Tauslosungsform::listDrop(DrawList target, const DrawDrag& drag)
{
    // Only group rows and bracket slots can be dropped back onto a list; drags from lists or
    // tables are ignored.
    switch (drag.from) {
    case DrawDrag::From::GroupRow:
        act([&] { return m_model.dropRowOnList({drag.a, drag.b, drag.row}, target); });
        break;
    case DrawDrag::From::Slot:
        act([&] { return m_model.dropSlotOnList({drag.a, drag.row}, target); });
        break;
    default:
        break;
    }
}

void Tauslosungsform::groupDrop(int p, int group, int row, const DrawDrag& drag)
{
    // A drop below the last row (row < 0) is ignored.
    if (row < 0)
        return;
    switch (drag.from) {
    case DrawDrag::From::List:
        act([&] { return m_model.dropOnGroupRow(DrawList(drag.a), drag.row, {p, group, row}); });
        break;
    case DrawDrag::From::GroupRow:
        // Rows are swapped only within the same group of the same phase; drags from other groups
        // are dropped.
        if (drag.a == p && drag.b == group)
            act([&] { return m_model.swapRows(p, group, drag.row, row); });
        break;
    default:
        break;
    }
}

void Tauslosungsform::slotDrop(int p, int slot, const DrawDrag& drag)
{
    // Slots take only entrants dragged from a list.
    if (drag.from == DrawDrag::From::List)
        act([&] { return m_model.dropOnSlot(DrawList(drag.a), drag.row, {p, slot}); });
}

void Tauslosungsform::RadioGroup5Click(int index)
{
    // A new table layout changes which lists exist, so the canvas is rebuilt rather than just
    // refilled.
    m_model.setPlattensystem(index);
    layOutTables();
}

void Tauslosungsform::tableListDrop(int list, const DrawDrag& drag)
{
    if (drag.from != DrawDrag::From::Tables)
        return;
    // The tables moved are the current selection plus the dragged row if it is not selected, in
    // ascending order: selected 4 and 1, dragged 6, gives [1, 4, 6].
    QList<int> rows;
    for (const QModelIndex& index : ListBox5->selectionModel()->selectedRows())
        rows << index.row();
    if (drag.row >= 0 && !rows.contains(drag.row))
        rows << drag.row;
    std::sort(rows.begin(), rows.end());
    act([&] { return m_model.assignTables(rows, list); });
}

void Tauslosungsform::availableTablesDrop(const DrawDrag& drag)
{
    // A table dragged back from a table list leaves that list; `a` is the list and `row` its row
    // in it.
    if (drag.from == DrawDrag::From::TableList)
        act([&] { return m_model.removeTable(drag.a, drag.row); });
}

} // namespace bw
