/*
 * Runs the import dialog. It shows one of three panels, chosen by the file type picked in
 * runImportOpen: tournaments from a source database, a sheet grid with a drag-and-drop field
 * mapping, or the entries of a returned Word registration form. runImportOpen must come before
 * showing. Each non-spontaneous show clears the panels and fills the one for
 * importopenFilterIndex. okClick turns the visible panel into ImportItems, hands them to
 * m_links.deliver and accepts. Sheet and form reads go through readShowingProgress. It keeps
 * events flowing so that "Abbrechen" can stop a read, and it holds close and done back until the
 * read has ended.
 */
#include "output/timport_form.h"

#include "controls/uibuttons.h"
#include "output/celltext.h"
#include "output/importsources.h"
#include "output/progressrun.h"
#include "output/readprogress.h"
#include "output/registrationformreader.h"
#include "platform/apperror.h"
#include "platform/filedialogs.h"
#include "platform/pagestate.h"
#include "platform/prompter.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bw {

namespace {

// A list of labels that takes drops from the other list of the mapping. A drop
// never moves an entry by itself: the dialog's handler decides.
class LabelList : public QListWidget {
public:
    LabelList(QWidget* parent, const QString& name) : QListWidget(parent)
    {
        setObjectName(name);
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::CopyAction);
        setSelectionMode(QAbstractItemView::SingleSelection);
    }
    // Receives the drop event's source, which is the widget where the drag began. For a drag from
    // outside the application it is null.
    std::function<void(QObject*)> dropped;

protected:
    // Any drag is accepted, whatever its data; the handler then checks where it came from.
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        // Forcing a copy keeps Qt from removing the dragged item from its source list. The base
        // dropEvent is not called, so nothing is inserted here either.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        if (dropped)
            dropped(event->source());
    }
};

QLabel* caption(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The texts come out in display order. For ListBox3 this order is the column mapping handed to the
// sheet functions.
QStringList texts(const QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

} // namespace

// A type's position in this list plus one becomes importopenFilterIndex once a file is picked.
const QStringList Timport_form::kFileTypes{QStringLiteral("Brackwell-Datenbank (SQLite) (*.sqlite *.db)"),
                                           QStringLiteral("Exceldaten (*.xls *.xlsx)"),
                                           QStringLiteral("Anmeldeformular (Word) (*.docx)")};

Timport_form::Timport_form(QWidget* parent, ImportFormLinks links) : QDialog(parent), m_links(std::move(links))
{
    setObjectName(QStringLiteral("import_form"));
    setWindowTitle(QStringLiteral("Importieren"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);

    brackwell = new QWidget(this);
    brackwell->setObjectName(QStringLiteral("brackwell"));
    {
        auto* column = new QVBoxLayout(brackwell);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(caption(brackwell, QStringLiteral("Verfügbare Turniere")));
        ListBox1 = new QListWidget(brackwell);
        ListBox1->setObjectName(QStringLiteral("ListBox1"));
        column->addWidget(ListBox1);
    }
    layout->addWidget(brackwell, 1);

    excel = new QWidget(this);
    excel->setObjectName(QStringLiteral("excel"));
    {
        auto* row = new QHBoxLayout(excel);
        row->setContentsMargins(0, 0, 0, 0);
        auto* left = new QVBoxLayout;
        left->addWidget(caption(excel, QStringLiteral("Vorhanden Daten")));
        DBGrid1 = new QTableWidget(excel);
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
        DBGrid1->verticalHeader()->setVisible(false);
        left->addWidget(DBGrid1, 1);
        row->addLayout(left, 3);
        auto* right = new QVBoxLayout;
        right->addWidget(caption(excel, QStringLiteral("Spielerdaten")));
        auto* labels = new LabelList(excel, QStringLiteral("ListBox2"));
        labels->addItems(sheetFieldLabels());
        // A drop onto ListBox2 takes a label out of the mapping; a drop onto ListBox3 adds one.
        // Both run inside runGuarded.
        labels->dropped = [this](QObject* source) { runGuarded(m_links.prompter, [&] { ListBox2DragDrop(source); }); };
        ListBox2 = labels;
        right->addWidget(ListBox2, 1);
        right->addWidget(caption(excel, QStringLiteral("Datenreihenfolge")));
        auto* order = new LabelList(excel, QStringLiteral("ListBox3"));
        order->dropped = [this](QObject* source) { runGuarded(m_links.prompter, [&] { ListBox3DragDrop(source); }); };
        ListBox3 = order;
        right->addWidget(ListBox3, 1);
        row->addLayout(right, 1);
    }
    layout->addWidget(excel, 1);

    word = new QWidget(this);
    word->setObjectName(QStringLiteral("word"));
    {
        auto* column = new QVBoxLayout(word);
        column->setContentsMargins(0, 0, 0, 0);
        Vereintext = caption(word, QString());
        Vereintext->setObjectName(QStringLiteral("Vereintext"));
        // The club comes from the returned form: shown as typed, never as markup.
        Vereintext->setTextFormat(Qt::PlainText);
        column->addWidget(Vereintext);
        ListBox4 = new QListWidget(word);
        ListBox4->setObjectName(QStringLiteral("ListBox4"));
        column->addWidget(ListBox4);
    }
    layout->addWidget(word, 1);

    auto* buttons = new QHBoxLayout;
    ok = new TuiButton(this, QStringLiteral("ok"), QStringLiteral("Importieren"));
    cancel = new TuiButton(this, QStringLiteral("cancel"), QStringLiteral("Zurück"));
    readCancel = new TuiButton(this, QStringLiteral("readCancel"), QStringLiteral("Abbrechen"));
    // The read's cancel button is shown only while a read runs.
    readCancel->hide();
    buttons->addWidget(readCancel);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connectGuarded(ok, &TuiButton::OnClick, this, m_links.prompter, [this] { okClick(); });
    connectGuarded(cancel, &TuiButton::OnClick, this, m_links.prompter, [this] { cancelClick(); });
    connectGuarded(readCancel, &TuiButton::OnClick, this, m_links.prompter, [this] { cancelRead(); });
    // finished is emitted on accept, reject and close alike, so each end releases the source and
    // the table.
    connect(this, &QDialog::finished, this, [this] { FormClose(); });
    brackwell->hide();
    excel->hide();
    word->hide();
}

Timport_form::~Timport_form() = default;

bool Timport_form::runImportOpen(FileDialogs& files, QWidget* parent)
{
    // These are reset before the file dialog. A cancelled choice therefore leaves an empty file
    // name and the database index.
    importopenFilterIndex = Database;
    importopenFileName.clear();
    QString fileType = kFileTypes.first();
    const QString picked = files.openFileOfType(parent, QStringLiteral("Datenquelle öffnen"), importopenInitialDir,
                                                kFileTypes.join(QStringLiteral(";;")), &fileType);
    if (picked.isEmpty())
        return false;
    importopenFileName = picked;
    // indexOf gives -1 for a type not in the list, which is clamped to the first entry.
    // "Exceldaten (*.xls *.xlsx)", at position 1, gives 2.
    importopenFilterIndex = int(std::max<qsizetype>(kFileTypes.indexOf(fileType), 0)) + 1;
    return true;
}

void Timport_form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) // not when the window comes back from being minimised
        runGuarded(m_links.prompter, [this] { FormShow(); });
}

