#include "output/xlsworkbook.h"

#include "output/celltext.h"
#include "output/formularesult.h"
#include "output/readprogress.h"
#include "output/sheetcells.h"
#include "platform/germantext.h"

#include <QHash>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <vector>

namespace bw {

namespace {

constexpr quint16 kContinue = 0x003C;
constexpr int kColumns = 256; // of a sheet in BIFF5 and BIFF8
// The shared texts a workbook may hold, as many as an .xlsx's.
constexpr qint64 kMaxSharedTexts = kMaxSheetCells + 16384;
// The sheets a workbook may hold, as many as an .xlsx's workbook may name.
constexpr int kMaxSheets = 10'000;
// How far the walk gets before it tells its progress again.
constexpr qsizetype kProgressStep = 1024 * 1024;

[[noreturn]] void damaged(const QString& damage)
{
    unreadableSheet(QStringLiteral("Die Datei ist beschädigt: %1.").arg(damage));
}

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
    bool characters(qint64 count, bool wide, QString& into)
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
            into.append(QChar(wide ? char16_t(qFromLittleEndian<quint16>(m_stream.constData() + at))
                                   : char16_t(quint8(m_stream[at]))));
            m_at += wide ? 2 : 1;
            --count;
        }
        return true;
    }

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

// The records of cells, by their type, with the bytes of their fixed part.
struct CellRecordKind {
    quint16 type;
    const char* name;
    int size;
};
constexpr quint16 kBlank = 0x0201, kNumber = 0x0203, kLabel = 0x0204, kBoolErr = 0x0205, kFormula = 0x0006,
                  kRk = 0x027E, kLabelSst = 0x00FD, kRString = 0x00D6, kMulRk = 0x00BD, kMulBlank = 0x00BE;
