// A label that shows a name on the screen: a name too long for it is
// shortened to its width as every screen and printout shortens a name
// (elidedName: a pair in both partners), never cut off at its edge, and the
// whole name is then its hint. Its text stays the whole name.
#pragma once

#include <QLabel>

namespace bw {

class NameLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The text as the label draws it.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace bw
