/*
 * The tournament page: two tabs of fields for one tournament record, a title label that follows
 * the name, and a save button. PageState m_page keeps the record's key, its mode and whether
 * anything changed; programmatic filling runs inside m_page.fill() scopes, and showMode updates
 * the button whenever the state changes. fieldControls fixes the column order that pageData,
 * showData and the clearing loop all use. m_loaded holds the record as last read or saved. Saving
 * a new tournament stores the returned key in the context and calls tournamentSaved; saving an
 * existing one needs a name and saves against m_loaded.
 */
#include "app/tournamentpage.h"

#include "app/appcontext.h"
#include "controls/named.h"
#include "controls/uibuttons.h"
#include "data/dbvalue.h"
#include "platform/clock.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bw {

// Caption while the page holds an unsaved new tournament.
const QString TournamentPage::kNewCaption = QStringLiteral("Turnier speichern");
// Caption once a created or opened tournament has been changed.
const QString TournamentPage::kChangeCaption = QStringLiteral("Änderung übernehmen");
// Caption left on the button right after a tournament is opened.
const QString TournamentPage::kOpenedCaption = QStringLiteral("Änderung speichern");

namespace {

QDateEdit* datePicker(QWidget* parent, const QString& name)
{
    auto* d = named<QDateEdit>(parent, name);
    d->setCalendarPopup(true);
    // Day first, with two-digit day and month and a four-digit year.
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return d;
}

QPlainTextEdit* memo(QWidget* parent, const QString& name)
{
    auto* m = named<QPlainTextEdit>(parent, name);
    // Tab moves to the next field instead of typing a tab character.
    m->setTabChangesFocus(true);
    return m;
}

} // namespace

TournamentPage::TournamentPage(const TournamentPageLinks& links, QWidget* parent)
    : QWidget(parent), m_links(links), m_page(this, links.prompter)
{
    setObjectName(QStringLiteral("TournamentPage"));
    build();
    // The handlers need the widgets, so build must run first; onChange is hooked up afterwards,
    // before the first state is set.
    connectHandlers();
    m_page.onChange([this] { showMode(); });
    {
        const auto filling = m_page.fill();
        // Both dates start at the clock service's today, set inside a fill scope.
        Tvon->setDate(m_links.clock.today());
        Tbis->setDate(m_links.clock.today());
    }
    // Until a tournament is created or opened the page holds a new one.
    m_page.set(0, PageState::Mode::New);
}

