// The page of one phase: paints a plan layout's display list, clipped to the
// area to repaint (a page of 32 groups is thousands of pixels high, so there is
// no page-size picture), and carries the layout's controls as named children:
// player labels and icons, looked up per page by name ("status" + n). Shown
// anew with another layout, it keeps the children whose controls stay as they
// are, so a redraw that changes little builds little.
#pragma once

#include "plans/groupplanlayout.h"
#include "plans/matchstates.h"
#include "platformui/namelabel.h"

#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QStaticText>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace bw {

// An icon on a plan page: a picture (or none, for a status icon) with a Tag
// and a click. A page carries hundreds of them, so an icon is a plain widget
// that paints its picture or text itself.
class PlanIcon : public QWidget {
    Q_OBJECT
public:
    PlanIcon(const plan::ControlSpec& spec, const QPixmap& picture, QWidget* parent);
    int Tag = 0;
    plan::PlanTool tool = plan::PlanTool::None;

    // Shows a match state: the Tag, the picture, or without one the text drawn
    // at (6, 3); the hint shown on hover. The same state again changes nothing.
    void showStatus(int tag, const QPixmap& picture, const QString& text, const SetHint& hint);
    // What the icon shows while the pointer rests on it: a match state's hint,
    // worked out now, or the tool's hint.
    QString hint() const;
    // What it shows: its picture, centred, or without one its text.
    QPixmap pixmap() const { return m_picture; }
    QString text() const { return m_text; }

signals:
    void OnClick();
    // Any mouse button pressed on the icon, with the pointer on the screen.
    void OnMouseDown(Qt::MouseButton button, QPoint globalPos);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QString m_text;
    // What showStatus showed last.
    struct Look {
        int tag = 0;
        qint64 picture = 0;
        QString text;
        SetHint hint;
        bool operator==(const Look&) const = default;
    };
    std::optional<Look> m_look;
};

// An entrant's name on a plan page: its Tag is the entrant's key (-1 an empty
// slot or a label naming nobody, -2 a bye, -3 an open qualifier). Pressing and
// releasing a mouse button on it show and hide the player card. A name longer
// than the label is shown shortened, whole as its hint (NameLabel); its text
// stays whole, the name it stands for.
class PlanNameLabel : public NameLabel {
    Q_OBJECT
    // The key as the slot labels of other pages carry it (property "Tag").
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    PlanNameLabel(const plan::ControlSpec& spec, QWidget* parent);
    int Tag = 0;

signals:
    void MouseDown(Qt::MouseButton button, QPoint globalPos);
    void MouseUp();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class PlanCanvas : public QWidget {
    Q_OBJECT
public:
    // `pictures` by tool picture name (toolPicture()); every tool the layout
    // uses must be there.
    PlanCanvas(const QString& name, plan::PlanLayout layout, const QHash<QString, QPixmap>& pictures,
               QWidget* parent = nullptr);

    const plan::PlanLayout& layout() const { return m_layout; }
    // The child of the layout's control i.
    QWidget* control(qsizetype i) const { return m_controls.at(i); }
    // The status icon of that name on this page; nullptr when none.
    PlanIcon* statusIcon(const QString& name) const;
    // The name labels that show that text now.
    QList<QLabel*> labelsShowing(const QString& text) const;

    // What its children report, told by them directly (a page has too many
    // children to connect each).
    void iconPressed(PlanIcon* icon, Qt::MouseButton button, QPoint globalPos);
    void iconClicked(PlanIcon* icon);
    void namePressed(PlanNameLabel* label, Qt::MouseButton button, QPoint globalPos);
    void nameReleased();

    // Shows another layout: a control that stays as it is (an icon at its
    // place, a label with its caption and key) keeps its child; a label in
    // the same place of the order with the same font takes the new one's
    // name, text, key and place; the others are made, and the children of
    // controls that are gone leave like a page torn down. A status icon kept
    // keeps the look it had.
    void showLayout(plan::PlanLayout layout, const QHash<QString, QPixmap>& pictures);

    // Draws part of the page anew: the fills, texts and name labels that start
    // inside `area` give way to those of `part` (its lines and icons are not
    // used; a label of the same font there takes a new one's name, text, key
    // and place); the rest of the page, its lines and its icons stay as they
    // are.
    void replaceArea(const QRect& area, const plan::PlanLayout& part);

signals:
    // A tool or group icon: its tool and Tag.
    void toolClicked(plan::PlanTool tool, int tag);
    // A status icon clicked: its name and Tag.
    void statusClicked(const QString& name, int tag);
    // A mouse button pressed on a status icon.
    void statusMouseDown(const QString& name, int tag, Qt::MouseButton button, QPoint globalPos);
    // A mouse button went down or up on a name label.
    void nameMouseDown(const QString& caption, int tag, Qt::MouseButton button, QPoint globalPos);
    void nameMouseUp();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The child of a control.
    QWidget* makeControl(const plan::ControlSpec& spec, const QHash<QString, QPixmap>& pictures);
    // Takes children off the page and deletes them once control returns to
    // the event loop (one of them may be running its handler).
    static void discard(const QList<QWidget*>& children);

    plan::PlanLayout m_layout;
    QList<QWidget*> m_controls; // the child of each of m_layout.controls
    QHash<int, QFont> m_fonts;  // the names' font by point size
    // The status icons by name, found when first looked for after the
    // controls changed.
    mutable QHash<QString, PlanIcon*> m_statusIcons;
    mutable bool m_statusIconsFound = false;
    // The page's texts as laid out for the font they were last drawn in, by
    // text, boldness and the width a name was shortened to: a repaint after
    // a result covers the same few dozen texts again, and laying a text out
    // costs more than drawing it.
    struct LaidOutKey {
        QString text;
        bool bold = false;
        int width = 0; // what an elided text was shortened to (0: not shortened)
        bool operator==(const LaidOutKey&) const = default;
    };
    friend size_t qHash(const LaidOutKey& key, size_t seed) { return qHashMulti(seed, key.text, key.bold, key.width); }
    QHash<LaidOutKey, QStaticText> m_laidOut;
    QFont m_laidOutFont;
};

// Empties a page: the widget it shows is hidden, taken off the page and deleted
// later, so a rebuild may start inside one of its icons' handlers.
void clearPlanPage(QScrollArea* page);

} // namespace bw
