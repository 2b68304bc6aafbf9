/*
 * Checks laid-out print pages, and PDF files read back from them, for overlapping words and texts,
 * items outside the printable area, and names or partner pairs not shown whole. Each check returns
 * readable messages and is empty when nothing is found. Page checks measure texts through a
 * TextWidthFn, which cachedTextWidth can wrap so repeated texts are measured once. They turn each
 * item into a PrintBox with depth growing downwards, and describe formats boxes for messages. PDF
 * checks run reading tools through toolOutput, parse pdftotext's bounding-box XML into PdfWord
 * records with pdfWords, and compare the words with each other or with the laid-out texts from
 * textsOf.
 */
#include "support/printcheck.h"

#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

namespace bw::test {

// Waits at most two minutes for the program to end and returns whatever it wrote to standard
// output by then, decoded as UTF-8; a program that cannot start gives an empty string.
QString toolOutput(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

namespace {

QString simplified(const QString& text)
{
    return text.simplified();
}

} // namespace

// All copies of the returned lambda share one table. The key joins text, font, height and a style
// code (bold 1, italic 2, so bold italic is 3) with a separator character, so items differing in
// any of these are measured separately.
TextWidthFn cachedTextWidth(TextWidthFn textWidth)
{
    auto widths = std::make_shared<QHash<QString, int>>();
    return [widths, textWidth = std::move(textWidth)](const PrintItem& text) {
        const QString key = text.text + QChar(0x1f) + text.font + QChar(0x1f) + QString::number(text.height) +
                            QChar(0x1f) + QString::number(int(text.bold) + 2 * int(text.italic));
        const auto found = widths->constFind(key);
        if (found != widths->constEnd())
            return *found;
        // insert returns an iterator to the stored value, so the width is cached and returned in
        // one step.
        return *widths->insert(key, textWidth(text));
    };
}

// A text's box starts at its x and is as wide as measured, capped by a positive width limit: a
// text measuring 900 with limit 600 gets width 600, and a zero or negative limit means no cap. The
// item's y is negated so depth grows downwards, and the box reaches the text's height below that.
// Lines and fills take the ordered bounds of their two corners, so either corner order gives the
// same box.
PrintBox boxOf(const PrintItem& item, const TextWidthFn& textWidth)
{
    if (item.kind == PrintItem::Kind::Text) {
        const int measured = textWidth(item);
        const int width = item.width > 0 ? std::min(item.width, measured) : measured;
        return {item.x, -item.y, item.x + width, -item.y + item.height};
    }
    return {std::min(item.x, item.x2), -std::max(item.y, item.y2), std::max(item.x, item.x2),
            -std::min(item.y, item.y2)};
}

// Quotes at most the first 40 characters of a text and names any other item line/fill; the
// horizontal range comes first, then the vertical one.
QString describe(const PrintItem& item, const PrintBox& b)
{
    return QStringLiteral("%1 [%2..%3] x [%4..%5]")
        .arg(item.kind == PrintItem::Kind::Text ? QLatin1Char('"') + item.text.left(40) + QLatin1Char('"')
                                                : QStringLiteral("line/fill"))
        .arg(b.left)
        .arg(b.right)
        .arg(b.top)
        .arg(b.bottom);
}

// Only non-empty texts take part, and the stored item pointers stay valid because `pages` is not
// changed while they are used.
QStringList overlappingTexts(const QList<PrintPage>& pages, const TextWidthFn& textWidth)
{
    QStringList found;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        QList<std::pair<PrintBox, const PrintItem*>> texts;
        for (const PrintItem& item : pages[p])
            if (item.kind == PrintItem::Kind::Text && !item.text.isEmpty())
                texts.append({boxOf(item, textWidth), &item});
        // By left edge, so a text is compared only with those starting before its end.
        std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.first.left < b.first.left; });
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const PrintBox& a = texts[i].first;
            // As the boxes are sorted by left edge, the first box starting at or beyond a's right
            // edge ends the search, since all later ones start further right still.
            for (qsizetype j = i + 1; j < texts.size() && texts[j].first.left < a.right; ++j) {
                const PrintBox& b = texts[j].first;
                const int across = std::min(a.right, b.right) - std::max(a.left, b.left);
                const int down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
                const int cell = std::min(a.bottom - a.top, b.bottom - b.top);
                // The depth needed is 5 or an eighth of the smaller cell, whichever is larger: two
                // cells 60 high must share more than 7 in depth, and any pair must share more than
                // 5 across.
                if (across > 5 && down > std::max(5, cell / 8))
                    found << QStringLiteral("page %1: %2 / %3")
                                 .arg(p + 1)
                                 .arg(describe(*texts[i].second, a), describe(*texts[j].second, b));
            }
        }
    }
    return found;
}