void TournamentPage::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    statictext1 = named<QLabel>(this, QStringLiteral("statictext1"));
    statictext1->setText(QStringLiteral("Turniername"));
    QFont title = statictext1->font();
    title.setBold(true);
    title.setPointSize(title.pointSize() + 4);
    statictext1->setFont(title);
    // A long name wraps instead of pushing the buttons out of the page.
    statictext1->setWordWrap(true);
    // With word wrap on, a minimum width of 1 lets the label shrink as far as the layout needs.
    statictext1->setMinimumWidth(1);
    head->addWidget(statictext1, 1);
    anmeldeformular = new TuiButton(this, QStringLiteral("anmeldeformular"), QStringLiteral("Anmeldeformular erzeugen"));
    head->addWidget(anmeldeformular);
    turnier_speichern = new TuiButton(this, QStringLiteral("turnier_speichern"), kNewCaption);
    head->addWidget(turnier_speichern);
    layout->addLayout(head);

    Turniermenu = named<QTabWidget>(this, QStringLiteral("Turniermenu"));
    layout->addWidget(Turniermenu, 1);

    // First tab: the tournament itself and the people in charge.
    auto* first = new QWidget;
    auto* firstGrid = new QGridLayout(first);
    {
        auto* group = new QGroupBox(QStringLiteral("Allgemeine Daten"), first);
        auto* form = new QFormLayout(group);
        turniername = named<QLineEdit>(group, QStringLiteral("turniername"));
        zusatzname = named<QLineEdit>(group, QStringLiteral("zusatzname"));
        austragungsort = named<QLineEdit>(group, QStringLiteral("austragungsort"));
        veranstalter = named<QLineEdit>(group, QStringLiteral("veranstalter"));
        v_homepage = named<QLineEdit>(group, QStringLiteral("v_homepage"));
        form->addRow(QStringLiteral("Turniername"), turniername);
        form->addRow(QStringLiteral("Zusatzname"), zusatzname);
        form->addRow(QStringLiteral("Austragungsort"), austragungsort);
        form->addRow(QStringLiteral("Veranstalter"), veranstalter);
        form->addRow(QStringLiteral("Homepage"), v_homepage);
        firstGrid->addWidget(group, 0, 0);
    }
    {
        auto* group = new QGroupBox(QStringLiteral("Austragungsdatum"), first);
        auto* form = new QFormLayout(group);
        Tvon = datePicker(group, QStringLiteral("Tvon"));
        Tbis = datePicker(group, QStringLiteral("Tbis"));
        form->addRow(QStringLiteral("vom"), Tvon);
        form->addRow(QStringLiteral("bis zum"), Tbis);
        firstGrid->addWidget(group, 0, 1);
    }
    {
        auto* group = new QGroupBox(QStringLiteral("Verantwortliche"), first);
        auto* form = new QFormLayout(group);
        gesamtleitung = named<QLineEdit>(group, QStringLiteral("gesamtleitung"));
        osr = named<QLineEdit>(group, QStringLiteral("osr"));
        turnierleitung = memo(group, QStringLiteral("turnierleitung"));
        schiedsrichter = memo(group, QStringLiteral("schiedsrichter"));
        form->addRow(QStringLiteral("Gesamtleitung"), gesamtleitung);
        form->addRow(QStringLiteral("Oberschiedsrichter"), osr);
        form->addRow(QStringLiteral("Turnierleitung"), turnierleitung);
        form->addRow(QStringLiteral("Schiedsrichter"), schiedsrichter);
        firstGrid->addWidget(group, 1, 0, 1, 2);
    }
    {
        auto* form = new QFormLayout;
        startberechtigung = memo(first, QStringLiteral("startberechtigung"));
        turniermodus = memo(first, QStringLiteral("turniermodus"));
        form->addRow(QStringLiteral("Startberechtigung"), startberechtigung);
        form->addRow(QStringLiteral("Turniermodus"), turniermodus);
        firstGrid->addLayout(form, 2, 0, 1, 2);
    }
    Turniermenu->addTab(first, QStringLiteral("Turnierdaten"));

    // Second tab: entries, equipment and the practical notes.
    auto* second = new QWidget;
    auto* secondGrid = new QGridLayout(second);
    {
        auto* group = new QGroupBox(QStringLiteral("Meldungen"), second);
        auto* form = new QFormLayout(group);
        meldeinfo = memo(group, QStringLiteral("meldeinfo"));
        meldeschluss = datePicker(group, QStringLiteral("meldeschluss"));
        auslosung = datePicker(group, QStringLiteral("auslosung"));
        auslosunginfo = memo(group, QStringLiteral("auslosunginfo"));
        meldung_an = memo(group, QStringLiteral("meldung_an"));
        // A template for the address. turnierfelderloeschen clears every memo, so it only shows
        // until the page is first cleared.
        meldung_an->setPlainText(QStringLiteral("Name\nStraße\nOrt\nTelefon\nE-Mail"));
        form->addRow(QStringLiteral("Meldeinfos"), meldeinfo);
        form->addRow(QStringLiteral("Meldeschluss"), meldeschluss);
        form->addRow(QStringLiteral("Auslosung"), auslosung);
        form->addRow(QStringLiteral("Infos zur Auslosung"), auslosunginfo);
        form->addRow(QStringLiteral("Meldung an"), meldung_an);
        // Spans two rows so that the entries column runs beside both the equipment and the
        // miscellaneous groups.
        secondGrid->addWidget(group, 0, 0, 2, 1);
    }
    {
        auto* group = new QGroupBox(QStringLiteral("Equipment"), second);
        auto* form = new QFormLayout(group);
        tische = named<QLineEdit>(group, QStringLiteral("tische"));
        netze = named<QLineEdit>(group, QStringLiteral("netze"));
        baelle = named<QLineEdit>(group, QStringLiteral("baelle"));
        zaehlgeraete = named<QLineEdit>(group, QStringLiteral("zaehlgeraete"));
        banden = named<QLineEdit>(group, QStringLiteral("banden"));
        form->addRow(QStringLiteral("Tische"), tische);
        form->addRow(QStringLiteral("Netze"), netze);
        form->addRow(QStringLiteral("Bälle"), baelle);
        form->addRow(QStringLiteral("Zählgeräte"), zaehlgeraete);
        form->addRow(QStringLiteral("Banden"), banden);
        secondGrid->addWidget(group, 0, 1);
    }
    {
        auto* group = new QGroupBox(QStringLiteral("Verschiedenes"), second);
        auto* form = new QFormLayout(group);
        erstehilfe = named<QLineEdit>(group, QStringLiteral("erstehilfe"));
        preise = memo(group, QStringLiteral("preise"));
        verpflegung = memo(group, QStringLiteral("verpflegung"));
        wegbeschreibung = memo(group, QStringLiteral("wegbeschreibung"));
        verschiedenes = memo(group, QStringLiteral("verschiedenes"));
        form->addRow(QStringLiteral("Erste Hilfe"), erstehilfe);
        form->addRow(QStringLiteral("Preise"), preise);
        form->addRow(QStringLiteral("Speisen und Getränke"), verpflegung);
        form->addRow(QStringLiteral("Wegbeschreibung"), wegbeschreibung);
        form->addRow(QStringLiteral("Verschiedenes"), verschiedenes);
        secondGrid->addWidget(group, 1, 1);
    }
    Turniermenu->addTab(second, QStringLiteral("zusätzliche Turnierdaten"));
}

