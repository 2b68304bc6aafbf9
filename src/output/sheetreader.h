// Reads the first worksheet of an Excel workbook as a table of texts, for the
// player import: .xls (BIFF5 and BIFF8) and .xlsx (Office Open XML,
// transitional or Strict, through libzip and QXmlStreamReader). Both give the
// same texts for the same sheet:
//
// - the first worksheet in the workbook's order (workbook.xml and its
//   relationships, an .xls's sheet entries; chart sheets do not count); row 1
//   holds the field names, the rows below are the data;
// - every cell as text: texts as they stand (shared and inline strings, rich
//   text runs joined, phonetic runs left out), numbers in their shortest German
//   form with at most 15 significant digits ("1520", "1433,5"), a number whose
//   format is a date as "dd.MM.yyyy" (the date part of a date and time), one
//   whose format is a time alone as "hh:mm:ss", yes/no as "WAHR"/"FALSCH", an
//   error value as its code ("#DIV/0!"); a formula gives its stored result;
// - a cell's column comes from its reference ("C7"), so an empty cell inside a
//   row keeps the cells after it in their columns; the table's columns are the
//   sheet's columns that hold a text in any row, in the sheet's order (a
//   column without any text is left out, so one stray cell far to the right
//   adds one column, not thousands); every row has a text for each of them, and
//   rows that hold no text are left out.
//
// Each text is cleaned of what cannot stand in a name (celltext.h) and cut
// after kMaxCellText characters; the table names the cells of either kind
// (cutCells, cleanedCells), and readNotes() says it to the user.
//
// A sheet must hold together: rows in ascending order, each once; a cell's
// reference names its own row and a column after the cell before it. A file
// where one cell would overwrite another is refused as damaged, naming the row
// or the cell, never read with a player dropped.
//
// Outside input is bounded by what a player import can use, while it is read:
// the package limits of ooxmlpackage.h (a part is parsed as it is unpacked,
// its tokens and elements bounded), no document type declaration, text nested
// at most a few levels deep inside a cell, at most kMaxSheetCells texts in the
// table (rows times columns) and, in an .xlsx, twice as many cells listed,
// empty ones included, and kMaxSheetText characters of text. An .xlsx text
// reads with its escapes ("_x000D_") decoded before it is cleaned. An .xls
// must be a sound compound file (compoundfile.h) whose root storage holds the
// workbook stream "Workbook" (BIFF8) or else "Book" (BIFF5), and exactly the
// bytes of that stream's stated size are read, by one reader
// (xlsworkbook.h). A formula whose stored result cannot be its value (saved
// without being computed, or with no result at all) refuses the file naming
// its cells, and asks to open and save it in the office program. Every
// failure throws AppError with a German message; nothing is returned half
// read. The read tells a ReadProgress how far it got, which may end it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace bw {

class ReadProgress;

// The largest table (rows below the field names times columns) a sheet may
// give: a federation's list of 20,000 players in 30 columns. Each cell read
// costs time, so a small file of a million cells is refused after this many.
inline constexpr qint64 kMaxSheetCells = 600'000;
// The longest text of a cell; the rest is cut off. No player field is longer.
inline constexpr qsizetype kMaxCellText = 255;
// The characters of all texts of a table together, and of a workbook's shared texts.
inline constexpr qint64 kMaxSheetText = 8'000'000;

// A table of texts: the field names and the rows, each as wide as the table.
struct TextTable {
    QStringList fieldNames;
    QList<QStringList> rows;
    // The cells ("B7"), in the sheet's order, whose text was longer than
    // kMaxCellText and is cut there, and those whose text held characters
    // that cannot stand in a name (left out or made blanks).
    QStringList cutCells;
    QStringList cleanedCells;

    int columnCount() const { return int(fieldNames.size()); }
    bool operator==(const TextTable&) const = default;
};

class SheetReader {
public:
    // The first worksheet of the workbook in a file; .xls or .xlsx is told by
    // the file's content, not its name. Throws AppError.
    static TextTable readFile(const QString& path, ReadProgress* progress = nullptr);
    // The first worksheet of the bytes of an .xlsx. Throws AppError.
    static TextTable readXlsx(const QByteArray& bytes, ReadProgress* progress = nullptr);
    // The first worksheet of the bytes of an .xls. Throws AppError.
    static TextTable readXls(const QByteArray& bytes, ReadProgress* progress = nullptr);
};

// What the user should know about the texts of a table read (cut, cleaned),
// in German; empty when nothing was changed.
QString readNotes(const TextTable& table);

} // namespace bw
