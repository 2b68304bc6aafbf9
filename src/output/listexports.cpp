/*
 * Runs one list export, either to a spreadsheet or through the PDF page object. Each call builds a
 * ListExportRows from the job and reads the chosen list through readList. It then hands those
 * rows, with the same progress, to the matching sheet writer or PDF method and returns that call's
 * text. readList steps the progress before and after the read and then sets the bar's maximum from
 * the row count. The writers then advance the same progress.
 */
#include "output/listexports.h"

#include "output/listsheets.h"
#include "output/pdflists.h"

namespace bw {

namespace {

// Reads the list's rows between the first two steps and sets the maximum.
template <class Row, class Read>
ListRows<Row> readList(Read read, ListProgress& progress, int extra = 4)
{
    progress.step(2);
    // The read lies between the two steps, so the bar moves both before the rows are read and once
    // they are in.
    ListRows<Row> list = read();
    progress.step(2);
    // For example, 120 rows with the default extra of 4 give a maximum of 124.
    progress.setMaximum(int(list.rows.size()) + extra);
    return list;
}

} // namespace

QString exportExcelList(ExportListKind kind, const ListExportJob& job, const QString& folder, const QDateTime& time,
                        ListProgress& progress)
{
    const ListExportRows rows(job.db, job.tid, job.turniername, job.info);
    switch (kind) {
    case ExportListKind::Spielplan:
        // The sheets read all fields. Only the match plan sheet is told whether the chosen entry
        // has groups.
        return writeSpielplanSheet(readList<ExportMatch>([&] { return rows.spielplan(); }, progress),
                                   job.info.hasGroups, folder, time, progress);
    case ExportListKind::GruppenTabellen:
        // The sheet's bar counts the rows alone.
        return writeGruppenTabellenSheet(
            readList<ExportStanding>([&] { return rows.gruppenTabellen(); }, progress, 0), folder, time, progress);
    case ExportListKind::Spielerliste:
        return writeSpielerlisteSheet(readList<ExportPlayer>([&] { return rows.spielerliste(); }, progress), folder,
                                      time, progress);
    case ExportListKind::Teamliste:
        return writeTeamlisteSheet(readList<ExportTeam>([&] { return rows.teamliste(); }, progress), folder, time,
                                   progress);
    }
    // This is reached only for a kind outside the enumerators, and then the result is empty.
    return QString();
}

QString exportPdfList(ExportListKind kind, const ListExportJob& job, PdfListPages& pages, const QString& folder,
                      ListProgress& progress)
{
    const ListExportRows rows(job.db, job.tid, job.turniername, job.info);
    switch (kind) {
    case ExportListKind::Spielplan:
        // The PDF reads only the printed fields for the match plan and the player list.
        return pages.PDFSpielplan(readList<ExportMatch>([&] { return rows.spielplan(ExportFields::Printed); }, progress),
                                  job.turniername, folder, progress);
    case ExportListKind::GruppenTabellen:
        // Unlike the group tables sheet, the PDF's bar keeps the default 4 extra steps.
        return pages.PDFGruppenTabellen(readList<ExportStanding>([&] { return rows.gruppenTabellen(); }, progress),
                                        job.turniername, folder, progress);
    case ExportListKind::Spielerliste:
        return pages.PDFSpielerliste(
            readList<ExportPlayer>([&] { return rows.spielerliste(ExportFields::Printed); }, progress),
                                     job.turniername, folder, progress);
    case ExportListKind::Teamliste:
        return pages.PDFTeamliste(readList<ExportTeam>([&] { return rows.teamliste(); }, progress),
                                  job.turniername, folder, progress);
    }
    return QString();
}

} // namespace bw
