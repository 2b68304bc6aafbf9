#include "output/sheetreader.h"

#include "output/celltext.h"
#include "output/compoundfile.h"
#include "output/ooxmlpackage.h"
#include "output/readprogress.h"
#include "platform/apperror.h"
#include "platform/germantext.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QTime>
#include <QtEndian>

#include <freexl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace bw {

namespace {

constexpr int kMaxColumns = 16384;  // XFD, the last column of a sheet
constexpr int kMaxRows = 1048576;
// How deep markup may nest inside a cell's text, which holds none in a sheet
// that a spreadsheet program wrote.
constexpr int kMaxTextDepth = 32;
// How many cells, empty ones included, a sheet may list.
constexpr qint64 kMaxCellElements = 2 * kMaxSheetCells;
// How much of a text is read before it is cut: enough to tell whether it is
// longer than kMaxCellText once what cannot stand in a name is taken out.
constexpr qsizetype kMaxReadText = 4 * kMaxCellText;

[[noreturn]] void unreadable(const QString& detail)
{
    throw AppError(QStringLiteral("Die Excel-Datei kann nicht gelesen werden: %1").arg(detail));
}

[[noreturn]] void tooManyCells()
{
    unreadable(QStringLiteral("Die Tabelle hat mehr als %1 Zellen; eingelesen werden Listen bis zu dieser Größe.")
                   .arg(german::formatCount(kMaxSheetCells)));
}

[[noreturn]] void tooMuchText()
{
    unreadable(QStringLiteral("Die Texte der Tabelle sind zusammen länger als %1 Zeichen.")
                   .arg(german::formatCount(kMaxSheetText)));
}

// The non-empty texts of a sheet by row and column (both from 0), bounded,
// each cleaned and cut as the table keeps it. Rows come in ascending order and
// the cells of a row in ascending columns, each once: the .xlsx reader
// refuses anything else before it gets here, the .xls reader takes the cells
// its look through the workbook found, sorted and each once, so no cell ever
// takes another's place.
class CellGrid {
public:
    CellGrid() : m_usedColumns(kMaxColumns, false) {}

    // `longer`: the text read was cut already, so it is longer than it shows.
    void set(int row, int column, const QString& read, bool longer = false)
    {
        bool changed = false;
        QString text = cleanedText(read, &changed);
        if (changed)
            m_cleaned << cellName(row, column);
        if (text.isEmpty())
            return;
        if (longer || text.size() > kMaxCellText) {
            // Never half of a pair of surrogates.
            text.truncate(text.at(kMaxCellText - 1).isHighSurrogate() ? kMaxCellText - 1 : kMaxCellText);
            m_cut << cellName(row, column);
        }
        // The field names count towards no bound but the characters.
        if (row > 0 && ++m_count > kMaxSheetCells)
            tooManyCells();
        m_characters += text.size();
        if (m_characters > kMaxSheetText)
            tooMuchText();
        if (m_rows.empty() || m_rows.back().number != row)
            m_rows.push_back({row, {}});
        m_rows.back().cells.emplace_back(column, std::move(text));
        m_usedColumns[size_t(column)] = true;
    }

    TextTable table()
    {
        // The table's column of each sheet column that holds a text.
        std::vector<int> columnOf(kMaxColumns, -1);
        int columns = 0;
        for (int c = 0; c < kMaxColumns; ++c)
            if (m_usedColumns[size_t(c)])
                columnOf[size_t(c)] = columns++;
        const qint64 dataRows = qint64(m_rows.size()) - (!m_rows.empty() && m_rows.front().number == 0 ? 1 : 0);
        if (dataRows * columns > kMaxSheetCells)
            tooManyCells();
        TextTable table;
        auto rowTexts = [&](const std::vector<std::pair<int, QString>>& cells) {
            QStringList texts(columns);
            for (const auto& [column, text] : cells)
                texts[columnOf[size_t(column)]] = text;
            return texts;
        };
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

private:
    struct Row {
        int number;
        std::vector<std::pair<int, QString>> cells;
    };
    std::vector<Row> m_rows;
    std::vector<bool> m_usedColumns;
    qint64 m_count = 0;
    qint64 m_characters = 0;
    QStringList m_cut;
    QStringList m_cleaned;
};

// ---------------------------------------------------------------- .xlsx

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

enum class NumberKind { Number, Date, Time };

// Which of number, date or time a format code shows (its first section).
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
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return NumberKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return NumberKind::Time;
    return NumberKind::Number;
}

// The date of a serial day number; nothing outside 1900 (1904) to 9999.
std::optional<QDate> serialDate(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return std::nullopt;
    const qint64 days = qint64(std::floor(serial));
    if (date1904)
        return QDate(1904, 1, 1).addDays(days);
    // The 1900 system counts a 29 February 1900 that never was.
    return days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
}

QString timeText(double serial)
{
    const double fraction = serial - std::floor(serial);
    const qint64 seconds = qint64(std::llround(fraction * 86400)) % 86400;
    return QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("hh:mm:ss"));
}

