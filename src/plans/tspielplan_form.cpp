/*
 * Implements the match list viewer. It reads the matches of the current class from the database,
 * or of the group named by StaticText1's "Tag" property, and shows them in one of two
 * MatchListView pictures inside ScrollBox1, or prints them. Each program-initiated showing
 * rebuilds the scroll content with both pictures and draws display one. A display button bolds its
 * own button and redraws its picture from freshly read rows. Closing hands control back through
 * backToMain and deletes the pictures, so darstellung1bild and darstellung2bild are null between a
 * closing and the next showing.
 */
#include "plans/tspielplan_form.h"

#include "controls/uibuttons.h"
#include "data/groupsettings.h"
#include "data/planlistrecords.h"
#include "platform/prompter.h"
#include "platformui/printercontext.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace bw {

using matchlist::Display;

// ---- MatchListView ---------------------------------------------------------

MatchListView::MatchListView(const QString& name, Display display, QWidget* parent)
    : QWidget(parent), m_display(display)
{
    setObjectName(name);
    // Mouse tracking makes mouseMoveEvent fire without a pressed button. With an opaque paint
    // event Qt does not clear the background, so paintEvent must fill its whole area itself.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MatchListView::setRows(const QList<matchlist::Entry>& entries, int saetze, int width, int viewportHeight)
{
    m_entries = entries;
    m_saetze = saetze;
    // The columns come from the content and the width, and the frame is built from them, so this
    // order is needed.
    m_columns = matchlist::screenColumns(m_display, entries, saetze, width);
    m_frame = matchlist::screenFrame(m_display, m_columns, width, saetze, int(entries.size()));
    // The fixed size is what the scroll area scrolls over.
    setFixedSize(width, matchlist::screenHeight(m_display, int(entries.size()), viewportHeight));
    // Repaints even when the size is unchanged but the rows differ.
    update();
}

void MatchListView::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect();
    QPainter painter(this);
    // Fills only the area to repaint, which the opaque-paint attribute leaves uncleared.
    painter.fillRect(area, Qt::white);
    painter.setPen(Qt::black);
    paintOnScreen(painter, m_frame);
    // A row's texts reach a little above its top; one row more on each side.
    m_painted = matchlist::screenRowsBetween(m_display, area.top() - 24, area.bottom() + 24, int(m_entries.size()));
    // The range is half-open, first included and second excluded. It is kept in m_painted for
    // paintedRows().
    for (int i = m_painted.first; i < m_painted.second; ++i)
        paintOnScreen(painter, matchlist::screenRow(m_display, m_columns, m_entries.at(i), i, width()));
}

void MatchListView::mouseMoveEvent(QMouseEvent* event)
{
    // The form connects this signal to give ScrollBox1 the focus.
    emit mouseMoved();
    QWidget::mouseMoveEvent(event);
}

// ---- Tspielplan_form -------------------------------------------------------

Tspielplan_form::Tspielplan_form(QWidget* parent, SpielplanFormLinks links)
    : QDialog(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), m_links(std::move(links))
{
    setObjectName(QStringLiteral("spielplan_form"));
    setWindowTitle(QStringLiteral("Spielplan"));
    resize(820, 600);

    StaticText1 = new QLabel(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    // -1 selects the whole class; tag() and group() treat only values of zero or more as a group.
    StaticText1->setProperty("Tag", -1);
    StaticText2 = new QLabel(this);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    QFont title = StaticText1->font();
    title.setPointSize(12);
    title.setBold(true);
    StaticText1->setFont(title);
    StaticText2->setFont(title);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ScrollBox1->setBackgroundRole(QPalette::Base);
    // The filter on the viewport catches wheel events before the scroll area scrolls by itself;
    // see eventFilter.
    ScrollBox1->viewport()->installEventFilter(this);

    Darstelllung1Button = new TuiButton(this, QStringLiteral("Darstelllung1Button"), QStringLiteral("Darstellung 1"));
    Darstelllung2Button = new TuiButton(this, QStringLiteral("Darstelllung2Button"), QStringLiteral("Darstellung 2"));
    uiButton3 = new TuiButton(this, QStringLiteral("uiButton3"), QStringLiteral("Drucken"));
    uiButton1 = new TuiButton(this, QStringLiteral("uiButton1"), QStringLiteral("Zurück"));

    auto* titles = new QHBoxLayout;
    titles->setSpacing(10); // the group 10 pixels right of the title
    titles->addWidget(StaticText1);
    titles->addWidget(StaticText2);
    titles->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Darstelllung1Button);
    buttons->addWidget(Darstelllung2Button);
    buttons->addStretch();
    buttons->addWidget(uiButton3);
    buttons->addWidget(uiButton1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titles);
    // Stretch factor 1 gives the scroll box all the height the title and button rows leave.
    layout->addWidget(ScrollBox1, 1);
    layout->addLayout(buttons);

    // Wires each button's OnClick to a member handler through a member pointer, so every click
    // runs inside runGuarded with the links' prompter.
    const auto guarded = [this](TuiButton* button, void (Tspielplan_form::*handler)()) {
        connect(button, &TuiButton::OnClick, this, [this, handler] {
            runGuarded(*m_links.prompter, [&] { (this->*handler)(); });
        });
    };
    guarded(Darstelllung1Button, &Tspielplan_form::Darstelllung1ButtonClick);
    guarded(Darstelllung2Button, &Tspielplan_form::Darstelllung2ButtonClick);
    guarded(uiButton3, &Tspielplan_form::uiButton3Click);
    guarded(uiButton1, &Tspielplan_form::uiButton1Click);
}

