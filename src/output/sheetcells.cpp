/*
 * Turns cell values read from a spreadsheet into texts for display and gathers them into a
 * TextTable. cellText cleans a cell's text and caps its length. CellGrid::set takes cells row by
 * row, counting cells and characters against kMaxSheetCells and kMaxSheetText and marking the
 * columns used. table() then packs the used columns to the left and makes row 0 the field names.
 * classifyFormat, builtinFormat and shownNumber decide how a number is shown, as a date, a time or
 * a plain number.
 */
#include "output/sheetcells.h"

#include "output/celltext.h"
#include "platform/apperror.h"
#include "platform/germantext.h"

#include <QTime>

#include <cmath>
#include <optional>

namespace bw {

namespace {

// m_usedColumns and columnOf are sized by this, so a column index must lie in 0..16383.
constexpr int kMaxColumns = 16384; // XFD, the last column of a sheet

// The date of a serial day number; nothing outside 1900 (1904) to 9999.
std::optional<QDate> serialDate(double serial, bool date1904)
{
    // Non-finite values, negative values and values at or past the upper bound give no date, so
    // the value is shown as a number instead.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return std::nullopt;
    // Only whole days count. In the 1900 system, serial 59 is 31.12.1899 + 59 = 28.02.1900, and
    // serial 61 is 30.12.1899 + 61 = 01.03.1900.
    const qint64 days = qint64(std::floor(serial));
    if (date1904)
        return QDate(1904, 1, 1).addDays(days);
    // The 1900 system counts a 29 February 1900 that never was.
    return days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
}

QString timeText(double serial)
{
    const double fraction = serial - std::floor(serial);
    // Rounds to whole seconds. The modulo turns a fraction that rounds up to a full day, such as
    // 0.999999999, into 00:00:00.
    const qint64 seconds = qint64(std::llround(fraction * 86400)) % 86400;
    return QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("hh:mm:ss"));
}

} // namespace

void unreadableSheet(const QString& detail)
{
    throw AppError(QStringLiteral("Die Excel-Datei kann nicht gelesen werden: %1").arg(detail));
}

void tooManyCells()
{
    unreadableSheet(QStringLiteral("Die Tabelle hat mehr als %1 Zellen; eingelesen werden Listen bis zu dieser Größe.")
                        .arg(german::formatCount(kMaxSheetCells)));
}

void tooMuchText()
{
    unreadableSheet(QStringLiteral("Die Texte der Tabelle sind zusammen länger als %1 Zeichen.")
                        .arg(german::formatCount(kMaxSheetText)));
}

// The wording switches between singular and plural with the number of cells listed.
void staleFormulas(const QStringList& cells)
{
    unreadableSheet(
        (cells.size() == 1 ? QStringLiteral("Die Formel der Zelle %1 hat")
                           : QStringLiteral("Die Formeln der Zellen %1 haben"))
            .arg(cellList(cells)) +
        QStringLiteral(" kein gespeichertes Ergebnis, das ihr Wert sein kann; die Datei wurde gespeichert, ohne ihre "
                       "Formeln zu berechnen. Bitte öffnen Sie die Datei im Tabellenprogramm, speichern Sie sie dort "
                       "und lesen Sie sie dann erneut ein."));
}

CellText cellText(const QString& read, bool longer)
{
    CellText text;
    text.text = cleanedText(read, &text.cleaned);
    if (text.text.size() > kMaxCellText) {
        // Never half of a pair of surrogates.
        text.text.truncate(text.text.at(kMaxCellText - 1).isHighSurrogate() ? kMaxCellText - 1 : kMaxCellText);
        text.cut = true;
    }
    // `longer` marks the cell as cut even when its text fits.
    text.cut = text.cut || longer;
    return text;
}

CellGrid::CellGrid() : m_usedColumns(kMaxColumns, false) {}

