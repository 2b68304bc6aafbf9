/*
 * Builds the group set-up page, wires its widgets to handlers through the PageState `m_page`, and
 * keeps the widgets in step with the Tgruppe module held in `m_links`. Each user edit goes to
 * Tgruppe or its settings model, marks the page edited, and then redraws from the module, so the
 * widgets show what the rules made of the input rather than what was typed. Edits that touch
 * stored data go through `write`, which runs `PageState::write` and then redraws settings and
 * lists. The constructor's order (build, connect, show) matters, because handlers can only be
 * connected to widgets that already exist.
 */
#include "groups/groupsetuppage.h"

#include "controls/named.h"
#include "controls/uibuttons.h"
#include "data/classrecords.h"
#include "data/groupsettings.h"
#include "data/planrecords.h"
#include "draw/tgruppe.h"
#include "groups/entrylist.h"
#include "platform/prompter.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bw {

namespace {

using Value = GroupSettingsModel::Value;

// Asked by `uiButton7Click` before any random pairing; the pairing is written to the database at
// once.
const QString kRandomPairingQuestion = QStringLiteral(
    "Sollen die Spieler ohne Partner jetzt zufällig zugelost werden?\rAchtung! die Losung kann nicht revidiert werden.");

// The spin edits have no bounds of their own worth meeting: the rules keep
// the values in range.
constexpr int kSpinMaximum = 999;

// A typed number counts when it is complete (ENTER or leaving the edit), and
// goes through the rules as a step of the arrows does.
QSpinBox* spinEdit(QWidget* parent, const QString& name)
{
    auto* box = named<QSpinBox>(parent, name);
    box->setRange(0, kSpinMaximum);
    box->setKeyboardTracking(false);
    return box;
}

// The texts of the kinds' labels: the entrant list, the seed slots.
std::pair<QString, QString> listLabels(ClassKind kind)
{
    // Doppel and Mixed share their texts; only the entity named differs between the kinds.
    switch (kind) {
    case ClassKind::Einzel: return {QStringLiteral("Gemeldete Spieler"), QStringLiteral("Gesetzte Spieler")};
    case ClassKind::Doppel:
    case ClassKind::Mixed: return {QStringLiteral("Gemeldete Doppel"), QStringLiteral("Gesetzte Doppel")};
    case ClassKind::Team: return {QStringLiteral("Gemeldete Mannschaften"), QStringLiteral("Gesetzte Mannschaften")};
    }
    // Reached only for a value outside the four kinds, which gives two empty labels.
    return {};
}

} // namespace

// The widgets must exist before `connectHandlers` takes their pointers, and the first show runs
// after connecting, so it happens under the fill guard like every later one.
GroupSetupPage::GroupSetupPage(const GroupSetupPageLinks& links, QWidget* parent)
    : QWidget(parent), m_links(links), m_page(this, links.prompter)
{
    setObjectName(QStringLiteral("GroupSetupPage"));
    build();
    connectHandlers();
    showSettings();
    showLists();
}

