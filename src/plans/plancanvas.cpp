#include "plans/plancanvas.h"

#include "platformui/printcanvas.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QMultiMap>
#include <QPainter>
#include <QScrollArea>
#include <QtMath>

#include <algorithm>
#include <utility>

namespace bw {

namespace {

// The pointer's shape over a control, given when the pointer first comes onto
// it (Qt takes the shape of the widget entered once that had its Enter event):
// the hundreds of controls of a page need not each carry a shape they may
// never show.
void showCursorOnEnter(QWidget* control, Qt::CursorShape shape)
{
    if (!control->testAttribute(Qt::WA_SetCursor))
        control->setCursor(shape);
}

// What a name label is to assistive tools: a text, its name, as Qt tells a
// label.
class PlanNameAccessible : public QAccessibleWidget {
public:
    explicit PlanNameAccessible(PlanNameLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text kind) const override
    {
        const QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty())
            return static_cast<const QLabel*>(widget())->text();
        return text;
    }
};

// Qt asks for every widget it shows what it is to assistive tools, whether
// one listens or not, and looks for the answer among the classes of the
// widget and of its bases; the page's hundreds of controls are answered at
// once.
QAccessibleInterface* planControlAccessible(const QString&, QObject* object)
{
    // Asked for each class of every object looked up: told by its own class
    // at once, without comparing names.
    const QMetaObject* type = object ? object->metaObject() : nullptr;
    if (type == &PlanNameLabel::staticMetaObject)
        return new PlanNameAccessible(static_cast<PlanNameLabel*>(object));
    if (type == &PlanIcon::staticMetaObject)
        return new QAccessibleWidget(static_cast<PlanIcon*>(object));
    return nullptr;
}

void answerForPlanControls()
{
    static const bool installed = [] {
        QAccessible::installFactory(planControlAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

PlanIcon::PlanIcon(const plan::ControlSpec& spec, const QPixmap& picture, QWidget* parent)
    : QWidget(parent), Tag(spec.tag), tool(spec.tool), m_picture(picture)
{
    answerForPlanControls();
    setObjectName(spec.name);
    setGeometry(spec.rect);
    const QString hint = spec.kind == plan::ControlKind::GroupIcon ? QStringLiteral("Gruppenspielplan anzeigen")
                                                                   : plan::toolHint(spec.tool);
    if (!hint.isEmpty())
        setToolTip(hint);
}

void PlanIcon::showStatus(int tag, const QPixmap& picture, const QString& text, const SetHint& hint)
{
    const Look look{tag, picture.cacheKey(), picture.isNull() ? text : QString(), hint};
    if (m_look == look)
        return;
    m_look = look;
    Tag = tag;
    m_picture = picture;
    m_text = picture.isNull() ? text : QString();
    update();
}

QString PlanIcon::hint() const
{
    return m_look ? m_look->hint.text() : toolTip();
}

bool PlanIcon::event(QEvent* event)
{
    // A status icon's hint is its state's, shown as a tool's hint is.
    if (event->type() == QEvent::ToolTip && m_look)
        setToolTip(m_look->hint.text());
    else if (event->type() == QEvent::Enter)
        showCursorOnEnter(this, Qt::PointingHandCursor);
    return QWidget::event(event);
}

void PlanIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_picture.isNull()) {
        const QSize size = m_picture.deviceIndependentSize().toSize();
        painter.drawPixmap(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), m_picture);
        return;
    }
    if (m_text.isEmpty())
        return;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(6, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop, m_text);
}

void PlanIcon::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    const QPoint at = event->globalPosition().toPoint();
    emit OnMouseDown(event->button(), at);
    if (auto* page = qobject_cast<PlanCanvas*>(parentWidget()))
        page->iconPressed(this, event->button(), at);
}

void PlanIcon::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    emit OnClick();
    if (auto* page = qobject_cast<PlanCanvas*>(parentWidget()))
        page->iconClicked(this);
}

