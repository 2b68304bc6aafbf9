// Numbers, dates and sorting as a German user reads and types them: decimal
// comma, dd.MM.yyyy, and lists sorted case-insensitively with umlauts in place.
#pragma once

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace bw::german {

QLocale locale();

// A collator for sorted lists: German, case-insensitive, numbers by value.
QCollator collator();
// That collator, made once per thread (making one costs more than sorting a
// few hundred names).
const QCollator& threadCollator();
// True when a sorts before b with that collator.
bool lessThan(const QString& a, const QString& b);
// lessThan, with the code points deciding between names the collator takes as
// equal ("Tisch 1", "tisch 1"), so every list comes in one order on both
// database backends.
bool lessThanStrict(const QString& a, const QString& b);
// The names in that order, each once: "Tisch 2" before "Tisch 10".
QStringList sortedNames(QStringList names);
// Sorts rows (a QList or std::vector) stably with that collator by the names
// `key(row)` gives (a QStringList, or a std::array of QString, which costs no
// list per row), the first name deciding first (surname, then first name).
// Each name's sort key is made once.
template <typename Rows, typename Key>
void sortByNames(Rows& rows, Key key);
// The distinct names of a sort, each numbered once, and their order by the
// collator's sort keys. The keys are made straight with ICU, of which the
// collator is made and with its settings, one behind the other in one block:
// ranking 2,000 names then compares plain bytes in one place instead of calling
// into Qt for each comparison of two keys kept apart, which cost more than
// making the keys.
class NameRanks {
public:
    explicit NameRanks(qsizetype expected = 0);
    // The name's number, the same for each time it comes; its key is made the
    // first time.
    size_t add(const QString& name);
    // Each numbered name's rank in the collator's order; names it takes as equal
    // ("Meier", "meier") share one.
    std::vector<size_t> ranks() const;

private:
    // Each name's number plus one.
    QHash<QString, size_t> m_numbers;
    // The names by number, for the collator itself where ICU gave no collator.
    std::vector<QString> m_names;
    // The keys one after another, the one of number i ending at m_ends[i].
    std::string m_keys;
    std::vector<size_t> m_ends;
};
// Case-insensitive prefix/equality test that treats "mü" and "MÜ" alike.
bool startsWithIgnoringCase(const QString& text, const QString& prefix);

// "12,5", "12.5", " 3 " and "1.234,5" are numbers; "" and "abc" are not.
std::optional<double> parseNumber(const QString& text);
std::optional<int> parseInteger(const QString& text);

// Shortest text of a number with at most 15 significant digits, decimal comma,
// no thousands separator: 1,1 + 2,2 shows "3,3", 5 shows "5".
QString formatNumber(double value);
// A count as a German reader reads large numbers: "18.777.216".
QString formatCount(qint64 count);
// Fixed notation with the given decimals and decimal comma: 2 -> "12,50".
QString formatFixed(double value, int decimals);
// An amount of money: rounded to the cent, always two decimals, "8,50".
QString formatAmount(double value);

// "dd.MM.yyyy", also "d.M.yyyy" and two-digit years as the user types them.
std::optional<QDate> parseDate(const QString& text);
QString formatDate(const QDate& date);
// "dd.MM.yyyy hh:mm:ss"; empty for an invalid moment.
QString formatDateTime(const QDateTime& moment);
// "hh:mm", also "h:mm".
std::optional<QTime> parseTime(const QString& text);
QString formatTime(const QTime& time);

template <typename Rows, typename Key>
void sortByNames(Rows& rows, Key key)
{
    // A name's key is made once however often it occurs (first names and clubs
    // repeat); the rows are then sorted by comparing the names' ranks.
    NameRanks distinct(rows.size());
    // Every row's names as numbers of `distinct`, one row after another; row i
    // holds those from starts[i] to starts[i + 1].
    std::vector<size_t> names;
    std::vector<size_t> starts;
    names.reserve(2 * size_t(rows.size()));
    starts.reserve(size_t(rows.size()) + 1);
    starts.push_back(0);
    for (const auto& row : rows) {
        for (const QString& name : key(row))
            names.push_back(distinct.add(name));
        starts.push_back(names.size());
    }
    const std::vector<size_t> rank = distinct.ranks();
    for (size_t& name : names)
        name = rank[name];
    std::vector<size_t> order(starts.size() - 1);
    std::iota(order.begin(), order.end(), size_t(0));
    // The first name deciding first; a row whose names begin another's comes first.
    std::stable_sort(order.begin(), order.end(), [&names, &starts](size_t a, size_t b) {
        return std::lexicographical_compare(names.begin() + std::ptrdiff_t(starts[a]),
                                            names.begin() + std::ptrdiff_t(starts[a + 1]),
                                            names.begin() + std::ptrdiff_t(starts[b]),
                                            names.begin() + std::ptrdiff_t(starts[b + 1]));
    });
    Rows sorted;
    sorted.reserve(rows.size());
    for (size_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

} // namespace bw::german