QGroupBox* GroupSetupPage::buildPhase(int p)
{
    // The visible number is one-based: p = 1 gives "Phase 2", "spielsystempanel2",
    // "gruppenanzahl2" and, through the exception below, "besten2".
    const QString n = QString::number(p + 1);
    auto* panel = new QGroupBox(QStringLiteral("Phase ") + n, allgemein1);
    panel->setObjectName(QStringLiteral("spielsystempanel") + n);
    auto* column = new QVBoxLayout(panel);

    auto* box = new QGroupBox(QStringLiteral("Spielsystem"), panel);
    box->setObjectName(QStringLiteral("spielsystem") + n);
    auto* group = new QButtonGroup(box);
    auto* radios = new QVBoxLayout(box);
    // Each radio's id in the group is `int(system)`, so `showSettings` finds a phase's radio with
    // `button(int(phase.system))` and `idClicked` hands `spielsystemClick` a value that
    // `playSystemOf` can map back.
    for (PlaySystem system : {PlaySystem::Gruppenphase, PlaySystem::EinfachesKO, PlaySystem::DoppeltesKO}) {
        auto* radio = new QRadioButton(playSystemName(system), box);
        radio->setObjectName(QStringLiteral("spielsystem%1_%2").arg(n).arg(int(system)));
        group->addButton(radio, int(system));
        radios->addWidget(radio);
    }
    column->addWidget(box);

    auto* values = new QWidget(panel);
    values->setObjectName(QStringLiteral("ph%1_gruppe").arg(n));
    auto* grid = new QGridLayout(values);
    grid->setContentsMargins(0, 0, 0, 0);
    auto add = [&](int line, const QString& label, QSpinBox* edit) {
        grid->addWidget(new QLabel(label, values), line, 0);
        grid->addWidget(edit, line, 1);
    };
    // Phase 2's best-per-group edit keeps the name its handler has.
    const QString besteName = p == 1 ? QStringLiteral("besten2") : QStringLiteral("beste") + n;
    // The four spin edits are kept per phase at index p; `valueEdit` is the single map from a
    // phase and a `Value` back to one of these arrays.
    gruppenanzahl[size_t(p)] = spinEdit(values, QStringLiteral("gruppenanzahl") + n);
    teilnehmer[size_t(p)] = spinEdit(values, QStringLiteral("teilnehmer") + n);
    beste[size_t(p)] = spinEdit(values, besteName);
    bestplazierte[size_t(p)] = spinEdit(values, QStringLiteral("bestplazierte") + n);
    add(0, QStringLiteral("Gruppenanzahl"), gruppenanzahl[size_t(p)]);
    add(1, QStringLiteral("Teilnehmer pro Gruppe"), teilnehmer[size_t(p)]);
    add(2, QStringLiteral("Besten pro Gruppe"), beste[size_t(p)]);
    add(3, QStringLiteral("Bestplazierten weiter"), bestplazierte[size_t(p)]);
    column->addWidget(values);
    column->addStretch();

    // These arrays are filled only after the panel is complete, so `build` can rely on every slot
    // being set once its phase loop ends.
    spielsystemBox[size_t(p)] = box;
    spielsystem[size_t(p)] = group;
    ph_gruppe[size_t(p)] = values;
    return panel;
}

