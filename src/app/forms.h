// The forms and data modules of the program: the main window and the data
// modules created by the program body at the start, each dialog on its first
// use (platform/lazy.h); all live for the whole run. Forms reach each other
// through it.
#pragma once

#include "platform/lazy.h"

namespace bw {

class TMainform;
class Tdb_procedures;
class TData_Unit;
class Tturnierladen;
class TTurnier_erstellen;
class Tgruppe;
class TAltersklassen;
class TDoppelauswahl;
class Tauslosungsform;
class Tspielplaene;
class Tergebnis;
class Tvergleich;
class TR_Nummer;
class Ttisch_verwaltung;
class Tteamform;
class Tteamauswahl;
class Tergebnis_team;
class Tspielplan_form;
class Tteam_melden;
class Timport_form;
class Tplanung;
class Tdrucken;
class Tdruck_form;
class Texportform;
class Tpdfform;
class TMSDENetworkForm;
class TImpressumForm;
class TQuittungPrepareForm;
class TUrkundePrepareForm;
class TAbrechnungForm;
class TCourtcastForm;
class TExportNewForm;

struct Forms {
    TMainform* Mainform = nullptr;
    Tdb_procedures* db_procedures = nullptr;
    TData_Unit* Data_Unit = nullptr;
    Lazy<Tturnierladen> turnierladen;
    Lazy<TTurnier_erstellen> Turnier_erstellen;
    Tgruppe* gruppe = nullptr;
    Lazy<TAltersklassen> Altersklassen;
    Lazy<TDoppelauswahl> Doppelauswahl;
    Lazy<Tauslosungsform> auslosungsform;
    Tspielplaene* spielplaene = nullptr;
    Lazy<Tergebnis> ergebnis;
    Lazy<Tvergleich> vergleich;
    Lazy<TR_Nummer> R_Nummer;
    Lazy<Ttisch_verwaltung> tisch_verwaltung;
    Lazy<Tteamform> teamform;
    Lazy<Tteamauswahl> teamauswahl;
    Lazy<Tergebnis_team> ergebnis_team;
    Lazy<Tspielplan_form> spielplan_form;
    Lazy<Tteam_melden> team_melden;
    Lazy<Timport_form> import_form;
    Lazy<Tplanung> planung;
    Lazy<Tdrucken> drucken;
    Lazy<Tdruck_form> druck_form;
    Lazy<Texportform> exportform;
    Lazy<Tpdfform> pdfform;
    Lazy<TMSDENetworkForm> MSDENetworkForm;
    Lazy<TImpressumForm> ImpressumForm;
    Lazy<TQuittungPrepareForm> QuittungPrepareForm;
    Lazy<TUrkundePrepareForm> UrkundePrepareForm;
    Lazy<TAbrechnungForm> AbrechnungForm;
    Lazy<TCourtcastForm> CourtcastForm;
    Lazy<TExportNewForm> ExportNewForm;
};

} // namespace bw