int Tspielplan_form::tag() const
{
    // QVariant::toInt gives 0 for a missing property, but the constructor always sets -1 first.
    return StaticText1->property("Tag").toInt();
}

std::optional<int> Tspielplan_form::group() const
{
    // nullopt makes readPlanList read the whole class; a tag of zero or more is passed on as the
    // group.
    return tag() >= 0 ? std::optional<int>(tag()) : std::nullopt;
}

void Tspielplan_form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window; only
    // shows triggered by the program rebuild the pictures.
    if (!event->spontaneous())
        runGuarded(*m_links.prompter, [&] { FormShow(); });
}

void Tspielplan_form::FormShow()
{
    // Drops any pictures left from an earlier showing that was never closed.
    freeImages();
    // Has no parent until setWidget below hands it to the scroll area.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("ScrollContent"));
    darstellung1bild = new MatchListView(QStringLiteral("darstellung1bild"), Display::One, m_content);
    darstellung2bild = new MatchListView(QStringLiteral("darstellung2bild"), Display::Two, m_content);
    for (MatchListView* image : {darstellung1bild, darstellung2bild}) {
        // Both start hidden; zeichnen shows one and hides the other.
        image->hide();
        connect(image, &MatchListView::mouseMoved, ScrollBox1, [this] { ScrollBox1->setFocus(); });
    }
    ScrollBox1->setWidget(m_content);
    // The first display is the default at each showing, matching the button bolded here.
    markShown(Darstelllung1Button, Darstelllung2Button);
    darstellung1zeichnen();
}

void Tspielplan_form::markShown(TuiButton* shown, TuiButton* other)
{
    QFont bold = shown->font();
    bold.setBold(true);
    shown->setFont(bold);
    QFont normal = other->font();
    normal.setBold(false);
    other->setFont(normal);
}

void Tspielplan_form::Darstelllung1ButtonClick()
{
    markShown(Darstelllung1Button, Darstelllung2Button);
    darstellung1zeichnen();
}

void Tspielplan_form::Darstelllung2ButtonClick()
{
    markShown(Darstelllung2Button, Darstelllung1Button);
    darstellung2zeichnen();
}

QList<matchlist::Entry> Tspielplan_form::readEntries() const
{
    QList<matchlist::Entry> entries;
    // Rows are read fresh from the database on every draw and print, never cached between calls.
    for (const PlanListMatch& match : readPlanList(m_links.database(), m_links.aktuelleKID(), group()))
        entries.append(matchlist::entryOf(match));
    return entries;
}

void Tspielplan_form::darstellung1zeichnen()
{
    zeichnen(darstellung1bild, darstellung2bild);
}

void Tspielplan_form::darstellung2zeichnen()
{
    zeichnen(darstellung2bild, darstellung1bild);
}

