/*
 * Builds the HTML export dialog and writes site pages through HtmlSite and writeHtmlPages. The
 * dialog keeps references to a tournament id and name held elsewhere, and reads them each time it
 * builds a site. It drives a progress bar it does not own. Each export method holds a Working
 * guard for its whole run, whether it leaves by return or by exception. htmlklassen and
 * htmlspielplan write into a given folder without asking and without stepping the bar.
 */
#include "output/texportform.h"

#include "controls/uibuttons.h"
#include "data/siterecords.h"
#include "output/htmlsite.h"
#include "platform/pagestate.h"
#include "platform/services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QVBoxLayout>

namespace bw {

const QString Texportform::kOverwrite = QStringLiteral("Im Ordner gibt es schon eine Turnier-Website. Überschreiben?");

// While an export runs the dialog is disabled; at its end, whichever way it
// ends, the dialog is enabled and the progress bar back at 0.
class Texportform::Working {
public:
    // The bar's range is recorded here because htmlexport changes it to fit the page count.
    explicit Working(Texportform& form)
        : m_form(form), m_minimum(form.m_progress->minimum()), m_maximum(form.m_progress->maximum())
    {
        m_form.m_progress->setValue(0);
        m_form.setEnabled(false);
    }
    // The destructor also runs when readSite or writeHtmlPages throws, so the dialog never stays
    // disabled.
    ~Working()
    {
        // The bar is the main window's: its range as others set it, its value 0.
        m_form.m_progress->setRange(m_minimum, m_maximum);
        m_form.m_progress->setValue(0);
        m_form.setEnabled(true);
    }
    Working(const Working&) = delete;
    Working& operator=(const Working&) = delete;

private:
    Texportform& m_form;
    int m_minimum;
    int m_maximum;
};

// m_tid and m_turniername refer to the caller's objects, which must outlive the dialog. Their
// current values are read at each export.
Texportform::Texportform(QWidget* parent, Services& services, std::function<QSqlDatabase()> database,
                         const int& aktuelleTID, const QString& aktuellerTurniername, QProgressBar* ProgressBar1)
    : QDialog(parent), m_services(services), m_database(std::move(database)), m_tid(aktuelleTID),
      m_turniername(aktuellerTurniername), m_progress(ProgressBar1)
{
    setObjectName(QStringLiteral("exportform"));
    setWindowTitle(QStringLiteral("HTML-Export"));

    auto* automatic = new QGroupBox(QStringLiteral("automatischer Export"), this);
    ListBox1 = new QListWidget(automatic);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSortingEnabled(true);
    auto* left = new QVBoxLayout(automatic);
    left->addWidget(new QLabel(QStringLiteral("Zu exportierende Daten"), automatic));
    left->addWidget(ListBox1);

    auto* custom = new QGroupBox(QStringLiteral("benutzerdefinierter Export"), this);
    ListBox2 = new QListWidget(custom);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox3 = new QListWidget(custom);
    ListBox3->setObjectName(QStringLiteral("ListBox3"));
    // ListBox4 belongs to the dialog but is placed in no layout, and it stays hidden.
    ListBox4 = new QListWidget(this);
    ListBox4->setObjectName(QStringLiteral("ListBox4"));
    ListBox4->hide();
    auto* right = new QHBoxLayout(custom);
    // The captions are plain char literals converted from UTF-8 below, so they may hold German
    // letters.
    for (const auto& [caption, list] : {std::pair{"vorhandene Datenfelder", ListBox2}, {"gewählte Datenfelder", ListBox3}}) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(QString::fromUtf8(caption), custom));
        column->addWidget(list);
        right->addLayout(column);
    }

    uiButton1 = new TuiButton(this, QStringLiteral("uiButton1"), QStringLiteral("Exportieren"));
    uiButton2 = new TuiButton(this, QStringLiteral("uiButton2"), QStringLiteral("Abbrechen"));
    // Enter exports, wherever the keyboard is but on "Abbrechen".
    uiButton1->SetDefault(true);
    auto* frames = new QHBoxLayout;
    frames->addWidget(automatic, 1);
    frames->addWidget(custom, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(uiButton1);
    buttons->addWidget(uiButton2);
    auto* column = new QVBoxLayout(this);
    column->addLayout(frames);
    column->addLayout(buttons);
    setFixedSize(560, 300);

    connectGuarded(uiButton1, &TuiButton::OnClick, this, m_services.prompter, [this] { uiButton1Click(); });
    connectGuarded(uiButton2, &TuiButton::OnClick, this, m_services.prompter, [this] { uiButton2Click(); });
}

