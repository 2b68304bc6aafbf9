/*
 * Writes .xlsx spreadsheets through libxlsxwriter functions loaded at run time, and turns every
 * library error code into an AppError with a German text. XlsxSheet checks each row and column
 * against the library's grid before calling it. It passes each cell's look through
 * XlsxBook::format, which makes one library format per distinct CellLook and reuses it afterwards.
 * XlsxBook holds the library workbook until close(), which hands it to workbook_close and reports
 * errno along with the result, so a failed file names its system cause. After close(), addSheet
 * and the making of a new format throw.
 */
#include "output/xlsxbook.h"

#include "platform/apperror.h"
#include "platform/loadedlibrary.h"

#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace bw {

// libxlsxwriter, loaded with the first spreadsheet written (platform/loadedlibrary.h).
LoadedLibrary libxlsxwriter{BW_LIBXLSXWRITER};
BW_LOADED_FUNCTION(libxlsxwriter, format_set_bg_color)
BW_LOADED_FUNCTION(libxlsxwriter, format_set_bold)
BW_LOADED_FUNCTION(libxlsxwriter, format_set_border)
BW_LOADED_FUNCTION(libxlsxwriter, format_set_font_size)
BW_LOADED_FUNCTION(libxlsxwriter, format_set_num_format)
BW_LOADED_FUNCTION(libxlsxwriter, format_set_pattern)
BW_LOADED_FUNCTION(libxlsxwriter, lxw_strerror)
BW_LOADED_FUNCTION(libxlsxwriter, lxw_workbook_free)
BW_LOADED_FUNCTION(libxlsxwriter, workbook_add_format)
BW_LOADED_FUNCTION(libxlsxwriter, workbook_add_worksheet)
BW_LOADED_FUNCTION(libxlsxwriter, workbook_close)
BW_LOADED_FUNCTION(libxlsxwriter, workbook_new)
BW_LOADED_FUNCTION(libxlsxwriter, workbook_validate_sheet_name)
BW_LOADED_FUNCTION(libxlsxwriter, worksheet_autofilter)
BW_LOADED_FUNCTION(libxlsxwriter, worksheet_fit_to_pages)
BW_LOADED_FUNCTION(libxlsxwriter, worksheet_repeat_rows)
BW_LOADED_FUNCTION(libxlsxwriter, worksheet_set_column)
BW_LOADED_FUNCTION(libxlsxwriter, worksheet_set_landscape)
BW_LOADED_FUNCTION(libxlsxwriter, worksheet_write_blank)
BW_LOADED_FUNCTION(libxlsxwriter, worksheet_write_datetime)
BW_LOADED_FUNCTION(libxlsxwriter, worksheet_write_number)
BW_LOADED_FUNCTION(libxlsxwriter, worksheet_write_string)

namespace {

// Why the file could not be written, as far as the system said; empty when
// it said nothing that helps the organiser.
QString fileReason(int error)
{
    // Each text starts with a space because errorText appends it to a finished sentence. Any code
    // not listed gives an empty string, and the sentence then stands alone.
    switch (error) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral(" Der Datenträger ist voll.");
    case EACCES:
    case EPERM: return QStringLiteral(" Im Ordner fehlt die Berechtigung zum Schreiben.");
    case EROFS: return QStringLiteral(" Der Datenträger ist schreibgeschützt.");
    default: return QString();
    }
}