void Tspielplan_form::zeichnen(MatchListView* shown, MatchListView* hidden)
{
    // The pictures are null before the first showing and after a closing. Both are set and freed
    // together, so checking one is enough.
    if (!shown)
        return;
    hidden->hide();
    StaticText2->setText(tag() >= 0 ? QStringLiteral(" Gruppe ") + groupLetter(tag()) : QString());
    const QList<matchlist::Entry> entries = readEntries();
    // Only display one needs the sets to win; display two gets 0.
    const int saetze = shown->display() == Display::One ? readSetsToWin(m_links.database(), m_links.aktuelleKID()) : 0;
    // For example, a scroll box 820 pixels wide lays the picture out 800 pixels wide.
    shown->setRows(entries, saetze, ScrollBox1->width() - 20, ScrollBox1->height());
    shown->move(0, 0);
    // Sizing the content to the picture makes the scroll range match the rows of the display now
    // shown.
    m_content->setFixedSize(shown->size());
    shown->show();
}

void Tspielplan_form::uiButton3Click()
{
    // Prints display two only while its picture exists and is visible. In every other case,
    // including before any showing, it prints display one.
    if (darstellung2bild && darstellung2bild->isVisible())
        darstellung2drucken();
    else
        darstellung1drucken();
}

void Tspielplan_form::darstellung1drucken()
{
    drucken(Display::One, [](const std::exception& e) {
        // Display one's message carries the exception's text; display two's message is fixed.
        return QStringLiteral("Druckerfehler:") + QString::fromUtf8(e.what());
    });
}

void Tspielplan_form::darstellung2drucken()
{
    drucken(Display::Two, [](const std::exception&) { return QStringLiteral("Druckerfehler"); });
}

void Tspielplan_form::drucken(Display display, const std::function<QString(const std::exception&)>& message)
{
    QPrinter& printer = m_links.printer();
    // The test hook PrintDialog1 replaces the real dialog when set. A cancelled dialog prints
    // nothing.
    if (!(PrintDialog1 ? PrintDialog1 : runPrintDialog)(printer, this))
        return;
    try {
        // Set after the dialog, so the list prints landscape whatever was chosen there.
        printer.setPageOrientation(QPageLayout::Landscape);
        const QList<matchlist::Entry> entries = readEntries();
        const int saetze = display == Display::One ? readSetsToWin(m_links.database(), m_links.aktuelleKID()) : 0;
        // Laid out with the widths the printer draws the texts in.
        PrintJob job(printer);
        job.printPages(matchlist::layoutPrint(display, entries, saetze, {m_links.turniername(), StaticText1->text()},
                                              PageMetrics::of(printer), job.canvas().measure()));
        job.finish();
    } catch (const std::exception& e) {
        m_links.prompter->error(message(e));
    }
}

void Tspielplan_form::uiButton1Click()
{
    close(); // FormClose gives the main window back
}

void Tspielplan_form::closeEvent(QCloseEvent* event)
{
    // Runs on every close, including the window's own close button, not only on "Zurück".
    FormClose();
    QDialog::closeEvent(event);
}

void Tspielplan_form::FormClose()
{
    if (m_links.backToMain)
        m_links.backToMain();
    freeImages();
}

void Tspielplan_form::freeImages()
{
    // Repeated calls do nothing until FormShow makes new content.
    if (!m_content)
        return;
    // The scroll box deletes its widget, and the pictures with it.
    delete ScrollBox1->takeWidget();
    // Null pointers tell zeichnen and uiButton3Click that no pictures exist.
    m_content = nullptr;
    darstellung1bild = nullptr;
    darstellung2bild = nullptr;
}

bool Tspielplan_form::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        // A negative vertical delta, the wheel turned toward the user, scrolls down. Zero, as in a
        // purely horizontal wheel event, counts as up.
        if (static_cast<QWheelEvent*>(event)->angleDelta().y() < 0)
            ScrollBox1MouseWheelDown();
        else
            ScrollBox1MouseWheelUp();
        // Consumed, so the scroll area does not also scroll by its own step.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tspielplan_form::ScrollBox1MouseWheelDown()
{
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    // Five scroll bar units per wheel event whatever the delta; setValue clamps the value to the
    // bar's range.
    bar->setValue(bar->value() + 5);
}

void Tspielplan_form::ScrollBox1MouseWheelUp()
{
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    bar->setValue(bar->value() - 5);
}

} // namespace bw