PlanNameLabel::PlanNameLabel(const plan::ControlSpec& spec, QWidget* parent) : NameLabel(parent), Tag(spec.tag)
{
    // The text given once the label is one, so that it is answered for as one.
    answerForPlanControls();
    setText(spec.caption);
    if (!spec.name.isEmpty())
        setObjectName(spec.name);
    setGeometry(spec.rect);
    setAttribute(Qt::WA_TranslucentBackground);
    if (spec.fontSize > 0)
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

bool PlanNameLabel::event(QEvent* event)
{
    if (event->type() == QEvent::Enter)
        showCursorOnEnter(this, Qt::WhatsThisCursor);
    return NameLabel::event(event);
}

void PlanNameLabel::mousePressEvent(QMouseEvent* event)
{
    NameLabel::mousePressEvent(event);
    const QPoint at = event->globalPosition().toPoint();
    emit MouseDown(event->button(), at);
    if (auto* page = qobject_cast<PlanCanvas*>(parentWidget()))
        page->namePressed(this, event->button(), at);
}

void PlanNameLabel::mouseReleaseEvent(QMouseEvent* event)
{
    NameLabel::mouseReleaseEvent(event);
    emit MouseUp();
    if (auto* page = qobject_cast<PlanCanvas*>(parentWidget()))
        page->nameReleased();
}

namespace {

// What makes a control's child the same: an icon by its kind, name, place and
// tool (a status icon's look follows its match's state), a label by its place
// and font and by the caption and key it shows now (slot labels take an
// entrant's name and key after a result).
QString sameness(const plan::ControlSpec& spec, const QWidget* child)
{
    QString caption = spec.caption;
    int tag = spec.tag;
    if (const auto* label = qobject_cast<const PlanNameLabel*>(child)) {
        caption = label->text();
        tag = label->Tag;
    } else if (spec.kind == plan::ControlKind::StatusIcon) {
        tag = 0;
    }
    const QRect& r = spec.rect;
    return QStringLiteral("%1|%2|%3,%4,%5,%6|%7|%8|%9|")
               .arg(int(spec.kind))
               .arg(spec.name)
               .arg(r.x())
               .arg(r.y())
               .arg(r.width())
               .arg(r.height())
               .arg(tag)
               .arg(int(spec.tool))
               .arg(spec.fontSize) +
           caption;
}

// sameness(was, child) == sameness(spec, nullptr), without making the keys.
bool sameControl(const plan::ControlSpec& was, const QWidget* child, const plan::ControlSpec& spec)
{
    if (was.kind != spec.kind || was.name != spec.name || was.rect != spec.rect || was.tool != spec.tool ||
        was.fontSize != spec.fontSize)
        return false;
    if (const auto* label = qobject_cast<const PlanNameLabel*>(child))
        return label->text() == spec.caption && label->Tag == spec.tag;
    return was.caption == spec.caption && (spec.kind == plan::ControlKind::StatusIcon || was.tag == spec.tag);
}

} // namespace

PlanCanvas::PlanCanvas(const QString& name, plan::PlanLayout layout, const QHash<QString, QPixmap>& pictures,
                       QWidget* parent)
    : QWidget(parent), m_layout(std::move(layout))
{
    setObjectName(name);
    setFixedSize(m_layout.size);
    setAutoFillBackground(false);
    m_controls.reserve(m_layout.controls.size());
    for (const plan::ControlSpec& spec : m_layout.controls)
        m_controls.append(makeControl(spec, pictures));
}

QWidget* PlanCanvas::makeControl(const plan::ControlSpec& spec, const QHash<QString, QPixmap>& pictures)
{
    if (spec.kind == plan::ControlKind::PlayerLabel) {
        auto* label = new PlanNameLabel(spec, this);
        if (spec.fontSize > 0) {
            // A bracket's names in Arial (Liberation Sans here), written from
            // the top; one font per size for the hundreds of names of a page.
            auto arial = m_fonts.find(spec.fontSize);
            if (arial == m_fonts.end()) {
                QFont font;
                font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
                font.setPointSize(spec.fontSize);
                arial = m_fonts.insert(spec.fontSize, font);
            }
            label->setFont(*arial);
        }
        return label;
    }
    // A status icon shows its match's state, no tool's picture.
    const QPixmap picture = spec.tool == plan::PlanTool::None ? QPixmap() : pictures.value(plan::toolPicture(spec.tool));
    return new PlanIcon(spec, picture, this);
}

PlanIcon* PlanCanvas::statusIcon(const QString& name) const
{
    // Looked up by name only once a match's state changes or an icon is
    // clicked: found then, not with every drawing of the page.
    if (!m_statusIconsFound) {
        m_statusIcons.clear();
        for (qsizetype i = 0; i < m_layout.controls.size(); ++i) {
            const plan::ControlSpec& spec = m_layout.controls[i];
            if (auto* icon = qobject_cast<PlanIcon*>(m_controls[i]); icon && spec.kind == plan::ControlKind::StatusIcon)
                m_statusIcons.insert(spec.name, icon);
        }
        m_statusIconsFound = true;
    }
    return m_statusIcons.value(name);
}

QList<QLabel*> PlanCanvas::labelsShowing(const QString& text) const
{
    // Only the page's labels, not its hundreds of icons, and without asking each child what it is.
    QList<QLabel*> found;
    for (qsizetype i = 0; i < m_layout.controls.size(); ++i) {
        if (m_layout.controls[i].kind != plan::ControlKind::PlayerLabel)
            continue;
        auto* label = static_cast<PlanNameLabel*>(m_controls[i]);
        if (label->text() == text)
            found.append(label);
    }
    return found;
}

void PlanCanvas::iconPressed(PlanIcon* icon, Qt::MouseButton button, QPoint globalPos)
{
    if (statusIcon(icon->objectName()) == icon)
        emit statusMouseDown(icon->objectName(), icon->Tag, button, globalPos);
}

void PlanCanvas::iconClicked(PlanIcon* icon)
{
    if (statusIcon(icon->objectName()) == icon)
        emit statusClicked(icon->objectName(), icon->Tag);
    else
        emit toolClicked(icon->tool, icon->Tag);
}

void PlanCanvas::namePressed(PlanNameLabel* label, Qt::MouseButton button, QPoint globalPos)
{
    emit nameMouseDown(label->text(), label->Tag, button, globalPos);
}

void PlanCanvas::nameReleased()
{
    emit nameMouseUp();
}

void PlanCanvas::discard(const QList<QWidget*>& children)
{
    for (QWidget* child : children) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
}

void PlanCanvas::showLayout(plan::PlanLayout layout, const QHash<QString, QPixmap>& pictures)
{
    const plan::PlanLayout was = std::exchange(m_layout, std::move(layout));
    const QList<QWidget*> children = std::exchange(m_controls, {});
    const qsizetype count = m_layout.controls.size();
    m_statusIconsFound = false;
    // A drawing anew mostly has the controls of the one before in the same
    // order: a child stays where the control in its place is the same, and
    // a label whose place and font stay takes the new name, text, key and
    // place there, as one made for it has them (taking a child off a page of
    // thousands and making a new one costs more than changing it).
    QList<QWidget*> controls(count, nullptr);
    QMultiHash<QString, QWidget*> kept;
    for (qsizetype i = 0; i < children.size(); ++i) {
        QWidget* child = children[i];
        if (i >= count) {
            kept.insert(sameness(was.controls[i], child), child);
            continue;
        }
        const plan::ControlSpec& spec = m_layout.controls[i];
        if (sameControl(was.controls[i], child, spec)) {
            controls[i] = child;
            continue;
        }
        auto* label = qobject_cast<PlanNameLabel*>(child);
        if (label && spec.kind == plan::ControlKind::PlayerLabel && spec.fontSize == was.controls[i].fontSize) {
            label->setObjectName(spec.name);
            label->setText(spec.caption);
            label->setToolTip(QString());
            label->Tag = spec.tag;
            label->setGeometry(spec.rect);
            controls[i] = label;
            continue;
        }
        kept.insert(sameness(was.controls[i], child), child);
    }
    // The others: a label is kept when it shows what a control says; icons by place.
    for (qsizetype i = 0; i < count; ++i) {
        const plan::ControlSpec& spec = m_layout.controls[i];
        if (!controls[i]) {
            const auto found = kept.find(sameness(spec, nullptr));
            if (found != kept.end()) {
                controls[i] = found.value();
                kept.erase(found);
            } else {
                controls[i] = makeControl(spec, pictures);
                // A child made after the page was shown shows with it only when told to.
                controls[i]->show();
            }
        }
    }
    discard(kept.values());
    m_controls = std::move(controls);
    setFixedSize(m_layout.size);
    update();
}

void PlanCanvas::replaceArea(const QRect& area, const plan::PlanLayout& part)
{
    const auto inside = [&](QPoint at) { return area.contains(at); };
    m_layout.fills.removeIf([&](const plan::PlanFill& fill) { return inside(fill.rect.topLeft()); });
    m_layout.texts.removeIf([&](const plan::PlanText& text) { return inside(text.at); });
    // The labels inside the area, by font size, first placed first.
    QMultiMap<int, PlanNameLabel*> old;
    for (qsizetype i = m_layout.controls.size() - 1; i >= 0; --i) {
        const plan::ControlSpec& spec = m_layout.controls[i];
        if (spec.kind == plan::ControlKind::PlayerLabel && inside(spec.rect.topLeft())) {
            old.insert(spec.fontSize, static_cast<PlanNameLabel*>(m_controls[i]));
            m_layout.controls.removeAt(i);
            m_controls.removeAt(i);
        }
    }
    m_layout.fills += part.fills;
    m_layout.texts += part.texts;
    for (const plan::ControlSpec& spec : part.controls) {
        if (spec.kind != plan::ControlKind::PlayerLabel)
            continue;
        m_layout.controls.append(spec);
        // A label of the same font takes the control's name, text, key and
        // place, as one made for it has them: taking a child off a page of
        // thousands costs more than changing it.
        const auto same = old.find(spec.fontSize);
        if (same != old.end()) {
            PlanNameLabel* label = same.value();
            old.erase(same);
            label->setObjectName(spec.name);
            label->setText(spec.caption);
            label->setToolTip(QString());
            label->Tag = spec.tag;
            label->setGeometry(spec.rect);
            m_controls.append(label);
            continue;
        }
        QWidget* label = makeControl(spec, {});
        // A child made after the page was shown shows with it only when told to.
        label->show();
        m_controls.append(label);
    }
    // A label pressed right now may be one that goes: like a page torn down,
    // it is taken off at once and deleted once its handler has returned.
    discard({old.begin(), old.end()});
    update(area.adjusted(-1, -1, 1, 1));
}

void PlanCanvas::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect();
    QPainter painter(this);
    painter.setClipRect(area);
    painter.fillRect(area, Qt::white);
    for (const plan::PlanFill& fill : m_layout.fills)
        if (fill.rect.intersects(area))
            painter.fillRect(fill.rect, fill.color);
    painter.setPen(Qt::black);
    QList<QLine> lines; // those meeting the area, drawn together
    for (const QLine& line : m_layout.lines) {
        const QRect bounds = QRect(line.p1(), line.p2()).normalized().adjusted(-1, -1, 1, 1);
        if (bounds.intersects(area))
            lines.append(line);
    }
    painter.drawLines(lines);
    QFont normal = font();
    QFont bold = normal;
    bold.setBold(true);
    if (m_laidOutFont != normal) {
        m_laidOut.clear();
        m_laidOutFont = normal;
    }
    // Texts no longer on the page must not pile up.
    if (m_laidOut.size() > 2 * m_layout.texts.size() + 256)
        m_laidOut.clear();
    const int height = fontMetrics().height() + 2;
    // A text laid out once (elided to its width where it has one) and kept.
    const auto laidOut = [&](const plan::PlanText& text) -> const QStaticText& {
        const int shortened = text.right > 0 ? 0 : std::max(text.width, 0);
        auto found = m_laidOut.find({text.text, text.bold, shortened});
        if (found == m_laidOut.end()) {
            const QFont& used = text.bold ? bold : normal;
            QStaticText laid(shortened > 0 ? elidedName(QFontMetrics(used, this), text.text, shortened) : text.text);
            laid.setTextFormat(Qt::PlainText);
            laid.prepare(QTransform(), used);
            found = m_laidOut.insert({text.text, text.bold, shortened}, laid);
        }
        return *found;
    };
    // A page holds hundreds of texts and most repaints cover a few of them:
    // a text's line is looked at first, its font set and its width measured
    // only when it may meet the area.
    bool boldSet = false;
    painter.setFont(normal);
    for (const plan::PlanText& text : m_layout.texts) {
        if (text.at.y() > area.bottom() || text.at.y() + height <= area.top())
            continue;
        if (text.right > 0 && text.right <= area.left())
            continue;
        if (text.bold != boldSet) {
            painter.setFont(text.bold ? bold : normal);
            boldSet = text.bold;
        }
        if (text.right > 0) {
            const QStaticText& laid = laidOut(text);
            const int advance = qCeil(laid.size().width());
            const int wide = std::max(text.right - text.at.x(), advance);
            const QRect box(QPoint(text.right - wide, text.at.y()), QSize(wide, height));
            if (box.intersects(area))
                painter.drawStaticText(QPointF(text.right - laid.size().width(), text.at.y()), laid);
            continue;
        }
        const QRect box(text.at, QSize(text.width > 0 ? text.width : width() - text.at.x(), height));
        if (!box.intersects(area))
            continue;
        painter.drawStaticText(text.at, laidOut(text));
    }
}

void clearPlanPage(QScrollArea* page)
{
    if (QWidget* shown = page->takeWidget()) {
        shown->hide();
        shown->setParent(nullptr);
        shown->deleteLater();
    }
}

} // namespace bw
