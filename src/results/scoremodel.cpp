/*
 * Reads, writes and checks set and match results. A set is one value: the loser's points, signed
 * by the winner (+ for side 1, - for side 2, kSatzOhnePunkt for side 2 winning 11:0), or no value
 * for a set not played. readSetEntry parses typed entries into that value, the text functions and
 * setPoints turn it back, and the disagreement checks test sets or games against the final result.
 */
#include "results/scoremodel.h"

#include <algorithm>

namespace bw {

namespace {

// The digits of a non-negative number of points; none for another text or one
// too long to be points.
std::optional<int> readPoints(QStringView text)
{
    // At most three digits, so "1000" is refused; a sign or a blank fails the digit test below.
    if (text.isEmpty() || text.size() > 3)
        return std::nullopt;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return text.toInt();
}

SetEntry refused(const QString& refusal)
{
    return {false, std::nullopt, refusal};
}

SetEntry noSetEntry(const QString& text)
{
    return refused(QStringLiteral("„%1“ ist kein Satzergebnis. Geben Sie die Punkte des Satzverlierers ein, mit + "
                                  "wenn Spieler 1 den Satz gewann, mit - wenn Spieler 2 ihn gewann (z.B. +9  -7  -0), "
                                  "oder die Punkte beider Seiten (z.B. 11:9).")
                       .arg(text));
}

SetEntry tooManyPoints(const QString& text)
{
    return refused(QStringLiteral("„%1“ ist kein gültiger Satz: Der Verlierer eines Satzes hat höchstens %2 Punkte.")
                       .arg(text, QString::number(kMaxVerliererpunkte)));
}

// "a:b", the points of both sides.
SetEntry readBothSides(const QString& t, qsizetype colon)
{
    const std::optional<int> side1 = readPoints(QStringView(t).left(colon).trimmed());
    const std::optional<int> side2 = readPoints(QStringView(t).mid(colon + 1).trimmed());
    if (!side1 || !side2)
        return noSetEntry(t);
    // Example "9:11": the loser has 9, winnerPoints(9) is 11, side 2 won, so the value is -9.
    // "11:0" gives 0, and "0:11" gives kSatzOhnePunkt, since -0 would read as a win of side 1.
    const int loser = std::min(*side1, *side2);
    if (loser > kMaxVerliererpunkte)
        return tooManyPoints(t);
    // A tie is refused, and so is any winner score other than the rule's: "12:10" passes, "13:10"
    // and "11:10" do not.
    if (*side1 == *side2 || std::max(*side1, *side2) != winnerPoints(loser))
        return refused(QStringLiteral("„%1“ ist kein gültiger Satz: Ein Satz endet bei 11 Punkten, ab 10:10 mit zwei "
                                      "Punkten Vorsprung (z.B. 11:9 oder 12:10).")
                           .arg(t));
    if (*side1 > *side2)
        return {true, loser, {}};
    return {true, loser == 0 ? kSatzOhnePunkt : -loser, {}};
}

} // namespace

SetEntry readSetEntry(const QString& text)
{
    const QString t = text.trimmed();
    // An empty entry is accepted with no value: the set was not played.
    if (t.isEmpty())
        return {true, std::nullopt, {}};
    if (const qsizetype colon = t.indexOf(u':'); colon >= 0)
        return readBothSides(t, colon);
    // A "-" followed only by zeros ("-0", "-00") is side 2's win without a point lost. A lone "-"
    // falls through and is refused below for having no digits.
    if (t.size() >= 2 && t.front() == u'-') {
        bool zeros = true;
        for (qsizetype i = 1; i < t.size() && zeros; ++i)
            zeros = t.at(i) == u'0';
        if (zeros)
            return {true, kSatzOhnePunkt, {}};
    }
    // Digits only after an optional sign: no blanks or other characters inside.
    const qsizetype start = (t.front() == u'+' || t.front() == u'-') ? 1 : 0;
    if (start == t.size())
        return noSetEntry(t);
    for (qsizetype i = start; i < t.size(); ++i) {
        if (t.at(i) < u'0' || t.at(i) > u'9')
            return noSetEntry(t);
    }
    bool ok = false;
    const int v = t.toInt(&ok);
    // With digits only, toInt fails only on overflow, which is reported as too many points; "0"
    // and "+0" give 0, side 1 winning 11:0.
    if (!ok || v > kMaxVerliererpunkte || v < -kMaxVerliererpunkte)
        return tooManyPoints(t);
    return {true, v, {}};
}

QString setEntryText(const Satzwert& value)
{
    if (!value)
        return {};
    if (*value == kSatzOhnePunkt)
        return QStringLiteral("-0");
    if (*value >= 0)
        return u'+' + QString::number(*value);
    return QString::number(*value);
}

// The sides are swapped: +9 becomes "-9", -7 becomes "+7", kSatzOhnePunkt becomes "+0" and 0
// becomes "-0".
QString mirroredSetEntryText(const Satzwert& value)
{
    if (!value)
        return {};
    if (*value == kSatzOhnePunkt)
        return QStringLiteral("+0");
    if (*value >= 0)
        return u'-' + QString::number(*value);
    return u'+' + QString::number(-*value);
}

namespace {

// Unplayed sets are left out, so the hint lists only the played ones, separated by ", ".
QString joinPlayed(const Saetze& saetze, QString (*text)(const Satzwert&))
{
    QStringList parts;
    for (const Satzwert& v : saetze) {
        if (v)
            parts << text(v);
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

QString setHint(const Saetze& saetze)
{
    return joinPlayed(saetze, &setEntryText);
}

QString mirroredSetHint(const Saetze& saetze)
{
    return joinPlayed(saetze, &mirroredSetEntryText);
}

int winnerPoints(int loserPoints)
{
    // Up to 9 loser points the winner has 11; from 10 on he has two more, e.g. 10 gives 12 and 14
    // gives 16.
    return loserPoints <= 9 ? 11 : loserPoints + 2;
}

std::optional<SetPoints> setPoints(const Satzwert& value)
{
    if (!value)
        return std::nullopt;
    const int v = *value;
    // kSatzOhnePunkt is tested before the sign. Otherwise 9 gives side 1 11 and side 2 9, and -12
    // gives side 1 12 and side 2 14.
    if (v == kSatzOhnePunkt)
        return SetPoints{0, 11};
    if (v >= 0)
        return SetPoints{winnerPoints(v), v};
    return SetPoints{-v, winnerPoints(-v)};
}

SetPoints matchPoints(const Saetze& saetze)
{
    SetPoints sum;
    for (const Satzwert& v : saetze) {
        if (const auto p = setPoints(v)) {
            sum.side1 += p->side1;
            sum.side2 += p->side2;
        }
    }
    return sum;
}

QString Ergebnis::text() const
{
    return QString::number(saetze1) + u':' + QString::number(saetze2);
}

std::optional<Ergebnis> readErgebnis(const QString& text)
{
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1; };
    // Exactly one digit, a colon and one digit: "3:1" gives 3 and 1, while "10:2", " 3:1" and
    // "3-1" are refused.
    if (text.size() != 3 || text.at(1) != u':' || digit(text.at(0)) < 0 || digit(text.at(2)) < 0)
        return std::nullopt;
    return Ergebnis{digit(text.at(0)), digit(text.at(2))};
}

std::optional<QString> setsDisagreement(const Saetze& saetze, const Ergebnis& ergebnis)
{
    int last = -1; // the last set entered
    for (size_t k = 0; k < saetze.size(); ++k) {
        if (saetze[k])
            last = int(k);
    }
    // With no set entered, the sets cannot disagree with any result; a gap before the last set is
    // refused first.
    if (last < 0)
        return std::nullopt;
    for (int k = 0; k < last; ++k) {
        if (!saetze[size_t(k)])
            return QStringLiteral("Satz %1 fehlt vor Satz %2.").arg(k + 1).arg(last + 1);
    }
    const int toWin = std::max(ergebnis.saetze1, ergebnis.saetze2);
    Ergebnis won;
    int decided = -1; // the set in which a side reached toWin
    for (int k = 0; k <= last; ++k) {
        // Non-negative values count for side 1, others for side 2. `decided` marks the first set
        // at which either side reached toWin.
        int& side = *saetze[size_t(k)] >= 0 ? won.saetze1 : won.saetze2;
        if (++side == toWin && decided < 0)
            decided = k;
    }
    if (won != ergebnis)
        return QStringLiteral("Die Sätze ergeben %1, das Endergebnis lautet %2.").arg(won.text(), ergebnis.text());
    // Example: result 3:1 with sets +9, +8, +7, -5 counts 3:1, but side 1 reached 3 in set 3, so
    // the entry in set 4 is refused.
    if (decided >= 0 && decided < last)
        return QStringLiteral("Nach dem entscheidenden Satz %1 ist noch Satz %2 eingetragen, das Endergebnis lautet %3.")
            .arg(decided + 1)
            .arg(last + 1)
            .arg(ergebnis.text());
    return std::nullopt;
}

std::optional<QString> gamesDisagreement(const QList<Ergebnis>& games, const Ergebnis& ergebnis)
{
    if (games.isEmpty())
        return std::nullopt;
    Ergebnis won;
    for (const Ergebnis& game : games)
        ++(game.sieger() == 1 ? won.saetze1 : won.saetze2);
    if (won == ergebnis)
        return std::nullopt;
    return QStringLiteral("Die Spiele ergeben %1, das Endergebnis lautet %2.").arg(won.text(), ergebnis.text());
}

} // namespace bw