// A number as a format of the kind given shows it: a date, a time of day, or
// the number itself.
QString shownNumber(double number, NumberKind kind, bool date1904)
{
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

// The text of an <si> or <is> element the reader stands on: its <t> texts, the
// phonetic runs (<rPh>) left out, read up to kMaxReadText characters; `cut`
// when there was more.
ElementText richText(PartXmlReader& part, const char* element)
{
    ElementText text;
    int phonetic = 0;
    while (part.next()) {
        if (part.endOf(QLatin1String(element)))
            break;
        if (part.startOf(QLatin1String("rPh"))) {
            ++phonetic;
        } else if (part.endOf(QLatin1String("rPh"))) {
            --phonetic;
        } else if (part.startOf(QLatin1String("t")) && phonetic == 0) {
            const ElementText run = part.elementText(kMaxTextDepth, kMaxReadText - text.text.size());
            if (run.tooDeep)
                unreadable(QStringLiteral("Ein Text in „%1“ ist tiefer als %2 Ebenen verschachtelt.")
                               .arg(part.name())
                               .arg(kMaxTextDepth));
            text.text += run.text;
            text.cut = text.cut || run.cut;
        }
    }
    return text;
}

// A part named relative to the folder of `base`; "/x" names x from the root.
QString resolvePart(const QString& base, const QString& target)
{
    QStringList path;
    QString rest = target;
    if (rest.startsWith(QLatin1Char('/'))) {
        rest.remove(0, 1);
    } else {
        path = base.split(QLatin1Char('/'));
        path.removeLast();
    }
    for (const QString& step : rest.split(QLatin1Char('/'))) {
        if (step == QLatin1String(".."))
            path.isEmpty() ? void() : path.removeLast();
        else if (!step.isEmpty() && step != QLatin1String("."))
            path.append(step);
    }
    return path.join(QLatin1Char('/'));
}

struct Relationship {
    QString type;   // the last step of the type ("worksheet", "sharedStrings", ...)
    QString target; // the part, resolved
};

QHash<QString, Relationship> relationships(const OoxmlPackageReader& package, const QString& part,
                                           ReadProgress* progress)
{
    QHash<QString, Relationship> rels;
    for (const PackageRelationship& rel : package.relationships(part, progress))
        if (!rel.external)
            rels.insert(rel.id, {rel.type.mid(rel.type.lastIndexOf(QLatin1Char('/')) + 1), resolvePart(part, rel.target)});
    return rels;
}

// The relationship a sheet entry names (r:id), in the namespace of either
// Office Open XML: transitional, or Strict as Excel saves it on request.
QString relationshipId(const QXmlStreamReader& xml)
{
    for (const QXmlStreamAttribute& a : xml.attributes())
        if (a.name() == QLatin1String("id") &&
            (a.namespaceUri() == QLatin1String("http://schemas.openxmlformats.org/officeDocument/2006/relationships") ||
             a.namespaceUri() == QLatin1String("http://purl.oclc.org/ooxml/officeDocument/relationships")))
            return a.value().toString();
    return {};
}

struct Workbook {
    QString firstSheet;
    bool date1904 = false;
    QString sharedStrings;
    QString styles;
};

Workbook readWorkbook(const OoxmlPackageReader& package, ReadProgress* progress)
{
    const QString bookPart = package.mainDocument(QStringLiteral("xl/workbook.xml"));
    const QHash<QString, Relationship> rels = relationships(package, bookPart, progress);
    Workbook book;
    for (const Relationship& rel : rels) {
        if (rel.type == QLatin1String("sharedStrings"))
            book.sharedStrings = rel.target;
        else if (rel.type == QLatin1String("styles"))
            book.styles = rel.target;
    }
    if (!package.hasPart(bookPart))
        unreadable(QStringLiteral("Die Arbeitsmappe „%1“ fehlt.").arg(bookPart));
    PartXmlReader xml(package, bookPart, progress);
    while (xml.next()) {
        if (xml.startOf(QLatin1String("workbookPr"))) {
            const QString value = xml.attribute(QLatin1String("date1904"));
            book.date1904 = value == QLatin1String("1") || value == QLatin1String("true");
        } else if (xml.startOf(QLatin1String("sheet")) && book.firstSheet.isEmpty()) {
            const auto rel = rels.constFind(relationshipId(xml.xml()));
            if (rel != rels.constEnd() && rel->type == QLatin1String("worksheet"))
                book.firstSheet = rel->target;
        }
    }
    if (book.firstSheet.isEmpty())
        unreadable(QStringLiteral("Die Arbeitsmappe enthält kein Tabellenblatt."));
    return book;
}

// A shared text as read: up to kMaxReadText characters, `cut` when there was more.
using SharedText = ElementText;

QList<SharedText> readSharedStrings(const OoxmlPackageReader& package, const QString& partName,
                                    ReadProgress* progress)
{
    QList<SharedText> strings;
    if (partName.isEmpty() || !package.hasPart(partName))
        return strings;
    // A sheet's cells name no more texts than the table and its field names may hold.
    PartXmlReader xml(package, partName, progress);
    qint64 characters = 0;
    while (xml.next()) {
        if (xml.startOf(QLatin1String("si"))) {
            if (strings.size() >= kMaxSheetCells + kMaxColumns)
                unreadable(QStringLiteral("Die Arbeitsmappe hat mehr als %1 Texte.")
                               .arg(german::formatCount(kMaxSheetCells + kMaxColumns)));
            strings.append(richText(xml, "si"));
            characters += strings.last().text.size();
            if (characters > kMaxSheetText)
                tooMuchText();
        }
    }
    return strings;
}

// What each cell format (the cell's s attribute) shows.
QList<NumberKind> readCellFormats(const OoxmlPackageReader& package, const QString& partName, ReadProgress* progress)
{
    QList<NumberKind> formats;
    if (partName.isEmpty() || !package.hasPart(partName))
        return formats;
    QHash<int, NumberKind> custom;
    bool inCellXfs = false;
    PartXmlReader xml(package, partName, progress);
    while (xml.next()) {
        if (xml.startOf(QLatin1String("numFmt"))) {
            custom.insert(xml.attribute(QLatin1String("numFmtId")).toInt(),
                          classifyFormat(xml.attribute(QLatin1String("formatCode"))));
        } else if (xml.startOf(QLatin1String("cellXfs"))) {
            inCellXfs = true;
        } else if (xml.endOf(QLatin1String("cellXfs"))) {
            inCellXfs = false;
        } else if (inCellXfs && xml.startOf(QLatin1String("xf"))) {
            const int id = xml.attribute(QLatin1String("numFmtId")).toInt();
            formats.append(custom.contains(id) ? custom.value(id) : builtinFormat(id));
        }
    }
    return formats;
}

// A cell reference: "BC12" is column 54, row 11 (both from 0).
struct CellReference {
    int column;
    int row;
};

// The cell a reference names; nothing unless it is letters of a column up to
// XFD followed by the number of a row of the sheet.
std::optional<CellReference> cellReference(QStringView reference)
{
    qsizetype i = 0;
    int column = 0;
    for (; i < reference.size(); ++i) {
        const char16_t c = QChar::toUpper(reference[i].unicode());
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c - u'A' + 1);
        if (column > kMaxColumns)
            return std::nullopt;
    }
    const QStringView digits = reference.mid(i);
    if (i == 0 || digits.isEmpty() || digits.size() > 7 ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int row = digits.toInt();
    if (row < 1 || row > kMaxRows)
        return std::nullopt;
    return CellReference{column - 1, row - 1};
}

class XlsxSheet {
public:
    XlsxSheet(const Workbook& book, QList<SharedText> sharedStrings, QList<NumberKind> formats)
        : m_date1904(book.date1904), m_shared(std::move(sharedStrings)), m_formats(std::move(formats))
    {
    }

    TextTable read(PartXmlReader& xml)
    {
        int row = -1;
        int column = -1;
        while (xml.next()) {
            if (xml.startOf(QLatin1String("row"))) {
                // A row without a number follows the one before; a number
                // that is given must be one of the sheet's rows, however many
                // digits it has, and come after the row before it: a row
                // twice would lay its cells over the first one's.
                const QString r = xml.attribute(QLatin1String("r"));
                bool ok = r.isEmpty();
                const qint64 number = ok ? row + 2 : r.toLongLong(&ok);
                if (!ok || number < 1 || number > kMaxRows)
                    unreadable(QStringLiteral("Die Zeilennummer „%1“ liegt außerhalb der Tabelle.")
                                   .arg(r.isEmpty() ? QString::number(number) : r));
                if (number - 1 <= row)
                    unreadable(number - 1 == row
                                   ? QStringLiteral("Die Zeile %1 steht zweimal in der Tabelle.").arg(number)
                                   : QStringLiteral("Die Zeile %1 steht nach der Zeile %2; die Zeilen stehen nicht in "
                                                    "ihrer Reihenfolge.")
                                         .arg(number)
                                         .arg(row + 1));
                row = int(number - 1);
                column = -1;
            } else if (xml.startOf(QLatin1String("c"))) {
                // Empty cells cost time too: a small file may list millions.
                if (++m_cellElements > kMaxCellElements)
                    unreadable(QStringLiteral("Die Tabelle hat mehr als %1 Zellen, leere eingeschlossen.")
                                   .arg(german::formatCount(kMaxCellElements)));
                if (row < 0)
                    unreadable(QStringLiteral("Eine Zelle steht außerhalb einer Zeile."));
                // A reference names a cell of its own row, after the cell
                // before it; a cell without one follows that cell.
                const QString reference = xml.attribute(QLatin1String("r"));
                if (reference.isEmpty()) {
                    if (++column >= kMaxColumns)
                        unreadable(QStringLiteral("Eine Zelle der Zeile %1 liegt außerhalb der Tabelle.").arg(row + 1));
                } else {
                    const std::optional<CellReference> cell = cellReference(reference);
                    if (!cell)
                        unreadable(QStringLiteral("Der Zellbezug „%1“ nennt keine Zelle der Tabelle.").arg(reference));
                    if (cell->row != row)
                        unreadable(QStringLiteral("Die Zelle „%1“ steht in der Zeile %2.").arg(reference).arg(row + 1));
                    if (cell->column <= column)
                        unreadable(cell->column == column
                                       ? QStringLiteral("Die Zelle „%1“ steht zweimal in der Tabelle.").arg(reference)
                                       : QStringLiteral("Die Zelle „%1“ steht nach der Zelle „%2“; die Zellen stehen "
                                                        "nicht in ihrer Reihenfolge.")
                                             .arg(reference, cellName(row, column)));
                    column = cell->column;
                }
                const SharedText text = cell(xml);
                m_grid.set(row, column, text.text, text.cut);
            }
        }
        return m_grid.table();
    }

private:
    SharedText cell(PartXmlReader& xml)
    {
        const QString type = xml.attribute(QLatin1String("t"));
        bool styled = false;
        const int style = xml.attribute(QLatin1String("s")).toInt(&styled);
        ElementText value;
        ElementText inlineText;
        while (xml.next() && !xml.endOf(QLatin1String("c"))) {
            if (xml.startOf(QLatin1String("v"))) {
                value = xml.elementText(kMaxTextDepth, kMaxReadText);
                if (value.tooDeep)
                    unreadable(QStringLiteral("Ein Wert in „%1“ ist tiefer als %2 Ebenen verschachtelt.")
                                   .arg(xml.name())
                                   .arg(kMaxTextDepth));
            } else if (xml.startOf(QLatin1String("is"))) {
                inlineText = richText(xml, "is");
            }
        }
        if (type == QLatin1String("inlineStr"))
            return inlineText;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.text.trimmed().toInt(&ok);
            if (!ok || index < 0 || index >= m_shared.size())
                unreadable(QStringLiteral("Ein Text verweist auf einen Eintrag „%1“, den es nicht gibt.")
                               .arg(value.text.left(20)));
            return m_shared[index];
        }
        if (type == QLatin1String("str") || type == QLatin1String("e"))
            return value;
        const QString v = value.text.trimmed();
        if (type == QLatin1String("b"))
            return {booleanText(v == QLatin1String("1"))};
        if (type == QLatin1String("d")) {
            const QDateTime stamp = QDateTime::fromString(v, Qt::ISODate);
            return stamp.isValid() ? SharedText{dateText(stamp.date())} : value;
        }
        if (v.isEmpty())
            return {};
        bool ok = false;
        const double number = v.toDouble(&ok);
        if (!ok)
            return value;
        const NumberKind kind = styled && style >= 0 && style < m_formats.size() ? m_formats[style] : NumberKind::Number;
        return {shownNumber(number, kind, m_date1904)};
    }

    bool m_date1904;
    qint64 m_cellElements = 0;
    QList<SharedText> m_shared;
    QList<NumberKind> m_formats;
    CellGrid m_grid;
};