// Returns on the first item whose whole text matches the mark, turning its one-based column and
// row into zero-based ones.
QPoint sheetPlace(const PrintPage& sheet)
{
    static const QRegularExpression mark(QStringLiteral("^Blatt \\d+ von \\d+: Spalte (\\d+), Reihe (\\d+)$"));
    for (const PrintItem& item : sheet) {
        const QRegularExpressionMatch found = mark.match(item.text);
        if (found.hasMatch())
            return {found.captured(1).toInt() - 1, found.captured(2).toInt() - 1};
    }
    return {-1, -1};
}

// Every item, texts at their measured width, is checked against the rectangle from 0,0 to the
// area's width and height; an empty page is reported as blank.
QStringList outsideArea(const QList<PrintPage>& pages, const PageMetrics& page, const TextWidthFn& textWidth)
{
    QStringList found;
    const int w = page.areaWidth();
    const int h = page.areaHeight();
    for (qsizetype p = 0; p < pages.size(); ++p) {
        if (pages[p].isEmpty())
            found << QStringLiteral("page %1 blank").arg(p + 1);
        for (const PrintItem& item : pages[p]) {
            const PrintBox b = boxOf(item, textWidth);
            if (b.left < 0 || b.top < 0 || b.right > w || b.bottom > h)
                found << QStringLiteral("page %1 of %2x%3: %4").arg(p + 1).arg(w).arg(h).arg(describe(item, b));
        }
    }
    return found;
}

QStringList notPrintedWhole(const QList<PrintPage>& pages, const QStringList& names, const TextWidthFn& textWidth)
{
    // Each page's whole texts in the order laid out, one after the other.
    QStringList read;
    for (const PrintPage& page : pages) {
        QStringList whole;
        for (const PrintItem& item : page) {
            if (item.kind != PrintItem::Kind::Text)
                continue;
            // A text drawn wider than its limit becomes a bar, so a cut-off name is not read as
            // whole and cannot join its neighbours into a match.
            if (item.width > 0 && textWidth(item) > item.width)
                whole << QStringLiteral("|");
            else
                whole << item.text;
        }
        // Whitespace is collapsed, and padding spaces are added at both ends. A name can span
        // items: "A /" followed by "B" joins to "A / B".
        read << QLatin1Char(' ') + simplified(whole.join(QLatin1Char(' '))) + QLatin1Char(' ');
    }
    QStringList missing;
    for (const QString& name : names) {
        const QString wanted = simplified(name);
        // A name counts as printed when a single page contains its whitespace-collapsed form; the
        // missing name is reported as given.
        if (std::none_of(read.begin(), read.end(), [&](const QString& page) { return page.contains(wanted); }))
            missing << name;
    }
    return missing;
}

// Texts without a positive limit, or within it, are shown unchanged. Otherwise shortenedName picks
// the form, asking whether each candidate start fits; the probe keeps the item's font and style
// but has no limit, so its full width is measured.
QString shownText(const PrintItem& item, const TextWidthFn& textWidth)
{
    if (item.width <= 0 || textWidth(item) <= item.width)
        return item.text;
    PrintItem probe = item;
    probe.width = 0;
    return shortenedName(item.text, [&](const QString& start) {
        probe.text = start;
        return textWidth(probe) <= item.width;
    });
}

