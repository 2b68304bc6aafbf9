// Numbers, dates and sorting as a German user reads and types them: decimal
// comma, dd.MM.yyyy, and lists sorted case-insensitively with umlauts in place.
#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <optional>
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
// Case-insensitive prefix/equality test that treats "mü" and "MÜ" alike.
bool startsWithIgnoringCase(const QString& text, const QString& prefix);

// "12,5", "12.5", " 3 " and "1.234,5" are numbers; "" and "abc" are not.
std::optional<double> parseNumber(const QString& text);
std::optional<int> parseInteger(const QString& text);

// Shortest text of a number with at most 15 significant digits, decimal comma,
// no thousands separator: 1,1 + 2,2 shows "3,3", 5 shows "5".
QString formatNumber(double value);
// Fixed notation with the given decimals and decimal comma: 2 -> "12,50".
QString formatFixed(double value, int decimals);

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
    const QCollator& c = threadCollator();
    // A name's sort key is made once however often it occurs (first names and
    // clubs repeat): the keys cost more than the rest of the sort. The distinct
    // names are then ranked by their keys (equal keys, one rank), so the rows
    // are sorted by comparing numbers.
    std::vector<QCollatorSortKey> keys;
    QHash<QString, size_t> made;
    made.reserve(rows.size());
    // Every row's names as indices into `keys`, one row after another; row i
    // holds those from starts[i] to starts[i + 1].
    std::vector<size_t> names;
    std::vector<size_t> starts;
    names.reserve(2 * size_t(rows.size()));
    starts.reserve(size_t(rows.size()) + 1);
    starts.push_back(0);
    for (const auto& row : rows) {
        for (const QString& name : key(row)) {
            auto it = made.constFind(name);
            if (it == made.cend()) {
                keys.push_back(c.sortKey(name));
                it = made.insert(name, keys.size() - 1);
            }
            names.push_back(*it);
        }
        starts.push_back(names.size());
    }
    std::vector<size_t> byKey(keys.size());
    std::iota(byKey.begin(), byKey.end(), size_t(0));
    std::sort(byKey.begin(), byKey.end(), [&keys](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<size_t> rank(keys.size());
    for (size_t i = 0; i < byKey.size(); ++i)
        rank[byKey[i]] = i > 0 && keys[byKey[i - 1]].compare(keys[byKey[i]]) == 0 ? rank[byKey[i - 1]] : i;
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
