/*
 * Implements the base that the singles and team match dialogs share: subclasses build their layout
 * from addPages, addButtons, addLaterCallBoxes and addFinishBoxes, then call showMatch with the
 * match's state and sides before filling their own controls. Every action runs through store(),
 * which sorts a failed write into a conflict with another desk (the dialog closes and the plan
 * refreshes), a busy or renamed resource (the dialog stays open), or another error (ok enabled
 * again). Focus leaving a control is routed through eventFilter to the subclass's leftControl, and
 * a refused set entry is remembered so the same text is not refused twice. Showing disables the
 * main work area through the links, and hiding enables it again.
 */
#include "results/matchdialog.h"

#include "controls/uibuttons.h"
#include "controls/uicheckctrls.h"
#include "controls/uicoreutils.h"
#include "data/hallrecords.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "platformui/windowowner.h"
#include "results/resultrecorder.h"
#include "results/scoremodel.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

namespace bw {

namespace {

// The entries of an umpire list that name `from` (sameName) under the name
// `to`, the choice shown too.
void renameIn(QComboBox* choice, const QString& from, const QString& to)
{
    // Every item that sameName matches is renamed, not just the first; the current text is checked
    // on its own because an editable list can show a text that is none of its items.
    for (int i = 0; i < choice->count(); ++i) {
        if (sameName(choice->itemText(i), from))
            choice->setItemText(i, to);
    }
    if (sameName(choice->currentText(), from))
        choice->setEditText(to);
}

// Lets wheel events reach a date picker only while it has the focus.
class WheelWhenFocused : public QObject {
public:
    // Parented to the picker, so the filter is deleted with it.
    explicit WheelWhenFocused(QWidget* edit) : QObject(edit), m_edit(edit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true keeps the wheel from turning the picker; ignore() leaves the event
        // unaccepted, so Qt passes it on to the parent widgets, which can scroll instead.
        if (watched == m_edit && event->type() == QEvent::Wheel && !m_edit->hasFocus()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_edit;
};

// Enter in an editable list goes on to the dialog's default button. With the
// whole text selected (the list reached by Tab) Qt's inline completion would
// take the first Enter for itself, to confirm the text it already shows.
class EnterGoesOn : public QObject {
public:
    explicit EnterGoesOn(QComboBox* list) : QObject(list), m_list(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // lineEdit() is null for a list that is not editable, and such a list has no selection to
        // drop. Deselecting before the list sees the key leaves completion nothing to confirm; the
        // key is still passed on (base result), so the list hands Enter to the default button.
        if (watched == m_list && event->type() == QEvent::KeyPress && m_list->lineEdit()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                m_list->lineEdit()->deselect();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox* m_list;
};

} // namespace

void enterGoesOn(QComboBox* list)
{
    // The filter is parented to the list and dies with it; calling this twice installs two
    // filters.
    list->installEventFilter(new EnterGoesOn(list));
}

QString setEntryWarning(const QString& refusal)
{
    // For example, a refusal R gives "Keinen korrekten Wert eingegeben.\nR".
    return kKeinSatzwert + QStringLiteral(".\n") + refusal;
}

QString actionCaption(TergebnisMode mode)
{
    // Indexed by the enum's value, so the order must follow TergebnisMode's declaration (Planen
    // gives "Übernehmen" … Beendet gives "Korrigieren"); a new mode needs an entry here or the
    // index runs past the array.
    static const QString captions[] = {kUebernehmen, kAufrufen, kSpielStarten, kSpielBeendet, kKorrigieren};
    return captions[int(mode)];
}

void paintSetEntry(QLineEdit* entry, bool active)
{
    entry->setFrame(active);
    QPalette palette = entry->palette();
    // Inactive entries get plain white rather than the palette's default base, so a set entry
    // never looks active by accident.
    palette.setColor(QPalette::Base, active ? uiCoreUtils::ColorFromValue(kSatzFarbe) : QColor(Qt::white));
    entry->setPalette(palette);
}

void guardDateEdit(QDateEdit* edit)
{
    // StrongFocus takes the focus by click or Tab only; WheelFocus would let the wheel both focus
    // and turn the picker.
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->installEventFilter(new WheelWhenFocused(edit));
}

void setNextBoxes(NextBoxes own, NextBoxes twin, bool anzeigen)
{
    // Both dialogs' boxes are set; a twin not yet given by setTwin has null pointers, which are
    // skipped.
    for (const NextBoxes& boxes : {own, twin}) {
        if (boxes.next)
            boxes.next->SetChecked(anzeigen);
        if (boxes.next1)
            boxes.next1->SetChecked(true);
    }
}

MatchDialog::MatchDialog(QWidget* parent, MatchDialogLinks links)
    : QDialog(parent), m_page(this, links.prompter), m_links(std::move(links))
{
    // A fixed frame without window buttons.
    setWindowTitle(QStringLiteral("Spielverwaltung"));
    // CustomizeWindowHint with only the title hint drops the minimise, maximise and close buttons,
    // so the dialog is left only through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

QDateTime MatchDialog::now() const
{
    return m_links.clock.now();
}

QSize TagLabel::sizeHint() const
{
    // The dialog's other controls set its width, never a long name.
    return {0, NameLabel::sizeHint().height()};
}

QSize TagLabel::minimumSizeHint() const
{
    return sizeHint();
}

TagLabel* MatchDialog::sideLabel(const char* name, const QString& text)
{
    // Tag stays 0 here; the caller stores the side's id.
    auto* label = new TagLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QTabWidget* MatchDialog::addPages(QBoxLayout* layout)
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 144px; }"));
    const auto page = [this](const char* name, const QString& caption) {
        auto* w = new QWidget(PageControl1);
        w->setObjectName(QString::fromLatin1(name));
        PageControl1->addTab(w, caption);
        return w;
    };
    TabSheet1 = page("TabSheet1", QStringLiteral("Spielplanung"));
    TabSheet2 = page("TabSheet2", QStringLiteral("Spiel aufgerufen"));
    TabSheet3 = page("TabSheet3", QStringLiteral("Fertig"));
    layout->addWidget(PageControl1);
    return PageControl1;
}

QWidget* MatchDialog::modePage() const
{
    // Starten and Beendet break out to the "Fertig" page below; a value outside the enum ends
    // there too.
    switch (m_mode) {
    case TergebnisMode::Planen:
    case TergebnisMode::Aufrufen: return TabSheet1;
    case TergebnisMode::Aufgerufen: return TabSheet2;
    case TergebnisMode::Starten:
    case TergebnisMode::Beendet: break;
    }
    return TabSheet3;
}

void MatchDialog::addFinishBoxes(QGridLayout* finish, int row, int columns)
{
    schiripool = new TuiCheckbox(TabSheet3, QStringLiteral("schiripool"),
                                 QStringLiteral("Verlierer in Schiedsrichterpool übernehmen"));
    finish->addWidget(schiripool, row, 0, 1, columns);
    next = new TuiCheckbox(TabSheet3, QStringLiteral("next"), QStringLiteral("nächstes mögliches Spiel anzeigen"));
    finish->addWidget(next, row + 1, 0, 1, columns);
    finish->setRowStretch(row + 2, 1);
}

void MatchDialog::addButtons(QBoxLayout* layout, const std::function<void(QHBoxLayout*)>& besideOk)
{
    auto* buttons = new QHBoxLayout;
    drucken = new TuiButton(this, QStringLiteral("drucken"), QStringLiteral("Drucken"));
    buttons->addWidget(drucken);
    buttons->addStretch();
    ok = new TuiButton(this, QStringLiteral("ok"), kUebernehmen);
    // As the default button, ok answers Enter from anywhere in the dialog.
    ok->SetDefault(true);
    buttons->addWidget(ok);
    if (besideOk)
        besideOk(buttons);
    cancel = new TuiButton(this, QStringLiteral("cancel"), QStringLiteral("Zurück"));
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    m_page.handle(ok, &TuiButton::OnClick, [this] { okClick(); });
    m_page.handle(cancel, &TuiButton::OnClick, [this] { cancelClick(); });
    m_page.handle(drucken, &TuiButton::OnClick, [this] { druckenClick(); });
}

void MatchDialog::addLaterCallBoxes(const QString& side1, const QString& side2)
{
    QWidget* page = TabSheet2;
    auto* calls = new QGridLayout(page);
    calls->addWidget(new QLabel(side1, page), 0, 0);
    calls->addWidget(new QLabel(side2, page), 1, 0);
    calls->addWidget(new QLabel(QStringLiteral("Schiedsrichter"), page), 2, 0);
    std::array<TuiCheckbox*, 6> boxes{};
    // Boxes fill rows two by two (c / 2: 0 for side 1, 1 for side 2, 2 for the umpire), the column
    // chosen by the "aufruf3" prefix. For example, c = 3 named "aufruf3…" lands in row 1, column
    // 2. The fixed array holds six boxes, and the assignments below assume second call before
    // third in each row.
    for (size_t c = 0; c < kLaterCallColumns.size(); ++c) {
        const bool third = kLaterCallColumns[c].startsWith(QLatin1String("aufruf3"));
        boxes[c] = new TuiCheckbox(page, kLaterCallColumns[c],
                                   third ? QStringLiteral("3. Aufruf") : QStringLiteral("2. Aufruf"));
        calls->addWidget(boxes[c], int(c / 2), third ? 2 : 1);
    }
    calls->setRowStretch(3, 1);
    calls->setColumnStretch(3, 1);
    aufruf2_sp1 = boxes[0];
    aufruf3_sp1 = boxes[1];
    aufruf2_sp2 = boxes[2];
    aufruf3_sp2 = boxes[3];
    aufruf2_sch = boxes[4];
    aufruf3_sch = boxes[5];
    for (TuiCheckbox* box : aufrufe())
        m_page.handle(box, &TuiCheckbox::OnClick, [this, box] { aufruf2_sp1Click(box); });
}

void MatchDialog::showMatch(TergebnisMode mode, int kid, int spielnummer, int gruppe, MatchStage stage,
                            const MatchSides& sides, bool byHand)
{
    m_mode = mode;
    m_kid = kid;
    m_spielnummer = spielnummer;
    m_gruppe = gruppe;
    m_stage = stage;
    m_sides = sides;
    m_byHand = byHand;
    // Approvals and the remembered refusal belong to the previous match and must not carry over.
    m_zugestimmt.clear();
    m_refusedEntry = nullptr;
    ok->SetCaption(actionCaption(mode));
    cancel->SetCaption(QStringLiteral("Zurück"));
}

void MatchDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog takes the keyboard when it shows, so Enter and Escape answer
    // it. Asked for once the show is handled: the offer of the next match
    // shows it anew from within the confirmation that hid it, and the window
    // system would take the activation back with the hiding.
    comeToFront(*this);
    runGuarded(prompter(), [this] { FormActivate(); });
}

void MatchDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    runGuarded(prompter(), [this] { FormClose(); });
}

void MatchDialog::FormActivate()
{
    nextStep()->setFocus();
    // Buttons may have been left disabled by an earlier click, such as cancelClick, before the
    // dialog was hidden.
    ok->setEnabled(true);
    cancel->setEnabled(true);
    drucken->setEnabled(true);
    setNextBoxes({next, next1}, m_twin, nextOnActivation());
    // The "aufrufen" box is shown only while ok calls the match up.
    next1->setVisible(ok->Caption() == kAufrufen);
    if (m_links.setWorkAreaEnabled)
        m_links.setWorkAreaEnabled(false);
}

bool MatchDialog::nextOnActivation() const
{
    // Without the link the default is ticked.
    return m_links.naechstesSpielAnzeigen ? m_links.naechstesSpielAnzeigen() : true;
}

void MatchDialog::druckenClick()
{
    const bool printed = printSheets();
    // A store before the sheets may have closed the dialog (another desk
    // changed the match).
    if (!isVisible())
        return;
    if (printed)
        nextStep()->setFocus();
    comeToFront(*this);
}

void MatchDialog::FormClose()
{
    if (m_links.setWorkAreaEnabled)
        m_links.setWorkAreaEnabled(true);
}

bool MatchDialog::refuse(const QString& message)
{
    // A table to choose is no step the organiser cancels: he chooses one.
    prompter().prompt(PromptKind::Warning, message,
                      message == kKeinePlatte ? PromptButtons::Ok : PromptButtons::Cancel);
    ok->setEnabled(true);
    return false;
}

template <class Entry>
bool MatchDialog::recordResult(const Entry& entry, bool korrigieren, const ShownResult& seen)
{
    // Read before storing, because the recorder may close the dialog through `close` before it
    // offers the next matches.
    const bool offer = next->Checked();
    const auto close = [this] { accept(); };
    bool recorded = false;
    // Failure is either store() refusing the write or the recorder reporting that nothing was
    // recorded; both re-enable ok.
    if (!store([&] {
            recorded = korrigieren ? m_links.recorder.korrigieren(entry, seen, offer, close)
                                   : m_links.recorder.spielBeendet(entry, offer, close);
        })
        || !recorded) {
        ok->setEnabled(true);
        return false;
    }
    // The recorder may have closed the dialog already; accepting again is skipped then.
    if (isVisible())
        accept();
    return true;
}

// Explicit instantiations, since the template is defined only in this file.
template bool MatchDialog::recordResult(const ResultEntry&, bool, const ShownResult&);
template bool MatchDialog::recordResult(const TeamResultEntry&, bool, const ShownResult&);

bool MatchDialog::store(const std::function<void()>& write)
{
    // Caught exceptions end the lambda normally, so runGuarded reports success for them; these
    // flags are checked first to tell those cases apart from a real store.
    bool conflict = false;
    bool busy = false;
    const bool stored = runGuarded(prompter(), [&] {
        try {
            write();
        } catch (const UmpireRenamed& e) {
            // The dialog stays with the umpire under his name now, so the
            // call-up can be confirmed again.
            busy = true;
            const QString now = m_links.plan.umpireNow(m_kid, e.schiri());
            // An empty current name leaves the lists as they are; the message is still shown.
            if (!now.isEmpty()) {
                for (QComboBox* choice : umpireChoices())
                    renameIn(choice, e.schiri(), now);
            }
            prompter().prompt(PromptKind::Warning, renamedUmpireText(e.schiri(), now), PromptButtons::Ok);
        } catch (const ResourceBusy& e) {
            busy = true;
            prompter().prompt(PromptKind::Warning, e.message(), PromptButtons::Ok);
        } catch (const MatchConflict& e) {
            conflict = true;
            prompter().prompt(PromptKind::Warning, e.message(), PromptButtons::Ok);
        }
    });
    if (busy) {
        // A table or umpire went to another match meanwhile: the dialog stays
        // with what was chosen, so the organiser picks another.
        ok->setEnabled(true);
        return false;
    }
    if (conflict) {
        // Nothing was stored; the plan shows the match as it is now.
        reject();
        runGuarded(prompter(), [this] { m_links.plan.matchChanged(m_kid); });
        return false;
    }
    // runGuarded failed on some other error; the dialog stays open with what was typed.
    if (!stored)
        ok->setEnabled(true);
    return stored;
}

bool MatchDialog::refuseTable(const QString& platte)
{
    std::optional<QString> held;
    if (!runGuarded(prompter(), [&] { held = tableHeldMessage(db(), m_kid, m_spielnummer, platte); })) {
        ok->setEnabled(true);
        return false;
    }
    // No message from the hall (nullopt) means no match holds the table, so the plain warning is
    // shown.
    return refuse(held.value_or(kKeinePlatte));
}

bool MatchDialog::askPlayersElsewhere(const QStringList& schiris)
{
    QList<PlayerElsewhere> elsewhere;
    if (!runGuarded(prompter(), [&] { elsewhere = playersElsewhere(db(), m_kid, m_spielnummer, schiris); })) {
        ok->setEnabled(true);
        return false;
    }
    // Cleared before asking, so a "no" or a failed query leaves nobody approved.
    m_zugestimmt.clear();
    if (elsewhere.isEmpty())
        return true;
    if (!prompter().confirm(playersElsewhereQuestion(elsewhere))) {
        ok->setEnabled(true);
        return false;
    }
    for (const PlayerElsewhere& player : elsewhere)
        m_zugestimmt << player.sid;
    return true;
}

void MatchDialog::fillList(QComboBox* box, const QStringList& items, const QString& text)
{
    box->clear();
    box->addItems(items);
    // indexOf gives -1 for a text not in the list, which selects nothing; an editable list still
    // shows the text.
    box->setCurrentIndex(items.indexOf(text));
    if (box->isEditable())
        box->setEditText(text);
}

bool MatchDialog::eventFilter(QObject* watched, QEvent* event)
{
    // m_checking stops re-entry: a warning shown by leftControl moves the focus and would fire
    // further focus-outs. keptFocus marks a focus-out where the control still has the focus, such
    // as a popup opening.
    if (event->type() == QEvent::FocusOut && !m_checking && isVisible() && !m_page.isFilling()) {
        auto* control = qobject_cast<QWidget*>(watched);
        const bool keptFocus = control && control->hasFocus(); // a popup's focus-out
        m_checking = true;
        runGuarded(prompter(), [this, watched] { leftControl(watched); });
        m_checking = false;
        // A control whose text was refused took the focus back, so it never
        // left: its own focus-out would hide its cursor and drop the
        // selection that shows what was refused.
        if (control && !keptFocus && control->hasFocus())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

QLineEdit* MatchDialog::newSetEntry(QWidget* page, const QString& name)
{
    auto* entry = new QLineEdit(page);
    entry->setObjectName(name);
    // Measured in the entry's own font, so the width follows the font size; 12 pixels leave room
    // for the frame.
    entry->setFixedWidth(entry->fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 12);
    // Routes the entry's focus-out through eventFilter to leftControl.
    entry->installEventFilter(this);
    return entry;
}

void MatchDialog::pointAtRefused(QLineEdit* entry)
{
    m_refusedEntry = entry;
    m_refusedText = entry->text();
    entry->setFocus();
    entry->selectAll();
}

void MatchDialog::satzExit(QLineEdit* entry)
{
    const SetEntry set = readSetEntry(entry->text());
    // For example, "21:" refused once can then be left with the same text; any change to the text
    // is checked again.
    if (set.valid || (entry == m_refusedEntry && entry->text() == m_refusedText))
        return;
    prompter().warning(setEntryWarning(set.refusal));
    pointAtRefused(entry);
}

bool MatchDialog::setEntryValid(QLineEdit* entry)
{
    const SetEntry set = readSetEntry(entry->text());
    if (set.valid)
        return true;
    // setEntryValid also remembers the refusal, so satzExit does not warn a second time about the
    // same text.
    pointAtRefused(entry);
    return refuse(setEntryWarning(set.refusal));
}

void MatchDialog::cancelClick()
{
    // Disabled against a second click while closing; FormActivate enables it again on the next
    // show.
    cancel->setEnabled(false);
    reject();
}

void MatchDialog::aufruf2_sp1Click(TuiCheckbox* box)
{
    // The box has been ticked or unticked by the click; its name is the column.
    const bool ticked = box->Checked();
    // Unticking stores a null moment, which clears the call.
    const QDateTime moment = ticked ? now() : QDateTime();
    if (store([&] { storeLaterCall(db(), m_kid, m_spielnummer, m_stage, m_sides, box->objectName(), moment); })) {
        // The tool tip shows the moment stored, to the second.
        box->setToolTip(ticked ? moment.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString());
        return;
    }
    // Not stored: the box shows the stored call again.
    box->SetChecked(!ticked);
}

} // namespace bw
