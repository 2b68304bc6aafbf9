#include "platformui/printcanvas.h"

#include "platform/apperror.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace bw {

QString printFontFamily(const QString& fontName)
{
    QString key = fontName.toLower();
    key.remove(QLatin1Char(' '));
    if (key == QLatin1String("arial"))
        return QStringLiteral("Liberation Sans");
    if (key == QLatin1String("timesnewroman"))
        return QStringLiteral("Liberation Serif");
    return fontName;
}

PageMetrics PageMetrics::of(const QPrinter& printer)
{
    return of(printer.pageLayout(), printer.resolution());
}

PageMetrics PageMetrics::of(const QPageLayout& layout, int dpi)
{
    if (dpi <= 0)
        dpi = 72;
    const double f = 25.4 / dpi;
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    PageMetrics m;
    m.widthMm = int(std::lround(full.width() * f));
    m.heightMm = int(std::lround(full.height() * f));
    m.leftOffsetMm = int(std::lround(paint.left() * f));
    m.topOffsetMm = int(std::lround(paint.top() * f));
    // The area in tenths, from millimetres rather than whole dots, so it never
    // reaches past what the printer prints.
    const QRectF area = layout.paintRect(QPageLayout::Millimeter);
    m.printableWidth = int(std::floor(area.width() * 10 + 1e-6));
    m.printableHeight = int(std::floor(area.height() * 10 + 1e-6));
    return m;
}

PrintCanvas::PrintCanvas(QPainter& painter)
    : m_painter(painter), m_scale(painter.device()->logicalDpiY() / 254.0)
{
}

PrintCanvas::~PrintCanvas() = default;

namespace {

// The font whose cell (ascent and descent) is `pixels` high on the device, as
// on paper printouts of old; Qt sizes fonts by the em, so measure and correct once.
QFont cellFont(const QString& fontName, double pixels, bool bold, bool italic, const QPaintDevice* device)
{
    QFont font(printFontFamily(fontName));
    font.setBold(bold);
    font.setItalic(italic);
    const double wanted = std::max(1.0, pixels);
    font.setPixelSize(std::max(1, int(std::lround(wanted))));
    const double cell = device ? QFontMetricsF(font, device).height() : QFontMetricsF(font).height();
    if (cell > 0)
        font.setPixelSize(std::max(1, int(std::lround(wanted * wanted / cell))));
    return font;
}

} // namespace

// The fonts of one device by name, cell height and style, each with its
// metrics and the widths of the texts measured in it: a printout draws and
// measures thousands of texts in a handful of fonts, the same names again and
// again, and making each font anew, with a measurement of its cell, and
// shaping each text anew cost as much as drawing the texts.
struct PrintFont {
    QFont font;
    QFontMetricsF metrics;
    mutable QHash<QString, qreal> advances;

    qreal advance(const QString& text) const
    {
        auto it = advances.constFind(text);
        if (it == advances.cend())
            it = advances.insert(text, metrics.horizontalAdvance(text));
        return *it;
    }
};

class PrintFonts {
public:
    explicit PrintFonts(const QPaintDevice* device) : m_device(device) {}

    const PrintFont& operator()(const QString& fontName, double pixels, bool bold, bool italic)
    {
        const Key key{fontName, pixels, bold, italic};
        auto it = m_fonts.find(key);
        if (it == m_fonts.end()) {
            QFont font = cellFont(fontName, pixels, bold, italic, m_device);
            QFontMetricsF metrics = m_device ? QFontMetricsF(font, m_device) : QFontMetricsF(font);
            it = m_fonts.emplace(key, PrintFont{std::move(font), std::move(metrics), {}}).first;
        }
        return it->second;
    }

private:
    struct Key {
        QString name;
        double pixels;
        bool bold;
        bool italic;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const { return qHashMulti(0, key.name, key.pixels, key.bold, key.italic); }
    };

    const QPaintDevice* m_device;
    std::unordered_map<Key, PrintFont, KeyHash> m_fonts;
};

int printTextWidth(const PrintItem& text)
{
    // Measured ten times as large as a tenth of a millimetre, which is about
    // the resolution of a printer, so the rounding of small sizes does not show.
    constexpr double kPixelsPerTenth = 10.0;
    const QFont font = cellFont(text.font, text.height * kPixelsPerTenth, text.bold, text.italic, nullptr);
    return int(std::lround(QFontMetricsF(font).horizontalAdvance(text.text) / kPixelsPerTenth));
}

