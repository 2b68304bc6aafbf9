/*
 * Reads each token straight from the reader until it is at its end, and leaves the bounded loop to
 * the template.
 */
#include "platform/xmltext.h"

namespace bw {

ElementText readElementTextBounded(QXmlStreamReader& xml, int maxDepth, qsizetype maxLength)
{
    return readElementTextBounded(
        xml,
        [&xml] {
            if (xml.atEnd())
                return false;
            xml.readNext();
            return true;
        },
        maxDepth, maxLength);
}

} // namespace bw
