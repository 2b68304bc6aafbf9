// Texts read from organisers' files (sheets, returned forms) as the
// tournament keeps them, and the names of sheet cells in messages.
#pragma once

#include <QString>
#include <QStringList>

namespace bw {

// The text with what cannot stand in a name taken out: a tab or line break
// becomes a blank; other control characters (NUL among them), lone halves of
// a surrogate pair and the noncharacters U+FFFE and U+FFFF are left out.
// `changed` tells whether anything was.
QString cleanedText(const QString& text, bool* changed);

// "A1" for the cell in row 0, column 0; "XFD1048576" for the last one.
QString cellName(int row, int column);

// The cells of a message, in the order given: "A1, B7 und C9", more than ten
// as the first ten and "und 14 weitere".
QString cellList(const QStringList& cells);

} // namespace bw
