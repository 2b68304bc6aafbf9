// The text of an element of outside XML, its descendants' text included,
// collected in a loop. QXmlStreamReader::readElementText() with
// IncludeChildElements calls itself once per nested element, so a document of a
// few kilobytes nested deep enough overflows the stack; here the depth is
// counted and bounded instead, and the text may be bounded too.
#pragma once

#include <QString>
#include <QXmlStreamReader>

#include <algorithm>

namespace bw {

struct ElementText {
    QString text;
    bool tooDeep = false; // an element inside lay deeper than allowed; the reader stopped there
    bool cut = false;     // the text was longer than allowed and holds its beginning
};

// Reads from the start element the reader stands on to its end element and
// returns the text in between. Elements nested more than `maxDepth` levels
// below it end the read (tooDeep); text past `maxLength` characters is left
// out (cut), a negative `maxLength` keeps all. A reader that fails (broken
// XML, the end of its data) keeps its error for the caller to look at.
ElementText readElementTextBounded(QXmlStreamReader& xml, int maxDepth, qsizetype maxLength = -1);

// The same, for a reader whose every token must pass through `next` (which
// reads one and returns false at the end).
template <typename Next>
ElementText readElementTextBounded(QXmlStreamReader& xml, Next&& next, int maxDepth, qsizetype maxLength)
{
    ElementText result;
    int depth = 0;
    while (next()) {
        if (xml.isStartElement()) {
            if (++depth > maxDepth) {
                result.tooDeep = true;
                return result;
            }
        } else if (xml.isEndElement()) {
            if (depth-- == 0)
                return result;
        } else if (xml.isCharacters() || xml.isEntityReference()) {
            const QStringView text = xml.text();
            if (maxLength < 0 || result.text.size() + text.size() <= maxLength) {
                result.text += text;
            } else {
                result.text += text.left(std::max<qsizetype>(maxLength - result.text.size(), 0));
                result.cut = true;
            }
        }
    }
    return result;
}

} // namespace bw
