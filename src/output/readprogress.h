// The progress of reading an organiser's file (a sheet, a returned form): the
// reader says how much of its work is done, whoever shows it may end the read
// ("Abbrechen"), and the read then stops with ReadCancelled at once, with
// nothing returned half read.
#pragma once

#include "platform/apperror.h"

#include <QtGlobal>

#include <functional>

namespace bw {

// The user ended the read ("Das Einlesen wurde abgebrochen.").
class ReadCancelled : public AppError {
public:
    ReadCancelled();
};

class ReadProgress {
public:
    // Told `done` of `total` (in the reader's own unit) as the read goes on;
    // false ends the read.
    using Report = std::function<bool(qint64 done, qint64 total)>;

    explicit ReadProgress(Report report = {}) : m_report(std::move(report)) {}

    // More work ahead than was known.
    void addTotal(qint64 amount) { m_total += amount; }
    // So much more is done. Throws ReadCancelled when the read is to end.
    void advance(qint64 amount);

    qint64 done() const { return m_done; }
    qint64 total() const { return m_total; }

private:
    Report m_report;
    qint64 m_done = 0;
    qint64 m_total = 0;
};

} // namespace bw
