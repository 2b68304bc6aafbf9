/*
 * Reads the live service's string replies (login, class list, registrations) into checked records,
 * and builds the separator-joined records the desk sends back. Each check first looks at the
 * reply's leading separator to tell data from the service's error text. It then counts items
 * before splitting, so an oversized reply is refused, and checks item lengths and the field
 * grouping before building any record. Failures come back inside the check structs as message-box
 * text rather than being thrown. The builders throw AppError when a text holds a separator, since
 * that would shift every later field.
 */
#include "live/liverecords.h"

#include "platform/apperror.h"
#include "platform/germantext.h"

#include <limits>

namespace bw {

namespace {

// Heads every error box built here; the detail follows after a carriage return.
const QString kErrorLine = QStringLiteral("Achtung es trat folgender Fehler auf:");
// The replies of classes and registrations write it with a blank before the colon.
const QString kErrorLineSpaced = QStringLiteral("Achtung es trat folgender Fehler auf :");

// The detail goes through shownServiceText, so an error reply of any length shows at most
// kMaxShownServiceText characters of it.
QString errorBox(const QString& line, const QString& detail)
{
    return line + QLatin1Char('\r') + shownServiceText(detail);
}

// How many items a split at `separator` gives, counted before splitting so
// that an oversized reply is refused without being taken apart.
qsizetype itemCount(const QString& text, const QString& separator)
{
    // Example: "a#-#b#-#c" holds two separators and gives three items; an empty text gives one
    // item, just as the split with KeepEmptyParts does.
    return text.count(separator) + 1;
}

// The first item longer than `limit`, as its index; -1 when none is.
qsizetype overlongItem(const QStringList& items, qsizetype from, qsizetype limit)
{
    // Starting at `from` lets a caller skip a leading item, such as the empty one before a reply's
    // first separator.
    for (qsizetype i = from; i < items.size(); ++i)
        if (items.at(i).size() > limit)
            return i;
    return -1;
}

bool holdsSeparator(const QString& text)
{
    // A value holding either separator would split into extra items on the receiving side and
    // shift every field after it.
    return text.contains(kFieldSeparator) || text.contains(kLoginSeparator);
}

// Appends "#-#" and the value.
void field(QString& record, const QString& value)
{
    // The separator comes before every field, the first one too, so each record starts with the
    // separator.
    record += kFieldSeparator;
    record += value;
}

} // namespace

QString shownServiceText(const QString& text)
{
    // Longer texts are cut to kMaxShownServiceText characters and then get the marker appended, so
    // the result is a few characters longer than the limit.
    if (text.size() <= kMaxShownServiceText)
        return text;
    return text.left(kMaxShownServiceText) + QStringLiteral(" … (gekürzt)");
}

QStringList splitRecord(const QString& text, const QString& separator)
{
    // Empty parts are kept so that field positions stay aligned; a reply that begins with the
    // separator yields an empty first item.
    return text.split(separator, Qt::KeepEmptyParts);
}

std::optional<int> decimalInteger(const QString& text)
{
    // Accepts only an optional '-' followed by one to ten ASCII digits; a '+', blanks or non-ASCII
    // digits give nullopt.
    qsizetype i = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        i = 1;
    // Ten digits stay below 10^10, so the qint64 accumulation cannot overflow; the range check
    // after the loop then refuses "9999999999" and "-2147483649" but lets "-2147483648" through.
    if (i >= text.size() || text.size() - i > 10)
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

// No kind gives no suffix, so the caption is the bare name.
QString shortKindSuffix(std::optional<ClassKind> kind)
{
    if (!kind)
        return QString();
    switch (*kind) {
    case ClassKind::Einzel: return QStringLiteral(" (Ez)");
    case ClassKind::Doppel: return QStringLiteral(" (Dp)");
    case ClassKind::Mixed: return QStringLiteral(" (Mx)");
    case ClassKind::Team: return QStringLiteral(" (Te)");
    }
    // Reached only for a value outside the four cases above.
    return QString();
}

// --- Login -----------------------------------------------------------------

QString OnlineTournament::caption() const
{
    // Example: id "12", text1 "A" and text2 "B" give "12 - A - B".
    return id + QStringLiteral(" - ") + text1 + QStringLiteral(" - ") + text2;
}

LoginCheck checkLoginReply(const QString& reply)
{
    LoginCheck check;
    // A login reply carrying data begins with kLoginSeparator; any other reply is taken as the
    // service's error text and shown as it came.
    if (!reply.startsWith(kLoginSeparator)) {
        check.error = errorBox(kErrorLine, reply);
        return check;
    }
    const QString rest = reply.mid(kLoginSeparator.size());
    // One user id plus three items per tournament, so at most 1 + 3 × kMaxOnlineTournaments items
    // are allowed.
    if (itemCount(rest, kLoginSeparator) > 1 + 3 * kMaxOnlineTournaments) {
        check.error = errorBox(kErrorLine, QStringLiteral("Der Server lieferte mehr als %1 Turniere.")
                                               .arg(kMaxOnlineTournaments));
        return check;
    }
    const QStringList items = splitRecord(rest, kLoginSeparator);
    const qsizetype overlong = overlongItem(items, 0, kMaxLiveText);
    if (overlong >= 0) {
        check.error = errorBox(kErrorLine, QStringLiteral("Der Server lieferte einen Text von mehr als %1 Zeichen "
                                                          "(Feld %2 der Antwort).")
                                               .arg(kMaxLiveText)
                                               .arg(overlong + 1));
        return check;
    }
    // items is never empty, because a split always yields at least one item; its first item is the
    // user id, and it must be a positive number.
    const std::optional<int> userId = decimalInteger(items.first());
    if (!userId || *userId <= 0) {
        check.error = errorBox(kErrorLine, QStringLiteral("Der Server lieferte keine gültige Benutzerkennung: ") +
                                               items.first());
        return check;
    }
    check.ok = true;
    check.userId = *userId;
    // Tournaments are assigned only when the remaining items form whole triples of id, text1 and
    // text2; otherwise the login still succeeds, but check.tournaments is not assigned. Example:
    // "#*#7#*#12#*#A#*#B" gives user 7 and one tournament.
    if ((items.size() - 1) % 3 == 0) {
        QList<OnlineTournament> tournaments;
        for (qsizetype i = 1; i + 2 < items.size(); i += 3)
            tournaments.append({items.at(i), items.at(i + 1), items.at(i + 2)});
        check.tournaments = tournaments;
    }
    return check;
}

// --- Class list -------------------------------------------------------------

QString OnlineClass::caption() const
{
    // A suffix is added only when `system` parses as a decimal integer; what it means is left to
    // classKindOf and shortKindSuffix.
    const std::optional<int> kind = decimalInteger(system);
    return name + (kind ? shortKindSuffix(classKindOf(*kind)) : QString());
}

bool OnlineClass::hasRegistrations() const
{
    // A count of "" or "0" means no registrations; any other text, even a non-numeric one, counts
    // as registrations.
    return !count.isEmpty() && count != QLatin1String("0");
}

QString OnlineClass::hint() const
{
    if (!hasRegistrations())
        return QString();
    // The singular "hat" is used only for exactly "1".
    const QString lead = count == QLatin1String("1") ? QStringLiteral("Es hat sich bereits ")
                                                     : QStringLiteral("Es haben sich bereits ");
    return lead + count + QStringLiteral(" Spieler angemeldet.");
}

ClassListCheck checkClassList(const QString& reply)
{
    ClassListCheck check;
    // The leading separator stays in the text, so items[0] is empty and each class takes five
    // items starting at index 1.
    if (!reply.startsWith(kFieldSeparator)) {
        check.error = errorBox(kErrorLineSpaced, reply);
        return check;
    }
    const QString broken = errorBox(kErrorLine, QStringLiteral("Die Liste der Klassen wurde nicht korrekt geladen!"));
    // The service's own error text was shown with the spaced heading; the messages made here use
    // the unspaced one.
    if (itemCount(reply, kFieldSeparator) > 1 + 5 * kMaxOnlineClasses) {
        check.error = broken + QStringLiteral("\rSie nennt mehr als %1 Klassen.").arg(kMaxOnlineClasses);
        return check;
    }
    const QStringList items = splitRecord(reply, kFieldSeparator);
    // n classes need exactly 1 + 5n items; one class, for example, gives 6.
    if ((items.size() - 1) % 5 != 0) {
        check.error = broken;
        return check;
    }
    // Indexes 1 to 5 belong to class 1, so (overlong - 1) / 5 + 1 gives the class number; index 7,
    // for example, is class 2.
    const qsizetype overlong = overlongItem(items, 1, kMaxLiveText);
    if (overlong >= 0) {
        check.error = broken + QStringLiteral("\rDie Klasse %1 hat einen Text von mehr als %2 Zeichen.")
                                   .arg((overlong - 1) / 5 + 1)
                                   .arg(kMaxLiveText);
        return check;
    }
    // A non-numeric id clears the classes already read, so a failed check never hands back a
    // partial list.
    for (qsizetype i = 1; i + 4 < items.size(); i += 5) {
        const std::optional<int> id = decimalInteger(items.at(i));
        if (!id) {
            check.classes.clear();
            check.error = broken;
            return check;
        }
        check.classes.append({*id, items.at(i + 1), items.at(i + 2), items.at(i + 3), items.at(i + 4)});
    }
    check.ok = true;
    return check;
}

// --- Registrations ----------------------------------------------------------

RegistrationCheck checkRegistrations(const QString& reply)
{
    using Outcome = RegistrationCheck::Outcome;
    RegistrationCheck check;
    if (!reply.startsWith(kFieldSeparator)) {
        // A reply starting with '0' is taken as "no registrations"; any other reply without the
        // separator is error text.
        if (reply.startsWith(QLatin1Char('0'))) {
            check.outcome = Outcome::NoRegistrations;
            check.message = QStringLiteral("Es liegen keine Anmeldungen vor");
        } else {
            check.outcome = Outcome::ErrorReply;
            check.message = errorBox(kErrorLineSpaced, reply);
        }
        return check;
    }
    // Here the leading separator is cut off, so items start at index 0 and one extra item follows
    // the last registration. That is why both checks below add or subtract one.
    const QString rest = reply.mid(kFieldSeparator.size());
    if (itemCount(rest, kFieldSeparator) > 1 + kRegistrationFields * kMaxRegistrations) {
        check.outcome = Outcome::WrongCount;
        check.message = QStringLiteral("Die Anmeldungen konnten nicht korrekt abgefragt werden: die Antwort nennt mehr "
                                       "als %1 Anmeldungen.")
                            .arg(kMaxRegistrations);
        return check;
    }
    const QStringList items = splitRecord(rest, kFieldSeparator);
    if ((items.size() - 1) % kRegistrationFields != 0) {
        check.outcome = Outcome::WrongCount;
        check.message = QStringLiteral("Die Anmeldungen konnten nicht korrekt abgefragt werden. (%1)").arg(items.size());
        return check;
    }
    // The texts go into the players' rows: none longer than the tournament
    // keeps them, the class ids a list of their own.
    for (qsizetype i = 0; i + 1 < items.size(); ++i) {
        const qsizetype field = i % kRegistrationFields;
        const qsizetype limit = field == 10 ? kMaxLiveClassIdsText : kMaxLiveText;
        if (items.at(i).size() > limit) {
            check.outcome = Outcome::WrongCount;
            check.message = QStringLiteral("Die Anmeldungen konnten nicht korrekt abgefragt werden: Feld %1 der "
                                           "Anmeldung %2 ist länger als %3 Zeichen.")
                                .arg(field + 1)
                                .arg(i / kRegistrationFields + 1)
                                .arg(limit);
            return check;
        }
    }
    // Every item but the last belongs to a registration, 14 fields each.
    for (qsizetype i = 0; i + kRegistrationFields < items.size(); i += kRegistrationFields) {
        AnmeldungRecord r;
        r.vorname = items.at(i);
        r.nachname = items.at(i + 1);
        r.email = items.at(i + 2);
        r.verein = items.at(i + 3);
        r.LiveSpielerID = items.at(i + 4);
        // A record from the service always gets SID "0".
        r.SID = QStringLiteral("0");
        // A birthday that german::parseDate refuses leaves r.geb at its default.
        if (german::parseDate(items.at(i + 5)))
            r.geb = items.at(i + 5);
        r.kverband = items.at(i + 6);
        r.bverband = items.at(i + 7);
        r.lverband = items.at(i + 8);
        r.land = items.at(i + 9);
        r.klassenIDs = items.at(i + 10);
        r.geschlecht = items.at(i + 11);
        r.spklasse = items.at(i + 12);
        r.LPZ = items.at(i + 13);
        check.records.append(r);
    }
    check.outcome = Outcome::Ok;
    return check;
}

// --- Records the desk sends --------------------------------------------------

QString recordValue(const std::optional<int>& value)
{
    // An absent value is sent as an empty field.
    return value ? QString::number(*value) : QString();
}

QString recordValue(const std::optional<bool>& value)
{
    if (!value)
        return QString();
    // True and false go out as "Wahr" and "Falsch".
    return *value ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
}

QString recordValue(const std::optional<QDateTime>& value)
{
    // An absent value and an invalid one both give an empty field.
    if (!value || !value->isValid())
        return QString();
    // A value without a time of day is a date.
    if (value->time() == QTime(0, 0))
        return value->date().toString(QStringLiteral("dd.MM.yyyy"));
    // A time of exactly midnight is therefore sent as a date alone; every other time is sent with
    // seconds.
    return value->toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QString klassenString(int onlineTournamentId, int onlineClassId, const LiveClassRow& row,
                      const std::optional<LivePhases>& phases)
{
    // Only the name and the age class can carry a separator; the other fields are numbers or
    // formatted values from recordValue.
    if (holdsSeparator(row.kbezeichnung) || holdsSeparator(row.altersklasseID))
        throw AppError(QStringLiteral("Die Klasse \"%1\" kann nicht übertragen werden: Bezeichnung und Altersklasse "
                                      "dürfen die Zeichenfolgen \"#-#\" und \"#*#\" nicht enthalten.")
                           .arg(row.kbezeichnung));
    // Thirteen fields: tournament, class, name, system, mann, frau, saetze, age class, day, time
    // and three phases.
    QString record;
    field(record, QString::number(onlineTournamentId));
    field(record, QString::number(onlineClassId));
    field(record, row.kbezeichnung);
    field(record, recordValue(row.system));
    field(record, recordValue(row.mann));
    field(record, recordValue(row.frau));
    field(record, recordValue(row.saetze));
    field(record, row.altersklasseID);
    field(record, recordValue(row.atag));
    field(record, recordValue(row.uhrzeit));
    if (phases) {
        field(record, recordValue(phases->phase1));
        field(record, recordValue(phases->phase2));
        field(record, recordValue(phases->phase3));
    } else {
        // Without phases, three "0" fields keep the record at its full length.
        for (int i = 0; i < 3; ++i)
            field(record, QStringLiteral("0"));
    }
    return record;
}

QString playerString(int onlineTournamentId, const QList<LivePlayer>& players)
{
    QString record;
    // The tournament id comes once, then five fields per player.
    field(record, QString::number(onlineTournamentId));
    for (const LivePlayer& p : players) {
        if (holdsSeparator(p.nachname) || holdsSeparator(p.vorname) || holdsSeparator(p.verein))
            throw AppError(QStringLiteral("Der Spieler \"%1, %2\" (%3) kann nicht übertragen werden: Name und Verein "
                                          "dürfen die Zeichenfolgen \"#-#\" und \"#*#\" nicht enthalten.")
                               .arg(p.nachname, p.vorname, p.verein));
        field(record, QString::number(p.sid));
        field(record, p.vorname);
        field(record, p.nachname);
        field(record, p.verein);
        // A player without a live id is sent as "0", not as an empty field.
        field(record, p.liveSpielerID ? QString::number(*p.liveSpielerID) : QStringLiteral("0"));
    }
    return record;
}

// The furthest stage wins: a match flagged both begonnen and beendet gives "3".
QString matchStatus(bool inPlanung, bool begonnen, bool beendet)
{
    if (beendet)
        return QStringLiteral("3");
    if (begonnen)
        return QStringLiteral("2");
    if (inPlanung)
        return QStringLiteral("1");
    return QStringLiteral("0");
}

QString publishString(int onlineTournamentId, int onlineClassId, const QList<LiveMatch>& matches)
{
    QString record;
    // Both ids come once, then per match: phase, loser-side flag, group or round, number, both
    // sids and names, status, the sets, the start and the result.
    field(record, QString::number(onlineTournamentId));
    field(record, QString::number(onlineClassId));
    for (const LiveMatch& m : matches) {
        if (holdsSeparator(m.spieler1) || holdsSeparator(m.spieler2) || holdsSeparator(m.ergebnis))
            throw AppError(QStringLiteral("Das Spiel %1 kann nicht übertragen werden: Namen und Ergebnis dürfen die "
                                          "Zeichenfolgen \"#-#\" und \"#*#\" nicht enthalten.")
                               .arg(recordValue(m.spielnummer)));
        field(record, recordValue(m.phase));
        field(record, m.loserSide ? QStringLiteral("1") : QStringLiteral("0"));
        field(record, recordValue(m.groupOrRound));
        field(record, recordValue(m.spielnummer));
        field(record, recordValue(m.sid1));
        field(record, m.spieler1);
        field(record, recordValue(m.sid2));
        field(record, m.spieler2);
        field(record, matchStatus(m.inPlanung, m.begonnen, m.beendet));
        // One field per entry of m.saetze; an absent set gives an empty field.
        for (const std::optional<int>& set : m.saetze)
            field(record, recordValue(set));
        // The match start is sent when it is set; otherwise the planned day is sent.
        field(record, recordValue(m.spielstart ? m.spielstart : m.geplanterTag));
        field(record, m.ergebnis);
    }
    return record;
}

} // namespace bw