// ---------------------------------------------------------------- .xls

struct XlsHandle {
    ~XlsHandle()
    {
        if (handle)
            freexl_close(handle);
    }
    const void* handle = nullptr;
};

// What libfreexl's codes mean for the organiser's file, in German.
QString freexlText(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("Die Datei wurde nicht gefunden.");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("Der Speicher reicht nicht aus.");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return QStringLiteral("Die Datei enthält keine Excel-Arbeitsmappe.");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
    case FREEXL_CFBF_EMPTY_FAT_CHAIN:
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
    case FREEXL_INVALID_MINI_STREAM:
    case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY:
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
        return QStringLiteral("Die Datei ist beschädigt: ihr innerer Aufbau ist fehlerhaft.");
    case FREEXL_BIFF_INVALID_BOF:
        return QStringLiteral("Die Datei ist beschädigt: der Anfang eines Tabellenblatts ist fehlerhaft.");
    case FREEXL_BIFF_INVALID_SST:
        return QStringLiteral("Die Datei ist beschädigt: die Liste der Texte der Arbeitsmappe ist fehlerhaft.");
    case FREEXL_BIFF_ILLEGAL_SST_INDEX:
        return QStringLiteral("Die Datei ist beschädigt: eine Zelle verweist auf einen Text, den es nicht gibt.");
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX:
    case FREEXL_BIFF_UNSELECTED_SHEET:
        return QStringLiteral("Die Datei ist beschädigt: das erste Tabellenblatt fehlt.");
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("Ein Text der Arbeitsmappe enthält Zeichen, die sich nicht lesen lassen.");
    case FREEXL_UNSUPPORTED_CHARSET:
        return QStringLiteral("Die Arbeitsmappe ist in einer Zeichenkodierung gespeichert, die hier nicht gelesen "
                              "werden kann. Bitte speichern Sie sie als .xlsx und lesen Sie diese Datei ein.");
    case FREEXL_ILLEGAL_CELL_ROW_COL:
        return QStringLiteral("Die Datei ist beschädigt: eine Zelle liegt außerhalb des Bereichs, den das "
                              "Tabellenblatt angibt.");
    case FREEXL_ILLEGAL_RK_VALUE:
        return QStringLiteral("Die Datei ist beschädigt: eine Zahl ist fehlerhaft gespeichert.");
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("Die Datei ist beschädigt: ihre Angaben widersprechen einander.");
    default:
        return QStringLiteral("Die Datei ist beschädigt oder keine lesbare Excel-Arbeitsmappe.");
    }
}

void checkFreexl(int code)
{
    if (code != FREEXL_OK)
        unreadable(freexlText(code));
}

QString xlsCellText(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT: return numberText(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: return numberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: {
        const QString text = cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
        const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        return date.isValid() ? dateText(date) : text;
    }
    default: return QString();
    }
}

// One character of a text of a workbook stream: where it lies, and whether
// it takes two bytes (UTF-16) or one.
struct StreamCharacter {
    qint64 at;
    bool wide;
    char16_t unit;
};

constexpr quint16 kContinue = 0x003C;

// A record of a workbook stream, and with `continued` the CONTINUE records
// after it, read as the texts run through them.
class RecordBytes {
public:
    RecordBytes(const QByteArray& stream, qsizetype record, bool continued = true) : m_stream(stream)
    {
        for (qsizetype at = record; at + 4 <= stream.size();) {
            const quint16 type = qFromLittleEndian<quint16>(stream.constData() + at);
            const quint16 size = qFromLittleEndian<quint16>(stream.constData() + at + 2);
            if ((at != record && (type != kContinue || !continued)) || at + 4 + size > stream.size())
                break;
            m_pieces.push_back({at + 4, size});
            at += 4 + size;
        }
    }

    bool skip(qint64 count)
    {
        while (count > 0) {
            if (!ensure())
                return false;
            const qint64 take = std::min<qint64>(count, m_pieces[m_piece].second - m_at);
            m_at += take;
            count -= take;
        }
        return true;
    }
    std::optional<quint32> number(int size)
    {
        quint32 value = 0;
        for (int i = 0; i < size; ++i) {
            if (!ensure())
                return std::nullopt;
            value |= quint32(quint8(m_stream[m_pieces[m_piece].first + m_at++])) << (8 * i);
        }
        return value;
    }
    // `count` characters of a text, one byte or two each; where a CONTINUE
    // record takes over, its first byte says anew which.
    bool characters(qint64 count, bool wide, std::vector<StreamCharacter>& into)
    {
        while (count > 0) {
            if (m_piece >= m_pieces.size())
                return false;
            if (m_at == m_pieces[m_piece].second) {
                if (++m_piece >= m_pieces.size())
                    return false;
                m_at = 0;
                const std::optional<quint32> flags = number(1);
                if (!flags)
                    return false;
                wide = *flags & 1;
                continue;
            }
            const qsizetype at = m_pieces[m_piece].first + m_at;
            if (wide && m_at + 2 > m_pieces[m_piece].second)
                return false;
            const char16_t unit = wide ? char16_t(qFromLittleEndian<quint16>(m_stream.constData() + at))
                                       : char16_t(quint8(m_stream[at]));
            into.push_back({at, wide, unit});
            m_at += wide ? 2 : 1;
            --count;
        }
        return true;
    }
    // The record (0) or CONTINUE record (1, 2, ...) that the next byte is
    // read from, and the one the last byte was read from.
    std::optional<size_t> nextPiece()
    {
        return ensure() ? std::optional<size_t>(m_piece) : std::nullopt;
    }
    size_t lastPiece() const { return m_piece; }

private:
    bool ensure()
    {
        while (m_piece < m_pieces.size() && m_at == m_pieces[m_piece].second) {
            ++m_piece;
            m_at = 0;
        }
        return m_piece < m_pieces.size();
    }

