// What the match dialog of singles, doubles and mixed classes
// (results/tergebnis.h) and the team dialog (results/tergebnis_team.h) share:
// the links they are made with, the match they show, the pages, the
// later-call boxes, the follow-up boxes, the buttons, and the plumbing of
// their actions (the guarded write, the refusal, the question about players
// who play elsewhere, the moment every call and start stores).
//
// Every write is guarded by the state the dialog was filled from: when another
// desk changed the match meanwhile nothing is stored, the dialog says so,
// closes and has the plan rebuild its states. Any other failure shows its error
// and leaves the dialog open with what was typed.
#pragma once

#include "data/matchdialogrecords.h"
#include "platform/pagestate.h"
#include "platformui/namelabel.h"
#include "results/matchdialoglink.h"
#include "results/resultdialogsetup.h"

#include <QDialog>
#include <QLabel>
#include <QSqlDatabase>

#include <array>
#include <functional>

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QDateEdit;
class QLineEdit;
class QTabWidget;
class TuiButton;
class TuiCheckbox;

namespace bw {

class Clock;
class Prompter;
class ResultRecorder;

// A label that keeps a number beside its text. A long text never widens the
// dialog: it is shortened to the label's width (NameLabel: a pair in each
// partner's name, so both stay named); the whole text is then the label's
// tool tip.
class TagLabel : public NameLabel {
public:
    using NameLabel::NameLabel;
    int Tag = 0;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};


// The five ways a dialog is opened, by the match's state.
enum class TergebnisMode {
    Planen,     // waiting: "Übernehmen"
    Aufrufen,   // playable (or started by hand): "Aufrufen"
    Aufgerufen, // called: "Spiel starten"
    Starten,    // running: "Spiel beendet"
    Beendet,    // finished: "Korrigieren"
};

inline const QString kUebernehmen = QStringLiteral("Übernehmen");
inline const QString kAufrufen = QStringLiteral("Aufrufen");
inline const QString kSpielStarten = QStringLiteral("Spiel starten");
inline const QString kSpielBeendet = QStringLiteral("Spiel beendet");
inline const QString kKorrigieren = QStringLiteral("Korrigieren");

// The caption of `ok` in a mode.
QString actionCaption(TergebnisMode mode);

inline const QString kKeinePlatte = QStringLiteral("Wählen Sie eine gültige Platte");
inline const QString kKeinSatzergebnis = QStringLiteral("Wählen Sie ein gültiges Satzergebnis");
inline const QString kKeinSpielergebnis = QStringLiteral("Wählen Sie ein gültiges Spielergebnis");
inline const QString kKeinSatzwert = QStringLiteral("Keinen korrekten Wert eingegeben");
// The warning for a set entry that is no set: kKeinSatzwert, then why
// (SetEntry::refusal).
QString setEntryWarning(const QString& refusal);
// A game of a team match whose typed result is none of the list's; %1 the game.
inline const QString kKeinSatzergebnisSpiel = QStringLiteral("Wählen Sie ein gültiges Satzergebnis (Spiel %1)");
inline const QString kKeineUhrzeit = QStringLiteral("Geben Sie eine gültige Uhrzeit ein");

// The colour of a set entry that takes a set of the chosen result.
constexpr quint32 kSatzFarbe = 16770809;

// A set entry plain and white, or flat with a frame in kSatzFarbe when it
// takes a set.
void paintSetEntry(QLineEdit* entry, bool active);

// Enter in an editable list of the dialogs goes on to the default button at
// once, also with the list's text selected.
void enterGoesOn(QComboBox* list);

// A date picker of the dialogs changes only where the organiser works on it:
// it takes the focus by a click or the tab key, never as the first control of
// a page, and the wheel turns it only while it has the focus, not while the
// pointer passes over it.
void guardDateEdit(QDateEdit* edit);

// The two follow-up boxes of a result dialog: "nächstes mögliches Spiel
// anzeigen" (`next`) and "nächstes mögliches Spiel aufrufen" (`next1`).
struct NextBoxes {
    TuiCheckbox* next = nullptr;
    TuiCheckbox* next1 = nullptr;
};

// The activation of either result dialog sets the boxes of both: `next` as
// the dialog says (the singles dialog ticks it, the team dialog takes the
// program-wide default), `next1` ticked. The offer of next matches calls up
// only while all four are ticked, so a dialog never shown since the start, or
// a box unticked in the other dialog, would otherwise end it for good.
void setNextBoxes(NextBoxes own, NextBoxes twin, bool anzeigen);

// What both dialogs need of the program, given to their constructors.
struct MatchDialogLinks {
    Prompter& prompter;
    const Clock& clock; // the moment every call and start stores
    std::function<QSqlDatabase()> database;
    // What the dialog's stored call-up and start, or another desk's change,
    // change on the plan.
    MatchDialogPlanLink& plan;
    // "Spiel beendet", "Korrigieren" and "Spiel zurücksetzen".
    ResultRecorder& recorder;
    UmpireSheetPrinter& sheets;
    // The default of "nächstes mögliches Spiel anzeigen" that the team
    // dialog's activation sets in both dialogs; without it ticked. The
    // singles dialog's activation ticks it.
    std::function<bool()> naechstesSpielAnzeigen = {};
    // Enables (or disables) the main window's work area and the planning
    // board while the dialog is closed (open); without it they stay enabled.
    std::function<void(bool enabled)> setWorkAreaEnabled = {};
};

class MatchDialog : public QDialog {
public:
    Prompter& prompter() const { return m_page.prompter(); }
    // The follow-up boxes of the other result dialog, set on every activation too.
    void setTwin(NextBoxes twin) { m_twin = twin; }
    // Shown modal it blocks only the windows of the window that owns it; shown
    // otherwise it blocks nothing.
    int exec() override
    {
        setWindowModality(Qt::WindowModal);
        const int result = QDialog::exec();
        setWindowModality(Qt::NonModal);
        return result;
    }

