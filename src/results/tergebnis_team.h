// The match dialog of team classes ("Spielverwaltung"). It carries one team
// match at a time through its life: planning its games (day, time, table,
// umpire) and the line-ups of both teams, calling it up, starting it, taking
// the result of every game and correcting a finished match. The plan panel
// sets it up for the team class it loads (game rows, captions, result items)
// and fills it for one match (fillMode); the caption of `ok` names the action
// okClick runs.
//
// The dialog is a form over a TeamMatch (results/teammatch.h): filling shows
// the model, every action reads the controls back into it. What it shares
// with the singles dialog, and how its writes are guarded, is in
// results/matchdialog.h.
#pragma once

#include "results/matchdialog.h"
#include "results/teammatch.h"

#include <array>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;
class TuiButton;
class TuiCheckbox;

namespace bw {

class Tergebnis_team : public MatchDialog {
public:
    Tergebnis_team(QWidget* parent, MatchDialogLinks links);

    static constexpr int kSpiele = 9;
    static constexpr int kSaetze = 9;

    QLabel* gruppe;
    TagLabel* team1;
    TagLabel* team2;

    // The line-up choices of team 1 (c) and team 2 (d), in the order of
    // kTeamPositions: spielerc1..spielerc4, spielerc11, spielerc21.
    std::array<QComboBox*, 6> spielerc{};
    std::array<QComboBox*, 6> spielerd{};
    std::array<QLabel*, 6> spielera{};
    std::array<QLabel*, 6> spielerb{};

    // Per game n (index n-1).
    std::array<QLabel*, kSpiele> spiel{};
    std::array<QDateEdit*, kSpiele> tag{};
    std::array<QLineEdit*, kSpiele> zeit{};
    std::array<QComboBox*, kSpiele> tisch{};
    std::array<QComboBox*, kSpiele> schiri{};
    std::array<QLabel*, kSpiele> sp{};
    std::array<QComboBox*, kSpiele> erg{};
    std::array<std::array<QLineEdit*, kSaetze>, kSpiele> satz{}; // satz11 .. satz99

    // Shows the rows of the class's games and sets, fills the result lists;
    // the set-up is kept.
    void setResultSetup(const ResultDialogSetup& setup) override;

    // Fills the dialog with `match` in a mode: page, caption, teams, line-ups,
    // the games' plans with their lists, and in the finished mode the stored
    // results. Stores nothing.
    void fillMode(TergebnisMode mode, const TeamMatch& match, bool byHand = false);
    // The match as the controls hold it.
    TeamMatch match() const;

    bool okClick() override;
    bool printSheets() override;
    void erg1Change(int game);

protected:
    void leftControl(QObject* watched) override;

private:
    void setPage(QWidget* page);
    // Where the mode's next step is: the first game's table when planning or
    // calling up, the confirm button of a called match, the result otherwise.
    QWidget* nextStep() const override;
    QList<QComboBox*> umpireChoices() const override { return {schiri.begin(), schiri.end()}; }
    void showSetEntry(QLineEdit* entry, bool active);
    // The games' plans, or nothing after the message naming a bad time.
    std::optional<std::vector<TeamGamePlan>> gamePlans();
    // Whether every shown game has a table its list offers; otherwise the
    // warning ("Wählen Sie eine gültige Platte", on a call-up the hall's
    // refusal when another match holds the table) and false.
    bool tablesValid(bool callUp);
    HeldResources heldResources() const;
    // "Spiel beendet" and "Korrigieren": the entry built and recorded.
    bool finish(bool korrigieren);

    TeamMatch m_match;
};

} // namespace bw