    const QByteArray& m_stream;
    std::vector<std::pair<qsizetype, qsizetype>> m_pieces;
    size_t m_piece = 0;
    qsizetype m_at = 0;
};

// A cell of the worksheet read, as the look through the workbook found it.
struct XlsCell {
    quint32 place; // row * 256 + column: the sheet's order
    // Where its text comes from: libfreexl, nowhere (an empty cell), or the
    // texts the look read itself (`text` indexes WorkbookCheck::texts).
    enum class From : quint8 { Freexl, Nothing, Look } from;
    qint32 text = -1;

    int row() const { return int(place / 256); }
    int column() const { return int(place % 256); }
};

// What a look through a workbook stream found before libfreexl reads it.
struct WorkbookCheck {
    // Why the workbook is not read, in German, to follow "Die Excel-Datei
    // kann nicht gelesen werden: ". As damage, naming the record, when
    // libfreexl would read past its own buffers or past a record into the
    // bytes of the one before, or would lay one cell over another or drop it:
    // a record longer than a record may be or shorter than what it holds, the
    // shared texts twice or outside the workbook's globals, a text that does
    // not fit in its record, a cell of a worksheet twice, before its
    // DIMENSIONS record or outside the range that record or the format gives,
    // two entries for one sheet. A shared text that runs through more than
    // one CONTINUE record, which libfreexl cannot read, is refused naming its
    // cell.
    std::optional<QString> refusal;
    // The cells the sheets claim together by their DIMENSIONS records (a
    // worksheet without one: up to its last row and column): libfreexl makes
    // room for each sheet's whole grid as soon as it opens the file, 16 bytes
    // a cell. The look ends once they pass kMaxXlsCells.
    qint64 claimedCells = 0;
    // The characters of the texts that libfreexl cannot hand over: it passes
    // texts on as C strings, cut at their first NUL, and gives up on the whole
    // file for half a surrogate pair. The texts it reads (the shared texts,
    // labels, the names of sheets and number formats) are looked through.
    std::vector<StreamCharacter> toReplace;
    // The records libfreexl is not to see: those whose cells it would hand
    // over empty or wrong (formulas and their texts, rich-text labels, yes/no
    // and error values, which the look reads itself), an empty label (for
    // which libfreexl gives up on the file) and the substreams that open inside
    // another (a chart on a worksheet, which libfreexl cannot follow).
    std::vector<qint64> hidden;
    // The sheet entries (BOUNDSHEET), libfreexl's sheets, and which of them is
    // the first worksheet (-1: none).
    int sheetEntries = 0;
    int firstWorksheet = -1;
    // The cells of the first worksheet, in the sheet's order, and the texts
    // the look read for them.
    std::vector<XlsCell> cells;
    std::vector<QString> texts;
};

// The records of cells, by their type, with the bytes of their fixed part.
struct CellRecordKind {
    quint16 type;
    const char* name;
    int size;
};
constexpr quint16 kBlank = 0x0201, kLabel = 0x0204, kBoolErr = 0x0205, kFormula = 0x0006, kLabelSst = 0x00FD,
                  kRString = 0x00D6, kMulRk = 0x00BD, kMulBlank = 0x00BE;
constexpr CellRecordKind kCellRecords[] = {
    {kBlank, "BLANK", 6},  {0x0203, "NUMBER", 14}, {kLabel, "LABEL", 6},       {kBoolErr, "BOOLERR", 8},
    {kFormula, "FORMULA", 22}, {0x027E, "RK", 10}, {kLabelSst, "LABELSST", 10}, {kRString, "RSTRING", 6},
    {kMulRk, "MULRK", 12}, {kMulBlank, "MULBLANK", 8},
};

const CellRecordKind* cellRecordKind(quint16 type)
{
    for (const CellRecordKind& kind : kCellRecords)
        if (kind.type == type)
            return &kind;
    return nullptr;
}

// The text of an error value as a sheet shows it (and an .xlsx stores it).
std::optional<QString> errorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    case 0x2B: return QStringLiteral("#GETTING_DATA");
    default: return std::nullopt;
    }
}

// The name under which Qt knows a workbook's code page (its CODEPAGE record).
QByteArray codePageName(quint16 codePage)
{
    switch (codePage) {
    case 367: return "US-ASCII";
    case 1200: return "UTF-16LE";
    case 10000:
    case 32768: return "macintosh";
    case 32769: return "windows-1252";
    default: return "cp" + QByteArray::number(codePage);
    }
}

// The look through a workbook stream, record by record, before libfreexl
// reads it (see WorkbookCheck).
class WorkbookLook {
public:
    explicit WorkbookLook(const QByteArray& stream) : m_stream(stream) {}

    WorkbookCheck run()
    {
        try {
            for (qsizetype at = 0; at + 4 <= m_stream.size();) {
                const quint16 type = qFromLittleEndian<quint16>(m_stream.constData() + at);
                const quint16 size = qFromLittleEndian<quint16>(m_stream.constData() + at + 2);
                if (at + 4 + size > m_stream.size())
                    break;
                record(at, type, size);
                at += 4 + size;
            }
            if (m_check.claimedCells <= kMaxXlsCells)
                finish();
        } catch (const Refusal& refusal) {
            m_check.refusal = refusal.message;
        }
        return std::move(m_check);
    }

private:
    static constexpr quint16 kBof = 0x0809, kEof = 0x000A, kBoundSheet = 0x0085, kSst = 0x00FC, kString = 0x0207,
                             kFormat = 0x041E, kDimensions = 0x0200, kXf = 0x00E0, kDateMode = 0x0022,
                             kCodePage = 0x0042, kFilePass = 0x002F;
    static constexpr quint16 kWorksheet = 0x0010; // in a BOF record
    static constexpr int kColumns = 256;          // of a sheet in BIFF5 and BIFF8

    struct Refusal {
        QString message;
    };

    // One substream, from its BOF to its EOF.
    struct Substream {
        int worksheet = 0;   // top-level worksheets numbered from 1; 0: another kind
        bool hidden = false; // opened inside another: libfreexl does not see it
        bool first = false;  // the first worksheet, which is read
        bool ranged = false; // its range stated by a DIMENSIONS record
        quint32 rows = 0;    // the range: stated, else that of the format
        quint32 columns = 0;
        quint32 usedRows = 0; // without a range: up to the last row and column written
        quint32 usedColumns = 0;
        bool claimed = false; // those added to the claims already
        std::vector<XlsCell> cells;
        std::optional<size_t> formulaText; // the cell whose formula's text is to follow

        QString where() const
        {
            return worksheet > 0 ? QStringLiteral(" im %1. Tabellenblatt").arg(worksheet) : QString();
        }
        qint64 usedCells() const { return qint64(usedRows) * usedColumns; }
    };