    TergebnisMode mode() const { return m_mode; }
    // The match shown: its class, number and group (-1 outside groups).
    int kid() const { return m_kid; }
    int spielnummer() const { return m_spielnummer; }
    int spielGruppe() const { return m_gruppe; }
    // Whether the match is started by hand (its table typed, not chosen).
    bool byHand() const { return m_byHand; }

    // Shows the set entries and fills the result lists; the set-up is kept.
    virtual void setResultSetup(const ResultDialogSetup& setup) = 0;
    const ResultDialogSetup& resultSetup() const { return m_setup; }

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // "Spielplanung"
    QWidget* TabSheet2 = nullptr; // "Spiel aufgerufen"
    QWidget* TabSheet3 = nullptr; // "Fertig"

    TuiCheckbox* next1 = nullptr; // "nächstes mögliches Spiel aufrufen"
    // "Spiel aufgerufen": second and third call of side 1, side 2 and the
    // umpire, in the order of kLaterCallColumns.
    TuiCheckbox* aufruf2_sp1 = nullptr;
    TuiCheckbox* aufruf3_sp1 = nullptr;
    TuiCheckbox* aufruf2_sp2 = nullptr;
    TuiCheckbox* aufruf3_sp2 = nullptr;
    TuiCheckbox* aufruf2_sch = nullptr;
    TuiCheckbox* aufruf3_sch = nullptr;
    std::array<TuiCheckbox*, 6> aufrufe() const
    {
        return {aufruf2_sp1, aufruf3_sp1, aufruf2_sp2, aufruf3_sp2, aufruf2_sch, aufruf3_sch};
    }

    QComboBox* ergebniscombo = nullptr; // the result of the match
    TuiCheckbox* schiripool = nullptr;  // "Verlierer in Schiedsrichterpool übernehmen"
    TuiCheckbox* next = nullptr;        // "nächstes mögliches Spiel anzeigen"

    TuiButton* drucken = nullptr;
    TuiButton* ok = nullptr;
    TuiButton* cancel = nullptr;

    // The handlers both dialogs have.
    virtual void FormActivate();
    void FormClose();
    // Runs the action of ok's caption; true when it was stored.
    virtual bool okClick() = 0;
    void cancelClick();
    // "Drucken": the umpire sheet(s) of the match shown (printSheets), the
    // keyboard back in the dialog, and after a print on the next step, so
    // that Enter goes on rather than printing again.
    void druckenClick();
    // A later-call box was ticked or unticked: its moment stored (or cleared).
    void aufruf2_sp1Click(TuiCheckbox* box);
    // Leaving a set entry whose text is no set (readSetEntry): the text is
    // kept, the warning says why, and the entry keeps the focus with the text
    // selected. Told once for the same text (here or by setEntryValid), so the
    // entry can then be left, to "Zurück" say; the result's check refuses it
    // again.
    void satzExit(QLineEdit* entry);

protected:
    MatchDialog(QWidget* parent, MatchDialogLinks links);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Leaving a control (`leftControl`) is checked once, not while the dialog
    // fills or is hidden, nor while the check's own warning shows.
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void leftControl(QObject* watched) = 0;

