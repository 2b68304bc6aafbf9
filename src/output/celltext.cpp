/*
 * Prepares text for cells and for messages that name cells. cleanedText strips characters a cell
 * should not hold and turns line breaks and tabs into spaces. cellName turns zero-based positions
 * into names such as B3, and cellList joins such names into a German list.
 */
#include "output/celltext.h"

#include "platform/germantext.h"

namespace bw {

// Unwanted are C0 and C1 controls, U+2028 and U+2029, U+FFFE and U+FFFF, and any surrogate without
// its partner. Tab, CR, LF, NEL and the two separators become one space each, and the rest is
// dropped, so "a\tb" plus a 0x01 gives "a b". changed must not be null. When nothing is unwanted,
// text is returned as it is.
QString cleanedText(const QString& text, bool* changed)
{
    const auto unwanted = [](const QChar* c, const QChar* end) {
        const char16_t u = c->unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029 || u == 0xFFFE || u == 0xFFFF)
            return true;
        if (c->isHighSurrogate())
            return c + 1 == end || !(c + 1)->isLowSurrogate();
        return c->isLowSurrogate(); // one not taken with its high half below
    };
    const QChar* begin = text.constData();
    const QChar* end = begin + text.size();
    const QChar* c = begin;
    // Scans whole code points for the first unwanted one, so the clean prefix before it is copied
    // in one piece.
    while (c != end && !unwanted(c, end))
        c += c->isHighSurrogate() ? 2 : 1;
    *changed = c != end;
    if (c == end)
        return text;
    QString clean(begin, c - begin);
    clean.reserve(text.size());
    while (c != end) {
        const char16_t u = c->unicode();
        if (!unwanted(c, end)) {
            clean += *c;
            if (c->isHighSurrogate())
                clean += *++c;
        } else if (u == u'\t' || u == u'\n' || u == u'\r' || u == 0x85 || u == 0x2028 || u == 0x2029) {
            clean += QLatin1Char(' ');
        }
        ++c;
    }
    return clean;
}

QString cellName(int row, int column)
{
    QString letters;
    // The column is written in bijective base 26. Column 27 gives n = 28 and the letter B, then n
    // = 1 and the letter A, so cellName(0, 27) is AB1.
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters + QString::number(row + 1);
}

QString cellList(const QStringList& cells)
{
    constexpr qsizetype kShown = 10;
    // With more than ten names, the first ten are listed and the rest are counted: twelve names
    // end in "und 2 weitere".
    if (cells.size() > kShown)
        return cells.mid(0, kShown).join(QStringLiteral(", ")) +
               QStringLiteral(" und %1 weitere").arg(german::formatCount(cells.size() - kShown));
    if (cells.size() < 2)
        return cells.join(QString());
    return cells.mid(0, cells.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" und ") + cells.last();
}

} // namespace bw