constexpr CellRecordKind kCellRecords[] = {
    {kBlank, "BLANK", 6},      {kNumber, "NUMBER", 14}, {kLabel, "LABEL", 6},         {kBoolErr, "BOOLERR", 8},
    {kFormula, "FORMULA", 22}, {kRk, "RK", 10},         {kLabelSst, "LABELSST", 10}, {kRString, "RSTRING", 6},
    {kMulRk, "MULRK", 12},     {kMulBlank, "MULBLANK", 8},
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

// The number an RK value holds: the upper 30 bits of a double or a whole
// number of 30 bits, either perhaps a hundredth of it.
double rkNumber(quint32 rk)
{
    const double value = rk & 2 ? double(qint32(rk) >> 2) : std::bit_cast<double>(quint64(rk & ~quint32(3)) << 32);
    return rk & 1 ? value / 100 : value;
}

// A cell of the sheet read: its place (row * 256 + column, the sheet's order)
// and its text.
struct XlsCell {
    quint32 place;
    CellText text;

    int row() const { return int(place / kColumns); }
    int column() const { return int(place % kColumns); }
};

// A formula of the sheet read, to be held against its stored result.
struct FormulaCell {
    quint32 place;
    FormulaTokens tokens;
    StoredResult stored;
};

class WorkbookWalk {
public:
    WorkbookWalk(const QByteArray& stream, ReadProgress* progress) : m_stream(stream), m_progress(progress) {}

    // The cells of the sheet read, in the sheet's order. Throws AppError.
    std::vector<XlsCell> run()
    {
        if (m_progress)
            m_progress->addTotal(m_stream.size());
        qsizetype told = 0;
        for (qsizetype at = 0; at + 4 <= m_stream.size();) {
            const quint16 type = qFromLittleEndian<quint16>(m_stream.constData() + at);
            const quint16 size = qFromLittleEndian<quint16>(m_stream.constData() + at + 2);
            if (at + 4 + size > m_stream.size())
                break;
            record(at, type, size);
            at += 4 + size;
            if (m_progress && at - told >= kProgressStep) {
                m_progress->advance(at - told);
                told = at;
            }
        }
        if (m_progress)
            m_progress->advance(m_stream.size() - told);
        finish();
        return std::move(m_cells);
    }

private:
    static constexpr quint16 kBof = 0x0809, kEof = 0x000A, kBoundSheet = 0x0085, kSst = 0x00FC, kString = 0x0207,
                             kFormat = 0x041E, kDimensions = 0x0200, kXf = 0x00E0, kDateMode = 0x0022,
                             kCodePage = 0x0042, kFilePass = 0x002F, kSharedFormula = 0x04BC, kArray = 0x0221;
    static constexpr quint16 kWorksheet = 0x0010; // in a BOF record

    // One substream, from its BOF to its EOF.
    struct Substream {
        int worksheet = 0;  // worksheets numbered from 1; 0: another kind
        bool first = false; // the first worksheet, which is read
        bool ranged = false; // its range stated by a DIMENSIONS record
        quint32 rows = 0;    // the range: stated, else that of the format
        quint32 columns = 0;
        std::optional<size_t> formulaText; // the cell whose formula's text is to follow

        QString where() const
        {
            return worksheet > 0 ? QStringLiteral(" im %1. Tabellenblatt").arg(worksheet) : QString();
        }
    };

    static QString cellPlace(quint32 row, quint32 column)
    {
        return QStringLiteral(" der Zelle „%1“").arg(cellName(int(row), int(column)));
    }

    quint32 formatRows() const { return m_biff8 ? 65536 : 16384; }

    void record(qsizetype at, quint16 type, quint16 size)
    {
        const char* body = m_stream.constData() + at + 4;
        const auto u16 = [body](int offset) { return qFromLittleEndian<quint16>(body + offset); };
        if (type == kBof && m_sheet) {
            ++m_inside;
            return;
        }
        if (m_inside > 0) {
            if (type == kEof)
                --m_inside;
            return;
        }
        // The longest record of BIFF8, of BIFF5 before it.
        if (size > (m_biff8 ? 8224 : 2080))
            damaged(QStringLiteral("ein Datensatz der Arbeitsmappe ist länger als erlaubt"));
        if (type == kBof) {
            if (++m_substreams == 1)
                m_biff8 = size >= 2 && u16(0) == 0x0600;
            if (const auto entry = m_entryOf.constFind(quint32(at)); entry != m_entryOf.constEnd())
                m_entryFound[size_t(*entry)] = true;
            Substream opened;
            if (size >= 4 && u16(2) == kWorksheet) {
                opened.worksheet = ++m_worksheets;
                opened.first = m_firstWorksheet >= 0 && quint32(at) == m_sheetEntries[size_t(m_firstWorksheet)];
                m_firstWorksheetFound = m_firstWorksheetFound || opened.first;
            }
            opened.rows = formatRows();
            opened.columns = kColumns;
            m_sheet = opened;
            return;
        }
        Substream* sheet = m_sheet ? &*m_sheet : nullptr;
        if (type == kEof && sheet) {
            close(*sheet);
            m_sheet.reset();
            return;
        }
        const auto where = [sheet] { return sheet ? sheet->where() : QString(); };
        // The records after it are encrypted.
        if (type == kFilePass)
            unreadableSheet(QStringLiteral("Die Arbeitsmappe ist mit einem Kennwort geschützt."));

        if (type == kDimensions) {
            // BIFF8 counts rows in 32 bits, BIFF5 in 16; the last row and
            // column + 1 make the range.
            if (size < (m_biff8 ? 14 : 10))
                damaged(QStringLiteral("der Datensatz DIMENSIONS%1 ist mit %2 Bytes zu kurz").arg(where()).arg(size));
            const quint32 rows = m_biff8 ? qFromLittleEndian<quint32>(body + 4) : u16(2);
            const quint32 columns = m_biff8 ? u16(10) : u16(6);
            if (rows > formatRows() || columns > kColumns)
                damaged(QStringLiteral("der Datensatz DIMENSIONS%1 nennt %2 Zeilen und %3 Spalten; ein Tabellenblatt "
                                       "hat höchstens %4 Zeilen und %5 Spalten")
                            .arg(where(), german::formatCount(rows), german::formatCount(columns),
                                 german::formatCount(formatRows()), german::formatCount(kColumns)));
            if (sheet && sheet->worksheet > 0) {
                if (sheet->ranged)
                    damaged(QStringLiteral("der Datensatz DIMENSIONS steht%1 zweimal").arg(where()));
                // A cell before it lies outside any range.
                if (m_firstCellOfSheet)
                    damaged(QStringLiteral("die Zelle „%1“ steht%2 vor dem Datensatz DIMENSIONS")
                                .arg(cellName(int(*m_firstCellOfSheet / kColumns), int(*m_firstCellOfSheet % kColumns)),
                                     where()));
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
            if (sheet && sheet->worksheet > 0) {
                place(*sheet, row, first, last);
                if (sheet->first)
                    value(*sheet, type, body, size, row, first);
            }
        }

        if (m_biff8 && type == kSst)
            sharedTexts(at);
        else if (type == kLabel || type == kRString || type == kString || type == kFormat || type == kBoundSheet)
            text(at, type, size, sheet);
        else if ((type == kSharedFormula || type == kArray) && sheet && sheet->first)
            sharedFormula(body, type, size);
    }

    // Notes the cells a record writes, each once and inside the range.
    void place(Substream& sheet, quint32 row, quint32 first, quint32 last)
    {
        if (sheet.formulaText)
            formulaWithoutText(sheet);
        if (m_written.empty()) {
            m_written.assign(size_t(65536) * kColumns, false);
            m_rowWritten.assign(65536, false);
        }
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
            if (!m_firstCellOfSheet)
                m_firstCellOfSheet = index;
        }
        if (!m_rowWritten[row]) {
            m_rowWritten[row] = true;
            m_rowsWritten.push_back(row);
        }
    }

    void add(quint32 row, quint32 column, const CellText& text)
    {
        if (!text.text.isEmpty() || text.cleaned)
            keep({row * kColumns + column, text});
    }
    void keep(const XlsCell& cell)
    {
        m_cells.push_back(cell);
        // The field names and a full table: what a sheet may give.
        if (qint64(m_cells.size()) > kMaxSheetCells + kColumns)
            tooManyCells();
    }

    // A number of a cell as its cell format shows it.
    CellText number(double value, quint16 xf, quint32 row, quint32 column, const Substream& sheet) const
    {
        if (!std::isfinite(value))
            damaged(QStringLiteral("die Zahl%1%2 ist keine gültige Zahl").arg(cellPlace(row, column), sheet.where()));
        return cellText(shownNumber(value, xfKind(xf), m_date1904));
    }

    // The text a cell of the sheet read shows, but for a label's, which
    // text() reads.
    void value(Substream& sheet, quint16 type, const char* body, quint16 size, quint32 row, quint32 first)
    {
        const auto u16 = [body](int offset) { return qFromLittleEndian<quint16>(body + offset); };
        const auto u32 = [body](int offset) { return qFromLittleEndian<quint32>(body + offset); };
        const auto place = [&] { return cellPlace(row, first) + sheet.where(); };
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
        switch (type) {
        case kNumber:
            add(row, first, number(std::bit_cast<double>(qFromLittleEndian<quint64>(body + 6)), u16(4), row, first, sheet));
            break;
        case kRk: add(row, first, number(rkNumber(u32(6)), u16(4), row, first, sheet)); break;
        case kMulRk:
            for (quint32 k = 0; 6 + 6 * k + 6 <= size; ++k)
                add(row, first + k, number(rkNumber(u32(6 + 6 * int(k))), u16(4 + 6 * int(k)), row, first + k, sheet));
            break;
        case kLabelSst: {
            const quint32 index = u32(6);
            if (index >= m_shared.size())
                damaged(QStringLiteral("die Zelle „%1“%2 verweist auf einen Text, den es nicht gibt")
                            .arg(cellName(int(row), int(first)), sheet.where()));
            add(row, first, m_shared[index]);
            break;
        }
        case kBoolErr: add(row, first, cellText(*special(quint8(body[7]) ? 2 : 1, quint8(body[6])))); break;
        case kFormula: formula(sheet, body, size, row, first, special); break;
        default: break;
        }
    }

    template <typename Special>
    void formula(Substream& sheet, const char* body, quint16 size, quint32 row, quint32 column, const Special& special)
    {
        // The result: a number, or after two bytes 0xFFFF its kind.
        StoredResult stored = StoredResult::Text;
        if (qFromLittleEndian<quint16>(body + 12) != 0xFFFF) {
            add(row, column,
                number(std::bit_cast<double>(qFromLittleEndian<quint64>(body + 6)), qFromLittleEndian<quint16>(body + 4),
                       row, column, sheet));
            stored = StoredResult::Number;
        } else if (body[6] == 0) {
            // In the STRING record that follows.
            sheet.formulaText = m_cells.size();
            keep({row * kColumns + column, {}});
        } else if (body[6] == 3) {
            // An empty text.
        } else if (const std::optional<QString> text = special(quint8(body[6]), quint8(body[8]))) {
            add(row, column, cellText(*text));
            stored = body[6] == 1 ? StoredResult::Boolean : StoredResult::Error;
        } else {
            damaged(QStringLiteral("das Ergebnis der Formel%1%2 ist von unbekannter Art")
                        .arg(cellPlace(row, column), sheet.where()));
        }
        // Its tokens tell what kind of value it gives.
        const quint16 length = qFromLittleEndian<quint16>(body + 20);
        m_formulas.push_back({row * kColumns + column,
                              22 + length <= size ? formulaValueOfTokens(QByteArrayView(body + 22, length), m_biff8)
                                                  : FormulaTokens{},
                              stored});
        if (qint64(m_formulas.size()) > kMaxSheetCells + kColumns)
            tooManyCells();
    }

    // The formula a SHRFMLA or ARRAY record gives the cells of its range,
    // which name its first cell.
    void sharedFormula(const char* body, quint16 type, quint16 size)
    {
        const int lengthAt = type == kSharedFormula ? 8 : 12;
        if (size < lengthAt + 2)
            return;
        const quint16 length = qFromLittleEndian<quint16>(body + lengthAt);
        if (lengthAt + 2 + length > size)
            return;
        m_sharedFormulas.insert(quint32(qFromLittleEndian<quint16>(body)) * kColumns + quint8(body[4]),
                                formulaValueOfTokens(QByteArrayView(body + lengthAt + 2, length), m_biff8).value);
        if (qint64(m_sharedFormulas.size()) > kMaxSheetCells + kColumns)
            tooManyCells();
    }

    [[noreturn]] void formulaWithoutText(const Substream& sheet) const
    {
        const XlsCell& cell = m_cells[*sheet.formulaText];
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

    // The shared texts, each whole in them and the records that continue them.
    void sharedTexts(qsizetype at)
    {
        if (m_sharedTextsSeen || m_substreams != 1)
            damaged(QStringLiteral("die Liste der Texte steht mehrmals oder an falscher Stelle in der Arbeitsmappe"));
        m_sharedTextsSeen = true;
        RecordBytes record(m_stream, at);
        const std::optional<quint32> count = record.skip(4) ? record.number(4) : std::nullopt;
        bool whole = bool(count);
        qint64 characters = 0;
        for (quint32 i = 0; whole && i < *count; ++i) {
            if (qint64(m_shared.size()) >= kMaxSharedTexts)
                unreadableSheet(QStringLiteral("Die Arbeitsmappe hat mehr als %1 Texte.")
                                    .arg(german::formatCount(kMaxSharedTexts)));
            const std::optional<quint32> length = record.number(2);
            const std::optional<quint32> flags = record.number(1);
            if (!length || !flags) {
                whole = false;
                break;
            }
            const std::optional<quint32> runs = *flags & 8 ? record.number(2) : std::optional<quint32>(0);
            const std::optional<quint32> extra = *flags & 4 ? record.number(4) : std::optional<quint32>(0);
            QString text;
            whole = runs && extra && record.characters(*length, *flags & 1, text) && record.skip(4 * qint64(*runs)) &&
                    record.skip(*extra);
            m_shared.push_back(cellText(text));
            characters += text.size();
            if (characters > kMaxSheetText)
                tooMuchText();
        }
        if (!whole)
            damaged(QStringLiteral("die Liste der Texte der Arbeitsmappe ist fehlerhaft"));
    }

    // A text in its record: a cell's, a formula's result, a number format's,
    // a sheet's name. BIFF8 gives its length and a byte of flags (for a
    // label, a formula's result or a number format also a count of rich-text
    // runs and the size of an extension when the flags say so), BIFF5 its
    // length and the bytes of its code page. Only a formula's result may run
    // on into CONTINUE records.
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
        QString text;
        if (type == kBoundSheet) {
            if (m_sheetEntries.size() >= size_t(kMaxSheets))
                unreadableSheet(QStringLiteral("Die Arbeitsmappe hat mehr als %1 Blätter.")
                                    .arg(german::formatCount(kMaxSheets)));
            m_sheetEntries.push_back(size >= 4 ? qFromLittleEndian<quint32>(body) : 0);
            m_entryFound.push_back(false);
        }
        if (!length || !flags || !runs || !extra || !bytes.characters(*length, *flags & 1, text) ||
            !bytes.skip(4 * qint64(*runs)) || !bytes.skip(*extra)) {
            const QString where = sheet ? sheet->where() : QString();
            const QString record =
                type == kString ? QStringLiteral("STRING der Formel") +
                                      cellPlace(m_lastFormula.first, m_lastFormula.second) + where
                : type == kFormat ? QStringLiteral("FORMAT des Zahlenformats %1").arg(size >= 2 ? qFromLittleEndian<quint16>(body) : 0)
                : type == kBoundSheet
                    ? QStringLiteral("BOUNDSHEET des %1. Blatts").arg(m_sheetEntries.size())
                    : QLatin1String(type == kLabel ? "LABEL" : "RSTRING") +
                          cellPlace(qFromLittleEndian<quint16>(body), qFromLittleEndian<quint16>(body + 2)) + where;
            damaged(QStringLiteral("der Datensatz %1 ist kürzer als sein Text").arg(record));
        }
        if (type == kString) {
            if (sheet && sheet->formulaText) {
                m_cells[*sheet->formulaText].text = cellText(decoded(text));
                sheet->formulaText.reset();
            }
        } else if ((type == kLabel || type == kRString) && sheet && sheet->first) {
            add(qFromLittleEndian<quint16>(body), qFromLittleEndian<quint16>(body + 2), cellText(decoded(text)));
        } else if (type == kFormat) {
            m_formats.insert(qFromLittleEndian<quint16>(body), classifyFormat(text));
        } else if (type == kBoundSheet) {
            // Where the sheet's BOF record lies, and its kind (0: a worksheet).
            const quint32 bof = m_sheetEntries.back();
            const auto other = m_entryOf.constFind(bof);
            if (other != m_entryOf.constEnd())
                damaged(QStringLiteral("der %1. und der %2. Eintrag der Blätter der Arbeitsmappe nennen dasselbe Blatt")
                            .arg(*other + 1)
                            .arg(m_sheetEntries.size()));
            m_entryOf.insert(bof, int(m_sheetEntries.size()) - 1);
            if (body[5] == 0 && m_firstWorksheet < 0)
                m_firstWorksheet = int(m_sheetEntries.size()) - 1;
        }
    }

    // A text as it reads: UTF-16 in BIFF8 (a byte each where every character
    // fits), the bytes of the code page in BIFF5.
    QString decoded(const QString& units)
    {
        if (m_biff8)
            return units;
        if (!m_decoder) {
            m_decoder.emplace(codePageName(m_codePage).constData());
            if (!m_decoder->isValid())
                unreadableSheet(QStringLiteral("Die Arbeitsmappe ist in einer Zeichenkodierung gespeichert, die hier "
                                               "nicht gelesen werden kann. Bitte speichern Sie sie als .xlsx und lesen "
                                               "Sie diese Datei ein."));
        }
        m_decoder->resetState();
        return m_decoder->decode(units.toLatin1());
    }

    void close(Substream& sheet)
    {
        if (sheet.worksheet == 0)
            return;
        if (sheet.formulaText)
            formulaWithoutText(sheet);
        for (const quint32 row : m_rowsWritten) {
            std::fill_n(m_written.begin() + qsizetype(row) * kColumns, kColumns, false);
            m_rowWritten[row] = false;
        }
        m_rowsWritten.clear();
        m_firstCellOfSheet.reset();
    }

    void finish()
    {
        // A stream may end without its EOF records.
        if (m_sheet)
            close(*m_sheet);
        for (size_t i = 0; i < m_sheetEntries.size(); ++i)
            if (!m_entryFound[i])
                damaged(m_sheetEntries[i] >= quint32(m_stream.size())
                            ? QStringLiteral("die Arbeitsmappe endet, bevor ihr %1. Blatt beginnt").arg(i + 1)
                            : QStringLiteral("der Eintrag des %1. Blatts der Arbeitsmappe zeigt auf kein Blatt").arg(i + 1));
        if (m_firstWorksheet < 0)
            unreadableSheet(QStringLiteral("Die Arbeitsmappe enthält kein Tabellenblatt."));
        if (!m_firstWorksheetFound)
            damaged(QStringLiteral("der Eintrag des %1. Blatts der Arbeitsmappe zeigt auf kein Tabellenblatt")
                        .arg(m_firstWorksheet + 1));
        const auto byPlace = [](const auto& a, const auto& b) { return a.place < b.place; };
        std::sort(m_cells.begin(), m_cells.end(), byPlace);
        std::sort(m_formulas.begin(), m_formulas.end(), byPlace);
        QStringList stale;
        for (const FormulaCell& formula : m_formulas) {
            const FormulaValue value =
                formula.tokens.sharedWith
                    ? m_sharedFormulas.value(quint32(formula.tokens.sharedWith->first) * kColumns +
                                                 formula.tokens.sharedWith->second,
                                             FormulaValue::Unknown)
                    : formula.tokens.value;
            if (!storedResultFits(value, formula.stored))
                stale << cellName(int(formula.place / kColumns), int(formula.place % kColumns));
        }
        if (!stale.isEmpty())
            staleFormulas(stale);
    }

    const QByteArray& m_stream;
    ReadProgress* m_progress;
    bool m_biff8 = false;
    int m_substreams = 0;
    int m_worksheets = 0;
    std::optional<Substream> m_sheet; // the substream open
    // Substreams opened inside it (a chart on a worksheet), passed over.
    int m_inside = 0;
    // Which cells of the worksheet open were written (row * 256 + column),
    // the rows that hold one, and the first.
    std::vector<bool> m_written;
    std::vector<bool> m_rowWritten;
    std::vector<quint32> m_rowsWritten;
    std::optional<quint32> m_firstCellOfSheet;
    std::vector<quint32> m_sheetEntries; // where each entry's sheet starts
    QHash<quint32, int> m_entryOf;       // and the other way round, entries from 0
    std::vector<bool> m_entryFound;      // whether a substream begins there
    int m_firstWorksheet = -1;           // the entry of the sheet read
    bool m_firstWorksheetFound = false;
    bool m_sharedTextsSeen = false;
    std::vector<CellText> m_shared;
    std::pair<quint32, quint32> m_lastFormula{0, 0}; // the cell whose result a STRING record gives
    std::vector<quint16> m_xfFormats;                // each cell format's number format
    QHash<quint16, NumberKind> m_formats;            // the number formats the workbook defines
    bool m_date1904 = false;
    quint16 m_codePage = 1252;
    std::optional<QStringDecoder> m_decoder;
    std::vector<XlsCell> m_cells; // of the sheet read
    std::vector<FormulaCell> m_formulas;
    QHash<quint32, FormulaValue> m_sharedFormulas; // by their first cell
};

} // namespace

TextTable readXlsWorkbook(const QByteArray& stream, ReadProgress* progress)
{
    const std::vector<XlsCell> cells = WorkbookWalk(stream, progress).run();
    // Only the cells the sheet holds, row by row.
    if (progress)
        progress->addTotal(qint64(cells.size()));
    CellGrid grid;
    int row = -1;
    qint64 done = 0;
    for (const XlsCell& cell : cells) {
        if (progress && cell.row() != row && done > 0) {
            progress->advance(done);
            done = 0;
        }
        row = cell.row();
        ++done;
        grid.set(row, cell.column(), cell.text);
    }
    if (progress && done > 0)
        progress->advance(done);
    return grid.table();
}

} // namespace bw