void GroupSetupPage::build()
{
    auto* layout = new QVBoxLayout(this);
    StaticText22 = new QLabel(QStringLiteral("Gruppeneinteilung für "), this);
    StaticText22->setObjectName(QStringLiteral("StaticText22"));
    QFont title = StaticText22->font();
    title.setBold(true);
    title.setPointSize(title.pointSize() + 4);
    StaticText22->setFont(title);
    layout->addWidget(StaticText22);

    // One page, its tab header hidden.
    gruppeneinteilung = new QTabWidget(this);
    gruppeneinteilung->setObjectName(QStringLiteral("gruppeneinteilung"));
    allgemein1 = new QWidget(gruppeneinteilung);
    allgemein1->setObjectName(QStringLiteral("allgemein1"));
    gruppeneinteilung->addTab(allgemein1, QStringLiteral("Allgemein"));
    // The tab widget holds a single page and its header is hidden; `openClass` still selects that
    // page each time.
    gruppeneinteilung->tabBar()->hide();
    gruppeneinteilung->setDocumentMode(true);
    layout->addWidget(gruppeneinteilung, 1);
    auto* page = new QVBoxLayout(allgemein1);
    page->setContentsMargins(0, 0, 0, 0);

    // The phases side by side, the lists below them.
    auto* phases = new QHBoxLayout;
    for (int p = 0; p < kPhaseCount; ++p) {
        spielsystempanel[size_t(p)] = buildPhase(p);
        phases->addWidget(spielsystempanel[size_t(p)]);
    }
    phases->addStretch();
    page->addLayout(phases);

    // Grid columns: 0–1 hold the entrants with their count, 2–3 the seed slots with their count
    // edit, and 4 the pairs panel spanning both rows.
    auto* lists = new QGridLayout;
    StaticText11 = new QLabel(QStringLiteral("Gemeldete Spieler"), allgemein1);
    StaticText11->setObjectName(QStringLiteral("StaticText11"));
    spieleranzahl = new QLabel(QStringLiteral("0"), allgemein1);
    spieleranzahl->setObjectName(QStringLiteral("spieleranzahl"));
    spieleranzahl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gemeldete_spieler = new EntryList(QStringLiteral("gemeldete_spieler"), false, allgemein1);
    lists->addWidget(StaticText11, 0, 0);
    lists->addWidget(spieleranzahl, 0, 1);
    lists->addWidget(gemeldete_spieler, 1, 0, 1, 2);

    StaticText12 = new QLabel(QStringLiteral("Gesetzte Spieler"), allgemein1);
    StaticText12->setObjectName(QStringLiteral("StaticText12"));
    gesetztespieleredit = spinEdit(allgemein1, QStringLiteral("gesetztespieleredit"));
    gesetztespielerliste = new EntryList(QStringLiteral("gesetztespielerliste"), true, allgemein1);
    lists->addWidget(StaticText12, 0, 2);
    lists->addWidget(gesetztespieleredit, 0, 3);
    lists->addWidget(gesetztespielerliste, 1, 2, 1, 2);

    doppelpanel = new QGroupBox(QStringLiteral("ohne Doppelpartner"), allgemein1);
    doppelpanel->setObjectName(QStringLiteral("doppelpanel"));
    auto* pairs = new QVBoxLayout(doppelpanel);
    ohnepartner = new EntryList(QStringLiteral("ohnepartner"), false, doppelpanel);
    uiButton7 = new TuiButton(doppelpanel, QStringLiteral("uiButton7"), QStringLiteral("Partner zufällig zulosen"));
    pairs->addWidget(ohnepartner);
    pairs->addWidget(uiButton7);
    lists->addWidget(doppelpanel, 0, 4, 2, 1);
    // Only the list columns stretch, so the count label and the seed edit keep their natural
    // width.
    for (int column : {0, 2, 4})
        lists->setColumnStretch(column, 1);
    page->addLayout(lists, 1);

    auto* buttons = new QHBoxLayout;
    spielsystem_create = new TuiButton(this, QStringLiteral("spielsystem_create"), QStringLiteral("Spielsystem speichern"));
    zurauslosung = new TuiButton(this, QStringLiteral("zurauslosung"), QStringLiteral("Zur Auslosung -->"));
    QFont bold = zurauslosung->font();
    bold.setBold(true);
    zurauslosung->setFont(bold);
    buttons->addStretch();
    buttons->addWidget(spielsystem_create);
    buttons->addWidget(zurauslosung);
    layout->addLayout(buttons);
    // Nothing to save or draw before a class is open.
    spielsystem_create->setEnabled(false);
    // Both buttons are enabled only in `openClass`, once a class caption has been parsed.
    zurauslosung->setEnabled(false);
}

// Returns null for a value outside the four listed; `connectHandlers` and `showSettings` use the
// result without a check.
QSpinBox* GroupSetupPage::valueEdit(int phase, Value value) const
{
    const size_t p = size_t(phase);
    switch (value) {
    case Value::Gruppenanzahl: return gruppenanzahl[p];
    case Value::Teilnehmer: return teilnehmer[p];
    case Value::Beste: return beste[p];
    case Value::Bestplazierte: return bestplazierte[p];
    }
    return nullptr;
}

