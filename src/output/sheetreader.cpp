#include "output/sheetreader.h"

#include "output/celltext.h"
#include "output/compoundfile.h"
#include "output/formularesult.h"
#include "output/ooxmlpackage.h"
#include "output/readprogress.h"
#include "output/sheetcells.h"
#include "output/xlsworkbook.h"
#include "platform/apperror.h"
#include "platform/germantext.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <optional>

namespace bw {

namespace {

constexpr int kMaxColumns = 16384;  // XFD, the last column of a sheet
constexpr int kMaxRows = 1048576;
// How deep markup may nest inside a cell's text, which holds none in a sheet
// that a spreadsheet program wrote.
constexpr int kMaxTextDepth = 32;
// How many cells, empty ones included, a sheet may list.
constexpr qint64 kMaxCellElements = 2 * kMaxSheetCells;
// How much of a text is read before the rest is passed over: the longest
// text a cell holds (32,767 characters), each written as an escape of seven
// ("_x0001_"), so that whether it is longer than kMaxCellText is told once
// its escapes are decoded and what cannot stand in a name is taken out.
constexpr qsizetype kMaxReadText = 32767 * 7;

// ---------------------------------------------------------------- .xlsx

// A text as the format escapes it: "_xHHHH_" stands for the UTF-16 unit of
// those four hexadecimal digits, so that a text may carry what XML cannot
// (a control character, half of a surrogate pair) and "_x005F_" for an
// underscore before what would read as an escape.
QString decodedEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            const QStringView digits = QStringView(text).mid(i + 2, 4);
            if (std::all_of(digits.begin(), digits.end(), [](QChar c) {
                    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
                })) {
                decoded.append(QChar(char16_t(digits.toUInt(nullptr, 16))));
                i += 6;
                continue;
            }
        }
        decoded.append(text[i]);
    }
    return decoded;
}