    [[noreturn]] static void refuse(const QString& message) { throw Refusal{message}; }
    [[noreturn]] static void damaged(const QString& damage)
    {
        refuse(QStringLiteral("Die Datei ist beschädigt: %1.").arg(damage));
    }
    static QString cellPlace(quint32 row, quint32 column)
    {
        return QStringLiteral(" der Zelle „%1“").arg(cellName(int(row), int(column)));
    }

    void hide(qsizetype at)
    {
        m_check.hidden.push_back(at);
        m_hideContinues = true;
    }

    quint32 formatRows() const { return m_biff8 ? 65536 : 16384; }

    void record(qsizetype at, quint16 type, quint16 size)
    {
        const char* body = m_stream.constData() + at + 4;
        const auto u16 = [body](int offset) { return qFromLittleEndian<quint16>(body + offset); };
        const auto u32 = [body](int offset) { return qFromLittleEndian<quint32>(body + offset); };
        // BIFF8 counts rows in 32 bits, BIFF5 in 16; the last row and column
        // + 1 make the range.
        const bool ranging = type == kDimensions && size >= (m_biff8 ? 14 : 10);
        const quint32 rows = ranging ? (m_biff8 ? u32(4) : u16(2)) : 0;
        const quint32 columns = ranging ? (m_biff8 ? u16(10) : u16(6)) : 0;
        if (m_check.claimedCells > kMaxXlsCells) {
            // Too many already: only the claims are added up, for the message.
            m_check.claimedCells += qint64(rows) * columns;
            return;
        }
        if (type == kBof) {
            if (++m_substreams == 1)
                m_biff8 = size >= 2 && u16(0) == 0x0600;
            Substream opened;
            opened.hidden = !m_open.empty();
            if (!opened.hidden && size >= 4 && u16(2) == kWorksheet) {
                opened.worksheet = ++m_worksheets;
                opened.first = m_check.firstWorksheet >= 0 && at == m_firstWorksheetAt;
                m_firstWorksheetFound = m_firstWorksheetFound || opened.first;
            }
            opened.rows = formatRows();
            opened.columns = kColumns;
            m_open.push_back(std::move(opened));
        }
        Substream* sheet = m_open.empty() ? nullptr : &m_open.back();
        if (sheet && sheet->hidden) {
            hide(at);
            if (type == kEof)
                m_open.pop_back();
            return;
        }
        // A CONTINUE record goes with the record it continues.
        if (type != kContinue)
            m_hideContinues = false;
        else if (m_hideContinues)
            hide(at);
        if (type == kEof && sheet) {
            close(*sheet);
            m_open.pop_back();
            return;
        }
        const auto where = [sheet] { return sheet ? sheet->where() : QString(); };
        // The longest record of BIFF8, of BIFF5 before it.
        if (size > (m_biff8 ? 8224 : 2080))
            damaged(QStringLiteral("ein Datensatz der Arbeitsmappe ist länger als erlaubt"));
        // The records after it are encrypted.
        if (type == kFilePass)
            refuse(QStringLiteral("Die Arbeitsmappe ist mit einem Kennwort geschützt."));

        if (type == kDimensions) {
            if (!ranging)
                damaged(QStringLiteral("der Datensatz DIMENSIONS%1 ist mit %2 Bytes zu kurz").arg(where()).arg(size));
            if (rows > formatRows() || columns > kColumns)
                damaged(QStringLiteral("der Datensatz DIMENSIONS%1 nennt %2 Zeilen und %3 Spalten; ein Tabellenblatt "
                                       "hat höchstens %4 Zeilen und %5 Spalten")
                            .arg(where(), german::formatCount(rows), german::formatCount(columns),
                                 german::formatCount(formatRows()), german::formatCount(kColumns)));
            m_check.claimedCells += qint64(rows) * columns;
            if (m_check.claimedCells > kMaxXlsCells)
                return;
            if (sheet && sheet->worksheet > 0) {
                if (sheet->ranged)
                    damaged(QStringLiteral("der Datensatz DIMENSIONS steht%1 zweimal").arg(where()));
                // libfreexl leaves out the cells before it.
                if (!sheet->cells.empty())
                    damaged(QStringLiteral("die Zelle „%1“ steht%2 vor dem Datensatz DIMENSIONS")
                                .arg(cellName(sheet->cells.front().row(), sheet->cells.front().column()), where()));
                sheet->ranged = true;
                sheet->rows = rows;
                sheet->columns = columns;
            }
        } else if (type == kXf && size >= 4 && m_substreams == 1) {
            m_xfFormats.push_back(u16(2));
        } else if (type == kDateMode && size >= 2) {
            m_date1904 = u16(0) == 1;
        } else if (type == kCodePage && size >= 2) {
            m_codePage = u16(0);
        }

        if (const CellRecordKind* cell = cellRecordKind(type)) {
            if (size < 4)
                damaged(QStringLiteral("der Datensatz %1%2 ist mit %3 Bytes zu kurz")
                            .arg(QLatin1String(cell->name), where())
                            .arg(size));
            if (size < cell->size)
                damaged(QStringLiteral("der Datensatz %1%2%3 ist mit %4 Bytes zu kurz")
                            .arg(QLatin1String(cell->name), cellPlace(u16(0), u16(2)), where())
                            .arg(size));
            // The columns a record writes in its row: one, or a run of them.
            const quint32 row = u16(0);
            const quint32 first = u16(2);
            quint32 last = first;
            if (type == kMulRk || type == kMulBlank) {
                const int each = type == kMulRk ? 6 : 2;
                last = u16(size - 2);
                if ((size - 6) % each != 0 || qint64(last) - first + 1 != (size - 6) / each)
                    damaged(QStringLiteral("der Datensatz %1 der Zeile %2%3 nennt andere Spalten, als er enthält")
                                .arg(QLatin1String(cell->name))
                                .arg(row + 1)
                                .arg(where()));
            }
            if (type == kFormula)
                m_lastFormula = {row, first};
            // libfreexl hands these over empty or wrong; the look reads them.
            if (type == kFormula || type == kBoolErr || type == kRString)
                hide(at);
            if (sheet && sheet->worksheet > 0) {
                place(*sheet, type, row, first, last);
                if (sheet->first)
                    value(*sheet, type, body);
            }
        }

        if (m_biff8 && type == kSst) {
            sharedTexts(at);
        } else if (type == kLabel || type == kRString || type == kString || type == kFormat || type == kBoundSheet) {
            text(at, type, size, sheet);
        } else if (type == kLabelSst && !m_longTexts.isEmpty() && m_longTextCell.isEmpty() && sheet &&
                   sheet->worksheet > 0 && size >= 10 && m_longTexts.contains(u32(6))) {
            m_longTextCell = QStringLiteral("„%1“%2").arg(cellName(u16(0), u16(2)), where());
            m_longTextLength = m_longTexts.value(u32(6));
        }
    }