void Timport_form::closeEvent(QCloseEvent* event)
{
    // A read in progress cannot be left half done: it ends, then the dialog.
    if (m_reading) {
        // The close is refused for now. Done's destructor posts a new close once the read has
        // ended.
        event->ignore();
        m_closeAfterRead = true;
        cancelRead();
        return;
    }
    QDialog::closeEvent(event);
}

void Timport_form::done(int result)
{
    // A result requested during a read is not kept. The dialog ends afterwards through the queued
    // close().
    if (m_reading) {
        m_closeAfterRead = true;
        cancelRead();
        return;
    }
    QDialog::done(result);
}

void Timport_form::cancelRead()
{
    // The flag is set only while a read runs, so a click outside a read leaves it false.
    m_cancelRead = m_reading;
}

template <class Read>
auto Timport_form::readShowingProgress(Read read)
{
    // The bar moves, and the window answers "Abbrechen", at the first block
    // and then a few times a second: each look at the window costs more than
    // reading a block.
    constexpr int kSteps = 1000;
    // 50 ms between looks gives at most about 20 looks a second.
    constexpr qint64 kMillisBetweenLooks = 50;
    ProgressRun bar(m_links.progress, kSteps);
    QElapsedTimer sinceLook;
    ReadProgress progress([&](qint64 done, qint64 total) {
        // The timer is invalid before the first call, so the first block always moves the bar.
        if (!sinceLook.isValid() || sinceLook.elapsed() >= kMillisBetweenLooks) {
            sinceLook.start();
            // The bar scales done to 0..1000: 3 of 12 megabytes give 250. The total is clamped to
            // 1 so an empty total does not divide by zero.
            bar.set(int(done * kSteps / std::max<qint64>(total, 1)));
            QCoreApplication::processEvents();
        }
        // A false return asks the read to stop; the callers catch ReadCancelled for that case.
        return !m_cancelRead;
    });
    // The flags are reset before each read, so a request left over from an earlier read has no
    // effect.
    m_reading = true;
    m_cancelRead = false;
    m_closeAfterRead = false;
    const QList<QWidget*> waiting{ok, cancel, ListBox2, ListBox3};
    for (QWidget* w : waiting)
        w->setEnabled(false);
    readCancel->show();
    // Done's destructor runs on return and on exception. It is declared after waiting, so it is
    // destroyed first and its reference stays valid.
    struct Done {
        Timport_form& form;
        const QList<QWidget*>& waiting;
        ~Done()
        {
            form.m_reading = false;
            form.readCancel->hide();
            for (QWidget* w : waiting)
                w->setEnabled(true);
            if (form.m_closeAfterRead)
                QMetaObject::invokeMethod(&form, [f = &form] { f->close(); }, Qt::QueuedConnection);
        }
    } done{*this, waiting};
    // The result has whatever type read returns.
    return read(&progress);
}

