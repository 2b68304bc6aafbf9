// The match dialog of singles, doubles and mixed classes ("Spielverwaltung").
// It carries one match at a time through its life: planning it (table, day,
// time, umpire), calling it to a table, starting it, taking its result set by
// set and correcting a finished result. The plan panel fills it for the match
// whose status icon was clicked (fillMode) and chooses the action by the
// caption of `ok`, which okClick dispatches on. What it shares with the team
// dialog, and how its writes are guarded, is in results/matchdialog.h.
#pragma once

#include "results/matchdialog.h"

#include <QLabel>

#include <array>
#include <optional>

class QDateEdit;
class QMenu;
class QAction;

namespace bw {

class Tergebnis : public MatchDialog {
    Q_OBJECT
public:
    Tergebnis(QWidget* parent, MatchDialogLinks links);

    static constexpr int kSaetze = 9;

    // Upper panel.
    TagLabel* spieler1;
    TagLabel* spieler2;
    QLabel* gruppe;
    QLabel* platte;
    QLabel* schiri;
    QDateEdit* starttag;
    QLineEdit* startzeit;
    TuiButton* JetztButton;

    // "Spielplanung"
    QComboBox* plattencombo;
    QComboBox* schiricombo;
    QLabel* geplanter_tisch;

    // "Fertig"
    std::array<QLineEdit*, kSaetze> satz{}; // satz1 .. satz9
    QLabel* satzhinweis;                    // "(z.B. +9  -7  +3)"

    TuiButton* uiButton1; // the arrow beside ok: the action menu

    QMenu* MyPopupMenu;
    QAction* Spielstarten1;        // "Aktuelle Aktion + drucken"
    QAction* Spielstartendrucken1; // "Spiel starten + drucken"
    QAction* SaveChanges1;         // "Nur Änderung speichern"
    QAction* Drucken1;             // "Drucken"
    QAction* Spielbeenden1;        // "Spiel zurücksetzen"

    // Shows the set entries 1 .. 2S-1 and fills the result list; the set-up is kept.
    void setResultSetup(const ResultDialogSetup& setup) override;

    // Fills the dialog for match `row` of class `kid` in a mode: its page and
    // caption, the header, the planned day (else `classDay`) and time (else
    // empty), and the mode's controls. `tables` and `umpires` are the lists
    // the mode offers (all of the group and class when planning, the free
    // ones when calling up); `byHand` marks a match started by hand. Stores
    // nothing.
    void fillMode(TergebnisMode mode, int kid, const MatchDialogRow& row, const QStringList& tables,
                  const QStringList& umpires, const QDate& classDay, bool byHand = false);

    // The handlers.
    void FormActivate() override;
    bool okClick() override;
    void ergebniscomboChange();
    void plattencomboChange();
    void startzeitExit();
    void JetztButtonClick();
    bool PageControl1Changing() const { return false; } // the user never switches pages
    void uiButton1Click();
    void MyPopupMenuPopup();
    void Spielstarten1Click();
    void Spielstartendrucken1Click();
    void SaveChanges1Click();
    void Spielbeenden1Click();
    bool printSheets() override;

    // The writes of the actions, for the match shown.
    void db_planen();
    void db_aufgerufen();
    void db_starten();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void leftControl(QObject* watched) override;

private:
    void setPage(QWidget* page);
    // The parts of fillMode: what every mode shows, then the pages of
    // planning and call-up, of a called match, and of a result.
    void fillHeader(TergebnisMode mode, const MatchDialogRow& row, const QDate& classDay);
    void fillPlanning(TergebnisMode mode, const MatchDialogRow& row, const QStringList& tables,
                      const QStringList& umpires);
    void fillCalled(const MatchDialogRow& row);
    void fillResult(TergebnisMode mode, const MatchDialogRow& row);
    // The control where the mode's next step is: the table when planning or
    // calling up, the confirm button of a called match, the result otherwise.
    QWidget* nextStep() const override;
    QList<QComboBox*> umpireChoices() const override { return {schiricombo}; }
    // The window a print dialog of the sheet belongs to: this dialog, or
    // once it has closed the window at work.
    QWidget* sheetOwner();
    // The singles dialog's activation ticks "nächstes mögliches Spiel
    // anzeigen" of both dialogs, whatever the program-wide default.
    bool nextOnActivation() const override { return true; }
    void showSetEntry(QLineEdit* entry, bool active);
    // The entries of plattencombo; whether the table text names one of them
    // (sameName).
    QStringList listedTables() const;
    bool tableListed() const;
    // The table chosen: the entry the text names, spelt as listed; else the
    // text as typed.
    QString chosenTable() const;
    // Checks the start time; false (after the warning) when it is no time.
    bool startTimeValid();
    std::optional<QTime> startTime() const;
    MatchPlan plan() const;
    MatchCall call() const;
    HeldResources heldResources() const;
    // "Spiel beendet" and "Korrigieren": the entry built and recorded.
    bool finish(bool korrigieren);

    ShownResult m_result; // the result shown
    MatchCall m_called;   // the call read, that "Spiel starten" of a called match is guarded by
};

} // namespace bw