    // Notes the cells a record writes, each once and inside the range.
    void place(Substream& sheet, quint16 type, quint32 row, quint32 first, quint32 last)
    {
        if (sheet.formulaText)
            formulaWithoutText(sheet);
        if (m_written.empty())
            m_written.assign(size_t(65536) * kColumns, false);
        const XlsCell::From from = type == kBlank || type == kMulBlank ? XlsCell::From::Nothing
                                   : type == kFormula || type == kBoolErr || type == kRString
                                       ? XlsCell::From::Look
                                       : XlsCell::From::Freexl;
        for (quint32 column = first; column <= last; ++column) {
            if (row >= sheet.rows || column >= sheet.columns)
                damaged(sheet.ranged ? QStringLiteral("die Zelle „%1“ liegt%2 außerhalb des Bereichs, den das "
                                                      "Tabellenblatt angibt")
                                           .arg(cellName(int(row), int(column)), sheet.where())
                                     : QStringLiteral("die Zelle „%1“ liegt%2 außerhalb der Tabelle")
                                           .arg(cellName(int(row), int(column)), sheet.where()));
            const quint32 index = row * kColumns + column;
            if (m_written[index])
                damaged(QStringLiteral("die Zelle „%1“ steht%2 zweimal").arg(cellName(int(row), int(column)), sheet.where()));
            m_written[index] = true;
            sheet.cells.push_back({index, from});
        }
        if (!sheet.ranged) {
            // libfreexl makes room up to the last row and column written.
            sheet.usedRows = std::max(sheet.usedRows, row + 1);
            sheet.usedColumns = std::max(sheet.usedColumns, last + 1);
            if (m_check.claimedCells + sheet.usedCells() > kMaxXlsCells) {
                m_check.claimedCells += sheet.usedCells();
                sheet.claimed = true;
            }
        }
    }

    // The text a cell of the first worksheet shows, where libfreexl would
    // give it wrong: a formula's stored result, yes/no, an error value.
    void value(Substream& sheet, quint16 type, const char* body)
    {
        XlsCell& cell = sheet.cells.back();
        const auto place = [&] { return cellPlace(quint32(cell.row()), quint32(cell.column())) + sheet.where(); };
        const auto special = [&](quint8 kind, quint8 value) -> std::optional<QString> {
            switch (kind) {
            case 1: return booleanText(value != 0);
            case 2:
                if (const std::optional<QString> error = errorText(value))
                    return error;
                damaged(QStringLiteral("der Fehlerwert%1 ist unbekannt").arg(place()));
            default: return std::nullopt;
            }
        };
        std::optional<QString> text;
        if (type == kBoolErr) {
            text = special(quint8(body[7]) ? 2 : 1, quint8(body[6]));
        } else if (type == kFormula) {
            // The result: a number, or after two bytes 0xFFFF its kind.
            if (qFromLittleEndian<quint16>(body + 12) != 0xFFFF) {
                const double number = std::bit_cast<double>(qFromLittleEndian<quint64>(body + 6));
                text = shownNumber(number, xfKind(qFromLittleEndian<quint16>(body + 4)), m_date1904);
            } else if (body[6] == 0) {
                sheet.formulaText = sheet.cells.size() - 1; // in the STRING record that follows
                text = QString();
            } else if (body[6] == 3) {
                cell.from = XlsCell::From::Nothing; // an empty text
            } else if (!(text = special(quint8(body[6]), quint8(body[8])))) {
                damaged(QStringLiteral("das Ergebnis der Formel%1 ist von unbekannter Art").arg(place()));
            }
        }
        if (text) {
            cell.text = qint32(m_check.texts.size());
            m_check.texts.push_back(*text);
        }
    }

    void formulaWithoutText(const Substream& sheet)
    {
        const XlsCell& cell = sheet.cells[*sheet.formulaText];
        damaged(QStringLiteral("der Text der Formel%1 fehlt (der Datensatz STRING)")
                    .arg(cellPlace(quint32(cell.row()), quint32(cell.column())) + sheet.where()));
    }

    NumberKind xfKind(quint16 xf) const
    {
        if (xf >= m_xfFormats.size())
            return NumberKind::Number;
        const quint16 id = m_xfFormats[xf];
        const auto custom = m_formats.constFind(id);
        return custom != m_formats.constEnd() ? *custom : builtinFormat(id);
    }

    // Every text the shared texts count lies whole in them and the records
    // that continue them.
    void sharedTexts(qsizetype at)
    {
        if (m_sharedTextsSeen || m_substreams != 1)
            damaged(QStringLiteral("die Liste der Texte steht mehrmals oder an falscher Stelle in der Arbeitsmappe"));
        m_sharedTextsSeen = true;
        RecordBytes record(m_stream, at);
        const std::optional<quint32> count = record.skip(4) ? record.number(4) : std::nullopt;
        bool whole = bool(count);
        for (quint32 i = 0; whole && i < *count; ++i) {
            const std::optional<size_t> start = record.nextPiece();
            const std::optional<quint32> length = record.number(2);
            const std::optional<quint32> flags = record.number(1);
            if (!start || !length || !flags) {
                whole = false;
                break;
            }
            const std::optional<quint32> runs = *flags & 8 ? record.number(2) : std::optional<quint32>(0);
            const std::optional<quint32> extra = *flags & 4 ? record.number(4) : std::optional<quint32>(0);
            std::vector<StreamCharacter> text;
            whole = runs && extra && record.characters(*length, *flags & 1, text) && record.skip(4 * qint64(*runs)) &&
                    record.skip(*extra);
            look(text);
            // libfreexl reads a text over two records, not over three.
            if (whole && record.lastPiece() >= *start + 2)
                m_longTexts.insert(i, *length);
        }
        if (!whole)
            damaged(QStringLiteral("die Liste der Texte der Arbeitsmappe ist fehlerhaft"));
    }

    // A text in its record: a cell's, a formula's result, a number format's,
    // a sheet's name. BIFF8 gives its length and a byte of flags (for a
    // label, a formula's result or a number format also a count of rich-text
    // runs and the size of an extension, with which libfreexl reads them),
    // BIFF5 its length and the bytes of its code page. Only a formula's result
    // may run on into CONTINUE records.
    void text(qsizetype at, quint16 type, quint16 size, Substream* sheet)
    {
        const char* body = m_stream.constData() + at + 4;
        const int skip = type == kLabel || type == kRString || type == kBoundSheet ? 6 : type == kFormat ? 2 : 0;
        const int lengthBytes = type == kBoundSheet || (type == kFormat && !m_biff8) ? 1 : 2;
        const bool extended = m_biff8 && (type == kLabel || type == kString || type == kFormat);
        RecordBytes bytes(m_stream, at, type == kString);
        const std::optional<quint32> length = bytes.skip(skip) ? bytes.number(lengthBytes) : std::nullopt;
        const std::optional<quint32> flags = m_biff8 && length ? bytes.number(1) : std::optional<quint32>(0);
        const std::optional<quint32> runs =
            extended && flags && *flags & 8 ? bytes.number(2) : std::optional<quint32>(0);
        const std::optional<quint32> extra =
            extended && flags && *flags & 4 ? bytes.number(4) : std::optional<quint32>(0);
        std::vector<StreamCharacter> text;
        if (type == kBoundSheet)
            ++m_check.sheetEntries;
        if (!length || !flags || !runs || !extra || !bytes.characters(*length, *flags & 1, text) ||
            !bytes.skip(4 * qint64(*runs)) || !bytes.skip(*extra)) {
            const QString where = sheet ? sheet->where() : QString();
            const QString record =
                type == kString ? QStringLiteral("STRING der Formel") +
                                      cellPlace(m_lastFormula.first, m_lastFormula.second) + where
                : type == kFormat ? QStringLiteral("FORMAT des Zahlenformats %1").arg(size >= 2 ? qFromLittleEndian<quint16>(body) : 0)
                : type == kBoundSheet
                    ? QStringLiteral("BOUNDSHEET des %1. Blatts").arg(m_check.sheetEntries)
                    : QLatin1String(type == kLabel ? "LABEL" : "RSTRING") +
                          cellPlace(qFromLittleEndian<quint16>(body), qFromLittleEndian<quint16>(body + 2)) + where;
            damaged(QStringLiteral("der Datensatz %1 ist kürzer als sein Text").arg(record));
        }
        const bool cellOfFirst = sheet && sheet->first && type != kFormat && type != kBoundSheet;
        if (type == kString) {
            hide(at);
            if (cellOfFirst && sheet->formulaText) {
                m_check.texts[size_t(sheet->cells[*sheet->formulaText].text)] = decoded(text);
                sheet->formulaText.reset();
            }
        } else if (type == kRString) {
            if (cellOfFirst) {
                sheet->cells.back().text = qint32(m_check.texts.size());
                m_check.texts.push_back(decoded(text));
            }
        } else if (type == kLabel && text.empty()) {
            // libfreexl gives up on a file with an empty label.
            hide(at);
            if (cellOfFirst)
                sheet->cells.back().from = XlsCell::From::Nothing;
        } else {
            look(text);
        }
        if (type == kFormat)
            m_formats.insert(qFromLittleEndian<quint16>(body), classifyFormat(units(text)));
        if (type == kBoundSheet) {
            // Where the sheet's BOF record lies, and its kind (0: a worksheet).
            const quint32 bof = qFromLittleEndian<quint32>(body);
            const auto other = m_sheetEntries.constFind(bof);
            if (other != m_sheetEntries.constEnd())
                damaged(QStringLiteral("der %1. und der %2. Eintrag der Blätter der Arbeitsmappe nennen dasselbe Blatt")
                            .arg(*other)
                            .arg(m_check.sheetEntries));
            m_sheetEntries.insert(bof, m_check.sheetEntries);
            if (body[5] == 0 && m_check.firstWorksheet < 0) {
                m_check.firstWorksheet = m_check.sheetEntries - 1;
                m_firstWorksheetAt = bof;
            }
        }
    }