void Timport_form::FormShow()
{
    // ListBox2 is not cleared: it keeps the field labels from sheetFieldLabels.
    ListBox1->clear();
    ListBox3->clear();
    ListBox4->clear();
    m_formItems.clear();
    m_table = {};
    m_source.reset();
    DBGrid1->clear();
    DBGrid1->setRowCount(0);
    DBGrid1->setColumnCount(0);
    Vereintext->clear();
    brackwell->hide();
    excel->hide();
    word->hide();
    switch (importopenFilterIndex) {
    case Database: showDatabase(); break;
    case Sheet: showSheet(); break;
    case Form: showForm(); break;
    // Any other index leaves every panel hidden.
    default: break;
    }
}

void Timport_form::showDatabase()
{
    // The width is at least 210, or the panel's hint plus 20 when that is larger.
    resize(std::max(210, brackwell->sizeHint().width() + 20), 320);
    brackwell->show();
    try {
        m_source = std::make_unique<SourceDatabase>(importopenFileName);
        for (const SourceTournament& tournament : m_source->tournaments()) {
            auto* item = new QListWidgetItem(tournament.turniername, ListBox1);
            // The tournament's tid is kept in UserRole; okClick reads it back.
            item->setData(Qt::UserRole, tournament.tid);
        }
    } catch (const AppError& e) {
        // Without a source, okClick refuses to import.
        m_source.reset();
        m_links.prompter.prompt(PromptKind::Error, QStringLiteral("Ungültige Quelle gewählt\n") + e.message(),
                                PromptButtons::Cancel);
    }
}

void Timport_form::showSheet()
{
    resize(575, 400);
    excel->show();
    try {
        m_table = readShowingProgress([this](ReadProgress* progress) {
            return SheetReader::readFile(importopenFileName, progress);
        });
    } catch (const ReadCancelled&) {
        // A cancelled read leaves the grid empty, with no message.
        m_table = {};
        return;
    } catch (const AppError& e) {
        m_table = {};
        m_links.prompter.error(e.message());
        return;
    }
    const int columns = m_table.columnCount();
    // The bar moves once per block of headers and cells: each move lets the
    // window draw itself, which costs more than filling a block, so a sheet
    // with a heading in each of its 16,384 columns shows as fast as a long one.
    constexpr qint64 kCellsPerStep = 4096;
    // The work counts one unit per header plus one per cell. With 10 columns and 1000 rows that is
    // 10 + 10000 = 10010 units, so 10010 / 4096 + 1 = 3 steps.
    const qint64 work = columns + qint64(m_table.rows.size()) * columns;
    ProgressRun progress(m_links.progress, int(work / kCellsPerStep) + 1);
    qint64 done = 0;
    qint64 shown = 0;
    const auto advance = [&](qint64 cells) {
        done += cells;
        // The bar moves only after at least 4096 more units, and then to the number of whole
        // blocks done.
        if (done - shown >= kCellsPerStep) {
            shown = done;
            progress.set(int(done / kCellsPerStep));
        }
    };
    DBGrid1->setColumnCount(columns);
    for (int i = 0; i < columns; ++i) {
        DBGrid1->setColumnWidth(i, 80);
        DBGrid1->setHorizontalHeaderItem(i, new QTableWidgetItem(QStringLiteral("Spalte %1").arg(i + 1)));
        advance(1);
    }
    DBGrid1->setRowCount(int(m_table.rows.size()));
    for (int row = 0; row < m_table.rows.size(); ++row) {
        for (int column = 0; column < columns; ++column)
            if (!m_table.rows[row][column].isEmpty())
                DBGrid1->setItem(row, column, new QTableWidgetItem(m_table.rows[row][column]));
        advance(columns);
    }
    // Notes on the sheet are shown once the grid is filled.
    if (const QString notes = readNotes(m_table); !notes.isEmpty())
        m_links.prompter.information(notes);
}

