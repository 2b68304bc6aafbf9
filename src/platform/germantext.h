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
// `key(row)` gives as a QStringList, the first name deciding first (surname,
// then first name). Each name's sort key is made once.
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
    // clubs repeat): the keys cost more than the rest of the sort.
    std::vector<QCollatorSortKey> pool;
    QHash<QString, size_t> made;
    std::vector<std::vector<size_t>> keys;
    keys.reserve(size_t(rows.size()));
    for (const auto& row : rows) {
        std::vector<size_t> names;
        for (const QString& name : key(row)) {
            auto it = made.constFind(name);
            if (it == made.cend()) {
                pool.push_back(c.sortKey(name));
                it = made.insert(name, pool.size() - 1);
            }
            names.push_back(*it);
        }
        keys.push_back(std::move(names));
    }
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&keys, &pool](size_t a, size_t b) {
        const std::vector<size_t>& x = keys[a];
        const std::vector<size_t>& y = keys[b];
        for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
            if (x[i] == y[i])
                continue;
            if (const int d = pool[x[i]].compare(pool[y[i]]))
                return d < 0;
        }
        return x.size() < y.size();
    });
    Rows sorted;
    sorted.reserve(rows.size());
    for (size_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

} // namespace bw::german