    // Notes the characters that libfreexl cannot hand over.
    void look(const std::vector<StreamCharacter>& text)
    {
        for (size_t i = 0; i < text.size(); ++i) {
            const char16_t u = text[i].unit;
            if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unit)) {
                ++i;
                continue;
            }
            if (u == 0 || QChar::isSurrogate(u))
                m_check.toReplace.push_back(text[i]);
        }
    }

    // A text's units as they stand: UTF-16 in BIFF8, the bytes of the code
    // page in BIFF5 (where a number format's code, in ASCII, reads as it is).
    static QString units(const std::vector<StreamCharacter>& text)
    {
        QString units;
        units.reserve(qsizetype(text.size()));
        for (const StreamCharacter& c : text)
            units.append(QChar(c.unit));
        return units;
    }

    // A text as it reads.
    QString decoded(const std::vector<StreamCharacter>& text)
    {
        if (m_biff8)
            return units(text);
        if (!m_decoder) {
            m_decoder.emplace(codePageName(m_codePage).constData());
            if (!m_decoder->isValid())
                refuse(freexlText(FREEXL_UNSUPPORTED_CHARSET));
        }
        m_decoder->resetState();
        return m_decoder->decode(units(text).toLatin1());
    }

    void close(Substream& sheet)
    {
        if (sheet.worksheet == 0)
            return;
        if (sheet.formulaText)
            formulaWithoutText(sheet);
        for (const XlsCell& cell : sheet.cells)
            m_written[cell.place] = false;
        if (!sheet.ranged && !sheet.claimed)
            m_check.claimedCells += sheet.usedCells();
        if (sheet.first)
            m_check.cells = std::move(sheet.cells);
    }

    void finish()
    {
        // A stream may end without its EOF records.
        while (!m_open.empty()) {
            if (!m_open.back().hidden)
                close(m_open.back());
            m_open.pop_back();
        }
        if (m_check.firstWorksheet >= 0 && !m_firstWorksheetFound)
            damaged(QStringLiteral("der Eintrag des %1. Blatts der Arbeitsmappe zeigt auf kein Tabellenblatt")
                        .arg(m_check.firstWorksheet + 1));
        if (!m_longTexts.isEmpty()) {
            const QString length = german::formatCount(m_longTextCell.isEmpty() ? *m_longTexts.constBegin()
                                                                                 : m_longTextLength);
            refuse((m_longTextCell.isEmpty() ? QStringLiteral("Ein Text der Arbeitsmappe ist")
                                             : QStringLiteral("Der Text der Zelle %1 ist").arg(m_longTextCell)) +
                   QStringLiteral(" mit %1 Zeichen zu lang, um aus einer .xls-Datei gelesen zu werden. Bitte kürzen "
                                  "Sie ihn, oder speichern Sie die Arbeitsmappe als .xlsx und lesen Sie diese ein.")
                       .arg(length));
        }
        std::vector<XlsCell>& cells = m_check.cells;
        if (!std::is_sorted(cells.begin(), cells.end(), [](const XlsCell& a, const XlsCell& b) { return a.place < b.place; }))
            std::sort(cells.begin(), cells.end(), [](const XlsCell& a, const XlsCell& b) { return a.place < b.place; });
    }

    const QByteArray& m_stream;
    WorkbookCheck m_check;
    bool m_biff8 = false;
    int m_substreams = 0;
    int m_worksheets = 0;
    // A chart may open inside a worksheet and end before it does.
    std::vector<Substream> m_open;
    bool m_hideContinues = false;
    // Which cells of the worksheet open were written, by row * 256 + column.
    std::vector<bool> m_written;
    QHash<quint32, int> m_sheetEntries; // where each entry's sheet starts, and its number
    quint32 m_firstWorksheetAt = 0;
    bool m_firstWorksheetFound = false;
    bool m_sharedTextsSeen = false;
    QHash<quint32, quint32> m_longTexts; // shared texts libfreexl cannot read, by index: their length
    QString m_longTextCell;              // the first cell that shows one ("„A2“ im 1. Tabellenblatt")
    quint32 m_longTextLength = 0;
    std::pair<quint32, quint32> m_lastFormula{0, 0}; // the cell whose result a STRING record gives
    std::vector<quint16> m_xfFormats;                // each cell format's number format
    QHash<quint16, NumberKind> m_formats;            // the number formats the workbook defines
    bool m_date1904 = false;
    quint16 m_codePage = 1252;
    std::optional<QStringDecoder> m_decoder;
};

WorkbookCheck checkWorkbookStream(const QByteArray& stream)
{
    return WorkbookLook(stream).run();
}

bool startsWith(const QByteArray& bytes, const char* magic, qsizetype size)
{
    return bytes.size() >= size && std::memcmp(bytes.constData(), magic, size_t(size)) == 0;
}

} // namespace

QString readNotes(const TextTable& table)
{
    QStringList notes;
    if (table.cutCells.size() == 1)
        notes << QStringLiteral("Der Text der Zelle %1 war länger als %2 Zeichen und wurde nach %2 Zeichen abgeschnitten.")
                     .arg(table.cutCells.first())
                     .arg(kMaxCellText);
    else if (!table.cutCells.isEmpty())
        notes << QStringLiteral("Die Texte der Zellen %1 waren länger als %2 Zeichen und wurden nach %2 Zeichen "
                                "abgeschnitten.")
                     .arg(cellList(table.cutCells))
                     .arg(kMaxCellText);
    if (!table.cleanedCells.isEmpty())
        notes << QStringLiteral("%1 %2 standen Zeichen, die in keinem Namen stehen können (Steuerzeichen oder "
                                "ungültige Zeichen); sie wurden entfernt, Tabulatoren und Zeilenumbrüche durch "
                                "Leerzeichen ersetzt.")
                     .arg(table.cleanedCells.size() == 1 ? QStringLiteral("In der Zelle") : QStringLiteral("In den Zellen"),
                          cellList(table.cleanedCells));
    return notes.join(QLatin1Char('\n'));
}