// What each of libxlsxwriter's error codes means, in German.
QString errorText(lxw_error error, int systemError)
{
    // Only check calls this, and only with a code other than LXW_NO_ERROR. That case and
    // LXW_MAX_ERRNO fall through to the generic text with the library's own words.
    switch (error) {
    case LXW_NO_ERROR: break;
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("Der Arbeitsspeicher reicht nicht aus.");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("Die Excel-Datei kann nicht angelegt werden.") + fileReason(systemError);
    case LXW_ERROR_CREATING_TMPFILE:
        return QStringLiteral("Eine temporäre Datei für die Excel-Datei kann nicht angelegt werden.") +
               fileReason(systemError);
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("Eine temporäre Datei der Excel-Datei kann nicht gelesen werden.");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    // For the zip errors, a system code with no known reason is not left silent: the text asks
    // whether the disk is full instead.
    case LXW_ERROR_ZIP_CLOSE: {
        const QString reason = fileReason(systemError);
        return QStringLiteral("Die Excel-Datei kann nicht vollständig geschrieben werden.") +
               (reason.isEmpty() ? QStringLiteral(" Ist der Datenträger voll?") : reason);
    }
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
        return QStringLiteral("Beim Packen der Excel-Datei trat ein Fehler auf.");
    case LXW_ERROR_FEATURE_NOT_SUPPORTED:
        return QStringLiteral("Das lässt sich in einer Excel-Datei nicht darstellen.");
    case LXW_ERROR_NULL_PARAMETER_IGNORED:
    case LXW_ERROR_PARAMETER_VALIDATION:
        return QStringLiteral("Ein Wert für die Excel-Datei ist ungültig.");
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
        return QStringLiteral("Der Name eines Tabellenblatts ist länger als 31 Zeichen.");
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
        return QStringLiteral("Der Name eines Tabellenblatts enthält eines der Zeichen [ ] : * ? / \\.");
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
        return QStringLiteral("Der Name eines Tabellenblatts beginnt oder endet mit einem Apostroph.");
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
        return QStringLiteral("Zwei Tabellenblätter der Arbeitsmappe tragen denselben Namen.");
    case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("Ein Text ist länger als die 32 Zeichen, die Excel hier zulässt.");
    case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("Ein Text ist länger als die 128 Zeichen, die Excel hier zulässt.");
    case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("Ein Text ist länger als die 255 Zeichen, die Excel hier zulässt.");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("Ein Text ist länger als die 32.767 Zeichen, die eine Excel-Zelle fasst.");
    case LXW_ERROR_SHARED_STRING_INDEX_NOT_FOUND:
        return QStringLiteral("Ein Text der Arbeitsmappe ist verloren gegangen.");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("Eine Zelle liegt außerhalb des Tabellenblatts (mehr als 1.048.576 Zeilen oder "
                              "16.384 Spalten).");
    case LXW_ERROR_WORKSHEET_MAX_URL_LENGTH_EXCEEDED:
        return QStringLiteral("Ein Verweis ist länger als die 2.079 Zeichen, die Excel zulässt.");
    case LXW_ERROR_WORKSHEET_MAX_NUMBER_URLS_EXCEEDED:
        return QStringLiteral("Ein Tabellenblatt hat mehr als die 65.530 Verweise, die Excel zulässt.");
    case LXW_ERROR_IMAGE_DIMENSIONS:
        return QStringLiteral("Die Größe eines Bildes lässt sich nicht lesen.");
    case LXW_MAX_ERRNO: break;
    }
    // A code of a later library: its own words, as a detail.
    return QStringLiteral("Die Excel-Datei kann nicht geschrieben werden (%1).").arg(QString::fromUtf8(lxw_strerror(error)));
}

// `systemError`: errno right after a call that wrote files.
void check(lxw_error error, int systemError = 0)
{
    // `systemError` only matters to the texts that call fileReason, so most callers leave it at 0.
    if (error != LXW_NO_ERROR)
        throw AppError(errorText(error, systemError));
}

// A row must lie in 0 to LXW_ROW_MAX - 1. Any other row is reported with the library's own
// out-of-range text before the library sees it, so a negative int never wraps into a large
// unsigned row.
lxw_row_t rowIndex(int row)
{
    if (row < 0 || row >= int(LXW_ROW_MAX))
        check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    return lxw_row_t(row);
}

// The same rule as rowIndex, for 0 to LXW_COL_MAX - 1.
lxw_col_t columnIndex(int column)
{
    if (column < 0 || column >= int(LXW_COL_MAX))
        check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    return lxw_col_t(column);
}

// Clamps to the uint16 range: -3 becomes 0, which leaves that direction free, and 70000 becomes
// 65535.
std::uint16_t pageCount(int pages)
{
    return std::uint16_t(std::clamp(pages, 0, int(std::numeric_limits<std::uint16_t>::max())));
}

} // namespace

// The UTF-8 copy is a temporary that lives until the end of the full expression, so its bytes stay
// valid for the whole library call.
void XlsxSheet::writeText(int row, int column, const QString& text, const CellLook& look)
{
    check(worksheet_write_string(m_sheet, rowIndex(row), columnIndex(column), text.toUtf8().constData(),
                                 m_book->format(look)));
}

