/*
 * Runs the referee page: a sorted list of the tournament's referees, a form for one of them, the
 * classes he may referee, and buttons to start a new one, save and delete. PageState holds the key
 * of the loaded referee (0 for a new or empty form) and tracks whether the form has unsaved edits;
 * every widget whose signal counts as an edit is registered with it, and every refill done in code
 * runs under its fill guard. For an existing referee, a save hands the record as loaded (m_loaded)
 * to saveReferee, and when PageState::write reports the write as stale, reloadStale shows the
 * stored state instead. After a successful write only the affected list entry is redrawn, not the
 * whole list.
 */
#include "people/refereepage.h"

#include "controls/listchoice.h"
#include "controls/named.h"
#include "controls/uibuttons.h"
#include "controls/uicheckctrls.h"
#include "data/dbvalue.h"
#include "data/playerrecords.h"
#include "data/refereerecords.h"
#include "people/peoplewidgets.h"
#include "platform/germantext.h"
#include "platform/prompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace bw {

using people::editableCombo;
using people::learnValue;
using people::selectOnly;

// Captions of the save button: the first for a referee not yet stored, the second for one loaded
// from the list.
const QString RefereePage::kNewCaption = QStringLiteral("Speichern");
const QString RefereePage::kChangeCaption = QStringLiteral("Änderung übernehmen");

RefereePage::RefereePage(const PeoplePageLinks& links, QWidget* parent)
    : QWidget(parent), m_links(links), m_page(this, links.prompter)
{
    setObjectName(QStringLiteral("RefereePage"));
    build();
    // Each PageState change notification runs showMode again; the call below sets the button for
    // the initial state.
    m_page.onChange([this] { showMode(); });
    showMode();
}

