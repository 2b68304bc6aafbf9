// The program body: creates the main window and the data modules once, in
// their fixed order, each dialog on its first use, and runs the application
// until the main window closes. Everything it creates lives for the whole run
// and is freed at its end, the database connection last.
#pragma once

#include "app/appcontext.h"
#include "app/forms.h"
#include "app/serverbrowser.h"

#include <QSqlDatabase>

#include <functional>
#include <memory>
#include <vector>

class QApplication;
class QCoreApplication;

namespace bw {

class ResultDialogModes;
class DialogRouter;
class PrinterUmpireSheets;
class ResultRecorder;
class Tauslosungsform;
class TeamDialogModes;
class TieResolver;
class WaitNotice;

struct Services;

// Prepares the application as the desk sees it: named "Brackwell" with no
// display name, so window captions read exactly as the forms set them;
// German numbers and dates; Qt's own dialogs, buttons and menus in German
// (Qt's translations, when installed). Called once before the Program is made.
void prepareApplication(QCoreApplication& app);

// What main() does with its application: prepares it, makes the program with
// the real services and runs it; returns the exit code.
int runBrackwell(QApplication& app);

class Program {
public:
    explicit Program(Services& services);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Shows the main window and runs the message loop; returns the exit code.
    // A missing plan-definition file ends the run at once with 1.
    int exec();

    // Makes every dialog that is still to be made (for a look at them all).
    void makeEveryDialog() const
    {
        for (const std::function<void()>& make : m_everyDialog)
            make();
    }

    AppContext context;
    Forms forms;

private:
    // Sets each dialog of `forms` to be made on its first use.
    void makeDialogsWhenUsed(const std::function<QSqlDatabase()>& database);
    // Sets `dialog` to be made by `make` on its first use.
    template <typename T, typename Make>
    void later(Lazy<T>& dialog, Make make)
    {
        dialog = Lazy<T>(std::function<T*()>(std::move(make)));
        m_everyDialog.push_back([dialog] { dialog.get(); });
    }
    // The umpire sheets of the match dialogs, made with the first of them.
    PrinterUmpireSheets& umpireSheets();
    void addCheckInPage();
    void addGroupSetupPage();
    // "Fertig stellen" of the draw wizard: the draw saved and its plan made.
    void connectDrawWizard(Tauslosungsform& wizard);
    // The plan panel and its links; the result dialogs are connected first.
    void addPlanPanel();
    // The match dialogs' modes, and what routes the plan's clicks to them.
    void connectResultDialogs();
    void addImportPage();
    // "Spiel bearbeiten" of the planning board: the match dialog for a match of
    // any class, the plan panel's class and pools untouched.
    void editPlannedMatch(int kid, int spielnummer, int nummer);
    void showCreateDialog();
    void showOpenDialog();

    Services& m_services;
    std::unique_ptr<ServerBrowser> m_serverBrowser;
    // The modes of the match dialog, opened from the plan.
    std::unique_ptr<ResultDialogModes> m_resultModes;
    // The modes of the team match dialog.
    std::unique_ptr<TeamDialogModes> m_teamModes;
    // The plan's clicks to the modes of the dialog of the class shown.
    std::unique_ptr<DialogRouter> m_dialogs;
    // The direct comparison dialog as the recorder asks it.
    std::unique_ptr<TieResolver> m_tieResolver;
    // "Spiel beendet", "Korrigieren" and "Spiel zurücksetzen" of the match dialogs.
    std::unique_ptr<ResultRecorder> m_recorder;
    // "Drucken" of the match dialogs.
    std::unique_ptr<PrinterUmpireSheets> m_umpireSheets;
    std::unique_ptr<TMainform> m_mainform;
    // What the desk waits for on another desk or the server, over the window at work.
    std::unique_ptr<WaitNotice> m_waitNotice;
    std::vector<std::function<void()>> m_everyDialog;
};

} // namespace bw