namespace {

const QString kPairSeparator = QStringLiteral(" / ");

// Whether `shown` is `partner` whole or a start of it (at least `least`
// characters) ending in "…".
bool showsPartner(const QString& shown, const QString& partner, qsizetype least)
{
    if (shown == partner)
        return true;
    if (!shown.endsWith(QChar(0x2026)))
        return false;
    // The ellipsis and any space before it are dropped. A start must reach `least` characters:
    // with least 4, "Berg…" shows "Bergmann" but "Ber…" does not, while a three-character partner
    // needs only its three.
    const QString start = shown.chopped(1).trimmed();
    return start.size() >= std::min(least, partner.size()) && partner.startsWith(start);
}

} // namespace

// Each pair is split at its first " / ". Every shown text starting with the first partner's first
// four characters is a candidate and must show the pair. Texts are compared as shown after
// shortening, so a partner cut off by the width limit is caught.
QStringList pairsWithoutPartner(const QList<PrintPage>& pages, const QStringList& pairs, const TextWidthFn& textWidth)
{
    QStringList found;
    for (const QString& pair : pairs) {
        const qsizetype slash = pair.indexOf(kPairSeparator);
        const QString first = pair.left(slash);
        const QString second = pair.mid(slash + kPairSeparator.size());
        const QString firstStart = first.left(4);
        int shown = 0;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            QStringList texts;
            for (const PrintItem& item : pages[p])
                if (item.kind == PrintItem::Kind::Text)
                    texts << shownText(item, textWidth);
            for (qsizetype i = 0; i < texts.size(); ++i) {
                const QString& text = texts[i];
                if (!text.startsWith(firstStart))
                    continue;
                // The second partner shown at least half as far as the first.
                const auto both = [&](const QString& one, const QString& other) {
                    // `one` is the first partner as shown, ellipsis included: a first shown as
                    // "Alexandra…" (10 characters) needs at least 5 characters of the second.
                    const qsizetype least = std::max<qsizetype>(4, one.size() / 2);
                    return showsPartner(one, first, 4) && showsPartner(other, second, least);
                };
                const qsizetype at = text.indexOf(kPairSeparator);
                bool whole = false;
                // The second line is only ever the next text item on the same page; a candidate
                // that matches neither form is reported.
                if (at > 0)
                    whole = both(text.left(at), text.mid(at + kPairSeparator.size()));
                else if (text.endsWith(QStringLiteral(" /")) && i + 1 < texts.size())
                    whole = both(text.chopped(2), texts[i + 1]);
                if (whole)
                    ++shown;
                else
                    found << QStringLiteral("page %1: \"%2\" without \"%3\"").arg(p + 1).arg(text, second);
            }
        }
        if (shown == 0)
            found << QStringLiteral("\"%1\" shown nowhere").arg(pair);
    }
    return found;
}

// Pages are numbered from 1 by counting page elements. Each word takes its coordinates from its
// attributes before readElementText consumes the element. Missing attributes read as 0, and output
// that is empty or not XML yields no words.
QList<PdfWord> pdfWords(const QString& file)
{
    QList<PdfWord> words;
    QXmlStreamReader xml(toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), file, QStringLiteral("-")}));
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const auto a = xml.attributes();
            PdfWord w{page,
                      a.value(QStringLiteral("xMin")).toDouble(),
                      a.value(QStringLiteral("yMin")).toDouble(),
                      a.value(QStringLiteral("xMax")).toDouble(),
                      a.value(QStringLiteral("yMax")).toDouble(),
                      {}};
            w.text = xml.readElementText();
            words.append(w);
        }
    }
    return words;
}