void GroupSetupPage::connectHandlers()
{
    for (int p = 0; p < kPhaseCount; ++p) {
        // The phase index is captured by value, so one handler per phase knows which phase was
        // clicked; `idClicked` follows user clicks, not `setChecked` calls from `showSettings`.
        m_page.handle(spielsystem[size_t(p)], &QButtonGroup::idClicked, [this, p](int id) { spielsystemClick(p, id); });
        for (Value v : {Value::Gruppenanzahl, Value::Teilnehmer, Value::Beste, Value::Bestplazierte}) {
            // `valueChanged` also fires when `showSettings` sets a value; these handlers are
            // registered through `m_page`, whose fill guard is held while the page is showing.
            m_page.handle(valueEdit(p, v), &QSpinBox::valueChanged,
                          [this, p, v](int value) { valueChange(p, v, value); });
        }
    }
    m_page.handle(gesetztespieleredit, &QSpinBox::valueChanged, [this](int value) { gesetztespielereditChange(value); });
    // Pressing an item in one list clears the other list's selection, so at most one of the two
    // lists shows a selection.
    m_page.handle(gemeldete_spieler, &QListWidget::itemPressed, [this](QListWidgetItem*) { gemeldete_spielerClick(); });
    m_page.handle(gesetztespielerliste, &QListWidget::itemPressed, [this](QListWidgetItem*) { gesetztespielerlisteClick(); });
    // Each drop reaches the handler of the list it landed on, together with the list it came from;
    // the handler decides what a move between those two lists means.
    m_page.handle(gesetztespielerliste, &EntryList::dropped, [this](EntryList* source, int from, int to) {
        gesetztespielerlisteDragDrop(source, from, to);
    });
    m_page.handle(gemeldete_spieler, &EntryList::dropped, [this](EntryList* source, int from, int to) {
        gemeldete_spielerDragDrop(source, from, to);
    });
    m_page.handle(ohnepartner, &EntryList::dropped,
           [this](EntryList* source, int from, int to) { ohnepartnerDragDrop(source, from, to); });
    m_page.handle(uiButton7, &TuiButton::OnClick, [this] { uiButton7Click(); });
    m_page.handle(spielsystem_create, &TuiButton::OnClick, [this] { spielsystem_createClick(); });
    m_page.handle(zurauslosung, &TuiButton::OnClick, [this] { zurauslosungClick(); });
}

void GroupSetupPage::showSettings()
{
    // The guard object holds the fill state until the function returns, across every `setChecked`
    // and `setValue` below.
    const auto filling = m_page.fill();
    const GroupSettingsModel& settings = m_links.gruppe.settings();
    for (int p = 0; p < kPhaseCount; ++p) {
        const GroupSettingsModel::Phase& phase = settings.phase(p);
        // Whole phases can be hidden, and a visible phase can hide just its group values, so a
        // phase without groups may still show its play system.
        spielsystempanel[size_t(p)]->setVisible(settings.phaseShown(p));
        spielsystem[size_t(p)]->button(int(phase.system))->setChecked(true);
        ph_gruppe[size_t(p)]->setVisible(phase.valuesShown);
        for (Value v : {Value::Gruppenanzahl, Value::Teilnehmer, Value::Beste, Value::Bestplazierte})
            valueEdit(p, v)->setValue(settings.value(p, v));
    }
}

void GroupSetupPage::showLists()
{
    const auto filling = m_page.fill();
    const Tgruppe& gruppe = m_links.gruppe;
    // Each list is cleared and rebuilt from the module; only the entrants list is coloured by
    // check-in.
    auto fill = [](QListWidget* list, const QList<GroupListEntry>& entries, bool coloured) {
        list->clear();
        for (const GroupListEntry& entry : entries) {
            auto* item = new QListWidgetItem(entry.text, list);
            // Entrants who have not checked in stand out in red.
            if (coloured)
                item->setForeground(entry.item.gemeldet ? Qt::black : Qt::red);
        }
    };
    fill(gemeldete_spieler, gruppe.gemeldete_spieler(), true);
    fill(gesetztespielerliste, gruppe.gesetztespielerliste(), false);
    fill(ohnepartner, gruppe.ohnepartner(), false);
    gesetztespieleredit->setValue(gruppe.gesetztespieleredit());
    spieleranzahl->setText(QString::number(gruppe.spieleranzahl()));
    // The partner panel appears only when the module reports a pairs class.
    doppelpanel->setVisible(gruppe.pairsClass());
}

// Redraws whether or not the write succeeded, so after a failed write the page shows the module as
// it stands after any reload; the return value only tells the caller whether to treat the data as
// saved.
bool GroupSetupPage::write(const std::function<void()>& body, const std::function<void()>& reload)
{
    const bool written = m_page.write(body, reload);
    showSettings();
    showLists();
    return written;
}

