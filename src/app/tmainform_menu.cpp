// The main window's menu commands and the navigation items that open dialogs:
// printer set-up, the layout program, the manual and web site, the registration
// form, the exports, the planning board, the accounting, the live link and the
// about box.
#include "app/tmainform.h"

#include "app/navigationbar.h"
#include "app/tdata_unit.h"
#include "app/timpressumform.h"
#include "checkin/checkinpage.h"
#include "live/tcourtcastform.h"
#include "output/layoutprogram.h"
#include "output/tabrechnungform.h"
#include "output/texportform.h"
#include "output/texportnewform.h"
#include "output/tquittungprepareform.h"
#include "output/turkundeprepareform.h"
#include "people/playerpage.h"
#include "plans/tplanung.h"
#include "results/tteamauswahl.h"
#include "platform/apperror.h"
#include "platform/pagestate.h"
#include "platform/services.h"
#include "platformui/printercontext.h"

#include <QPrinterInfo>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QUrl>

namespace bw {

// Routes the menu commands and the dialog-opening navigation items to their handlers. Most
// handlers end in showWorkDialog, which keeps the work area disabled until the dialog ends.
// Commands that need a tournament check aktuelleTID > 0 first and otherwise only prompt. Printer
// set-up goes through setUpPrinter: it loads a named set-up file, runs the dialog against
// printerContext, which is made on first use and fills PrinterBox when it is asked, and saves the
// set-up only when it is confirmed. The layout program, the manual and the web site are started or
// opened through the services.
void TMainform::connectMenuCommands()
{
    connect(Schiedsrichterzettel1, &QAction::triggered, this, &TMainform::Schiedsrichterzettel1Click);
    connect(Standardeinstellungen1, &QAction::triggered, this, &TMainform::Standardeinstellungen1Click);
    connect(Spieleplaner1, &QAction::triggered, this, &TMainform::Spieleplaner1Click);
    connect(AKverwaltung, &QAction::triggered, this, &TMainform::AKverwaltungClick);
    // Slatewright1 alone is connected through connectGuarded, which is handed the prompter; every
    // other action here connects straight to its slot.
    connectGuarded(Slatewright1, &QAction::triggered, this, m_services.prompter, [this] { Slatewright1Click(); });
    connect(Kostenabrechnung, &QAction::triggered, this, &TMainform::KostenabrechnungClick);
    connect(CourtcastMenuitem, &QAction::triggered, this, &TMainform::CourtcastMenuitemClick);
    connect(Handbuch1, &QAction::triggered, this, &TMainform::Handbuch1Click);
    connect(Impressum1, &QAction::triggered, this, &TMainform::Impressum1Click);
    connect(BrackwellImInternet1, &QAction::triggered, this, &TMainform::BrackwellImInternet1Click);
    connect(Urkudnedrucken1, &QAction::triggered, this, &TMainform::Urkudnedrucken1Click);
}

void TMainform::SpielerbuttonItems2Click()
{
    showWorkDialog(m_forms->teamauswahl);
}

void TMainform::SpielerbuttonItems1Click()
{
    // Before the check-in page exists, bringing Anmeldung to the front has setPage's maker build
    // it; once it exists, the page handles the item itself.
    if (checkInPage)
        checkInPage->SpielerbuttonItems1Click();
    else
        bringToFront(Anmeldung);
}

void TMainform::exportbuttonItemClick(int index)
{
    // The index is the item's position in the export bar: 0 Excel, 1 PDF, 2 HTML; any other index
    // does nothing.
    switch (index) {
    case 0: exportbuttonItems0Click(); break;
    case 1: exportbuttonItems1Click(); break;
    case 2: exportbuttonItems2Click(); break;
    default: break;
    }
}

void TMainform::exportbuttonItems0Click()
{
    // The Excel and PDF exports share one form, so each sets both images' visibility; otherwise
    // the image of the mode used last would stay visible.
    TExportNewForm* form = m_forms->ExportNewForm;
    form->setWindowTitle(QStringLiteral("Excel-Export"));
    form->Images_Excel->setVisible(true);
    form->Images_PDF->setVisible(false);
    showWorkDialog(form);
}

void TMainform::exportbuttonItems1Click()
{
    TExportNewForm* form = m_forms->ExportNewForm;
    form->setWindowTitle(QStringLiteral("PDF-Export"));
    form->Images_PDF->setVisible(true);
    form->Images_Excel->setVisible(false);
    showWorkDialog(form);
}

void TMainform::exportbuttonItems2Click()
{
    // Unlike the other two exports, the HTML form is shown first and only then loaded by htmlload.
    Texportform* form = m_forms->exportform;
    form->setWindowTitle(QStringLiteral("HTML-Export"));
    showWorkDialog(form);
    form->htmlload();
}

void TMainform::anmeldeformularClick()
{
    // A TID of zero or below means no tournament is open, so there is nothing to write a form for.
    if (m_context.aktuelleTID <= 0) {
        m_services.prompter.prompt(PromptKind::Warning, QStringLiteral("Legen Sie erst ein Turnier an"), PromptButtons::Ok);
        return;
    }
    const QString file = m_services.files.saveFile(this, QStringLiteral("Anmeldeformular speichern"), SaveDialog1InitialDir,
                                                   QStringLiteral("Anmeldeformular (Word) (*.docx)"));
    // An empty name means the save dialog was cancelled; the folder and file name stay as they
    // were.
    if (file.isEmpty())
        return;
    // The next save dialog starts in the program folder, not in the folder just chosen.
    SaveDialog1InitialDir = m_services.paths.programDir();
    // For example, "C:/a/form" becomes "C:/a/form.docx", while "C:/a/form.doc" is kept as it is
    // because it already has a suffix.
    SaveDialog1FileName = QFileInfo(file).suffix().isEmpty() ? file + QStringLiteral(".docx") : file;
    try {
        // A missing writer is turned into an AppError, so it reaches the same error prompt as a
        // failed write.
        if (!registrationFormWriter)
            throw AppError(QStringLiteral("Anmeldeformular nicht verfügbar"));
        registrationFormWriter(SaveDialog1FileName);
    } catch (const std::exception& e) {
        // A failed write leaves the progress bar at zero before the error is shown.
        ProgressBar1->setValue(0);
        m_services.prompter.prompt(PromptKind::Error,
                                   QStringLiteral("Anmeldeformular konnte nicht erzeugt werden\n") + exceptionText(e),
                                   PromptButtons::Cancel);
    }
}

void TMainform::Spieleplaner1Click()
{
    if (m_context.aktuelleTID > 0)
        showWorkDialog(m_forms->planung);
    else
        m_services.prompter.prompt(PromptKind::Error, QStringLiteral("Wählen Sie zuerst ein Turnier aus"),
                                   PromptButtons::Cancel);
}

void TMainform::setUpPrinter(const QString& setupFile)
{
    const QString path = m_services.paths.dataFile(setupFile);
    // A damaged file is told and the set-up goes on, so saving it anew mends it.
    if (QFileInfo::exists(path))
        runGuarded(m_services.prompter, [&] { m_forms->Data_Unit->loadprintersetup(path); });
    // The printerSetup hook is used when it is set; otherwise a window-modal print dialog runs,
    // and only Accepted counts as confirmed.
    const auto setUp = printerSetup ? printerSetup : [](QPrinter& p, QWidget* parent) {
        QPrintDialog dialog(&p, parent);
        dialog.setWindowTitle(QStringLiteral("Druckereinrichtung"));
        dialog.setWindowModality(Qt::WindowModal);
        return dialog.exec() == QDialog::Accepted;
    };
    // The set-up file is written only when the dialog was confirmed; a cancelled dialog leaves the
    // file untouched.
    if (printerContext().setUp(setUp, this))
        runGuarded(m_services.prompter, [&] { m_forms->Data_Unit->saveprintersetup(path); });
}

void TMainform::Standardeinstellungen1Click()
{
    setUpPrinter(PrinterSetupFile::kStandard);
}

void TMainform::Schiedsrichterzettel1Click()
{
    setUpPrinter(PrinterSetupFile::kUmpireSheets);
}

PrinterContext& TMainform::printerContext()
{
    // The context is made on the first call and kept; its callback reads PrinterBox each time the
    // names are needed.
    if (!m_printerContext) {
        m_printerContext = std::make_unique<PrinterContext>([this] {
            // The printing system is asked for its printers when a set-up first
            // needs them (asking takes as long as building the window), and
            // again while it names none.
            if (PrinterBox->count() == 0)
                PrinterBox->addItems(QPrinterInfo::availablePrinterNames());
            // The names are rebuilt from PrinterBox's entries on every call, so entries added to
            // the box later are included.
            QStringList names;
            for (int i = 0; i < PrinterBox->count(); ++i)
                names.append(PrinterBox->itemText(i));
            return names;
        });
    }
    return *m_printerContext;
}

void TMainform::Slatewright1Click()
{
    LayoutProgram layout(m_services.paths, m_services.runner);
    // find yields no call when the layout program is not found; then only a message is shown and
    // nothing is started.
    const auto call = layout.find();
    if (!call) {
        m_services.prompter.information(LayoutProgram::notFoundMessage());
        return;
    }
    layout.start(*call);
}

void TMainform::KostenabrechnungClick()
{
    showWorkDialog(m_forms->AbrechnungForm);
}

void TMainform::CourtcastMenuitemClick()
{
    showWorkDialog(m_forms->CourtcastForm);
}

void TMainform::Urkudnedrucken1Click()
{
    showWorkDialog(m_forms->UrkundePrepareForm);
}

void TMainform::uiButton6Click()
{
    TQuittungPrepareForm* receipt = m_forms->QuittungPrepareForm;
    // Without a player page the receipt is shown as it is, not filled from any player.
    if (spielerseite)
        receipt->fill(spielerseite->snachname->text(), spielerseite->svorname->text(), spielerseite->sverein->text(),
                      spielerseite->zuzahlen->text());
    showWorkDialog(receipt);
}

void TMainform::Impressum1Click()
{
    showWorkDialog(m_forms->ImpressumForm);
}

void TMainform::Handbuch1Click()
{
    const QString manual = m_services.paths.programFile(QStringLiteral("Handbuch.pdf"));
    // A manual that exists but cannot be opened gets its own message naming the file; either way
    // the download hint is not shown.
    if (QFileInfo(manual).isFile()) {
        if (!m_services.runner.openUrl(QUrl::fromLocalFile(manual)))
            m_services.prompter.information(
                QStringLiteral("Das Handbuch konnte nicht geöffnet werden: Es ist kein Programm für PDF-Dateien "
                               "eingerichtet.\r%1")
                    .arg(QDir::toNativeSeparators(manual)));
        return;
    }
    m_services.prompter.information(QStringLiteral("Das Handbuch wurde leider nicht gefunden.\r"
                                                   "Sie können das Handbuch unter %1 herunterladen.")
                                        .arg(kDownloadAddress));
}

void TMainform::BrackwellImInternet1Click()
{
    // The web site is opened through openAddress with the program's services, not through the
    // runner directly.
    openAddress(m_services, QUrl(TImpressumForm::kWebSite));
}

} // namespace bw