int pdfPageCount(const QString& file)
{
    // No match, also when pdfinfo writes nothing, gives -1.
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const QRegularExpressionMatch m = pages.match(toolOutput(QStringLiteral("pdfinfo"), {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

namespace {

QString describe(const PdfWord& w)
{
    return QStringLiteral("\"%1\" [%2..%3] x [%4..%5]")
        .arg(w.text)
        .arg(w.xMin, 0, 'f', 1)
        .arg(w.xMax, 0, 'f', 1)
        .arg(w.yMin, 0, 'f', 1)
        .arg(w.yMax, 0, 'f', 1);
}

} // namespace

// The pointers are sorted by page, then left edge, and the inner loop stays on a's page, ending at
// the first word starting at or beyond a's right edge. Two words 12 points high must share more
// than 4 points in depth and more than half a point across.
QStringList overlappingWords(const QList<PdfWord>& words)
{
    QStringList found;
    QList<const PdfWord*> sorted;
    for (const PdfWord& w : words)
        sorted.append(&w);
    std::sort(sorted.begin(), sorted.end(), [](const PdfWord* a, const PdfWord* b) {
        return std::pair(a->page, a->xMin) < std::pair(b->page, b->xMin);
    });
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const PdfWord& a = *sorted[i];
        for (qsizetype j = i + 1; j < sorted.size() && sorted[j]->page == a.page && sorted[j]->xMin < a.xMax; ++j) {
            const PdfWord& b = *sorted[j];
            const double across = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
            const double down = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
            const double height = std::min(a.yMax - a.yMin, b.yMax - b.yMin);
            if (across > 0.5 && down > height / 3)
                found << QStringLiteral("page %1: %2 / %3").arg(a.page).arg(describe(a), describe(b));
        }
    }
    return found;
}

QStringList wordsRunTogether(const QList<PdfWord>& words, const QStringList& texts)
{
    // The texts are joined with a separator character, so a word is found only inside one text:
    // "Nr." and "Tag" laid out apart do not contain "Nr.Tag".
    const QString all = texts.join(QChar(0x1f));
    QStringList found;
    for (const PdfWord& w : words) {
        QString word = w.text;
        // A trailing ellipsis is dropped so that a shortened word matches by its start, and a word
        // that is only an ellipsis is skipped.
        if (word.endsWith(QChar(0x2026)))
            word.chop(1);
        if (!word.isEmpty() && !all.contains(word))
            found << QStringLiteral("page %1: %2").arg(w.page).arg(describe(w));
    }
    return found;
}

// Keeps page and item order and includes empty texts.
QStringList textsOf(const QList<PrintPage>& pages)
{
    QStringList texts;
    for (const PrintPage& page : pages)
        for (const PrintItem& item : page)
            if (item.kind == PrintItem::Kind::Text)
                texts << item.text;
    return texts;
}

// Every word of every page counts towards the first partner's first word as +1 and towards the
// second's as -1. A nonzero balance is reported with its sign, negative when the second was read
// more. A word matching both partners leaves the balance unchanged.
QStringList partnersUnevenlyRead(const QList<PdfWord>& words, const QStringList& pairs)
{
    QStringList found;
    for (const QString& pair : pairs) {
        const qsizetype slash = pair.indexOf(kPairSeparator);
        // Each partner by his first word, or a start of it of two characters
        // or more shortened with "…".
        const QString first = pair.left(slash).section(QLatin1Char(' '), 0, 0);
        const QString second = pair.mid(slash + kPairSeparator.size()).section(QLatin1Char(' '), 0, 0);
        const auto reads = [](const QString& word, const QString& partner) {
            const QString start = word.endsWith(QChar(0x2026)) ? word.chopped(1) : word;
            // start.size() < word.size() holds only when an ellipsis was chopped, so a bare start
            // such as "Te" for "Team" without the ellipsis does not count.
            return start.size() >= 2 && partner.startsWith(start) && (start == partner || start.size() < word.size());
        };
        int balance = 0;
        for (const PdfWord& w : words) {
            if (reads(w.text, first))
                ++balance;
            if (reads(w.text, second))
                --balance;
        }
        if (balance != 0)
            found << QStringLiteral("\"%1\" read %2 times more often than \"%3\"").arg(first).arg(balance).arg(second);
    }
    return found;
}

} // namespace bw::test
