/*
 * Turns checked online registrations into local data: registrationClasses maps a record's online
 * class ids onto linked local classes, matchRegisteredPlayers sets each SID from a table of online
 * player ids, registrationRows builds the rows offered for choosing, and takeOverRegistrations
 * writes the chosen records. The take-over reads the SID the matching sets. A record still at "0"
 * may be joined to a same-named player after asking the user, and the first record that fails
 * stops the run with its message.
 */
#include "live/registrationtakeover.h"

#include "platform/apperror.h"
#include "platform/germantext.h"
#include "platform/prompter.h"

namespace bw {

std::optional<int> onlinePlayerId(const AnmeldungRecord& record)
{
    // An id of 0, a negative id, or text that is no number gives nothing, so such a record counts
    // as a new player.
    const std::optional<int> id = decimalInteger(record.LiveSpielerID.trimmed());
    if (!id || *id <= 0)
        return std::nullopt;
    return id;
}

// kids and texts hold each class once, in order of first appearance; unmapped means at least one
// id named no linked class. Example: "12, 0,12,x" with 12 linked to class 3 gives kids {3}, and
// unmapped is true because "x" is no number.
RegistrationClasses registrationClasses(const AnmeldungRecord& record, const QList<LinkedClass>& classes)
{
    RegistrationClasses result;
    if (record.klassenIDs.trimmed().isEmpty())
        return result;
    for (const QString& item : record.klassenIDs.split(QLatin1Char(','))) {
        const QString text = item.trimmed();
        // Empty ids and "0" name no class (a list may end with ",").
        if (text.isEmpty() || text == QLatin1String("0"))
            continue;
        const std::optional<int> id = decimalInteger(text);
        bool mapped = false;
        // Several linked classes may carry the same online id; each of them is taken.
        for (const LinkedClass& c : classes) {
            if (!id || *id <= 0 || c.liveKlassenID != *id)
                continue;
            mapped = true;
            if (!result.kids.contains(c.kid)) {
                result.kids << c.kid;
                result.texts << c.kbezeichnung + shortKindSuffix(c.kind);
            }
        }
        if (!mapped)
            result.unmapped = true;
    }
    return result;
}

void matchRegisteredPlayers(QList<AnmeldungRecord>& records, const QHash<int, int>& playersByOnlineId)
{
    for (AnmeldungRecord& r : records) {
        const std::optional<int> id = onlinePlayerId(r);
        // An id missing from the table, or no valid id, gives "0", so the record is treated as
        // new.
        r.SID = QString::number(id ? playersByOnlineId.value(*id, 0) : 0);
    }
}

QList<RegistrationRow> registrationRows(const QList<AnmeldungRecord>& records, const QList<LinkedClass>& classes,
                                        bool onlyNew)
{
    QList<RegistrationRow> rows;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const AnmeldungRecord& r = records.at(i);
        RegistrationRow row;
        // The index is the 1-based position in records, kept even when earlier rows are skipped,
        // so it still points at its record.
        row.index = int(i) + 1;
        row.update = r.SID != QLatin1String("0");
        if (row.update && onlyNew)
            continue;
        const QString name = r.nachname + QStringLiteral(", ") + r.vorname;
        // Example: a name of 40 characters shows its first 32 plus "..", while one of 35 stays
        // whole.
        row.caption = name.size() > 35 ? name.left(32) + QStringLiteral("..") : name;
        row.hint = QStringLiteral("%1 (%2, %3)").arg(name, r.verein, r.kverband);
        const RegistrationClasses named = registrationClasses(r, classes);
        row.unmapped = named.unmapped;
        if (row.unmapped) {
            row.classText = kCheckMapping;
        } else {
            const QString text = named.texts.join(QStringLiteral(", "));
            // A text of 41 characters shows 38 of them plus "...", and the whole text goes into
            // classHint.
            row.classText = text.size() > 40 ? text.left(38) + QStringLiteral("...") : text;
            if (text.size() > 40)
                row.classHint = text;
        }
        rows.append(row);
    }
    return rows;
}

RegisteredPlayer registeredPlayer(const AnmeldungRecord& r)
{
    RegisteredPlayer p;
    p.nachname = r.nachname;
    p.vorname = r.vorname;
    p.verein = r.verein;
    p.email = r.email;
    p.geb = german::parseDate(r.geb);
    p.kverband = r.kverband;
    p.bverband = r.bverband;
    p.lverband = r.lverband;
    p.land = r.land;
    p.liveSpielerID = onlinePlayerId(r).value_or(0);
    p.spklasse = r.spklasse;
    // Any other text leaves both mann and frau false.
    p.mann = r.geschlecht == QLatin1String("m");
    p.frau = r.geschlecht == QLatin1String("w");
    p.spielstaerke = r.LPZ;
    return p;
}

QString namesakeQuestion(const AnmeldungRecord& record, const Namesake& found)
{
    // A stored player without a birth date shows an empty line.
    const QString foundGeb = found.geb ? german::formatDate(*found.geb) : QString();
    return QStringLiteral("Folgender Spieler wurde bereits im Datenbestand gefunden:\r"
                          "%1, %2\r"
                          "\r"
                          "Online-Anmeldung:\r"
                          "Verein: %3\r"
                          "Geburtsdatum: %4\r"
                          "\r"
                          "Datenbestand:\r"
                          "Verein: %5\r"
                          "Geburtsdatum: %6\r"
                          "\r"
                          "Soll der Spieler im Datenbestand überschrieben werden?\r"
                          "(Ignorieren = Anmeldedaten werden nicht verarbeitet)")
        .arg(record.nachname, record.vorname, record.verein, record.geb, found.verein, foundGeb);
}

TakeOverResult takeOverRegistrations(const QSqlDatabase& db, int tid, const QList<AnmeldungRecord>& records,
                                     const QList<LinkedClass>& classes, Prompter& prompter)
{
    TakeOverResult result;
    for (const AnmeldungRecord& record : records) {
        // A SID that is no number reads as 0, so the record goes through the namesake search like
        // a new one.
        int sid = record.SID.toInt();
        try {
            // The question comes before the registration's transaction.
            if (sid <= 0) {
                sid = 0;
                if (const std::optional<Namesake> found = findNamesake(db, tid, record.nachname, record.vorname)) {
                    const PromptAnswer answer = prompter.prompt(PromptKind::Question,
                                                                namesakeQuestion(record, *found),
                                                                PromptButtons::YesNoIgnoreDefaultNo);
                    // Yes overwrites the namesake's player, No stores a new player, and any other
                    // answer skips the record without counting it.
                    if (answer == PromptAnswer::Yes)
                        sid = found->sid;
                    else if (answer != PromptAnswer::No)
                        continue;
                }
            }
            // Class ids that named no linked class are left out of what is stored.
            result.lastSid = storeRegistration(db, tid, registeredPlayer(record), sid,
                                               registrationClasses(record, classes).kids);
            ++result.written;
        } catch (const std::exception& e) {
            result.error = QStringLiteral("Die Anmeldung von %1, %2 konnte nicht übernommen werden.\r%3")
                               .arg(record.nachname, record.vorname, exceptionText(e));
            // Records already written stay written, and the records after the failing one are not
            // tried.
            break;
        }
    }
    return result;
}

} // namespace bw
