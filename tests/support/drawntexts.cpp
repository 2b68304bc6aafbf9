/*
 * Collects the texts a widget paints by rendering it into an off-screen paint device whose engine
 * records each text item instead of drawing it. drawnTexts builds a RecordingSurface with the
 * widget's size and logical DPI, renders the widget and its children into it, and returns the
 * recorded texts in painting order. Each text's box is mapped by the painter's current transform
 * into widget coordinates. drawnTextsIn filters such a list by overlap with an area, and
 * showsBothPartners checks a drawn string against an "A / B" pair, accepting halves shortened with
 * an ellipsis.
 */
#include "support/drawntexts.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QTransform>
#include <QWidget>

#include <climits>

namespace bw::test {

namespace {

// Takes every primitive, draws nothing and keeps the texts: with every
// feature claimed, the painter hands each text over whole, untransformed,
// with the transform in its state.
class TextRecorder : public QPaintEngine {
public:
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override
    {
        // Only a state change flagged DirtyTransform carries a transform worth keeping; other
        // changes leave the last one in place.
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // p is the left end of the base line, so the box runs from ascent above it to descent
        // below; p=(10,20), ascent 12, descent 4, width 50 gives (10,8 50x16).
        const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        // mapRect returns the bounding rectangle of the mapped box: a translation by (5,0) gives
        // (15,8 50x16), and a rotation would widen it.
        texts.append({item.text(), m_transform.mapRect(box)});
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}

    QList<DrawnText> texts;

private:
    QTransform m_transform;
};

// A surface of the widget's size and resolution, so its fonts measure as on
// the screen.
class RecordingSurface : public QPaintDevice {
public:
    RecordingSurface(QSize size, int dpiX, int dpiY) : m_size(size), m_dpiX(dpiX), m_dpiY(dpiY) {}
    ~RecordingSurface() override = default;

    // The painter records into this surface's own engine, so the texts live exactly as long as the
    // surface.
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QList<DrawnText> texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        // Millimetres as pixels times 25.4 over DPI in integer arithmetic: 800 px at 96 DPI gives
        // 800*254/960 = 211, truncated.
        case PdmWidthMM: return m_size.width() * 254 / (10 * m_dpiX);
        case PdmHeightMM: return m_size.height() * 254 / (10 * m_dpiY);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX: return m_dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY: return m_dpiY;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        // Any metric not listed above reads as 0.
        return 0;
    }

private:
    QSize m_size;
    int m_dpiX;
    int m_dpiY;
    mutable TextRecorder m_engine;
};

} // namespace

QList<DrawnText> drawnTexts(QWidget* widget)
{
    // The widget's logical DPI makes fonts on this surface measure the same widths, ascents and
    // descents as on the screen.
    RecordingSurface surface(widget->size(), widget->logicalDpiX(), widget->logicalDpiY());
    // An empty QRegion renders the whole widget at offset zero; only DrawChildren is passed, so
    // the widget's background is not painted.
    widget->render(&surface, QPoint(), QRegion(), QWidget::DrawChildren);
    return surface.texts();
}

QList<DrawnText> drawnTextsIn(const QList<DrawnText>& texts, const QRectF& area)
{
    QList<DrawnText> found;
    for (const DrawnText& text : texts)
        if (text.box.intersects(area))
            found.append(text);
    return found;
}

bool showsBothPartners(const QString& shown, const QString& pair)
{
    static const QString separator = QStringLiteral(" / ");
    // Both strings are split at their first separator; a string without one is never a pair and
    // yields false.
    const qsizetype at = pair.indexOf(separator);
    const qsizetype shownAt = shown.indexOf(separator);
    if (at < 0 || shownAt < 0)
        return false;
    const auto showsPartner = [](const QString& part, const QString& partner) {
        if (part == partner)
            return true;
        // A part of size 1 would be the ellipsis alone, so at least one letter must precede it:
        // "Anna M… / Bert" matches "Anna Meier / Bert", since "Anna M" starts "Anna Meier".
        return part.size() > 1 && part.endsWith(QChar(0x2026)) && partner.startsWith(part.chopped(1));
    };
    return showsPartner(shown.left(shownAt), pair.left(at)) &&
           showsPartner(shown.mid(shownAt + separator.size()), pair.mid(at + separator.size()));
}

} // namespace bw::test
