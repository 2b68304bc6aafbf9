// What the two sheet readers (.xlsx in sheetreader.cpp, .xls in
// xlsworkbook.cpp) share: how a cell's value reads as text, the grid the cells
// are gathered in, and the messages of a sheet that cannot be read.
//
// A cell's text is cleaned of what cannot stand in a name (celltext.h) and cut
// after kMaxCellText characters as soon as it is read, so a reader keeps no
// more of it than the table will; the grid names the cells of either kind.
#pragma once

#include "output/sheetreader.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace bw {

// "Die Excel-Datei kann nicht gelesen werden: " and the detail, as AppError.
[[noreturn]] void unreadableSheet(const QString& detail);
[[noreturn]] void tooManyCells();
[[noreturn]] void tooMuchText();
// Formulas whose stored result cannot be their value (the file was saved
// without computing them): the cells named, the organiser asked to open and
// save the file in the office program.
[[noreturn]] void staleFormulas(const QStringList& cells);

// A cell's text as the table keeps it.
struct CellText {
    QString text;
    bool cleaned = false; // what cannot stand in a name was taken out
    bool cut = false;     // longer than kMaxCellText: its beginning
};
// `read` cleaned and cut; `longer`: the reader stopped before its end.
CellText cellText(const QString& read, bool longer = false);

// The non-empty texts of a sheet by row and column (both from 0), bounded.
// Rows come in ascending order and the cells of a row in ascending columns,
// each once: the .xlsx reader refuses anything else before it gets here, the
// .xls reader hands over the cells it found sorted and each once, so no cell
// ever takes another's place.
class CellGrid {
public:
    CellGrid();
    void set(int row, int column, const CellText& text);
    TextTable table();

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

enum class NumberKind { Number, Date, Time };

// Which of number, date or time a format code shows (its first section).
NumberKind classifyFormat(const QString& code);
// What the number format of a built-in id shows.
NumberKind builtinFormat(int id);

// A number in its shortest German form with at most 15 significant digits.
QString numberText(double value);
QString dateText(const QDate& date);
// A number as a format of the kind given shows it: a date, a time of day, or
// the number itself.
QString shownNumber(double number, NumberKind kind, bool date1904);
QString booleanText(bool value);

} // namespace bw
