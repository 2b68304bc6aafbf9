// What the plan benchmarks share: the floor's pages of plain labels; a
// rebuild is timed until the window shows it (untilshown.h).
#pragma once

#include "untilshown.h"

#include "plans/groupplanlayout.h"
#include "plans/plancanvas.h"

#include <QLabel>
#include <QScrollArea>

#include <utility>

namespace bw::timing {

// What the floor puts on a page in place of what it shows: as many plain
// labels with the same rectangles and texts, on a widget of the same size.
struct FloorPage {
    QSize size;
    QList<std::pair<QRect, QString>> labels;
    bool shown = false; // the page shows something
};

// The floor of what a page shows: a plan page's controls, or every child of
// another page (a combo box too counts as a label).
inline FloorPage floorOf(const QScrollArea* page)
{
    FloorPage floor;
    const QWidget* shown = page->widget();
    if (!shown)
        return floor;
    floor.shown = true;
    floor.size = shown->size();
    if (const auto* canvas = qobject_cast<const PlanCanvas*>(shown)) {
        for (const plan::ControlSpec& spec : canvas->layout().controls)
            floor.labels.append({spec.rect, spec.caption});
        return floor;
    }
    for (const QWidget* child : shown->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const auto* label = qobject_cast<const QLabel*>(child);
        floor.labels.append({child->geometry(), label ? label->text() : QString()});
    }
    return floor;
}

// The floor's page: the page torn down as a rebuild tears it down, then the
// plain labels on a new widget.
inline void floorPage(QScrollArea* page, const FloorPage& floor)
{
    clearPlanPage(page);
    if (!floor.shown)
        return;
    auto* canvas = new QWidget;
    canvas->setFixedSize(floor.size);
    for (const auto& [rect, text] : floor.labels) {
        auto* label = new QLabel(text, canvas);
        label->setGeometry(rect);
    }
    page->setWidget(canvas);
}

} // namespace bw::timing
