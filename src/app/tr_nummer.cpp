/*
 * Shows the current tournament's start numbers as a scrollable list in a dialog and prints them on
 * the main window's printer. Each window activation reads the rows again. A new StartNumberSheet
 * is laid out only when the rows, the viewport width or the tournament name differ from those of
 * the sheet shown, so a plain return to the dialog keeps the scroll position. A hide that the
 * program makes, rather than the window system, deletes the sheet so the next activation starts
 * fresh. Printing reads the rows again and lays them out for the page and the printer's text
 * measure, apart from the screen sheet.
 */
#include "app/tr_nummer.h"

#include "app/appcontext.h"
#include "controls/uibuttons.h"
#include "data/db_procedures.h"
#include "app/tmainform.h"
#include "platformui/printcanvas.h"
#include "platformui/printercontext.h"
#include "platform/services.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPaintEvent>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QVBoxLayout>

namespace bw {

// The main window is the parent, and the dialog holds references to it, the context, the services
// and the database for its whole life.
TR_Nummer::TR_Nummer(TMainform& main, AppContext& context, Services& services, Tdb_procedures& database)
    : QDialog(&main, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), m_main(main), m_context(context), m_services(services), m_database(database)
{
    setObjectName(QStringLiteral("R_Nummer"));
    setWindowTitle(QStringLiteral("Rückennummern"));
    resize(560, 520);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ScrollBox1->setBackgroundRole(QPalette::Base);
    // The filter on the viewport lets eventFilter take wheel events before the scroll area applies
    // its own step.
    ScrollBox1->viewport()->installEventFilter(this);
    uiButton1 = new TuiButton(this, QStringLiteral("uiButton1"), QStringLiteral("Drucken"));
    uiButton2 = new TuiButton(this, QStringLiteral("uiButton2"), QStringLiteral("Zurück"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(uiButton1);
    buttons->addWidget(uiButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ScrollBox1, 1);
    layout->addLayout(buttons);

    connect(uiButton1, &TuiButton::OnClick, this, &TR_Nummer::uiButton1Click);
    connect(uiButton2, &TuiButton::OnClick, this, &TR_Nummer::uiButton2Click);
}

bool TR_Nummer::event(QEvent* e)
{
    // Activation, not only showing, refreshes the list, so coming back from the main window also
    // picks up changed start numbers.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void TR_Nummer::FormActivate()
{
    // A failing query goes to the prompter instead of leaving the event handler.
    runGuarded(m_services.prompter, [&] {
        const QList<StartNumberRow> rows = loadStartNumbers(m_database.ADOConnection1(), m_context.aktuelleTID);
        // Only width, rows and name are compared below, so a change of the viewport height alone
        // keeps the existing sheet.
        const int width = ScrollBox1->viewport()->width();
        // The list shown stays, with where it is scrolled to, while nothing
        // it shows changed.
        if (sheet && sheet->preview().rows == rows && sheet->preview().width == width &&
            sheet->turniername() == m_context.aktuellerTurniername)
            return;
        sheet = new StartNumberSheet(layoutStartNumberPreview(rows, m_context.aktuellerTurniername, width,
                                                              ScrollBox1->viewport()->height()),
                                     m_context.aktuellerTurniername);
        // The earlier list goes.
        ScrollBox1->setWidget(sheet);
    });
}

void TR_Nummer::uiButton1Click()
{
    QPrinter& printer = m_main.printerContext().printer();
    // An assigned PrintDialog1 replaces the standard print dialog; a refused dialog prints
    // nothing.
    if (!(PrintDialog1 ? PrintDialog1 : runPrintDialog)(printer, this))
        return;
    try {
        printer.setPageOrientation(QPageLayout::Portrait);
        // The rows are read again rather than taken from the sheet, so the printout shows the
        // database at print time even when no sheet exists.
        const QList<StartNumberRow> rows = loadStartNumbers(m_database.ADOConnection1(), m_context.aktuelleTID);
        // Laid out with the widths the printer draws the texts in.
        PrintJob job(printer);
        job.printPages(layoutStartNumberPrint(rows, m_context.aktuellerTurniername, PageMetrics::of(printer),
                                              job.canvas().measure()));
        job.finish();
    } catch (const std::exception&) {
        m_services.prompter.error(QStringLiteral("Druckerfehler"));
    }
}

void TR_Nummer::uiButton2Click()
{
    // The dialog stays open behind the main window.
    m_main.setWorkAreaEnabled(true);
    m_main.raise();
    m_main.activateWindow();
}

bool TR_Nummer::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == ScrollBox1->viewport() && e->type() == QEvent::Wheel) {
        // A negative vertical delta scrolls down; zero and positive deltas scroll up.
        if (static_cast<QWheelEvent*>(e)->angleDelta().y() < 0)
            ScrollBox1MouseWheelDown();
        else
            ScrollBox1MouseWheelUp();
        // Consuming the event keeps the scroll area from adding its own wheel step to the 5
        // pixels.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TR_Nummer::ScrollBox1MouseWheelDown()
{
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    // QScrollBar::setValue clamps to the bar's range, so steps stop at the top and bottom.
    bar->setValue(bar->value() + 5);
}

void TR_Nummer::ScrollBox1MouseWheelUp()
{
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    bar->setValue(bar->value() - 5);
}

void TR_Nummer::closeEvent(QCloseEvent* e)
{
    // The main window's work area is enabled again whichever way the dialog closes.
    m_main.setWorkAreaEnabled(true);
    QDialog::closeEvent(e);
}

void TR_Nummer::hideEvent(QHideEvent* e)
{
    // Closed (not minimised): the list is laid out anew when the dialog opens again.
    if (!e->spontaneous()) {
        // takeWidget hands ownership back, so the sheet is deleted here; clearing sheet keeps
        // FormActivate from comparing against a deleted widget.
        delete ScrollBox1->takeWidget();
        sheet = nullptr;
    }
    QDialog::hideEvent(e);
}

StartNumberSheet::StartNumberSheet(StartNumberPreview preview, QString turniername)
    : m_preview(std::move(preview)), m_turniername(std::move(turniername))
{
    setObjectName(QStringLiteral("sheet"));
    // paintEvent fills every exposed pixel itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The sheet is as tall as all its rows, and the scroll area moves it; each paint covers only
    // the exposed rectangle.
    setFixedSize(m_preview.width, m_preview.height);
}

void StartNumberSheet::paintEvent(QPaintEvent* event)
{
    const QRect shown = event->rect();
    QPainter painter(this);
    painter.fillRect(shown, Qt::white);
    painter.setPen(Qt::black);
    // The heading is painted only when the exposed area reaches above the first row's y position.
    if (shown.top() < StartNumberPreview::kFirstRowY)
        paintOnScreen(painter, m_preview.heading);
    // QRect::bottom is inclusive, hence the +1; rowsIn gives the half-open row range [first, last)
    // that meets the exposed band.
    const auto [first, last] = m_preview.rowsIn(shown.top(), shown.bottom() + 1);
    for (int i = first; i < last; ++i)
        paintOnScreen(painter, m_preview.rowItems(i));
}

} // namespace bw