void Texportform::htmlload()
{
    for (QListWidget* list : {ListBox1, ListBox2, ListBox3, ListBox4})
        list->clear();
    ListBox1->addItem(QStringLiteral("Turnier (komplett)"));
    ListBox1->setCurrentRow(0);
}

void Texportform::uiButton1Click()
{
    // Only the title set in the constructor starts an export; under any other title "Exportieren"
    // does nothing.
    if (windowTitle() == QStringLiteral("HTML-Export"))
        htmlexport();
}

void Texportform::uiButton2Click()
{
    // Closing keeps the dialog object and its lists; htmlload refills them.
    close();
}

HtmlSite Texportform::readSite(const QString& framesetName) const
{
    // Each call reads the site afresh from the database given by m_database, for the tournament id
    // as it is now.
    return HtmlSite(readSiteData(m_database(), m_tid), m_turniername, framesetName);
}

void Texportform::step()
{
    // Each step adds one. htmlexport sets the range to twice the page count: 12 pages give a range
    // of 0 to 24, with 12 steps while building and 12 while writing.
    m_progress->setValue(m_progress->value() + 1);
    // Keeps the bar moving; the user's input waits, the dialog is disabled anyway.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Texportform::htmlexport()
{
    // The reset happens before the file dialog, so cancelling the choice leaves the bar at 0.
    m_progress->setValue(0);
    // The suggested file is safeFileStem of the tournament name, inside the data directory.
    const QString chosen = m_services.files.saveFile(
        this, QStringLiteral("HTML-Export"), QDir(m_services.paths.dataDir()).filePath(safeFileStem(m_turniername)),
        QStringLiteral("HTML (*.htm)"));
    if (chosen.isEmpty())
        return;
    const QFileInfo file(chosen);
    const QString folder = file.absolutePath();

    Working working(*this);
    // The frameset name is derived from the chosen file name through framesetFileName.
    const HtmlSite site = readSite(framesetFileName(file.fileName()));
    m_progress->setRange(0, 2 * site.pageCount());
    const QList<HtmlPage> pages = site.pages([this] { step(); });
    // The question comes after all pages are built and before any file is written. Declining
    // leaves through Working, which restores the bar.
    if (!existingPages(pages, folder).isEmpty() && !m_services.prompter.confirmLoss(kOverwrite))
        return;
    writeHtmlPages(pages, folder, [this] { step(); });
}

void Texportform::htmlklassen(const QString& folder, const QString& kid)
{
    Working working(*this);
    const HtmlSite site = readSite(QString());
    // Classes are matched by their id as text, so "7" matches class 7 but "07" matches none. When
    // nothing matches, nothing is written.
    for (const SiteClass& c : site.classes())
        if (QString::number(c.kid) == kid)
            writeHtmlPages({HtmlPage{site.classPageName(c.kid), site.klassenseite(c)}}, folder);
}

void Texportform::htmlspielplan(const QString& folder)
{
    Working working(*this);
    const HtmlSite site = readSite(QString());
    QList<HtmlPage> pages;
    for (const SiteClass& c : site.classes())
        pages.append(HtmlPage{site.matchPageName(c.kid), site.spielplanseite(c)});
    writeHtmlPages(pages, folder);
}

} // namespace bw