void GroupSetupPage::saved()
{
    // Keys the page to the loaded class with no pending changes, so `hasChanges` is false until
    // the next edit.
    m_page.set(m_links.gruppe.kid(), PageState::Mode::Unchanged);
}

void GroupSetupPage::openClass(const QString& caption)
{
    gruppeneinteilung->setCurrentWidget(allgemein1);
    // The heading is set before the caption is parsed; a caption that does not split returns with
    // the new heading but the previous class, lists and buttons left in place.
    StaticText22->setText(QStringLiteral("Gruppeneinteilung für ") + caption);
    QString name;
    ClassKind kind = ClassKind::Einzel;
    if (!splitClassCaption(caption, &name, &kind))
        return;
    // A failed read shows its error; the page then shows what was read.
    runGuarded(m_links.prompter, [&] {
        // The class id is looked up from the current tournament id, the kind and the name, and
        // stored in the shared `aktuelleKID` before the module loads that class.
        m_links.aktuelleKID = getKID(m_links.database(), m_links.aktuelleTID, kind, name);
        m_links.gruppe.laden(m_links.aktuelleKID, kind);
    });
    saved();
    showSettings();
    showLists();
    // The buttons are enabled even after a failed read, in line with showing whatever was read.
    zurauslosung->setEnabled(true);
    spielsystem_create->setEnabled(true);
    const auto [entrantsLabel, seedsLabel] = listLabels(kind);
    StaticText11->setText(entrantsLabel);
    StaticText12->setText(seedsLabel);
}

void GroupSetupPage::spielsystemClick(int phase, int system)
{
    // An id that is not a play system leaves the settings untouched, but the page is still marked
    // edited and redrawn.
    if (const std::optional<PlaySystem> chosen = playSystemOf(system))
        m_links.gruppe.settings().choose(phase, *chosen);
    m_page.edited();
    showSettings();
}

void GroupSetupPage::valueChange(int phase, Value value, int newValue)
{
    // The model may adjust this or other values to keep its rules; `showSettings` redraws every
    // phase, so all such adjustments appear in the spin edits.
    m_links.gruppe.settings().setValue(phase, value, newValue);
    m_page.edited();
    showSettings();
}

void GroupSetupPage::gesetztespielereditChange(int value)
{
    // The seed count sets how many slots exist, so the lists are redrawn rather than the settings.
    m_links.gruppe.setSeedCount(value);
    m_page.edited();
    showLists();
}

void GroupSetupPage::gemeldete_spielerClick()
{
    gesetztespielerliste->clearSelection();
}

void GroupSetupPage::gesetztespielerlisteClick()
{
    gemeldete_spieler->clearSelection();
}

void GroupSetupPage::gesetztespielerlisteDragDrop(EntryList* source, int sourceRow, int targetRow)
{
    Tgruppe& gruppe = m_links.gruppe;
    // A drop from the entrants list seeds the dragged entrant into the target slot, and a drop
    // within the seed list swaps two slots. The page is marked edited only when the module reports
    // a change, but the lists are always redrawn so that they show the module's order.
    if ((source == gemeldete_spieler && gruppe.seed(sourceRow, targetRow)) ||
        (source == gesetztespielerliste && gruppe.swapSlots(sourceRow, targetRow)))
        m_page.edited();
    showLists();
}

void GroupSetupPage::gemeldete_spielerDragDrop(EntryList* source, int sourceRow, int targetRow)
{
    Tgruppe& gruppe = m_links.gruppe;
    if (source == gesetztespielerliste) {
        // A seed dragged back to the entrants list empties its slot.
        if (gruppe.emptySlot(sourceRow))
            m_page.edited();
        showLists();
    } else if (source == ohnepartner) {
        Tgruppe::PairOutcome outcome = Tgruppe::PairOutcome::Unchanged;
        // Pairing is written at once, with the entrants reloaded from the database; the same-sex
        // warning is shown after the redraw, once the outcome is known.
        write([&] { outcome = gruppe.pair(sourceRow, targetRow); }, [this] { m_links.gruppe.reloadEntrants(); });
        if (outcome == Tgruppe::PairOutcome::SameSex)
            m_links.prompter.warning(QStringLiteral("Beide Spieler haben das gleiche Geschlecht"));
    }
}