namespace {

QFont screenFont(const PrintItem& text)
{
    QFont font(printFontFamily(text.font));
    font.setPointSize(std::max(1, text.height));
    font.setBold(text.bold);
    font.setItalic(text.italic);
    return font;
}

} // namespace

int screenTextWidth(const PrintItem& text)
{
    return QFontMetrics(screenFont(text)).horizontalAdvance(text.text);
}

TextWidthFn screenAdvanceWidths()
{
    // Each font made once, with the advances of the characters measured in it.
    struct Font {
        QString name;
        int height;
        bool bold;
        bool italic;
        QFontMetricsF metrics;
        QHash<char16_t, qreal> advances;
    };
    auto fonts = std::make_shared<std::vector<Font>>();
    return [fonts](const PrintItem& text) {
        auto font = std::find_if(fonts->begin(), fonts->end(), [&](const Font& f) {
            return f.height == text.height && f.bold == text.bold && f.italic == text.italic && f.name == text.font;
        });
        if (font == fonts->end())
            font = fonts->insert(fonts->end(), Font{text.font, text.height, text.bold, text.italic,
                                                    QFontMetricsF(screenFont(text)), {}});
        qreal width = 0;
        for (const QChar c : text.text) {
            auto advance = font->advances.constFind(c.unicode());
            if (advance == font->advances.cend())
                advance = font->advances.insert(c.unicode(), font->metrics.horizontalAdvance(c));
            width += *advance;
        }
        return int(std::ceil(width - 1e-6));
    };
}

int heightToFit(const PrintItem& text, int room, const TextWidthFn& textWidth)
{
    PrintItem probe = text;
    probe.width = 0;
    int width = textWidth(probe);
    while (width > room && probe.height > 1) {
        probe.height = std::max(1, std::min(probe.height - 1, int(qint64(probe.height) * room / std::max(1, width))));
        width = textWidth(probe);
    }
    return probe.height;
}

