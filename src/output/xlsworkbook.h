// The workbook stream of an .xls (the stream "Workbook" of BIFF8, Excel 97 to
// 2003, or "Book" of BIFF5, Excel 5 and 95), read record by record: the one
// reader of the bytes the compound file check passed.
//
// The workbook's globals give the sheet entries (BOUNDSHEET), the shared texts
// (SST with its CONTINUE records), the number formats (FORMAT) and cell
// formats (XF), the date system (DATEMODE) and, in BIFF5, the code page of the
// texts (CODEPAGE). The sheet read is the first sheet entry of a worksheet
// (chart sheets do not count, nor a chart inside a worksheet); each of its
// cells reads as the sheet shows it: a text (LABEL, LABELSST, RSTRING), a
// number (NUMBER, RK, MULRK) in its German form, or as a date "dd.MM.yyyy" or
// a time "hh:mm:ss" when its cell format says so (built-in formats by their
// number, others by their code), yes/no as WAHR/FALSCH and an error as its
// code (BOOLERR), a formula as its stored result (FORMULA, a text in the
// STRING record after it). A formula whose stored result cannot be its value
// (formularesult.h; a shared or array formula by the formula of its first
// cell) refuses the file naming the cells.
//
// A workbook that lies about itself is refused as damaged, naming the record
// or cell: a record longer than its version allows or shorter than what it
// holds, a text that does not fit in its record (a shared text may run on
// through CONTINUE records), the shared texts twice or outside the globals, a
// cell of a worksheet written twice, before its DIMENSIONS record or outside
// its range (the format's grid without one), a DIMENSIONS record too short for
// its version or past the format's grid, a sheet entry that names no sheet of
// the stream or two entries one sheet, a cell naming a shared text that is not
// there, a number that is none, an error value or a formula's result of no
// known kind. A workbook saved with a password (FILEPASS) is refused so.
//
// Bounds: the stream's size; at most kMaxSheetCells + 256 texts, as many
// formulas and as many shared formulas kept from the sheet read; like an
// .xlsx, at most 10,000 sheets and kMaxSheetCells + 16,384 shared texts of
// kMaxSheetText characters together. Each text is cleaned and cut as soon as
// it is read (sheetcells.h); a range claiming the whole grid costs nothing,
// since only the cells written are kept.
#pragma once

#include "output/sheetreader.h"

#include <QByteArray>

namespace bw {

class ReadProgress;

// The first worksheet of a workbook stream. Throws AppError.
TextTable readXlsWorkbook(const QByteArray& stream, ReadProgress* progress = nullptr);

} // namespace bw
