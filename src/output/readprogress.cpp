#include "output/readprogress.h"

#include <algorithm>

namespace bw {

ReadCancelled::ReadCancelled() : AppError(QStringLiteral("Das Einlesen wurde abgebrochen.")) {}

void ReadProgress::advance(qint64 amount)
{
    m_done += amount;
    // A total taken from a file's own claims may be short of the truth.
    m_total = std::max(m_total, m_done);
    if (m_report && !m_report(m_done, m_total))
        throw ReadCancelled();
}

} // namespace bw