void TournamentPage::connectHandlers()
{
    // The name and the start date get their own handlers, which call edited themselves, so they
    // are left out of the edits lists below.
    m_page.handle(turnier_speichern, &TuiButton::OnClick, [this] { turnier_speichernClick(); });
    m_page.handle(anmeldeformular, &TuiButton::OnClick, [this] {
        if (m_links.anmeldeformular)
            m_links.anmeldeformular();
    });
    m_page.handle(turniername, &QLineEdit::textChanged, [this] { turniernameChange(); });
    m_page.handle(Tvon, &QDateEdit::dateChanged, [this] { TvonChange(); });
    for (QLineEdit* edit : {zusatzname, austragungsort, veranstalter, v_homepage, gesamtleitung, osr, tische, netze,
                            baelle, zaehlgeraete, banden, erstehilfe})
        m_page.edits(edit, &QLineEdit::textChanged);
    for (QDateEdit* date : {Tbis, meldeschluss, auslosung})
        m_page.edits(date, &QDateEdit::dateChanged);
    for (QPlainTextEdit* m : {startberechtigung, turniermodus, turnierleitung, schiedsrichter, meldeinfo,
                              auslosunginfo, meldung_an, preise, verpflegung, wegbeschreibung, verschiedenes})
        m_page.edits(m, &QPlainTextEdit::textChanged);
}

// The save button names the next save; while the page is unchanged it is
// disabled and keeps the caption creating, opening or the last save left.
void TournamentPage::showMode()
{
    // While the page is New the button reads kNewCaption; after a created or opened tournament is
    // changed it reads kChangeCaption; in Unchanged it keeps whatever caption it had.
    if (m_page.mode() != PageState::Mode::Unchanged)
        turnier_speichern->SetCaption(m_page.mode() == PageState::Mode::New ? kNewCaption : kChangeCaption);
    turnier_speichern->setEnabled(m_page.hasChanges());
}

// The page's controls in the order of the tournament's columns.
QList<QWidget*> TournamentPage::fieldControls() const
{
    // 28 controls in column order. pageData and showData index this list from 0 up to
    // kTournamentFieldCount, so it must hold at least that many entries, in that order.
    return {turniername, zusatzname, austragungsort, Tvon, Tbis, startberechtigung, turniermodus,
            veranstalter, v_homepage, gesamtleitung, turnierleitung, schiedsrichter, osr,
            meldeschluss, auslosung, meldeinfo, meldung_an, auslosunginfo, tische, baelle, netze,
            zaehlgeraete, banden, preise, verpflegung, wegbeschreibung, verschiedenes, erstehilfe};
}

TournamentData TournamentPage::pageData() const
{
    TournamentData data;
    const QList<QWidget*> controls = fieldControls();
    for (int i = 0; i < kTournamentFieldCount; ++i) {
        QWidget* control = controls[i];
        QVariant& value = data.values[size_t(i)];
        // Line edits give text, memos pass through toStoredMemo, and date pickers give a QDate.
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            value = edit->text();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
            value = toStoredMemo(memo->toPlainText());
        else if (auto* date = qobject_cast<QDateEdit*>(control))
            value = date->date();
    }
    return data;
}

void TournamentPage::showData(const TournamentData& data)
{
    const QList<QWidget*> controls = fieldControls();
    for (int i = 0; i < kTournamentFieldCount; ++i) {
        QWidget* control = controls[i];
        const QVariant& value = data.values[size_t(i)];
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->setText(value.toString());
            // Puts the cursor at 0 so a long value shows from its start.
            edit->setCursorPosition(0);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
            // A Null memo shows empty, not what the page held before.
            memo->setPlainText(fromStoredMemo(value.toString()));
        } else if (auto* date = qobject_cast<QDateEdit*>(control)) {
            // An invalid or null date leaves the picker as it is; after turnierfelderloeschen that
            // is today.
            if (value.toDate().isValid())
                date->setDate(value.toDate());
        }
    }
}

// Shows a tournament the main form has just created. Only the name is filled; m_loaded is read
// from the database at the context's aktuelleTID as the baseline for the next save, and stays
// empty if the read returns nothing.
void TournamentPage::showCreated(const QString& name)
{
    turnierfelderloeschen();
    {
        const auto filling = m_page.fill();
        turniername->setText(name);
        statictext1->setText(name);
    }
    m_loaded = readTournament(m_links.database(), m_links.context.aktuelleTID);
    turnier_speichern->SetCaption(kChangeCaption);
    m_page.set(m_links.context.aktuelleTID, PageState::Mode::Unchanged);
}

