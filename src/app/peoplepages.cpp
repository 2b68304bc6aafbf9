/*
 * Puts the referee and player pages into the main window and brings them to the front on request.
 * installPeoplePages builds one set of links from the prompter, the database access and the
 * context's aktuelleTID, aktuelleSID and aktuelleKID. It hands setPage a factory for each page,
 * which builds the page inside its panel. The player page's links add the double-selection dialog
 * and callbacks into the main window. showPlayerPage and showRefereePage raise the panel and, when
 * the page exists, run its button handler.
 */
#include "app/peoplepages.h"

#include "app/appcontext.h"
#include "app/forms.h"
#include "app/tmainform.h"
#include "data/db_procedures.h"
#include "app/tr_nummer.h"
#include "draw/tdoppelauswahl.h"
#include "people/playerpage.h"
#include "people/refereepage.h"
#include "platform/services.h"

#include <QVBoxLayout>

namespace bw {

void installPeoplePages(TMainform& main, AppContext& context, Services& services, const Forms& forms)
{
    const PeoplePageLinks links{.prompter = services.prompter,
                                .database = forms.db_procedures->databaseAccess(),
                                .aktuelleTID = context.aktuelleTID,
                                .aktuelleSID = context.aktuelleSID,
                                .aktuelleKID = context.aktuelleKID};
    main.setPage<RefereePage>(main.schiriseite, main.schiripanel,
                              [links](QWidget* panel) { return new RefereePage(links, panel); });

    // The callbacks capture a plain window pointer and a copy of the start-number handle, not the
    // references main and forms.
    TMainform* window = &main;
    const Lazy<TR_Nummer> numbers = forms.R_Nummer;
    const PlayerPageLinks playerLinks{.people = links,
                                      .doppelauswahl = forms.Doppelauswahl,
                                      .showWorkDialog = [window](QWidget* dialog) { window->showWorkDialog(dialog); },
                                      .showStartNumbers = [window, numbers] { window->showWorkDialog(numbers); },
                                      .quittung = [window] { window->uiButton6Click(); }};
    main.setPage<PlayerPage>(main.spielerseite, main.spielerverwaltung,
                             [playerLinks](QWidget* panel) { return new PlayerPage(playerLinks, panel); });
}

void showPlayerPage(TMainform& main)
{
    main.bringToFront(main.spielerverwaltung);
    // The page may not have been made yet; then only its panel comes to the front.
    if (main.spielerseite)
        main.spielerseite->SpielerbuttonItems0Click();
}

void showRefereePage(TMainform& main)
{
    main.bringToFront(main.schiripanel);
    if (main.schiriseite)
        main.schiriseite->SpielerbuttonItems4Click();
}

} // namespace bw