namespace {

// The first `n` characters of `text` followed by "…" (a surrogate pair kept
// whole, blanks before "…" dropped); `text` itself from its length on.
QString startOf(const QString& text, qsizetype n)
{
    if (n >= text.size())
        return text;
    if (n > 0 && text.at(n).isLowSurrogate())
        --n;
    QString cut = text.left(n);
    while (cut.endsWith(QLatin1Char(' ')))
        cut.chop(1);
    return cut + QChar(0x2026);
}

// The greatest n below `count` for which `fits(n)` holds, by halving (0
// when none does); `fits` holds for every n below one it holds for.
qsizetype longestFitting(qsizetype count, const std::function<bool(qsizetype)>& fits)
{
    qsizetype lo = 0;
    qsizetype hi = count - 1;
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

const QString kPairSeparator = QStringLiteral(" / ");

} // namespace

QString shortenedToFit(const QString& text, const std::function<bool(const QString&)>& fits)
{
    if (fits(text))
        return text;
    return startOf(text, longestFitting(text.size(), [&](qsizetype n) { return fits(startOf(text, n)); }));
}

bool isDoublesPair(const QString& name)
{
    const qsizetype slash = name.indexOf(kPairSeparator);
    return slash > 0 && slash + kPairSeparator.size() < name.size();
}

QString shortenedName(const QString& text, const std::function<bool(const QString&)>& fits)
{
    if (!isDoublesPair(text))
        return shortenedToFit(text, fits);
    if (fits(text))
        return text;
    const qsizetype slash = text.indexOf(kPairSeparator);
    const QString first = text.left(slash);
    const QString second = text.mid(slash + kPairSeparator.size());
    // Each partner to as many characters as the other.
    const auto both = [&](qsizetype n) { return startOf(first, n) + kPairSeparator + startOf(second, n); };
    return both(longestFitting(std::max(first.size(), second.size()), [&](qsizetype n) { return fits(both(n)); }));
}

QString elidedName(const QFontMetrics& metrics, const QString& text, int width)
{
    return shortenedName(text, [&](const QString& shown) { return metrics.horizontalAdvance(shown) <= width; });
}

void paintOnScreen(QPainter& painter, const PrintPage& items)
{
    for (const PrintItem& item : items) {
        if (item.kind == PrintItem::Kind::Line) {
            painter.drawLine(item.x, item.y, item.x2, item.y2);
            continue;
        }
        QFont font(printFontFamily(item.font));
        font.setPointSize(item.height);
        painter.setFont(font);
        const QFontMetrics metrics = painter.fontMetrics();
        const QString shown = item.width > 0 ? elidedName(metrics, item.text, item.width) : item.text;
        painter.drawText(QPoint(item.x, item.y + metrics.ascent()), shown);
    }
}

int roundHalfEven(double x)
{
    const double down = std::floor(x);
    const double rest = x - down;
    if (rest > 0.5)
        return int(down) + 1;
    if (rest < 0.5)
        return int(down);
    return std::fmod(down, 2.0) == 0 ? int(down) : int(down) + 1;
}

PrintFonts& PrintCanvas::fonts() const
{
    if (!m_fonts)
        m_fonts = std::make_unique<PrintFonts>(m_painter.device());
    return *m_fonts;
}

void PrintCanvas::setFont(const QString& fontName, int height, bool bold, bool italic)
{
    const PrintFont& font = fonts()(fontName, height * m_scale, bold, italic);
    if (&font != m_font || m_painter.font() != font.font)
        m_painter.setFont(font.font);
    m_font = &font;
}

void PrintCanvas::textOut(int x, int y, const QString& text, int width)
{
    const QFontMetricsF metrics = m_font && m_painter.font() == m_font->font
                                      ? m_font->metrics
                                      : QFontMetricsF(m_painter.font(), m_painter.device());
    // A text measured (in whole tenths) as no wider than its room is drawn
    // whole: the room is taken a tenth wider than the rounding of the measure.
    const double room = dx(width + 1);
    const QString shown =
        width > 0 ? shortenedName(text, [&](const QString& start) { return metrics.horizontalAdvance(start) <= room; })
                  : text;
    m_painter.drawText(QPointF(dx(x), dy(y) + metrics.ascent()), shown);
}

void PrintCanvas::line(int x1, int y1, int x2, int y2)
{
    m_painter.drawLine(QPointF(dx(x1), dy(y1)), QPointF(dx(x2), dy(y2)));
}

void PrintCanvas::fill(int x1, int y1, int x2, int y2)
{
    m_painter.fillRect(QRectF(QPointF(dx(x1), dy(y1)), QPointF(dx(x2), dy(y2))).normalized(), Qt::black);
}

namespace {

int widthOn(PrintFonts& fonts, double scale, const PrintItem& text)
{
    return int(std::lround(fonts(text.font, text.height * scale, text.bold, text.italic).advance(text.text) / scale));
}

} // namespace

TextWidthFn deviceTextWidth(const QPaintDevice& device)
{
    auto fonts = std::make_shared<PrintFonts>(&device);
    // The resolution read at each measure: a printer set up anew between two
    // measures (another printer in the print dialog) is measured as it is now.
    return [fonts, &device](const PrintItem& text) { return widthOn(*fonts, device.logicalDpiY() / 254.0, text); };
}

int PrintCanvas::textWidth(const PrintItem& text) const
{
    return widthOn(fonts(), m_scale, text);
}

TextWidthFn PrintCanvas::measure() const
{
    return [this](const PrintItem& text) { return textWidth(text); };
}

void PrintCanvas::draw(const PrintPage& page)
{
    for (const PrintItem& item : page) {
        if (item.kind == PrintItem::Kind::Line) {
            line(item.x, item.y, item.x2, item.y2);
        } else if (item.kind == PrintItem::Kind::Fill) {
            fill(item.x, item.y, item.x2, item.y2);
        } else {
            setFont(item.font, item.height, item.bold, item.italic);
            textOut(item.x, item.y, item.text, item.width);
        }
    }
}

PrintJob::PrintJob(QPrinter& printer) : m_printer(printer), m_painter(std::make_unique<QPainter>())
{
    if (!m_painter->begin(&printer))
        throw AppError(QStringLiteral("Der Drucker konnte den Druck nicht beginnen."));
    m_canvas = std::make_unique<PrintCanvas>(*m_painter);
}

PrintJob::~PrintJob()
{
    if (!m_finished) {
        m_printer.abort();
        m_painter->end();
    }
}

void PrintJob::newPage()
{
    if (!m_printer.newPage())
        throw AppError(QStringLiteral("Der Drucker konnte keine neue Seite beginnen."));
}

void PrintJob::printPages(const QList<PrintPage>& pages)
{
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            newPage();
        m_canvas->draw(pages.at(i));
    }
}

void PrintJob::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (!m_painter->end())
        throw AppError(QStringLiteral("Der Drucker konnte den Druck nicht abschließen."));
}

} // namespace bw
