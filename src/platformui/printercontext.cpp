/*
 * Keeps the application's one QPrinter and moves its state to and from a PrinterSettings record.
 * settings() reads the page layout, duplex, copies, colour, paper source and resolution off the
 * printer. apply() first selects the named printer and only then writes the rest through
 * applySettings. A name the printing system does not take is kept in m_heldName, so printerName()
 * still reports it. setUp runs the dialog on the printer itself and, when it is cancelled, writes
 * back the settings read before it.
 */
#include "platformui/printercontext.h"

#include "platformui/windowowner.h"

#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace bw {

bool runPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowModality(Qt::WindowModal);
    return dialog.exec() == QDialog::Accepted;
}

namespace {

// A standard size id wins; Custom, negative or out-of-range ids fall back to the recorded
// millimetres. With neither, the printer's current size stays. Example: id -1 with 210 × 297 gives
// a custom 210 × 297 mm page.
QPageSize pageSizeOf(const PrinterSettings& s, const QPageSize& current)
{
    if (s.pageSizeId >= 0 && s.pageSizeId < int(QPageSize::LastPageSize) && s.pageSizeId != int(QPageSize::Custom))
        return QPageSize(QPageSize::PageSizeId(s.pageSizeId));
    if (s.pageWidthMm > 0 && s.pageHeightMm > 0)
        return QPageSize(QSizeF(s.pageWidthMm, s.pageHeightMm), QPageSize::Millimeter);
    return current;
}

void applySettings(QPrinter& printer, const PrinterSettings& s)
{
    const QPageLayout::Orientation orientation = s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QMarginsF margins(s.marginLeftMm, s.marginTopMm, s.marginRightMm, s.marginBottomMm);
    const QPageSize size = pageSizeOf(s, printer.pageLayout().pageSize());
    // setPageLayout returns false for margins outside the printer's range; size and orientation
    // are then still set, keeping the printer's own margins.
    if (!printer.setPageLayout(QPageLayout(size, orientation, margins, QPageLayout::Millimeter))) {
        // Margins the printer cannot print: its own ones for the page and orientation.
        printer.setPageSize(size);
        printer.setPageOrientation(orientation);
    }
    // Values outside the enums' ranges, as a file may hold, are left out rather than cast. Copies
    // are raised to at least 1, and the resolution is set only when positive.
    if (s.duplex >= QPrinter::DuplexNone && s.duplex <= QPrinter::DuplexShortSide)
        printer.setDuplex(QPrinter::DuplexMode(s.duplex));
    printer.setCopyCount(std::max(1, s.copies));
    printer.setColorMode(s.colour ? QPrinter::Color : QPrinter::GrayScale);
    if (s.paperSource >= 0 && s.paperSource <= QPrinter::LastPaperSource)
        printer.setPaperSource(QPrinter::PaperSource(s.paperSource));
    if (s.resolution > 0)
        printer.setResolution(s.resolution);
}

} // namespace

PrinterContext::PrinterContext(PrinterList installed)
    : m_installed(std::move(installed)), m_printer(std::make_unique<QPrinter>())
{
}

PrinterContext::~PrinterContext() = default;

QStringList PrinterContext::installedPrinters() const
{
    // A list handed in replaces the printing system's names entirely.
    return m_installed ? m_installed() : QPrinterInfo::availablePrinterNames();
}

QString PrinterContext::printerName() const
{
    // For PDF output, or a printer without a name, the held name stands in.
    if (m_printer->outputFormat() == QPrinter::NativeFormat && !m_printer->printerName().isEmpty())
        return m_printer->printerName();
    return m_heldName;
}

void PrinterContext::setOrientation(QPageLayout::Orientation orientation)
{
    m_printer->setPageOrientation(orientation);
}

PrinterSettings PrinterContext::settings() const
{
    const QPageLayout layout = m_printer->pageLayout();
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    PrinterSettings s;
    s.printerName = printerName();
    // A custom page is recorded as -1, so pageSizeOf rebuilds it from the millimetre size.
    s.pageSizeId = layout.pageSize().id() == QPageSize::Custom ? -1 : int(layout.pageSize().id());
    s.pageWidthMm = mm.width();
    s.pageHeightMm = mm.height();
    s.landscape = layout.orientation() == QPageLayout::Landscape;
    s.marginLeftMm = margins.left();
    s.marginTopMm = margins.top();
    s.marginRightMm = margins.right();
    s.marginBottomMm = margins.bottom();
    s.duplex = int(m_printer->duplex());
    s.copies = m_printer->copyCount();
    s.colour = m_printer->colorMode() == QPrinter::Color;
    s.paperSource = int(m_printer->paperSource());
    s.resolution = m_printer->resolution();
    return s;
}

bool PrinterContext::selectPrinter(const QString& name)
{
    // An empty name clears only the held name; the printer keeps whatever it was set to.
    if (name.isEmpty()) {
        m_heldName.clear();
        return true;
    }
    if (!installedPrinters().contains(name))
        return false;
    m_printer->setPrinterName(name);
    // Empty when the printing system took the name, else the name itself, so printerName() can
    // still return it.
    m_heldName = m_printer->outputFormat() == QPrinter::NativeFormat && m_printer->printerName() == name
                     ? QString()
                     : name;
    return true;
}

bool PrinterContext::apply(const PrinterSettings& settings)
{
    // Returning here leaves the printer untouched, since applySettings is not reached.
    if (!selectPrinter(settings.printerName))
        return false;
    applySettings(*m_printer, settings);
    return true;
}

void PrinterContext::saveSetup(const QString& path) const
{
    PrinterSetupFile::save(path, settings());
}

PrinterContext::Loaded PrinterContext::loadSetup(const QString& path)
{
    const std::optional<PrinterSetup> setup = PrinterSetupFile::load(path);
    if (!setup)
        return Loaded::Missing;
    // A set-up without complete settings selects its printer and nothing more.
    const bool applied = setup->complete ? apply(setup->settings) : selectPrinter(setup->settings.printerName);
    return applied ? Loaded::Applied : Loaded::NotInstalled;
}

bool PrinterContext::printsToFile() const
{
    return m_printer->outputFormat() == QPrinter::PdfFormat || !m_printer->outputFileName().isEmpty();
}

bool PrinterContext::setUp(const PrintDialogFn& dialog, QWidget* parent)
{
    const PrinterSettings before = settings();
    const QString heldBefore = m_heldName;
    // The dialog passed in comes first, then the one set by setPrintDialog, then the platform's.
    const PrintDialogFn& run = dialog ? dialog : m_printDialog;
    // Without an owner the dialog could stand behind the window it blocks.
    QWidget* owner = parent ? parent : workingWindow(nullptr);
    if (!(run ? run(*m_printer, owner) : runPrintDialog(*m_printer, owner))) {
        // A cancelled dialog may already have changed the printer, so the earlier settings and
        // held name are put back.
        applySettings(*m_printer, before);
        m_heldName = heldBefore;
        return false;
    }
    // A file chosen in the dialog in place of a printer.
    if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty())
        m_heldName.clear();
    return true;
}

} // namespace bw