void RefereePage::build()
{
    auto* title = new QLabel(QStringLiteral("Schiedsrichterverwaltung"), this);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    title->setFont(font);

    schiriliste = new QListWidget(this);
    schiriliste->setObjectName(QStringLiteral("schiriliste"));
    // With sorting on, entries added later by addListEntry land in name order rather than at the
    // end.
    schiriliste->setSortingEnabled(true);
    schiriliste->setItemDelegate(new people::PersonEntryDelegate(schiriliste, 16));
    schiriliste->setUniformItemSizes(true);
    schiriliste->setMinimumWidth(200);
    schiriklassen = new QListWidget(this);
    schiriklassen->setObjectName(QStringLiteral("schiriklassen"));
    schiriklassen->setSortingEnabled(true);
    // In MultiSelection a click toggles one class without clearing the others; the selected items
    // are the referee's classes.
    schiriklassen->setSelectionMode(QAbstractItemView::MultiSelection);

    schirinname = named<QLineEdit>(this, QStringLiteral("schirinname"));
    schirivname = named<QLineEdit>(this, QStringLiteral("schirivname"));
    schirigeb = named<QLineEdit>(this, QStringLiteral("schirigeb"));
    schiriverein = editableCombo(this, QStringLiteral("schiriverein"));
    schiriangemeldet = new TuiCheckbox(this, QStringLiteral("schiriangemeldet"), QStringLiteral("angemeldet"));
    schirikverband = editableCombo(this, QStringLiteral("schirikverband"));
    schiribverband = editableCombo(this, QStringLiteral("schiribverband"));
    schirilverband = editableCombo(this, QStringLiteral("schirilverband"));
    schiriland = editableCombo(this, QStringLiteral("schiriland"));
    schiriklasse = editableCombo(this, QStringLiteral("schiriklasse"));
    schirimemo = new QPlainTextEdit(this);
    schirimemo->setObjectName(QStringLiteral("schirimemo"));
    schiri_neu = new TuiButton(this, QStringLiteral("schiri_neu"), QStringLiteral("Neuer Schiedsrichter"));
    schirispeichern = new TuiButton(this, QStringLiteral("schirispeichern"), kNewCaption);
    schiri_del = new TuiButton(this, QStringLiteral("schiri_del"), QStringLiteral("Schiedsrichter löschen"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nachname"), schirinname);
    form->addRow(QStringLiteral("Vorname"), schirivname);
    form->addRow(QStringLiteral("Geburtstag"), schirigeb);
    form->addRow(QStringLiteral("Verein"), schiriverein);
    form->addRow(QString(), schiriangemeldet);
    form->addRow(QStringLiteral("Kreisverband"), schirikverband);
    form->addRow(QStringLiteral("Bundesverband"), schiribverband);
    form->addRow(QStringLiteral("Landesverband"), schirilverband);
    form->addRow(QStringLiteral("Land"), schiriland);
    form->addRow(QStringLiteral("Spielklasse"), schiriklasse);
    form->addRow(QStringLiteral("Memo"), schirimemo);

    auto* classes = new QVBoxLayout;
    classes->addWidget(new QLabel(QStringLiteral("Verfügbare Klassen"), this));
    classes->addWidget(schiriklassen, 1);

    auto* columns = new QHBoxLayout;
    columns->addWidget(schiriliste, 1);
    columns->addLayout(form, 2);
    columns->addLayout(classes, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(schiri_neu);
    buttons->addWidget(schirispeichern);
    buttons->addWidget(schiri_del);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    m_page.handle(schiri_neu, &TuiButton::OnClick, [this] { schiri_neuClick(); });
    m_page.handle(schirispeichern, &TuiButton::OnClick, [this] { schirispeichernClick(); });
    m_page.handle(schiri_del, &TuiButton::OnClick, [this] { schiri_delClick(); });
    // The page shows the referee the list highlights, whatever moved it there.
    m_page.handle(new ListChoice(schiriliste), &ListChoice::chosen, [this] { schirilisteClick(); });
    // The search runs on the field's text as it now reads, whatever keys made it.
    m_page.handle(schirinname, &QLineEdit::textEdited, [this](const QString& text) { schirisuche(text); });
    m_page.handle(schirinname, &QLineEdit::returnPressed, [this] {
        if (!schiriliste->selectedItems().isEmpty())
            load(schiriliste->selectedItems().first());
    });
    // These registrations tell PageState which signals count as user edits. The class list counts
    // only through itemClicked, which Qt emits for clicks, so a selection set in code is not
    // reported as an edit.
    for (QLineEdit* e : {schirinname, schirivname, schirigeb})
        m_page.edits(e, &QLineEdit::textChanged);
    for (QComboBox* c : {schiriverein, schirikverband, schiribverband, schirilverband, schiriland, schiriklasse})
        m_page.edits(c, &QComboBox::currentTextChanged);
    m_page.edits(schiriangemeldet, &TuiCheckbox::OnClick);
    m_page.edits(schiriklassen, &QListWidget::itemClicked);
}

// The save button names the next save; while the page is unchanged it is
// disabled and keeps the caption loading, clearing or the last save left.
void RefereePage::showMode()
{
    if (m_page.mode() != PageState::Mode::Unchanged)
        schirispeichern->SetCaption(m_page.mode() == PageState::Mode::New ? kNewCaption : kChangeCaption);
    schirispeichern->setEnabled(m_page.hasChanges());
}

// Rebuilds the whole page for m_links.aktuelleTID: empties lists, form and dropdowns, forgets the
// loaded referee, then reads classes, referees and dropdown values anew. fillClasses runs after
// schiriklassen was cleared, so no class stays selected.
void RefereePage::SpielerbuttonItems4Click()
{
    const auto filling = m_page.fill();
    schiriliste->clear();
    schiriklassen->clear();
    schirifelderloeschen();
    for (QComboBox* c : {schiriland, schirikverband, schiribverband, schirilverband, schiriklasse, schiriverein})
        c->clear();
    geladenerName.clear();
    m_loaded.reset();
    schirispeichern->SetCaption(kNewCaption);
    m_page.set(0, PageState::Mode::Unchanged);
    fillClasses();
    {
        const QSqlDatabase db = m_links.database();
        const int tid = m_links.aktuelleTID;
        // The club and association dropdowns offer the values found in the players' columns.
        schiriverein->addItems(playerColumnValues(db, tid, QStringLiteral("verein")));
        for (const SchiriInfo& r : loadReferees(db, tid))
            addListEntry(r.id, r.name(), r.angemeldet, r.verein);
        const std::pair<QComboBox*, const char*> lists[] = {{schirikverband, "kverband"},
                                                            {schiribverband, "bverband"},
                                                            {schirilverband, "lverband"},
                                                            {schiriland, "land"},
                                                            {schiriklasse, "spklasse"}};
        for (const auto& [combo, column] : lists)
            combo->addItems(playerColumnValues(db, tid, QString::fromLatin1(column)));
    }
    // Adding items to an empty QComboBox makes the first one current; clearing the text afterwards
    // leaves the fields blank instead of showing the first value.
    for (QComboBox* c : {schiriland, schirikverband, schiribverband, schirilverband, schiriklasse, schiriverein})
        c->setCurrentText(QString());
}

// Reads the classes anew and reselects each class id that was selected before and still exists; a
// class gone from the database drops out together with its selection.
void RefereePage::fillClasses()
{
    const auto filling = m_page.fill();
    const QList<int> selected = selectedClasses();
    schiriklassen->clear();
    for (const RefereeClass& c : loadRefereeClasses(m_links.database(), m_links.aktuelleTID)) {
        QListWidgetItem* item = people::addEntry(schiriklassen, c.text);
        item->setData(Qt::UserRole, c.kid);
        item->setSelected(selected.contains(c.kid));
    }
}

// Replaces the referee's list entry so its name, club and colour follow the data given, and
// highlights it alone; with sorting on, a renamed entry moves to its new place.
void RefereePage::showListEntry(const RefereeData& data)
{
    const QString name = displayName(data.record.snname, data.record.svname);
    delete people::entryWithKey(schiriliste, data.id);
    addListEntry(data.id, name, data.record.sangemeldet, data.record.sverein);
    selectOnly(schiriliste, people::entryWithKey(schiriliste, data.id));
}

// Qt::UserRole holds the id that load and entryWithKey go by; Qt::UserRole + 1 holds the club; a
// referee marked angemeldet is drawn in kPresentColour.
void RefereePage::addListEntry(int id, const QString& name, bool angemeldet, const QString& verein)
{
    QListWidgetItem* item = people::addEntry(schiriliste, name);
    item->setData(Qt::UserRole, id);
    item->setData(Qt::UserRole + 1, verein);
    item->setForeground(angemeldet ? people::kPresentColour : QColor(Qt::black));
}

// Compares with every entry's text, the loaded referee's own entry included, so the caller has to
// exempt an unchanged name itself.
bool RefereePage::listHolds(const QString& name) const
{
    return !schiriliste->findItems(name, Qt::MatchExactly).isEmpty();
}

// Blanks only the form fields; the key, the class selection and m_loaded stay, and callers reset
// those where they need to.
void RefereePage::schirifelderloeschen()
{
    const auto filling = m_page.fill();
    for (QLineEdit* e : {schirinname, schirivname, schirigeb})
        e->clear();
    schirimemo->clear();
    for (QComboBox* c : {schirikverband, schiribverband, schirilverband, schiriland, schiriverein, schiriklasse})
        c->setCurrentText(QString());
    schiriangemeldet->SetChecked(false);
}

// Sets key 0 in New mode, so the next save inserts a referee; neither list keeps a selection.
void RefereePage::schiri_neuClick()
{
    schirifelderloeschen();
    geladenerName.clear();
    m_loaded.reset();
    selectOnly(schiriliste, nullptr);
    schiriklassen->clearSelection();
    m_page.set(0, PageState::Mode::New);
}

void RefereePage::schirilisteClick()
{
    const QList<QListWidgetItem*> selected = schiriliste->selectedItems();
    if (!selected.isEmpty())
        load(selected.first());
}

void RefereePage::load(QListWidgetItem* item)
{
    schirifelderfuellen(item->data(Qt::UserRole).toInt());
}

// A referee no longer in the database leaves the page as it was. Otherwise the form is blanked and
// filled, m_loaded becomes the record as read (the base a later save writes over), and the key is
// set with mode Unchanged.
void RefereePage::schirifelderfuellen(int id)
{
    const std::optional<RefereeData> data = readReferee(m_links.database(), id);
    if (!data)
        return;
    const auto filling = m_page.fill();
    schirifelderloeschen();
    const RefereeRecord& r = data->record;
    geladenerName = displayName(r.snname, r.svname);
    schirinname->setText(r.snname);
    schirivname->setText(r.svname);
    schiriverein->setCurrentText(r.sverein);
    schirikverband->setCurrentText(r.skverband);
    schiribverband->setCurrentText(r.sbverband);
    schirilverband->setCurrentText(r.slverband);
    schiriland->setCurrentText(r.sland);
    schiriklasse->setCurrentText(r.sklasse);
    // Without a stored birthday the field stays empty from the blanking above.
    if (r.sgeb)
        schirigeb->setText(german::formatDate(*r.sgeb));
    schiriangemeldet->SetChecked(r.sangemeldet);
    schirimemo->setPlainText(fromStoredMemo(r.smemo));
    schirimemo->moveCursor(QTextCursor::Start);
    schiriklassen->clearSelection();
    // Only classes the page offers can be selected; a stored class id missing from schiriklassen
    // is not shown.
    for (int i = 0; i < schiriklassen->count(); ++i) {
        if (data->kids.contains(schiriklassen->item(i)->data(Qt::UserRole).toInt()))
            schiriklassen->item(i)->setSelected(true);
    }
    m_loaded = data;
    schirispeichern->SetCaption(kChangeCaption);
    m_page.set(id, PageState::Mode::Unchanged);
}

// Runs when a save is refused as stale.
void RefereePage::reloadStale()
{
    // The other desk may have deleted a class as well.
    fillClasses();
    const int id = m_page.key();
    if (id == 0)
        return; // a new referee: the typing stays, the classes are those that exist
    const std::optional<RefereeData> now = readReferee(m_links.database(), id);
    if (!now) {
        forgetReferee(id);
        return;
    }
    // The list entry is redrawn from the data read here, since another desk may have renamed the
    // referee, changed his club or his angemeldet mark.
    schirifelderfuellen(id);
    const auto filling = m_page.fill();
    showListEntry(*now);
}

QList<int> RefereePage::selectedClasses() const
{
    QList<int> kids;
    for (const QListWidgetItem* item : schiriklassen->selectedItems())
        kids << item->data(Qt::UserRole).toInt();
    return kids;
}

// Checks run in order and the first that fails shows its warning and returns with nothing written.
void RefereePage::schirispeichernClick()
{
    if (!m_page.hasChanges())
        return;
    Prompter& prompter = m_links.prompter;
    if (schirinname->text().trimmed().isEmpty()) {
        prompter.warning(QStringLiteral("Bitte geben Sie einen Nachnamen ein"));
        return;
    }
    if (schirivname->text().trimmed().isEmpty()) {
        prompter.warning(QStringLiteral("Bitte geben Sie einen Vornamen ein"));
        return;
    }
    RefereeTexts texts;
    texts.nachname = schirinname->text();
    texts.vorname = schirivname->text();
    texts.geb = schirigeb->text();
    texts.verein = schiriverein->currentText();
    // A referee without a club is stored as "ohne Verein"; the field shows it once saved.
    if (texts.verein.trimmed().isEmpty())
        texts.verein = QStringLiteral("ohne Verein");
    texts.kverband = schirikverband->currentText();
    texts.bverband = schiribverband->currentText();
    texts.lverband = schirilverband->currentText();
    texts.land = schiriland->currentText();
    texts.memo = schirimemo->toPlainText();
    texts.klasse = schiriklasse->currentText();
    texts.angemeldet = schiriangemeldet->Checked();
    // convertRefereeTexts yields either a record or, when a text cannot be converted, an error
    // message that is shown as is.
    const RefereeConversion conversion = convertRefereeTexts(texts);
    if (!conversion.record) {
        prompter.warning(conversion.error);
        return;
    }
    const RefereeRecord& record = *conversion.record;
    const QString name = displayName(record.snname, record.svname);
    const bool isNew = m_page.key() == 0;
    // The condition lets a loaded referee be saved under his unchanged name although the list
    // holds his own entry; a new referee, or a rename, onto a name already listed is refused.
    if ((isNew || name != geladenerName) && listHolds(name)) {
        prompter.warning(QStringLiteral("Ein Schiedsrichter mit diesem Namen existiert bereits"));
        return;
    }
    RefereeData stored;
    // A new referee goes to saveReferee with no prior record, an existing one with m_loaded. When
    // write returns false, nothing below runs and the page stays as the failure handling left it,
    // reloaded by reloadStale for a stale write.
    const bool written = m_page.write(
        [&] {
            stored = saveReferee(m_links.database(), m_links.aktuelleTID, isNew ? std::nullopt : m_loaded, record,
                                 selectedClasses());
        },
        {}, [this] { reloadStale(); });
    if (!written)
        return;
    const auto filling = m_page.fill();
    m_loaded = stored;
    // Only a newly stored referee sets m_links.aktuelleSID to his id and adds his values to the
    // dropdowns; the Spielklasse value is not added.
    if (isNew) {
        m_links.aktuelleSID = stored.id;
        learnValue(schiriverein, record.sverein);
        learnValue(schirikverband, record.skverband);
        learnValue(schiribverband, record.sbverband);
        learnValue(schirilverband, record.slverband);
        learnValue(schiriland, record.sland);
    }
    schiriverein->setCurrentText(record.sverein);
    showListEntry(stored);
    geladenerName = name;
    // The key becomes the stored id, so the next save updates this referee instead of inserting
    // him again.
    m_page.set(stored.id, PageState::Mode::Unchanged);
    // The save button goes grey; the keyboard goes to the list that shows the
    // referee, never on to "Schiedsrichter löschen".
    schiriliste->setFocus();
}

void RefereePage::schiri_delClick()
{
    // Only a loaded referee can be deleted; a name merely typed names nobody.
    const int id = m_page.key();
    if (schirinname->text().isEmpty() || id == 0)
        return;
    // The confirmation names the referee as the fields read now, which may differ from the stored
    // name after unsaved edits.
    const QString name = displayName(schirinname->text(), schirivname->text());
    if (!m_links.prompter.confirmLoss(
            QStringLiteral("Wollen Sie den Schiedsrichter \"%1\" wirklich löschen?").arg(name)))
        return;
    if (!m_page.write([&] { deleteReferee(m_links.database(), id); }))
        return;
    forgetReferee(id);
}

// Used after a delete and when reloadStale finds the referee gone: removes his entry and leaves an
// empty form with key 0, mode Unchanged and the new-referee caption.
void RefereePage::forgetReferee(int id)
{
    delete people::entryWithKey(schiriliste, id);
    schirifelderloeschen();
    selectOnly(schiriliste, nullptr);
    schiriklassen->clearSelection();
    geladenerName.clear();
    m_loaded.reset();
    schirispeichern->SetCaption(kNewCaption);
    m_page.set(0, PageState::Mode::Unchanged);
}

// Empty text does nothing; a prefix that matches no referee, or one without a list entry, leaves
// the selection as it was. Only the list's highlight moves here, not the loaded key.
void RefereePage::schirisuche(const QString& prefix)
{
    if (prefix.isEmpty())
        return;
    const std::optional<SchiriInfo> found = findRefereeByPrefix(m_links.database(), m_links.aktuelleTID, prefix);
    if (!found)
        return;
    if (QListWidgetItem* item = people::entryWithKey(schiriliste, found->id))
        selectOnly(schiriliste, item);
}

} // namespace bw