void TournamentPage::showOpened(int tid)
{
    turnierfelderloeschen();
    // The key is set before the fill, so the page holds tid even when the record cannot be read
    // and the fields stay cleared.
    turnier_speichern->SetCaption(kOpenedCaption);
    m_page.set(tid, PageState::Mode::Unchanged);
    tfelderfuellen(tid);
    tmemoserstezeile();
}

void TournamentPage::tfelderfuellen(int tid)
{
    const auto data = readTournament(m_links.database(), tid);
    // With no such record the fields and m_loaded stay as they were.
    if (!data)
        return;
    const auto filling = m_page.fill();
    m_loaded = data;
    showData(*data);
    // A tournament without a last day ends on its first.
    const QDate last = data->date(TournamentField::tbis);
    // Set after showData, so the stored last day wins even if Tvon's change handler copied the
    // first day into Tbis; a null last day gives Tbis the same date as Tvon.
    Tbis->setDate(last.isValid() ? last : Tvon->date());
    statictext1->setText(data->text(TournamentField::turniername));
    m_page.set(tid, PageState::Mode::Unchanged);
}

void TournamentPage::turnierfelderloeschen()
{
    // Line edits and memos are emptied, every date becomes today, the baseline is dropped and the
    // key goes back to 0.
    const auto filling = m_page.fill();
    const QDate today = m_links.clock.today();
    for (QWidget* control : fieldControls()) {
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->clear();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
            memo->clear();
        else if (auto* date = qobject_cast<QDateEdit*>(control))
            date->setDate(today);
    }
    m_loaded.reset();
    m_page.set(0, PageState::Mode::Unchanged);
}

// Rereads the record at the page's key: it refills the page if the record still exists and clears
// the page if it is gone.
void TournamentPage::reloadStale()
{
    const int tid = m_page.key();
    if (readTournament(m_links.database(), tid)) {
        tfelderfuellen(tid);
        tmemoserstezeile();
    } else {
        turnierfelderloeschen();
    }
}

void TournamentPage::tmemoserstezeile()
{
    // Moves the cursor to the start of each memo and scrolls there, so each memo shows its first
    // line.
    for (QWidget* control : fieldControls()) {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
            QTextCursor cursor = memo->textCursor();
            cursor.movePosition(QTextCursor::Start);
            memo->setTextCursor(cursor);
            memo->ensureCursorVisible();
        }
    }
}

void TournamentPage::turniernameChange()
{
    // The title label follows the name as it is typed.
    statictext1->setText(turniername->text());
    m_page.edited();
}

void TournamentPage::TvonChange()
{
    // Setting the start date moves the end date to that same day, overwriting any later end date
    // already chosen.
    Tbis->setDate(Tvon->date());
    m_page.edited();
}

void TournamentPage::turnier_speichernClick()
{
    // Without changes a click does nothing.
    if (!m_page.hasChanges())
        return;
    AppContext& context = m_links.context;
    if (m_page.mode() == PageState::Mode::New) {
        StoredTournament stored;
        if (!m_page.write([&] {
                // A new tournament is saved with key 0 and no baseline; if write reports failure
                // the page stays New with its changes.
                stored = saveTournament(m_links.database(), 0, std::nullopt, pageData(), context.turnierOptionen);
            }))
            return;
        m_loaded = stored.data;
        const int tid = stored.tid;
        // The context gets the new key, so the main form and later saves use it; the empty-name
        // check below applies only to tournaments already saved.
        context.aktuelleTID = tid;
        m_page.set(tid, PageState::Mode::Unchanged);
        if (m_links.tournamentSaved)
            m_links.tournamentSaved();
        return;
    }
    // A name that is empty or only whitespace is refused with a message.
    if (turniername->text().trimmed().isEmpty()) {
        m_links.prompter.information(QStringLiteral("Bitte geben Sie einen Turniernamen ein"));
        return;
    }
    const int tid = m_page.key();
    if (!m_page.write(
            [&] {
                // Saves against m_loaded, or against an empty TournamentData when there is none,
                // and keeps the saved data as the new baseline. write is also given reloadStale,
                // which rereads the stored record or clears the page if it is gone.
                m_loaded = saveTournament(m_links.database(), tid, m_loaded.value_or(TournamentData()), pageData(),
                                          context.turnierOptionen)
                               .data;
            },
            {}, [this] { reloadStale(); }))
        return;
    // On success the page is Unchanged again under the same key.
    m_page.set(tid, PageState::Mode::Unchanged);
}

} // namespace bw
