#include "platform/germantext.h"

#include <QRegularExpression>

#include <unicode/ucol.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string_view>

namespace bw::german {

QLocale locale()
{
    QLocale german(QLocale::German, QLocale::Germany);
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    return german;
}

QCollator collator()
{
    // NameRanks makes this collator's keys with ICU itself: a change here is
    // made there too.
    QCollator c(QLocale(QLocale::German, QLocale::Germany));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(true);
    return c;
}

namespace {

// The collator() as Qt makes it of ICU: German, canonically equivalent texts
// alike, case ignored (secondary strength), digits by their number, spaces and
// punctuation counted. Null when ICU has none.
class IcuCollator {
public:
    IcuCollator()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_collator = ucol_open("de_DE", &status);
        ucol_setAttribute(m_collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(m_collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
        ucol_setAttribute(m_collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        ucol_setAttribute(m_collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        if (U_FAILURE(status)) {
            ucol_close(m_collator);
            m_collator = nullptr;
        }
    }
    ~IcuCollator() { ucol_close(m_collator); }
    IcuCollator(const IcuCollator&) = delete;
    IcuCollator& operator=(const IcuCollator&) = delete;

    const UCollator* get() const { return m_collator; }

private:
    UCollator* m_collator = nullptr;
};

const UCollator* threadIcuCollator()
{
    thread_local const IcuCollator c;
    return c.get();
}

} // namespace

const QCollator& threadCollator()
{
    thread_local const QCollator c = collator();
    return c;
}

bool lessThan(const QString& a, const QString& b)
{
    static const QCollator c = collator();
    return c.compare(a, b) < 0;
}

bool lessThanStrict(const QString& a, const QString& b)
{
    static const QCollator c = collator();
    const int order = c.compare(a, b);
    return order < 0 || (order == 0 && a < b);
}

NameRanks::NameRanks(qsizetype expected)
{
    m_numbers.reserve(expected);
    m_names.reserve(size_t(expected));
    m_ends.reserve(size_t(expected));
    m_keys.reserve(size_t(expected) * 32);
}

size_t NameRanks::add(const QString& name)
{
    // One look-up for a name new or known.
    size_t& known = m_numbers[name];
    if (known != 0)
        return known - 1;
    const size_t number = m_names.size();
    known = number + 1;
    m_names.push_back(name);
    if (const UCollator* c = threadIcuCollator()) {
        // Written behind the keys before; one longer than the room given is
        // made again in room of its length.
        const size_t start = m_keys.size();
        const auto make = [&](size_t room) {
            m_keys.resize(start + room);
            return size_t(ucol_getSortKey(c, reinterpret_cast<const UChar*>(name.constData()), int(name.size()),
                                          reinterpret_cast<uint8_t*>(m_keys.data() + start), int(room)));
        };
        size_t length = make(4 * size_t(name.size()) + 32);
        if (length > m_keys.size() - start)
            length = make(length);
        m_keys.resize(start + length);
        m_ends.push_back(m_keys.size());
    }
    return number;
}

std::vector<size_t> NameRanks::ranks() const
{
    const size_t count = m_names.size();
    std::vector<size_t> rank(count);
    if (m_ends.size() != count) {
        std::vector<size_t> order(count);
        std::iota(order.begin(), order.end(), size_t(0));
        const QCollator& c = threadCollator();
        const auto less = [&](size_t a, size_t b) { return c.compare(m_names[a], m_names[b]) < 0; };
        std::sort(order.begin(), order.end(), less);
        for (size_t i = 0; i < count; ++i)
            rank[order[i]] = i > 0 && !less(order[i - 1], order[i]) ? rank[order[i - 1]] : i;
        return rank;
    }
    // Sort keys compare as their bytes (unsigned) do. A key holds no zero byte
    // but its last, so one that ends compares as if zeros followed.
    const std::string_view keys(m_keys);
    const auto keyOf = [&](size_t i) {
        const size_t start = i == 0 ? 0 : m_ends[i - 1];
        return keys.substr(start, m_ends[i] - start);
    };
    // The keys are sorted eight bytes at a time, taken as one number: first by
    // their first eight, then each group alike in those by the next eight, and
    // so on. Keys of names alike ("Müller-1", "Müller-2", …) share a long
    // beginning, which compared whole in every comparison cost more than the rest.
    struct Entry {
        quint64 bytes;
        size_t number;
    };
    std::vector<Entry> entries(count);
    for (size_t i = 0; i < count; ++i)
        entries[i].number = i;
    const auto sortFrom = [&](auto& self, size_t first, size_t last, size_t depth) -> void {
        for (size_t i = first; i < last; ++i) {
            const std::string_view key = keyOf(entries[i].number);
            quint64 bytes = 0;
            for (size_t k = depth; k < depth + 8; ++k)
                bytes = bytes << 8 | (k < key.size() ? quint8(key[k]) : 0);
            entries[i].bytes = bytes;
        }
        std::sort(entries.begin() + std::ptrdiff_t(first), entries.begin() + std::ptrdiff_t(last),
                  [](const Entry& a, const Entry& b) { return a.bytes < b.bytes; });
        for (size_t i = first; i < last;) {
            size_t j = i + 1;
            while (j < last && entries[j].bytes == entries[i].bytes)
                ++j;
            // Keys alike so far that ended within these bytes are equal; the
            // others go on.
            if (j - i > 1 && (entries[i].bytes & 0xFF) != 0)
                self(self, i, j, depth + 8);
            i = j;
        }
    };
    sortFrom(sortFrom, 0, count, 0);
    for (size_t i = 0; i < count; ++i) {
        const size_t number = entries[i].number;
        rank[number] = i > 0 && keyOf(entries[i - 1].number) == keyOf(number) ? rank[entries[i - 1].number] : i;
    }
    return rank;
}

QStringList sortedNames(QStringList names)
{
    std::sort(names.begin(), names.end(), lessThanStrict);
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool startsWithIgnoringCase(const QString& text, const QString& prefix)
{
    return text.toCaseFolded().startsWith(prefix.toCaseFolded());
}

std::optional<double> parseNumber(const QString& input)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    double value = 0;
    if (text.contains(QLatin1Char(','))) {
        // German: "." groups thousands, "," is the decimal mark.
        text.remove(QLatin1Char('.'));
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> parseInteger(const QString& input)
{
    bool ok = false;
    const int value = input.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString formatCount(qint64 count)
{
    QLocale german(QLocale::German, QLocale::Germany);
    return german.toString(count);
}

QString formatNumber(double value)
{
    if (!std::isfinite(value))
        return QString();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    const double rounded = std::strtod(buffer, nullptr);
    QString text = locale().toString(rounded, 'f', QLocale::FloatingPointShortest);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString formatFixed(double value, int decimals)
{
    return locale().toString(value, 'f', decimals);
}

QString formatAmount(double value)
{
    // Rounded first, so that -0.001 shows "0,00" and not "-0,00".
    return formatFixed(std::round(value * 100) / 100 + 0.0, 2);
}

std::optional<QDate> parseDate(const QString& input)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})\\s*$"));
    const auto m = re.match(input);
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += year < 50 ? 2000 : 1900;
    const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

namespace {

// Writes n >= 0 as `width` digits, ending before `end`; returns the new end.
char16_t* putDigits(char16_t* end, int n, int width)
{
    for (int i = 0; i < width; ++i, n /= 10)
        *--end = char16_t(u'0' + n % 10);
    return end;
}

// "dd.MM.yyyy" into 10 characters at p, for the years 1000 to 9999 (the format
// functions of the date go through the locale's calendar, which counts over the
// rows of an export).
bool putDate(char16_t* p, const QDate& date)
{
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (y < 1000 || y > 9999)
        return false;
    putDigits(p + 2, d, 2);
    p[2] = u'.';
    putDigits(p + 5, m, 2);
    p[5] = u'.';
    putDigits(p + 10, y, 4);
    return true;
}

} // namespace

QString formatDate(const QDate& date)
{
    if (!date.isValid())
        return QString();
    char16_t text[10];
    if (putDate(text, date))
        return QString(reinterpret_cast<const QChar*>(text), 10);
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString formatDateTime(const QDateTime& moment)
{
    if (!moment.isValid())
        return QString();
    const QDate date = moment.date();
    const QTime time = moment.time();
    char16_t text[19];
    if (!putDate(text, date))
        return moment.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    text[10] = u' ';
    putDigits(text + 13, time.hour(), 2);
    text[13] = u':';
    putDigits(text + 16, time.minute(), 2);
    text[16] = u':';
    putDigits(text + 19, time.second(), 2);
    return QString(reinterpret_cast<const QChar*>(text), 19);
}

std::optional<QTime> parseTime(const QString& input)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*$"));
    const auto m = re.match(input);
    if (!m.hasMatch())
        return std::nullopt;
    const QTime time(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QString formatTime(const QTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("hh:mm")) : QString();
}

} // namespace bw::german