TextTable SheetReader::readXlsx(const QByteArray& bytes, ReadProgress* progress)
{
    const OoxmlPackageReader package(bytes);
    const Workbook book = readWorkbook(package, progress);
    if (!package.hasPart(book.firstSheet))
        unreadable(QStringLiteral("Das Tabellenblatt „%1“ fehlt.").arg(book.firstSheet));
    if (progress)
        progress->addTotal(package.claimedSize(book.sharedStrings) + package.claimedSize(book.styles) +
                           package.claimedSize(book.firstSheet));
    XlsxSheet sheet(book, readSharedStrings(package, book.sharedStrings, progress),
                    readCellFormats(package, book.styles, progress));
    PartXmlReader xml(package, book.firstSheet, progress);
    return sheet.read(xml);
}

TextTable SheetReader::readXls(const QByteArray& bytes, ReadProgress* progress)
{
    // libfreexl trusts the compound file's structures; they are checked first.
    if (bytes.size() > kMaxPackageSize)
        unreadable(QStringLiteral("Die Datei ist größer als %1 MiB.").arg(kMaxPackageSize / (1024 * 1024)));
    if (const std::optional<QString> damage = compoundFileDamage(bytes))
        unreadable(QStringLiteral("Die Datei ist beschädigt: %1.").arg(*damage));
    if (isEncryptedPackage(bytes))
        unreadable(QStringLiteral("Die Arbeitsmappe ist mit einem Kennwort verschlüsselt. Bitte speichern Sie sie "
                                  "ohne Kennwort und lesen Sie diese Datei ein."));

    // A few kilobytes may claim the whole grid for every one of many sheets.
    const QString streamName = compoundFileStreamPlace(bytes, QStringLiteral("Workbook")).sectorStarts.empty()
                                   ? QStringLiteral("Book")
                                   : QStringLiteral("Workbook");
    const QByteArray stream = compoundFileStream(bytes, streamName);
    const WorkbookCheck workbook = checkWorkbookStream(stream);
    if (workbook.refusal)
        unreadable(*workbook.refusal);
    const qint64 claimed = workbook.claimedCells;
    if (claimed > kMaxXlsCells)
        unreadable(QStringLiteral("Die Tabellenblätter der Arbeitsmappe umfassen zusammen %1 Zellen, leere "
                                  "eingeschlossen; eingelesen werden Arbeitsmappen bis %2 Zellen. Bitte löschen Sie, "
                                  "was außerhalb der Liste steht, oder speichern Sie die Arbeitsmappe als .xlsx.")
                       .arg(german::formatCount(claimed), german::formatCount(kMaxXlsCells)));
    if (workbook.firstWorksheet < 0)
        unreadable(QStringLiteral("Die Arbeitsmappe enthält kein Tabellenblatt."));

    // libfreexl reads only from a file: it gets a copy of its own, written from
    // the bytes just checked, so a file changed meanwhile is never read
    // unchecked. In the copy a character of a text that libfreexl cannot hand
    // over is a control character, which the table leaves out and names, and
    // the records it is not to see have a type that no version of the format
    // uses, so it passes over them.
    QByteArray checked = bytes;
    const StreamPlace place = compoundFileStreamPlace(bytes, streamName);
    const auto put = [&](qint64 streamOffset, char byte) {
        const qsizetype at = place.fileOffset(streamOffset);
        if (at < checked.size())
            checked[at] = byte;
    };
    for (const StreamCharacter& c : workbook.toReplace) {
        put(c.at, '\x01');
        if (c.wide)
            put(c.at + 1, '\0');
    }
    constexpr quint16 kUnusedRecordType = 0x1FFF;
    for (const qint64 record : workbook.hidden) {
        put(record, char(kUnusedRecordType & 0xFF));
        put(record + 1, char(kUnusedRecordType >> 8));
    }
    QTemporaryFile copy(QDir::temp().filePath(QStringLiteral("brackwell-XXXXXX.xls")));
    if (!copy.open())
        unreadable(QStringLiteral("Es kann keine temporäre Datei angelegt werden."));
    if (copy.write(checked) != checked.size() || !copy.flush())
        unreadable(QStringLiteral("Die temporäre Datei „%1“ kann nicht geschrieben werden.").arg(copy.fileName()));
    copy.close();

    XlsHandle xls;
    checkFreexl(freexl_open(QFile::encodeName(copy.fileName()).constData(), &xls.handle));
    // libfreexl answers some damage inside the workbook with success and no handle.
    if (!xls.handle)
        unreadable(QStringLiteral("Die Datei ist beschädigt: die Arbeitsmappe lässt sich nicht öffnen."));
    unsigned int password = 0;
    checkFreexl(freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &password));
    if (password == FREEXL_BIFF_OBFUSCATED)
        unreadable(QStringLiteral("Die Arbeitsmappe ist mit einem Kennwort geschützt."));
    // libfreexl's sheets are the workbook's sheet entries, in their order.
    unsigned int sheets = 0;
    checkFreexl(freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets));
    if (sheets != unsigned(workbook.sheetEntries))
        unreadable(QStringLiteral("Die Datei ist beschädigt: die Blätter der Arbeitsmappe lassen sich nicht zuordnen."));
    checkFreexl(freexl_select_active_worksheet(xls.handle, unsigned(workbook.firstWorksheet)));

    // Only the cells the sheet holds, row by row.
    if (progress)
        progress->addTotal(qint64(workbook.cells.size()));
    CellGrid grid;
    int row = -1;
    qint64 done = 0;
    for (const XlsCell& cell : workbook.cells) {
        if (progress && cell.row() != row && done > 0) {
            progress->advance(done);
            done = 0;
        }
        row = cell.row();
        ++done;
        if (cell.from == XlsCell::From::Look) {
            grid.set(row, cell.column(), workbook.texts[size_t(cell.text)]);
        } else if (cell.from == XlsCell::From::Freexl) {
            FreeXL_CellValue value;
            const int code = freexl_get_cell_value(xls.handle, unsigned(row), unsigned(cell.column()), &value);
            if (code != FREEXL_OK)
                unreadable(QStringLiteral("Die Zelle „%1“ lässt sich nicht lesen. %2")
                               .arg(cellName(row, cell.column()), freexlText(code)));
            // A cell the sheet holds, dropped on the way, is not passed over.
            if (value.type == FREEXL_CELL_NULL)
                unreadable(QStringLiteral("Die Datei ist beschädigt: die Zelle „%1“ lässt sich nicht lesen.")
                               .arg(cellName(row, cell.column())));
            grid.set(row, cell.column(), xlsCellText(value));
        }
    }
    if (progress && done > 0)
        progress->advance(done);
    return grid.table();
}

TextTable SheetReader::readFile(const QString& path, ReadProgress* progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        unreadable(QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden (%2).").arg(path, fileErrorText(file)));
    if (file.size() > kMaxPackageSize)
        unreadable(QStringLiteral("Die Datei ist größer als %1 MiB.").arg(kMaxPackageSize / (1024 * 1024)));
    const QByteArray head = file.peek(8);
    const bool xlsx = startsWith(head, "PK\x03\x04", 4);
    if (!xlsx && !startsWith(head, "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8))
        unreadable(QStringLiteral("Die Datei ist keine Excel-Arbeitsmappe (.xls oder .xlsx)."));
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        unreadable(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden (%2).").arg(path, fileErrorText(file)));
    return xlsx ? readXlsx(bytes, progress) : readXls(bytes, progress);
}

} // namespace bw