    QSqlDatabase db() const { return m_links.database(); }
    QDateTime now() const;
    // The label of a side (`spieler1`, `team1` ...) in bold; its Tag holds
    // the side's id.
    TagLabel* sideLabel(const char* name, const QString& text = {});
    // The pages "Spielplanung", "Spiel aufgerufen" and "Fertig" (TabSheet1..3)
    // in PageControl1, added to `layout`.
    QTabWidget* addPages(QBoxLayout* layout);
    // The page of the mode shown: "Spielplanung" to plan or call up, "Spiel
    // aufgerufen" for a called match, "Fertig" for a result.
    QWidget* modePage() const;
    // On "Fertig": the boxes `schiripool` and `next` in rows `row` and
    // `row` + 1 of `finish`, across `columns`; the rows below take the space.
    void addFinishBoxes(QGridLayout* finish, int row, int columns);
    // The buttons under the pages: "Drucken" at the left, `ok` (the default)
    // and "Zurück" at the right, with what `besideOk` adds between them; each
    // runs its handler.
    void addButtons(QBoxLayout* layout, const std::function<void(QHBoxLayout*)>& besideOk = {});
    // The page "Spiel aufgerufen": the sides and the umpire, each with its
    // boxes "2. Aufruf" and "3. Aufruf", named by their later-call columns.
    void addLaterCallBoxes(const QString& side1, const QString& side2);
    // Takes the match about to be shown; what its fill shows is the
    // dialog's own.
    void showMatch(TergebnisMode mode, int kid, int spielnummer, int gruppe, MatchStage stage,
                   const MatchSides& sides, bool byHand);
    // The control where the mode's next step is.
    virtual QWidget* nextStep() const = 0;
    // Prints the umpire sheet(s) of the match shown, a print dialog belonging
    // to this dialog; true when printed.
    virtual bool printSheets() = 0;
    // The lists an umpire of the match is chosen from.
    virtual QList<QComboBox*> umpireChoices() const = 0;
    // What the activation sets "nächstes mögliches Spiel anzeigen" of both
    // dialogs to: the program-wide default.
    virtual bool nextOnActivation() const;
    // Runs a write of the dialog's match. A conflict with another desk shows
    // its message, closes the dialog and rebuilds the plan's states; a table
    // or umpire another match took keeps the dialog open to choose another;
    // an umpire another desk renamed keeps it open with his name now in the
    // umpire lists, as the message names him; another failure shows its error
    // and keeps the dialog open. True when it stored.
    bool store(const std::function<void()>& write);
    // A check failed: the warning, and ok enabled again; false.
    bool refuse(const QString& message);
    // A set entry on `page` named `name`: as wide as "00:00", any text may be
    // typed (what is no set is refused with its reason, never cut off), left
    // through this dialog's leave check.
    QLineEdit* newSetEntry(QWidget* page, const QString& name);
    // Checks a set entry before a result is recorded: a text that is no set
    // is refused with its reason, the entry given the focus with the text
    // selected, ok enabled again; false. True when the entry reads.
    bool setEntryValid(QLineEdit* entry);
    // A call-up's table `platte` that the list does not offer: the hall's
    // refusal naming the match and class that hold it (another match holds
    // it, so it is not offered), else "Wählen Sie eine gültige Platte"; false.
    bool refuseTable(const QString& platte);
    // "Spiel beendet" or "Korrigieren" of a result the dialog built: recorded
    // through store() with the offer of next matches as `next` says. The
    // recording closes the dialog itself before it offers the next matches in
    // it; otherwise it closes here. False (ok enabled again) when nothing was
    // stored. Made for a ResultEntry and a TeamResultEntry.
    template <class Entry>
    bool recordResult(const Entry& entry, bool korrigieren, const ShownResult& seen);
    // Before a call-up or a start from open with the umpires `schiris`: a
    // person busy elsewhere right now -- a player of the match who plays in
    // another class or umpires, an umpire who plays -- is let through only
    // when the organiser says so. False (ok enabled again) when he does not
    // or the question could not be put.
    bool askPlayersElsewhere(const QStringList& schiris);
    // A list's items; `text` chosen when it is one of them, else none, and
    // shown as the text of an editable list.
    static void fillList(QComboBox* box, const QStringList& items, const QString& text = {});

    PageState m_page;
    MatchDialogLinks m_links;
    NextBoxes m_twin;
    TergebnisMode m_mode = TergebnisMode::Planen;
    int m_kid = 0;
    int m_spielnummer = 0;
    int m_gruppe = -1;
    bool m_byHand = false;
    MatchStage m_stage = MatchStage::Open; // the state the dialog was filled from
    MatchSides m_sides;                    // and the sides it showed
    QList<int> m_zugestimmt; // players let through although they play in another class
    ResultDialogSetup m_setup;
    int m_setEntries = 0;    // the set entries shown: 1 .. 2S-1

private:
    // A set entry refused: its text selected, the focus given to it, and the
    // refusal remembered, so that leaving it with that text is not refused again.
    void pointAtRefused(QLineEdit* entry);

    bool m_checking = false; // a leave check shows its warning
    // The set entry last refused, and its text then.
    QLineEdit* m_refusedEntry = nullptr;
    QString m_refusedText;
};

} // namespace bw