// The text of an <si> or <is> element the reader stands on: its <t> texts
// with their escapes decoded, the phonetic runs (<rPh>) left out, read up to
// kMaxReadText characters as written; `cut` when there was more.
ElementText richText(PartXmlReader& part, const char* element)
{
    ElementText text;
    qsizetype written = 0;
    int phonetic = 0;
    while (part.next()) {
        if (part.endOf(QLatin1String(element)))
            break;
        if (part.startOf(QLatin1String("rPh"))) {
            ++phonetic;
        } else if (part.endOf(QLatin1String("rPh"))) {
            --phonetic;
        } else if (part.startOf(QLatin1String("t")) && phonetic == 0) {
            const ElementText run = part.elementText(kMaxTextDepth, kMaxReadText - written);
            if (run.tooDeep)
                unreadableSheet(QStringLiteral("Ein Text in „%1“ ist tiefer als %2 Ebenen verschachtelt.")
                                    .arg(part.name())
                                    .arg(kMaxTextDepth));
            written += run.text.size();
            text.text += decodedEscapes(run.text);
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
        unreadableSheet(QStringLiteral("Die Arbeitsmappe „%1“ fehlt.").arg(bookPart));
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
        unreadableSheet(QStringLiteral("Die Arbeitsmappe enthält kein Tabellenblatt."));
    return book;
}

QList<CellText> readSharedStrings(const OoxmlPackageReader& package, const QString& partName,
                                  ReadProgress* progress)
{
    QList<CellText> strings;
    if (partName.isEmpty() || !package.hasPart(partName))
        return strings;
    // A sheet's cells name no more texts than the table and its field names may hold.
    PartXmlReader xml(package, partName, progress);
    qint64 characters = 0;
    while (xml.next()) {
        if (xml.startOf(QLatin1String("si"))) {
            if (strings.size() >= kMaxSheetCells + kMaxColumns)
                unreadableSheet(QStringLiteral("Die Arbeitsmappe hat mehr als %1 Texte.")
                                    .arg(german::formatCount(kMaxSheetCells + kMaxColumns)));
            const ElementText text = richText(xml, "si");
            strings.append(cellText(text.text, text.cut));
            characters += text.text.size();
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
    XlsxSheet(const Workbook& book, QList<CellText> sharedStrings, QList<NumberKind> formats)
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
                    unreadableSheet(QStringLiteral("Die Zeilennummer „%1“ liegt außerhalb der Tabelle.")
                                        .arg(r.isEmpty() ? QString::number(number) : r));
                if (number - 1 <= row)
                    unreadableSheet(number - 1 == row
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
                    unreadableSheet(QStringLiteral("Die Tabelle hat mehr als %1 Zellen, leere eingeschlossen.")
                                        .arg(german::formatCount(kMaxCellElements)));
                if (row < 0)
                    unreadableSheet(QStringLiteral("Eine Zelle steht außerhalb einer Zeile."));
                // A reference names a cell of its own row, after the cell
                // before it; a cell without one follows that cell.
                const QString reference = xml.attribute(QLatin1String("r"));
                if (reference.isEmpty()) {
                    if (++column >= kMaxColumns)
                        unreadableSheet(QStringLiteral("Eine Zelle der Zeile %1 liegt außerhalb der Tabelle.").arg(row + 1));
                } else {
                    const std::optional<CellReference> cell = cellReference(reference);
                    if (!cell)
                        unreadableSheet(QStringLiteral("Der Zellbezug „%1“ nennt keine Zelle der Tabelle.").arg(reference));
                    if (cell->row != row)
                        unreadableSheet(QStringLiteral("Die Zelle „%1“ steht in der Zeile %2.").arg(reference).arg(row + 1));
                    if (cell->column <= column)
                        unreadableSheet(cell->column == column
                                            ? QStringLiteral("Die Zelle „%1“ steht zweimal in der Tabelle.").arg(reference)
                                            : QStringLiteral("Die Zelle „%1“ steht nach der Zelle „%2“; die Zellen stehen "
                                                             "nicht in ihrer Reihenfolge.")
                                             .arg(reference, cellName(row, column)));
                    column = cell->column;
                }
                m_grid.set(row, column, cell(xml, row, column));
            }
        }
        if (!m_staleFormulas.isEmpty())
            staleFormulas(m_staleFormulas);
        return m_grid.table();
    }

private:
    // The text of the cell the reader stands on; a formula whose stored
    // result cannot be its value is noted.
    CellText cell(PartXmlReader& xml, int row, int column)
    {
        const QString type = xml.attribute(QLatin1String("t"));
        bool styled = false;
        const int style = xml.attribute(QLatin1String("s")).toInt(&styled);
        std::optional<ElementText> value;
        ElementText inlineText;
        std::optional<FormulaValue> formula;
        while (xml.next() && !xml.endOf(QLatin1String("c"))) {
            if (xml.startOf(QLatin1String("v"))) {
                value = xml.elementText(kMaxTextDepth, kMaxReadText);
                if (value->tooDeep)
                    unreadableSheet(QStringLiteral("Ein Wert in „%1“ ist tiefer als %2 Ebenen verschachtelt.")
                                        .arg(xml.name())
                                        .arg(kMaxTextDepth));
            } else if (xml.startOf(QLatin1String("is"))) {
                inlineText = richText(xml, "is");
            } else if (xml.startOf(QLatin1String("f"))) {
                formula = formulaValue(xml);
            }
        }
        if (formula && !storedResultFits(*formula, storedResult(type, value)))
            m_staleFormulas << cellName(row, column);
        const ElementText stored = value.value_or(ElementText{});
        if (type == QLatin1String("inlineStr"))
            return cellText(inlineText.text, inlineText.cut);
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = stored.text.trimmed().toInt(&ok);
            if (!ok || index < 0 || index >= m_shared.size())
                unreadableSheet(QStringLiteral("Ein Text verweist auf einen Eintrag „%1“, den es nicht gibt.")
                                    .arg(stored.text.left(20)));
            return m_shared[index];
        }
        if (type == QLatin1String("str"))
            return cellText(decodedEscapes(stored.text), stored.cut);
        if (type == QLatin1String("e"))
            return cellText(stored.text, stored.cut);
        const QString v = stored.text.trimmed();
        if (type == QLatin1String("b"))
            return cellText(booleanText(v == QLatin1String("1") || v == QLatin1String("true")));
        if (type == QLatin1String("d")) {
            const QDateTime stamp = QDateTime::fromString(v, Qt::ISODate);
            return cellText(stamp.isValid() ? dateText(stamp.date()) : stored.text, stored.cut);
        }
        if (v.isEmpty())
            return {};
        bool ok = false;
        const double number = v.toDouble(&ok);
        if (!ok)
            return cellText(stored.text, stored.cut);
        const NumberKind kind = styled && style >= 0 && style < m_formats.size() ? m_formats[style] : NumberKind::Number;
        return cellText(shownNumber(number, kind, m_date1904));
    }

    // What kind of value the formula (<f>) the reader stands on gives; the
    // cells of a shared formula name the first one's by its index.
    FormulaValue formulaValue(PartXmlReader& xml)
    {
        const QString kind = xml.attribute(QLatin1String("t"));
        const QString shared = xml.attribute(QLatin1String("si"));
        const ElementText text = xml.elementText(kMaxTextDepth, kMaxReadText);
        if (text.tooDeep)
            unreadableSheet(QStringLiteral("Eine Formel in „%1“ ist tiefer als %2 Ebenen verschachtelt.")
                                .arg(xml.name())
                                .arg(kMaxTextDepth));
        if (kind == QLatin1String("dataTable") || text.cut)
            return FormulaValue::Unknown;
        if (kind == QLatin1String("shared") && text.text.trimmed().isEmpty())
            return m_sharedFormulas.value(shared, FormulaValue::Unknown);
        const FormulaValue value = formulaValueOfText(text.text);
        if (kind == QLatin1String("shared"))
            m_sharedFormulas.insert(shared, value);
        return value;
    }

    static StoredResult storedResult(const QString& type, const std::optional<ElementText>& value)
    {
        if (type == QLatin1String("inlineStr"))
            return StoredResult::Text;
        if (!value)
            return StoredResult::None;
        if (type == QLatin1String("str") || type == QLatin1String("s"))
            return StoredResult::Text;
        if (type == QLatin1String("b"))
            return StoredResult::Boolean;
        if (type == QLatin1String("e"))
            return StoredResult::Error;
        return value->text.trimmed().isEmpty() ? StoredResult::None : StoredResult::Number;
    }

    bool m_date1904;
    qint64 m_cellElements = 0;
    QList<CellText> m_shared;
    QList<NumberKind> m_formats;
    QHash<QString, FormulaValue> m_sharedFormulas; // by their index (si)
    QStringList m_staleFormulas;
    CellGrid m_grid;
};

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
        unreadableSheet(QStringLiteral("Das Tabellenblatt „%1“ fehlt.").arg(book.firstSheet));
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
    if (bytes.size() > kMaxPackageSize)
        unreadableSheet(QStringLiteral("Die Datei ist größer als %1 MiB.").arg(kMaxPackageSize / (1024 * 1024)));
    const CompoundFile file(bytes);
    if (file.damage())
        unreadableSheet(QStringLiteral("Die Datei ist beschädigt: %1.").arg(*file.damage()));
    if (file.hasStream(u"EncryptedPackage"))
        unreadableSheet(QStringLiteral("Die Arbeitsmappe ist mit einem Kennwort verschlüsselt. Bitte speichern Sie sie "
                                       "ohne Kennwort und lesen Sie diese Datei ein."));
    // BIFF8 keeps its workbook in "Workbook", BIFF5 in "Book"; a book saved
    // for Excel 97 and 95 at once holds both, the same sheets, and Excel
    // reads "Workbook".
    const QStringView name = file.hasStream(u"Workbook") ? u"Workbook" : u"Book";
    if (!file.hasStream(name))
        unreadableSheet(QStringLiteral("Die Datei enthält keine Excel-Arbeitsmappe."));
    return readXlsWorkbook(file.stream(name), progress);
}

TextTable SheetReader::readFile(const QString& path, ReadProgress* progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        unreadableSheet(QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden (%2).").arg(path, fileErrorText(file)));
    if (file.size() > kMaxPackageSize)
        unreadableSheet(QStringLiteral("Die Datei ist größer als %1 MiB.").arg(kMaxPackageSize / (1024 * 1024)));
    const QByteArray head = file.peek(8);
    const bool xlsx = startsWith(head, "PK\x03\x04", 4);
    if (!xlsx && !startsWith(head, "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8))
        unreadableSheet(QStringLiteral("Die Datei ist keine Excel-Arbeitsmappe (.xls oder .xlsx)."));
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        unreadableSheet(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden (%2).").arg(path, fileErrorText(file)));
    return xlsx ? readXlsx(bytes, progress) : readXls(bytes, progress);
}

} // namespace bw