void XlsxSheet::writeNumber(int row, int column, double value, const CellLook& look)
{
    check(worksheet_write_number(m_sheet, rowIndex(row), columnIndex(column), value, m_book->format(look)));
}

// Only year, month and day are passed, with the time at 0:00:00, so the cell holds a whole day
// number.
void XlsxSheet::writeDate(int row, int column, const QDate& date, const CellLook& look)
{
    lxw_datetime value{date.year(), date.month(), date.day(), 0, 0, 0};
    check(worksheet_write_datetime(m_sheet, rowIndex(row), columnIndex(column), &value, m_book->format(look)));
}

void XlsxSheet::writeBlank(int row, int column, const CellLook& look)
{
    check(worksheet_write_blank(m_sheet, rowIndex(row), columnIndex(column), m_book->format(look)));
}

// The same index as first and last column sets exactly one column. No format is passed, so only
// the width changes.
void XlsxSheet::setColumnWidth(int column, double width)
{
    const lxw_col_t index = columnIndex(column);
    check(worksheet_set_column(m_sheet, index, index, width, nullptr));
}

void XlsxSheet::setAutoFilter(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    check(worksheet_autofilter(m_sheet, rowIndex(firstRow), columnIndex(firstColumn), rowIndex(lastRow),
                               columnIndex(lastColumn)));
}

void XlsxSheet::repeatRows(int firstRow, int lastRow)
{
    check(worksheet_repeat_rows(m_sheet, rowIndex(firstRow), rowIndex(lastRow)));
}

void XlsxSheet::setLandscape()
{
    worksheet_set_landscape(m_sheet);
}

void XlsxSheet::fitToPages(int wide, int tall)
{
    worksheet_fit_to_pages(m_sheet, pageCount(wide), pageCount(tall));
}

// The path goes through QFile::encodeName, the local 8-bit file name form the C library expects.
// The library returns null on failure, and that is reported as lack of memory.
XlsxBook::XlsxBook(const QString& path)
{
    m_book = workbook_new(QFile::encodeName(path).constData());
    if (!m_book)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
}

// m_book is null after close(), so a closed book is not freed a second time.
XlsxBook::~XlsxBook()
{
    if (m_book)
        lxw_workbook_free(m_book);
}

// Every call that needs the library workbook goes through this guard, which throws once close()
// has run.
lxw_workbook* XlsxBook::workbook()
{
    if (!m_book)
        throw AppError(QStringLiteral("Die Arbeitsmappe ist bereits geschlossen."));
    return m_book;
}

// Validating first gives the specific error for a bad name (too long, bad characters, an
// apostrophe at either end, a name already used). Only a null sheet after that is taken as lack of
// memory.
XlsxSheet XlsxBook::addSheet(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    check(workbook_validate_sheet_name(workbook(), utf8.constData()));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook(), utf8.constData());
    if (!sheet)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    return XlsxSheet(*this, sheet);
}

// The default look maps to null, the library's default format. Other looks are found by a linear
// search with operator==, so two equal looks share one format.
lxw_format* XlsxBook::format(const CellLook& look)
{
    if (look == CellLook())
        return nullptr;
    for (const auto& [known, format] : m_formats) {
        if (known == look)
            return format;
    }
    lxw_format* format = workbook_add_format(workbook());
    if (!format)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    if (look.bold)
        format_set_bold(format);
    if (look.fontSize > 0)
        format_set_font_size(format, look.fontSize);
    if (look.fill) {
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, lxw_color_t(*look.fill));
    }
    if (look.thinBorder)
        format_set_border(format, LXW_BORDER_THIN);
    if (!look.numberFormat.isEmpty())
        format_set_num_format(format, look.numberFormat.toUtf8().constData());
    // Kept only after all its settings are applied, so a later identical look reuses it unchanged.
    m_formats.emplace_back(look, format);
    return format;
}

void XlsxBook::close()
{
    // workbook_close frees the workbook whatever it returns.
    lxw_workbook* book = workbook();
    // The workbook is gone whatever workbook_close returns. So the pointer is cleared first: the
    // destructor will not free it again, and later calls throw.
    m_book = nullptr;
    // The formats belonged to the freed workbook and must not be handed out again.
    m_formats.clear();
    // Zeroed so that an errno left over from an earlier call is not reported as the cause of this
    // one.
    errno = 0;
    const lxw_error error = workbook_close(book);
    check(error, errno);
}

} // namespace bw