void CellGrid::set(int row, int column, const CellText& text)
{
    // A cleaned cell is recorded even when nothing of its text is left.
    if (text.cleaned)
        m_cleaned << cellName(row, column);
    if (text.text.isEmpty())
        return;
    if (text.cut)
        m_cut << cellName(row, column);
    // The field names count towards no bound but the characters.
    if (row > 0 && ++m_count > kMaxSheetCells)
        tooManyCells();
    m_characters += text.text.size();
    if (m_characters > kMaxSheetText)
        tooMuchText();
    // Consecutive cells of one row share an entry; a row number that returns after another row
    // starts a new entry.
    if (m_rows.empty() || m_rows.back().number != row)
        m_rows.push_back({row, {}});
    m_rows.back().cells.emplace_back(column, text.text);
    m_usedColumns[size_t(column)] = true;
}

TextTable CellGrid::table()
{
    // The table's column of each sheet column that holds a text.
    std::vector<int> columnOf(kMaxColumns, -1);
    int columns = 0;
    for (int c = 0; c < kMaxColumns; ++c)
        if (m_usedColumns[size_t(c)])
            columnOf[size_t(c)] = columns++;
    // Row 0 is left out of the data rows only when it comes first.
    const qint64 dataRows = qint64(m_rows.size()) - (!m_rows.empty() && m_rows.front().number == 0 ? 1 : 0);
    // Every data row gets an entry for every used column, empty or not, so the full grid is
    // checked against the bound.
    if (dataRows * columns > kMaxSheetCells)
        tooManyCells();
    TextTable table;
    // Each row gets `columns` texts, empty where the row has no text.
    auto rowTexts = [&](const std::vector<std::pair<int, QString>>& cells) {
        QStringList texts(columns);
        for (const auto& [column, text] : cells)
            texts[columnOf[size_t(column)]] = text;
        return texts;
    };
    // Without a row 0, the field names are `columns` empty strings.
    table.fieldNames = QStringList(columns);
    table.rows.reserve(dataRows);
    for (const Row& row : m_rows) {
        if (row.number == 0)
            table.fieldNames = rowTexts(row.cells);
        else
            table.rows.append(rowTexts(row.cells));
    }
    table.cutCells = m_cut;
    table.cleanedCells = m_cleaned;
    return table;
}

// Only the first section before ';' is read, and quoted text, escaped characters and bracketed
// parts are skipped. A bracket opening with h, m or s still counts as time. 'm' means month unless
// a time letter appears: "mm.yyyy" is Date, "h:mm" and "[h]:mm" are Time, and "0.00" is Number.
NumberKind classifyFormat(const QString& code)
{
    bool date = false, time = false, month = false;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != QLatin1Char('"');
            continue;
        }
        switch (c.toLower().unicode()) {
        case '"': quoted = true; break;
        case ';': i = code.size(); break;
        // The character after these is literal or padding and is skipped.
        case '\\': case '_': case '*': ++i; break;
        case '[': {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i);
            const QString inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            if (!inside.isEmpty() && (inside[0] == QLatin1Char('h') || inside[0] == QLatin1Char('m')
                                      || inside[0] == QLatin1Char('s')))
                time = true; // elapsed time: [h]:mm
            i = end < 0 ? code.size() : end;
            break;
        }
        case 'y': case 'd': date = true; break;
        case 'h': case 's': time = true; break;
        case 'm': month = true; break;
        default: break;
        }
    }
    if (date || (month && !time))
        return NumberKind::Date;
    return time ? NumberKind::Time : NumberKind::Number;
}

NumberKind builtinFormat(int id)
{
    // Ids outside these ranges, custom ones included, are shown as numbers.
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return NumberKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return NumberKind::Time;
    return NumberKind::Number;
}

QString numberText(double value)
{
    // Whole numbers, most of a sheet's, without the way through the locale.
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return german::formatNumber(value);
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString shownNumber(double number, NumberKind kind, bool date1904)
{
    // A date out of range falls back to numberText, and so does a time outside [0, 1): 1.5 with a
    // time format is shown as a number.
    if (kind == NumberKind::Date) {
        if (const std::optional<QDate> date = serialDate(number, date1904))
            return dateText(*date);
    } else if (kind == NumberKind::Time && number >= 0 && number < 1) {
        return timeText(number);
    }
    return numberText(number);
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("WAHR") : QStringLiteral("FALSCH");
}

} // namespace bw
