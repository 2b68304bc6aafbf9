/*
 * Runs the print commands for plans. Group plans go straight to the print dialog; knock-out and
 * double knock-out plans first pass through the size dialog. printKnockOut reads the phase's
 * matches and counts the first round, and loads the double knock-out block when needed. It lays
 * the plan out through a single lambda, used both for the dialog's sheet estimates and for the
 * printout, then prints tiled pages through a PrintJob. The knock-out commands and the group
 * plan's work after its print dialog run inside runGuarded with m_links' prompter.
 */
#include "output/tdrucken.h"

#include "data/planrecords.h"
#include "data/planviewrecords.h"
#include "draw/planfiles.h"
#include "output/groupplanprint.h"
#include "output/koplanprint.h"
#include "output/tdruck_form.h"
#include "platform/prompter.h"
#include "platformui/printcanvas.h"
#include "platformui/printercontext.h"
#include "plans/bracketlayout.h"

#include <QPrinter>

namespace bw {

namespace {

const QString kNothingToPrint =
    QStringLiteral("Diese Phase hat keine Spiele der ersten Runde. Es wird nichts gedruckt.");

} // namespace

// A missing file gets its own text. Any other failed lookup names the slot count that was asked
// for.
QString missingDoubleKoPlanMessage(PlanLookup lookup, int slotCount)
{
    if (lookup == PlanLookup::FileMissing)
        return QStringLiteral("Die Datei ko_system.txt mit den Doppel-KO-Plänen fehlt.");
    return QStringLiteral("In ko_system.txt fehlt der Doppel-KO-Plan für %1 Plätze.").arg(slotCount);
}

Tdrucken::Tdrucken(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("drucken"));
}

void Tdrucken::gruppenplan(int, int, int phase)
{
    QPrinter& printer = m_links.printer();
    // PrintDialog1, when set, replaces runPrintDialog. A false result ends the command before
    // anything is read or printed.
    if (!(PrintDialog1 ? PrintDialog1 : runPrintDialog)(printer, nullptr))
        return;
    // Group plans always print in portrait, whatever orientation the dialog left on the printer.
    printer.setPageOrientation(QPageLayout::Portrait);
    runGuarded(*m_links.prompter, [&] {
        const QSqlDatabase db = m_links.database();
        const int kid = m_links.aktuelleKID();
        const gruppeninfos infos = m_links.klasseninfos();
        const std::optional<PlanClassRow> klasse = readPlanClass(db, kid);
        groupprint::Input in;
        in.turniername = m_links.turniername();
        in.spielplantext = m_links.spielplantext();
        in.teilnehmer = infos.teilnehmer(phase);
        // The value is one more than the class's stored punkteprosieg, or 1 when the class row is
        // missing.
        in.punkteProSieg = (klasse ? klasse->punkteprosieg : 0) + 1;
        in.team = klasse && klasse->system == 3;
        in.groups = groupprint::readGroups(db, kid, phase, infos.gruppenOffset(phase), infos.gruppenanzahl(phase));
        PrintJob job(printer);
        in.page = PageMetrics::of(printer);
        job.printPages(groupprint::layout(in, job.canvas().measure()));
        job.finish();
    });
}

void Tdrucken::koplan(int, int, int phase)
{
    runGuarded(*m_links.prompter, [&] { printKnockOut(false, phase); });
}

void Tdrucken::doppelterkoplan(int, int, int phase)
{
    runGuarded(*m_links.prompter, [&] { printKnockOut(true, phase); });
}

void Tdrucken::printKnockOut(bool doubleKo, int phase)
{
    const QSqlDatabase db = m_links.database();
    const int kid = m_links.aktuelleKID();
    // All matches of the class are kept. The double knock-out layout receives all of them, while
    // the single knock-out layout receives only this phase's rows.
    const QList<PlanMatchRow> classMatches = readPlanMatches(db, kid);
    QList<PlanMatchRow> rows;
    for (const PlanMatchRow& match : classMatches)
        if (match.phase == phase)
            rows.append(match);
    const int n = plan::firstRoundMatches(rows);
    // A phase without first-round matches ends here, with a notice, before any dialog opens.
    if (n == 0) {
        m_links.prompter->information(kNothingToPrint);
        return;
    }
    koprint::PlanFigures figures{doubleKo ? koprint::PlanKind::DoubleKnockOut : koprint::PlanKind::KnockOut, n};
    // The block is read once for the whole printout.
    DoubleKoPlan block;
    if (doubleKo) {
        // The block is looked up for twice the first-round matches. For example, 8 first-round
        // matches ask for the plan with 16 slots.
        block = readDoubleKoPlan(m_links.programFile(QString::fromLatin1(kDoubleKoFile)), 2 * n);
        if (!block.found()) {
            m_links.prompter->error(missingDoubleKoPlanMessage(block.lookup, 2 * n));
            return;
        }
        figures.columns = block.columns;
        figures.rows = block.rows;
    }

    // In a double knock-out phase after the first, the offset is the last match number of the
    // previous phase; otherwise it is 0.
    const int offset = doubleKo && phase > 1 ? lastMatchNumber(db, kid, phase - 1) : 0;
    const koprint::PlanHeader header{m_links.turniername(), m_links.spielplantext()};
    QPrinter& printer = m_links.printer();
    // The plan laid out for a page. Texts are measured the same way for the
    // dialog's estimates and for the printout, so both count the same pages,
    // with the widths the printer draws them in.
    TextWidthFn measure = deviceTextWidth(printer);
    // measure is captured by reference, so the reassignment after the print dialog also reaches
    // the printout's layout.
    const auto layOut = [&](int size, const PageMetrics& page, koprint::LayoutUse use) {
        return doubleKo ? koprint::doubleKoPlan(block, classMatches, offset, header, size, page, measure, use)
                        : koprint::koPlan(rows, header, size, page, measure, use);
    };

    Tdruck_form& form = *m_links.druck_form;
    // The pages of each size on the current printer's paper and margins.
    form.setEstimator([&](int size, koprint::Orientation orientation) {
        QPageLayout layout = printer.pageLayout();
        // The orientation is set on a copy of the page layout. The printer itself is only changed
        // once the print dialog has been accepted.
        layout.setOrientation(orientation == koprint::Orientation::Landscape ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
        const PageMetrics page = PageMetrics::of(layout, printer.resolution());
        return koprint::sheetsOf(layOut(size, page, koprint::LayoutUse::SheetCount), koprint::tileSize(page), measure);
    });
    form.fillEntries(figures);
    // showPrintSize, when set, replaces the dialog's own exec.
    const int answer = showPrintSize ? showPrintSize(form) : form.exec();
    form.setEstimator({});
    if (answer != QDialog::Accepted)
        return;
    const int size = form.size();
    const bool landscape = form.orientation() == koprint::Orientation::Landscape;

    if (!(PrintDialog1 ? PrintDialog1 : runPrintDialog)(printer, form.parentWidget()))
        return;
    // The size dialog's orientation overrides any orientation chosen in the print dialog.
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The printer chosen in the dialog may draw the texts otherwise.
    measure = deviceTextWidth(printer);
    // A failure aborts the job: nothing half-printed is sent.
    PrintJob job(printer);
    const PageMetrics page = PageMetrics::of(printer);
    // The plan is laid out for Printout use and cut into tiles of tileSize(page), measured with
    // the chosen printer's text widths.
    job.printPages(koprint::tilePages(layOut(size, page, koprint::LayoutUse::Printout), koprint::tileSize(page), measure));
    job.finish();
}

} // namespace bw