void Timport_form::showForm()
{
    resize(std::max(230, word->sizeHint().width()), 360);
    word->show();
    try {
        const ReturnedForm form = readShowingProgress([this](ReadProgress* progress) {
            return RegistrationFormReader::readFile(importopenFileName, progress);
        });
        ProgressRun progress(m_links.progress, 2);
        const FormImport read = formImport(form);
        // The staging rows are written as soon as the form has been read, before any OK.
        replaceStagingRows(m_links.database(), read.staging);
        progress.step();
        m_formItems = read.items;
        std::reverse(m_formItems.begin(), m_formItems.end()); // the last row at the top
        Vereintext->setText(read.verein);
        for (const ImportItem& item : m_formItems)
            ListBox4->addItem(item.text());
        progress.step();
        // The wording switches between "Im Feld" and "In den Feldern" according to how many fields
        // were cleaned.
        if (!form.cleanedFields.isEmpty())
            m_links.prompter.information(
                QStringLiteral("%1 %2 des Anmeldeformulars standen Zeichen, die in keinem Namen stehen können "
                               "(Steuerzeichen oder ungültige Zeichen); sie wurden entfernt, Tabulatoren und "
                               "Zeilenumbrüche durch Leerzeichen ersetzt.")
                    .arg(form.cleanedFields.size() == 1 ? QStringLiteral("Im Feld") : QStringLiteral("In den Feldern"),
                         cellList(form.cleanedFields)));
    } catch (const ReadCancelled&) {
        // A cancel ends inside the read, before replaceStagingRows runs, so the staging rows stay
        // as they were.
        m_formItems.clear();
        ListBox4->clear();
        Vereintext->clear();
    } catch (const AppError& e) {
        m_formItems.clear();
        ListBox4->clear();
        Vereintext->clear();
        m_links.prompter.prompt(PromptKind::Information, QStringLiteral("Es trat ein Fehler auf!\n") + e.message(),
                                PromptButtons::Ok);
    }
}

void Timport_form::okClick()
{
    // The visible panel decides what is imported, in the order database, sheet, form.
    if (!brackwell->isHidden()) {
        QList<ImportItem> items;
        try {
            const QListWidgetItem* chosen = ListBox1->currentItem();
            // A missing source, no current item, an unselected item and any AppError from players
            // all lead to the same message.
            if (!m_source || !chosen || !chosen->isSelected())
                throw AppError(QStringLiteral("Es ist kein Turnier gewählt."));
            items = m_source->players(chosen->data(Qt::UserRole).toInt());
        } catch (const AppError&) {
            m_links.prompter.prompt(PromptKind::Error, QStringLiteral("Daten konnten nicht übernommen werden"),
                                    PromptButtons::Cancel);
            return;
        }
        finishWith(items);
    } else if (!excel->isHidden()) {
        const QStringList order = texts(ListBox3);
        // An empty text means the mapping is accepted; any other text is shown as the refusal.
        const QString refusal = checkSheetMapping(m_table, order);
        if (!refusal.isEmpty()) {
            m_links.prompter.prompt(PromptKind::Error, refusal, PromptButtons::Ok);
            return;
        }
        finishWith(sheetItems(m_table, order));
    } else if (!word->isHidden()) {
        // The form items are delivered in the reversed order the list shows.
        finishWith(m_formItems);
    }
}

void Timport_form::finishWith(const QList<ImportItem>& items)
{
    // deliver is optional; the dialog is accepted either way.
    if (m_links.deliver)
        m_links.deliver(items);
    // done emits finished, so FormClose runs after delivery.
    done(QDialog::Accepted);
}

void Timport_form::cancelClick()
{
    done(QDialog::Rejected);
}

void Timport_form::FormClose()
{
    // The lists keep their entries; FormShow clears them at the next showing.
    m_source.reset();
    m_table = {};
    DBGrid1->setRowCount(0);
}

void Timport_form::ListBox3DragDrop(QObject* source)
{
    // Only drags from ListBox2 add a label. Drags within ListBox3 itself are ignored.
    if (source != ListBox2)
        return;
    const QListWidgetItem* label = ListBox2->currentItem();
    if (!label || !label->isSelected())
        return;
    // Each label appears in the order at most once.
    if (ListBox3->findItems(label->text(), Qt::MatchExactly).isEmpty())
        ListBox3->addItem(label->text());
}

void Timport_form::ListBox2DragDrop(QObject*)
{
    // The source is not checked. Any drop onto ListBox2 removes ListBox3's selected item, even a
    // drag that began in ListBox2.
    QListWidgetItem* label = ListBox3->currentItem();
    if (label && label->isSelected())
        delete ListBox3->takeItem(ListBox3->row(label));
}

} // namespace bw