// A drop from the entrants list splits the pair at the dragged row; the target row plays no part.
// After a successful write the page counts as saved.
void GroupSetupPage::ohnepartnerDragDrop(EntryList* source, int sourceRow, int)
{
    // The class is loaded anew: what was not saved is gone.
    if (source == gemeldete_spieler && write([&] { m_links.gruppe.split(sourceRow); },
                                             [this] { m_links.gruppe.reloadEntrants(); }))
        saved();
}

void GroupSetupPage::uiButton7Click()
{
    // With nobody left without a partner there is nothing to draw, and no question is asked.
    if (m_links.gruppe.ohnepartner().isEmpty())
        return;
    if (!m_links.prompter.confirm(kRandomPairingQuestion))
        return;
    // The random source comes from `m_links`, and the success message appears only when the write
    // went through.
    if (write([this] { m_links.gruppe.pairRandomly(m_links.random); }, [this] { m_links.gruppe.reloadEntrants(); })) {
        saved();
        m_links.prompter.information(QStringLiteral("Auslosung abgeschlossen!"));
    }
}

// Returns an empty list when nothing is stored yet or the stored phases equal those the model
// would save; only when they differ are worked matches read and the user asked.
std::optional<QList<WorkedMatch>> GroupSetupPage::settingsChangeAgreed()
{
    QList<WorkedMatch> worked;
    bool agreed = true;
    // A failed read is shown as the error it is, and nothing is saved.
    if (!runGuarded(m_links.prompter, [&] {
            const QSqlDatabase db = m_links.database();
            const int kid = m_links.gruppe.kid();
            const std::optional<GroupSettings> stored = readGroupSettings(db, kid);
            if (!stored || stored->phases == m_links.gruppe.settings().record(0).phases)
                return;
            worked = readWorkedMatches(db, kid, 1);
            if (worked.isEmpty())
                return;
            QString question = QStringLiteral("Die Klasse ist bereits ausgelost und wird gespielt:");
            for (const QString& line : workedMatchCounts(worked))
                question += QStringLiteral("\n- ") + line;
            question += QStringLiteral("\nIhr Spielplan passt nicht zu den geänderten Einstellungen, bis sie neu "
                                       "ausgelost ist; dabei gehen diese Spiele verloren. Einstellungen trotzdem "
                                       "speichern?");
            // The question lists each count line from `workedMatchCounts`; `agreed` stays true on
            // every path that does not ask.
            agreed = m_links.prompter.confirmLoss(question);
        })
        || !agreed)
        return std::nullopt;
    // `worked` is the list the user was shown, handed on to the save.
    return worked;
}

bool GroupSetupPage::saveSettings(const QList<WorkedMatch>& played)
{
    // `systemspeichern` gets the matches the user agreed to, and the page counts as saved only on
    // success.
    if (!write([&] { m_links.gruppe.systemspeichern(played); }))
        return false;
    saved();
    return true;
}

void GroupSetupPage::spielsystem_createClick()
{
    // A refusal or a failed read leaves the settings unsaved and the page still marked as changed.
    if (const std::optional<QList<WorkedMatch>> played = settingsChangeAgreed())
        saveSettings(*played);
}

void GroupSetupPage::zurauslosungClick()
{
    // A refusal from the module stops here, before any question about worked matches.
    if (const std::optional<QString> refusal = m_links.gruppe.drawRefusal()) {
        m_links.prompter.warning(*refusal);
        return;
    }
    const std::optional<QList<WorkedMatch>> played = settingsChangeAgreed();
    // The draw opens only after the settings have been agreed to and stored, so it starts from
    // what is saved.
    if (!played || !saveSettings(*played))
        return;
    m_links.openDraw();
}

} // namespace bw
