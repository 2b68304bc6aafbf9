/*
 * Builds a static HTML website of a tournament from SiteData and writes it into a folder.
 * HtmlSite's constructor reserves every file name first: the fixed pages, the frameset's name,
 * then one class page and one match plan page per class, made unique without regard to case. It
 * also indexes entries and matches by class id. pages() then renders each page as a list of lines
 * in a fixed order. writeHtmlPages encodes each page as windows-1252 bytes with CR LF line ends,
 * writes them into hidden temporary files, and renames these onto their targets only once all are
 * written.
 */
#define QT_USE_QSTRINGBUILDER // the pages are many short strings put together
#include "output/htmlsite.h"

#include "output/storedtext.h"
#include "platform/apperror.h"
#include "platform/cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <system_error>


namespace bw {

namespace {

// The filler a cell shows for an empty or Null value, written the same way as in the headers of
// spielplanseite ("Spieler&nbsp1").
const QString kNbsp = QStringLiteral("&nbsp");

// Every page starts with these lines; the charset they declare is the one htmlPageBytes encodes
// the lines in.
QStringList headLines()
{
    return {QStringLiteral("<html>"), QStringLiteral("<head>"),
            QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"),
            QStringLiteral("</head>")};
}

// Ends a body page; frameset() has no body and closes its html element itself.
void closePage(QStringList& lines)
{
    lines << QStringLiteral("</body>") << QStringLiteral("</html>");
}

// A stored value as the page shows it, escaped; empty for Null.
QString text(const QVariant& value)
{
    return htmlEscaped(storedText(value));
}

// The filler for an empty text.
QString orNbsp(const QString& escaped)
{
    return escaped.isEmpty() ? kNbsp : escaped;
}

// Escaped as a whole, "Nachname, Vorname"; an empty first name still leaves the ", ".
QString name(const QString& nachname, const QString& vorname)
{
    return htmlEscaped(nachname + QStringLiteral(", ") + vorname);
}

// Empty for a class without a kind, so classIndex then adds no parentheses and klassenseite shows
// an empty System cell.
QString kindText(const std::optional<ClassKind>& kind)
{
    if (!kind)
        return QString();
    switch (*kind) {
    case ClassKind::Einzel: return QStringLiteral("Einzel");
    case ClassKind::Doppel: return QStringLiteral("Doppel");
    case ClassKind::Mixed: return QStringLiteral("Mixed");
    case ClassKind::Team: return QStringLiteral("Team");
    }
    return QString();
}

// A set as stored: the loser's points signed for the winner; -100 is a set the
// first-named side lost without a point.
QString setText(const QVariant& satz)
{
    if (satz.isNull())
        return kNbsp;
    // Stored 7 gives "7", stored -100 gives "-0", and Null gives the filler.
    return satz.toInt() == -100 ? QStringLiteral("-0") : QString::number(satz.toInt());
}

QString matchCell(const QVariant& value)
{
    return value.isNull() ? kNbsp : text(value);
}

// The tournament data's rows: column and label, left half of the table first.
struct TournamentRow {
    const char* column;
    const char* label;
};
// The order here is the order of the rows on turnierdaten, and a column whose value is Null gets
// no row; labels are read with QString::fromUtf8 because some hold umlauts.
const TournamentRow kTournamentRows[] = {
    {"turniername", "Turniername"},
    {"zusatz", "Zusatz"},
    {"austragungsort", "Austragungsort"},
    {"tvon", "Von"},
    {"tbis", "Bis"},
    {"startberechtigung", "Startberechtigun"},
    {"turniermodus", "Turniermodus"},
    {"veranstalter", "Veranstalter"},
    {"homepage", "Homepage"},
    {"turnierleitung", "Turnierleitung"},
    {"gesamtleitung", "Gesamtleitung"},
    {"schiedsrichter", "Schiedsrichter"},
    {"osr", "Oberschiedsrichter"},
    {"meldeschluss", "Meldeschluss"},
    {"auslosung", "Auslosung"},
    {"meldeinfo", "Meldeinfo"},
    {"meldung_an", "Meldung an"},
    {"ainfo", "Anmeldungsinfo"},
    {"tische", "Tische"},
    {"baelle", "Bälle"},
    {"netze", "Netze"},
    {"zaehlgeraete", "Zählgeräte"},
    {"banden", "Banden"},
    {"preise", "Preise"},
    {"verpflegung", "Verpflegung"},
    {"weg", "Wegbeschreibung"},
    {"verschiedenes", "Verschiedenes"},
    {"erstehilfe", "Erste Hilfe"},
};

} // namespace

QString htmlEscaped(const QString& text)
{
    // Most texts need no entity: they are handed back as they are, uncopied.
    const auto plain = [](QChar c) { return c != u'&' && c != u'<' && c != u'>' && c != u'"'; };
    if (std::all_of(text.cbegin(), text.cend(), plain))
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        // Example: the text `A & "B"` gives `A &amp; &quot;B&quot;`.
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

QString hrefTarget(const QString& fileName)
{
    // Percent-encodes the whole name into ASCII, keeping letters, digits and "-._~"; a space
    // becomes "%20" and "ä" its UTF-8 bytes "%C3%A4".
    return QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

// Turns a class name into a file stem that has no path separator and cannot start a hidden file
// name. It works on NFC code points, so an accented letter counts as one character. ASCII letters,
// digits, space, "-", "_" and "." are kept, as are letters and digits beyond ASCII; every other
// character becomes "_". Examples: "U13/U15" gives "U13_U15", and "..a" gives "__a" because each
// dot before the first other character is replaced.
QString safeFileStem(const QString& name)
{
    QString out;
    bool leading = true;
    for (const char32_t c : name.normalized(QString::NormalizationForm_C).toUcs4()) {
        const bool kept = c < 0x80 ? (QChar::isLetterOrNumber(c) || c == ' ' || c == '-' || c == '_' || c == '.')
                                   : (QChar::isLetter(c) || QChar::isDigit(c));
        if (!kept || (leading && c == '.'))
            out += QLatin1Char('_');
        else
            out += QString::fromUcs4(&c, 1);
        leading = leading && c == '.';
    }
    return out;
}

// Each line is output as its characters plus CR LF, and the first guess of the size is one byte
// per character. A character that byteFor has no byte for, say U+2192, is written as "&#8594;".
// Example: the single line "a→b" reserves 5 bytes. The arrow then needs 1 + 7 + 4 - 1 = 11, so the
// buffer grows to max(11, 10) = 11, and the result is 11 bytes.
QByteArray htmlPageBytes(const QStringList& lines)
{
    // Mostly one byte per character: written through a pointer into a buffer
    // of that size, grown only where a character takes more bytes than it has.
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    QByteArray bytes(size, Qt::Uninitialized);
    char* out = bytes.data();
    // The bytes the characters not yet written may take without growing it.
    qsizetype rest = size;
    // Keeps the invariant that the bytes written plus `rest` never exceed the buffer; the direct
    // one-byte writes and the closing CR LF rely on it. The buffer at least doubles when it grows,
    // so repeated growth stays cheap.
    const auto put = [&](QByteArrayView written, qsizetype consumed) {
        const qsizetype used = out - bytes.constData();
        if (used + written.size() + rest - consumed > bytes.size()) {
            bytes.resize(std::max(used + written.size() + rest - consumed, 2 * bytes.size()));
            out = bytes.data() + used;
        }
        out = std::copy(written.begin(), written.end(), out);
        rest -= consumed;
    };
    for (const QString& line : lines) {
        const qsizetype n = line.size();
        const QChar* text = line.constData();
        for (qsizetype i = 0; i < n; ++i) {
            char32_t c = text[i].unicode();
            if (c < 0x80 && c != '\r' && c != '\n') {
                *out++ = char(c);
                --rest;
                continue;
            }
            if (c == '\r' || c == '\n') {
                // A line break inside a value ends with CR LF like the lines.
                const qsizetype consumed = c == '\r' && i + 1 < n && text[i + 1] == QLatin1Char('\n') ? 2 : 1;
                put("\r\n", consumed);
                i += consumed - 1;
                continue;
            }
            qsizetype consumed = 1;
            if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
                consumed = 2;
            } else if (QChar::isSurrogate(c)) {
                c = QChar::ReplacementCharacter;
            }
            // Skips the low half of a pair that has just been combined.
            i += consumed - 1;
            if (const int byte = cp1252::byteFor(c); byte >= 0) {
                *out++ = char(byte);
                rest -= consumed;
            } else {
                put(QByteArray("&#" + QByteArray::number(uint(c)) + ';'), consumed);
            }
        }
        *out++ = '\r';
        *out++ = '\n';
        // The two bytes of the line end were counted into `size` for every line.
        rest -= 2;
    }
    // Drops the reserve that was not used, for example the second byte counted for a pair that was
    // written as one reference.
    bytes.truncate(out - bytes.constData());
    return bytes;
}

QString framesetFileName(const QString& chosen)
{
    // "Index.HTM" is kept as it is, "turnier" gives "turnier.html", and "x.htmlx" gives
    // "x.htmlx.html".
    if (chosen.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)
        || chosen.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".html");
}

// File names the constructor reserves before any class page; the comparison is case-folded, so a
// frameset named "Titel.HTML" clashes with "titel.html".
const QStringList HtmlSite::kFixedPages{
    QStringLiteral("titel.html"),        QStringLiteral("navigation.html"),   QStringLiteral("turnierdaten.html"),
    QStringLiteral("klassenindex.html"), QStringLiteral("spielplanindex.html"), QStringLiteral("spielerdaten.html"),
    QStringLiteral("schiri.html")};

HtmlSite::HtmlSite(SiteData data, QString turniername, QString framesetName)
    : m_data(std::move(data)), m_turniername(std::move(turniername)), m_frameset(std::move(framesetName))
{
    QSet<QString> used;
    for (const QString& page : kFixedPages)
        used.insert(page.toCaseFolded());
    if (used.contains(m_frameset.toCaseFolded()))
        throw AppError(QStringLiteral("Die Website kann nicht \"%1\" heißen, so heißt eine ihrer Seiten. "
                                      "Bitte wählen Sie einen anderen Namen.")
                           .arg(m_frameset));
    used.insert(m_frameset.toCaseFolded());
    // The first class to claim a stem gets the plain "stem.html". Each later clash inserts "_kid"
    // before ".html" again until the name is free: with kid 7, "Herren.html" becomes
    // "Herren_7.html", then "Herren_7_7.html".
    auto claim = [&used](const QString& stem, int kid) {
        QString name = stem + QStringLiteral(".html");
        for (QString extra = QStringLiteral("_%1").arg(kid); used.contains(name.toCaseFolded());)
            name.insert(name.size() - 5, extra);
        used.insert(name.toCaseFolded());
        return name;
    };
    // The stem is the class name followed by the stored system text; the plan page uses the same
    // stem with "sp_" in front. Class order decides which class keeps the plain name.
    for (const SiteClass& c : std::as_const(m_data.classes)) {
        const QString stem = safeFileStem(c.kbezeichnung + storedText(c.system));
        m_classPage.insert(c.kid, claim(stem, c.kid));
        m_matchPage.insert(c.kid, claim(QStringLiteral("sp_") + stem, c.kid));
    }
    // Indices into m_data's lists, grouped by class id in data order, so each class page and plan
    // page lists its rows in that order without scanning every row.
    for (qsizetype i = 0; i < m_data.entries.size(); ++i)
        m_entriesOf[m_data.entries[i].kid].append(i);
    for (qsizetype i = 0; i < m_data.matches.size(); ++i)
        m_matchesOf[m_data.matches[i].kid].append(i);
}

// Splits the window into a 50px title row and, below it, a 150px navigation column beside the
// frame "daten" that the navigation links target; that frame starts on turnierdaten.
QStringList HtmlSite::frameset() const
{
    QStringList lines = headLines();
    lines << QStringLiteral("<frameset rows=\"50px,*\" border=\"0\">")
          << QStringLiteral("  <frame src=\"titel.html\" name=\"titel\" noresize scrolling=no>")
          << QStringLiteral("  <frameset cols=\"150px,*\" border=\"0\">")
          << QStringLiteral("    <frame src=\"navigation.html\" name=\"navi\" noresize>")
          << QStringLiteral("    <frame src=\"turnierdaten.html\" name=\"daten\" noresize>")
          << QStringLiteral(" </frameset>") << QStringLiteral("</frameset>") << QStringLiteral("</html>");
    return lines;
}

QStringList HtmlSite::titel()
{
    QStringList lines = headLines();
    lines << QStringLiteral("<body bgcolor=\"darkblue\">") << QStringLiteral("<div align=\"right\">")
          << QStringLiteral("<font face=\"Arial\" size=\"5\" color=\"white\">") << QStringLiteral("<p>Brackwell v.1.0</p>")
          << QStringLiteral("</div>");
    closePage(lines);
    return lines;
}

QStringList HtmlSite::navigation()
{
    QStringList lines = headLines();
    lines << QStringLiteral("<body bgcolor=\"#99F9D0\">")
          << QStringLiteral("<li><a href=\"turnierdaten.html\" target=\"daten\">Home</a><br><br></li>")
          << QStringLiteral("<li><a href=\"klassenindex.html\" target=\"daten\">Turnierklassen</a><br><br></li>")
          << QStringLiteral("<li><a href=\"spielerdaten.html\" target=\"daten\">Spielerdaten</a><br><br></li>")
          << QStringLiteral("<li><a href=\"schiri.html\" target=\"daten\">Schiedsrichter</a><br><br></li>")
          << QStringLiteral("<li><a href=\"spielplanindex.html\" target=\"daten\">Spielpläne</a><br></li>");
    closePage(lines);
    return lines;
}

// One table row per column of kTournamentRows whose value is not Null, each value escaped.
QStringList HtmlSite::turnierdaten() const
{
    QStringList lines = headLines();
    lines << QStringLiteral("<body bgcolor=\"FFFFC4\">") << QStringLiteral("<div align=\"left\">")
          << QStringLiteral("<h1>") + htmlEscaped(m_turniername) + QStringLiteral("</h1><br>")
          << QStringLiteral("<table border=\"0\">");
    for (const TournamentRow& row : kTournamentRows) {
        const QVariant value = m_data.tournament.value(QLatin1String(row.column));
        if (value.isNull())
            continue;
        lines << QStringLiteral("<tr>") << QStringLiteral("<td>") + QString::fromUtf8(row.label)
              << QStringLiteral("</td>") << QStringLiteral("<td>") + text(value) << QStringLiteral("</td>")
              << QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</table>") << QStringLiteral("</div>");
    closePage(lines);
    return lines;
}

// One link per class in data order, to its plan page when matchPages is set and to its class page
// otherwise. The link text is the escaped class name followed by the kind in parentheses, if there
// is one.
QStringList HtmlSite::classIndex(const char* bgcolor, bool matchPages) const
{
    QStringList lines = headLines();
    lines << QStringLiteral("<body bgcolor=\"%1\">").arg(QLatin1String(bgcolor)) << QStringLiteral("<div align=\"center\">");
    for (const SiteClass& c : m_data.classes) {
        const QString target = matchPages ? matchPageName(c.kid) : classPageName(c.kid);
        const QString kind = kindText(c.kind);
        lines << QStringLiteral("<a href=\"%1\">%2 %3</a><br>")
                     .arg(hrefTarget(target), htmlEscaped(c.kbezeichnung),
                          kind.isEmpty() ? QString() : QLatin1Char('(') + kind + QLatin1Char(')'));
    }
    lines << QStringLiteral("</div>");
    closePage(lines);
    return lines;
}

QStringList HtmlSite::klassenindex() const
{
    return classIndex("#E6D8FE", false);
}

QStringList HtmlSite::spielplanindex() const
{
    return classIndex("#FCDCDF", true);
}

QStringList HtmlSite::klassenseite(const SiteClass& c) const
{
    QStringList lines = headLines();
    lines << QStringLiteral("<body bgcolor=\"#E6D8FE\">") << QStringLiteral("<div align=\"left\">")
          << QStringLiteral("<table border=\"0\"  cellspacing=\"0\" width=\"100%\">")
          << QStringLiteral("<tr><td valign=top width=\"50%\">") << QStringLiteral("<table border=\"0\">");
    // Both flags give "Mixed" and neither gives an empty cell.
    const QString gender = c.mann && c.frau ? QStringLiteral("Mixed")
                           : c.mann         ? QStringLiteral("Herren")
                           : c.frau         ? QStringLiteral("Damen")
                                            : QString();
    const std::pair<const char*, QString> facts[] = {
        {"Klassenbezeichnung", htmlEscaped(c.kbezeichnung)},
        {"System", kindText(c.kind)},
        {"Klassenbeschreibung", text(c.kbeschreibung)},
        {"Spielberechtigung", text(c.spielberechtigung)},
        {"Gebühr", text(c.gebuehr)},
        {"Geschlecht", gender},
        {"Min. Teilnehmer", text(c.min)},
        {"Max. Teilnehmer", text(c.max)},
        {"Gewinnsätze", text(c.saetze)},
        {"verfügbare Tische", text(c.platten)},
        // The date of the day, the hours and minutes of the time.
        {"Austragungstag", htmlEscaped(storedText(c.atag).left(10))},
        {"Uhrzeit", htmlEscaped(timeOfDayText(c.uhrzeit))},
    };
    for (const auto& [label, value] : facts)
        lines << QStringLiteral("<tr>") << QStringLiteral("<td>%1</td>").arg(QString::fromUtf8(label))
              << QStringLiteral("<td>") + value + QStringLiteral("</td>") << QStringLiteral("</tr>");
    lines << QStringLiteral("</table></td><td valign=\"top\" width=\"50%\">") << QStringLiteral("<table border=\"1\">");

    // The entry table's third column is the doubles partner for Doppel and Mixed, the team for
    // Team, and is left out for other kinds or no kind.
    const bool pairs = c.kind == ClassKind::Doppel || c.kind == ClassKind::Mixed;
    const bool team = c.kind == ClassKind::Team;
    const QString extra = pairs  ? QStringLiteral("<th>Doppelpartner</th>")
                          : team ? QStringLiteral("<th>Team</th>")
                                 : QString();
    lines << QStringLiteral("<tr>") << QStringLiteral("<th>Spielername</th><th>Verein</th>") + extra + QStringLiteral("</tr>");
    for (const qsizetype i : m_entriesOf.value(c.kid)) {
        const SiteEntry& e = m_data.entries[i];
        lines << QStringLiteral("<tr>") << QStringLiteral("<td>") + name(e.nachname, e.vorname) + QStringLiteral("</td>")
              << QStringLiteral("<td>") + htmlEscaped(e.verein) + QStringLiteral("</td>");
        if (pairs)
            lines << QStringLiteral("<td>") +
                         (e.partnerNachname.isEmpty() ? kNbsp : name(e.partnerNachname, e.partnerVorname)) +
                         QStringLiteral("</td>");
        else if (team)
            lines << QStringLiteral("<td>") + orNbsp(htmlEscaped(e.mannschaft)) + QStringLiteral("</td>");
        lines << QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</table>") << QStringLiteral("</td></tr></table>") << QStringLiteral("</div>");
    closePage(lines);
    return lines;
}

QStringList HtmlSite::spielerdaten() const
{
    QStringList lines = headLines();
    lines << QStringLiteral("<body bgcolor=\"#FCDCDF\">") << QStringLiteral("<div align=\"center\">")
          << QStringLiteral("<h2>Spielerdaten</h2><br>") << QStringLiteral("<table border=\"1\">")
          << QStringLiteral("<tr><th>Spielername</th><th>Verein</th><th>Geb.</th><th>Nr.</th><th>Kreis</th>"
                            "<th>Bezirk</th><th>Verband</th><th>Land</th>")
          << QStringLiteral("<th>Spielklasse</th></tr>");
    for (const SitePlayer& p : m_data.players) {
        lines << QStringLiteral("<tr><td>") + name(p.nachname, p.vorname) + QStringLiteral("</td>")
              << QStringLiteral("<td>") + htmlEscaped(p.verein) + QStringLiteral("</td>");
        for (const QVariant* value : {&p.geb, &p.nummer, &p.kverband, &p.bverband, &p.lverband, &p.land})
            lines << QStringLiteral("<td>") + orNbsp(text(*value)) + QStringLiteral("</td>");
        lines << QStringLiteral("<td>") + orNbsp(text(p.spklasse)) + QStringLiteral("</td></tr>");
    }
    lines << QStringLiteral("</table><br><br>") << QStringLiteral("<h2>Teamdaten</h2>")
          << QStringLiteral("<table border=\"1\">")
          << QStringLiteral("<tr><th>Teamname</th><th>Verein</th><th>Spieler</th><th>Doppel</th><th>Reserve</th>");
    const QString top = QStringLiteral("<td valign=\"top\">");
    // A member gives its name and one break, and an empty slot gives two breaks.
    auto memberLine = [](const std::optional<SiteMember>& m) {
        return m ? name(m->nachname, m->vorname) + QStringLiteral("<br>") : QStringLiteral("<br><br>");
    };
    for (const SiteTeam& t : m_data.teams) {
        lines << QStringLiteral("<tr>") + top + htmlEscaped(t.teamname) + QStringLiteral("</td>")
              << top + htmlEscaped(t.verein) + QStringLiteral("</td>") << top;
        for (const auto& m : t.spieler)
            lines << memberLine(m);
        lines << QStringLiteral("</td>") << top;
        // Reads doppel entries 0 to 3 as two pairs joined by " - "; a pair with neither member set
        // gives no line.
        for (size_t d = 0; d < 4; d += 2) {
            QStringList pair;
            for (const auto& m : {t.doppel[d], t.doppel[d + 1]})
                if (m)
                    pair << name(m->nachname, m->vorname);
            if (!pair.isEmpty())
                lines << pair.join(QStringLiteral(" - ")) + QStringLiteral("<br>");
        }
        lines << QStringLiteral("</td>") << top;
        for (const auto& m : t.reserve)
            lines << memberLine(m);
        lines << QStringLiteral("</td></tr>");
    }
    lines << QStringLiteral("</table><br><br>") << QStringLiteral("</div>");
    closePage(lines);
    return lines;
}

// Built like the player table of spielerdaten, without the number column.
QStringList HtmlSite::schiri() const
{
    QStringList lines = headLines();
    lines << QStringLiteral("<body bgcolor=\"#F0F0F0\">") << QStringLiteral("<div align=\"center\">")
          << QStringLiteral("<h2>Schiedsrichterdaten</h2><br>") << QStringLiteral("<table border=\"1\">")
          << QStringLiteral("<tr><th>Name</th><th>Verein</th><th>Geb.</th><th>Kreis</th><th>Bezirk</th>"
                            "<th>Verband</th><th>Land</th>")
          << QStringLiteral("<th>Spielklasse</th></tr>");
    for (const SiteReferee& r : m_data.referees) {
        lines << QStringLiteral("<tr><td>") + name(r.snname, r.svname) + QStringLiteral("</td>")
              << QStringLiteral("<td>") + htmlEscaped(r.sverein) + QStringLiteral("</td>");
        for (const QVariant* value : {&r.sgeb, &r.skverband, &r.sbverband, &r.slverband, &r.sland})
            lines << QStringLiteral("<td>") + orNbsp(text(*value)) + QStringLiteral("</td>");
        lines << QStringLiteral("<td>") + orNbsp(text(r.sklasse)) + QStringLiteral("</td></tr>");
    }
    lines << QStringLiteral("</table>") << QStringLiteral("</div>");
    closePage(lines);
    return lines;
}

QStringList HtmlSite::spielplanseite(const SiteClass& c) const
{
    QStringList lines = headLines();
    lines << QStringLiteral("<body bgcolor=\"#FCDCDF\">") << QStringLiteral("<div align=\"center\">")
          << QStringLiteral("<font size=\"2\">") << QStringLiteral("<table border=\"1\">")
          << QStringLiteral("<tr><th>Nr.</th><th>Spieler&nbsp1</th><th>Spieler&nbsp2</th><th>S1</th><th>S2</th>"
                            "<th>S3</th><th>S4</th><th>S5</th><th>S6</th><th>S7</th><th>S8</th><th>S9</th>")
          << QStringLiteral("<th>Ergebnis</th><th>An&nbspTisch</th><th>Spielstart</th><th>Spielende</th></tr>");
    // Matches of the class in data order; the number of set cells follows the number of stored
    // sets in each match.
    for (const qsizetype i : m_matchesOf.value(c.kid)) {
        const SiteMatch& m = m_data.matches[i];
        // A slot's placeholder counts as a name; an empty slot hides the match.
        if (m.spieler1.toString().isEmpty() || m.spieler2.toString().isEmpty())
            continue;
        lines << QStringLiteral("<tr>");
        auto cell = [&lines](const QString& content) { lines << QStringLiteral("<td>") + content + QStringLiteral("</td>"); };
        cell(matchCell(m.spielnummer));
        cell(matchCell(m.spieler1));
        cell(matchCell(m.spieler2));
        for (const QVariant& satz : m.saetze)
            cell(setText(satz));
        for (const QVariant* value : {&m.ergebnis, &m.an_platte, &m.spielstart, &m.spielende})
            cell(matchCell(*value));
        lines << QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</table>") << QStringLiteral("</div>");
    closePage(lines);
    return lines;
}

// Renders the frameset first, then the fixed pages and each class page, with the plan pages last.
// `built`, when set, is called once after each page is added.
QList<HtmlPage> HtmlSite::pages(const std::function<void()>& built) const
{
    QList<HtmlPage> pages;
    auto add = [&](const QString& fileName, QStringList lines) {
        pages.append(HtmlPage{fileName, std::move(lines)});
        if (built)
            built();
    };
    add(m_frameset, frameset());
    add(QStringLiteral("navigation.html"), navigation());
    add(QStringLiteral("titel.html"), titel());
    add(QStringLiteral("turnierdaten.html"), turnierdaten());
    for (const SiteClass& c : m_data.classes)
        add(classPageName(c.kid), klassenseite(c));
    add(QStringLiteral("klassenindex.html"), klassenindex());
    add(QStringLiteral("spielplanindex.html"), spielplanindex());
    add(QStringLiteral("spielerdaten.html"), spielerdaten());
    add(QStringLiteral("schiri.html"), schiri());
    for (const SiteClass& c : m_data.classes)
        add(matchPageName(c.kid), spielplanseite(c));
    return pages;
}

// The names of pages whose file already exists in `folder`, in page order, so a caller knows which
// files writing would replace.
QStringList existingPages(const QList<HtmlPage>& pages, const QString& folder)
{
    const QDir dir(folder);
    QStringList existing;
    for (const HtmlPage& page : pages)
        if (QFileInfo::exists(dir.filePath(page.fileName)))
            existing << page.fileName;
    return existing;
}

namespace {

// The hidden files a site is written into before they take their names; removed
// unless released.
class TemporaryPages {
public:
    explicit TemporaryPages(QString folder) : m_dir(std::move(folder)) {}
    // Removes every temporary file still listed: none after a full commit, but after a throw the
    // ones not yet renamed.
    ~TemporaryPages()
    {
        for (const QString& path : std::as_const(m_paths))
            QFile::remove(path);
    }
    TemporaryPages(const TemporaryPages&) = delete;
    TemporaryPages& operator=(const TemporaryPages&) = delete;

    // Writes one page's bytes into a new hidden file beside its target.
    void write(const QString& fileName, const QByteArray& bytes)
    {
        const QString target = m_dir.filePath(fileName);
        QFile file;
        for (int n = 1;; ++n) {
            // A hidden name such as ".titel.html.1.tmp", opened with NewOnly so that no existing
            // file is ever opened over. Up to 100 numbers are tried, and a failure while no file
            // of that name exists is reported at once.
            file.setFileName(m_dir.filePath(QStringLiteral(".%1.%2.tmp").arg(fileName).arg(n)));
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                break;
            if (!file.exists() || n == 100)
                fail(target, file.errorString());
        }
        // Recorded before writing, so a failed write still leaves the file to the destructor.
        m_paths << file.fileName();
        if (file.write(bytes) != bytes.size() || !file.flush())
            fail(target, file.errorString());
        file.close();
        // A file replaced keeps its permissions.
        if (QFileInfo::exists(target))
            file.setPermissions(QFile::permissions(target));
        m_targets << target;
    }

    // Gives every written file its name.
    void commit()
    {
        while (!m_paths.isEmpty()) {
            std::error_code error;
            std::filesystem::rename(QFile::encodeName(m_paths.first()).toStdString(),
                                    QFile::encodeName(m_targets.first()).toStdString(), error);
            if (error)
                fail(m_targets.first(), QString::fromStdString(error.message()));
            m_paths.removeFirst();
            m_targets.removeFirst();
        }
    }

private:
    // Throws AppError naming the target in the platform's path notation.
    [[noreturn]] static void fail(const QString& target, const QString& reason)
    {
        throw AppError(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: %2")
                           .arg(QDir::toNativeSeparators(target), reason));
    }

    QDir m_dir;
    QStringList m_paths;
    QStringList m_targets;
};

} // namespace

// All pages are encoded and written before any target is touched; `written`, when set, is called
// after each temporary file and before commit.
void writeHtmlPages(const QList<HtmlPage>& pages, const QString& folder, const std::function<void()>& written)
{
    TemporaryPages files(folder);
    for (const HtmlPage& page : pages) {
        files.write(page.fileName, htmlPageBytes(page.lines));
        if (written)
            written();
    }
    files.commit();
}

} // namespace bw
