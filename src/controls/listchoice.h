// The choice of a list that loads a record: the user's highlighted entry,
// however it got there. The list follows its selection, not only clicks.
#pragma once

#include <QObject>

class QListWidget;
class QListWidgetItem;

namespace bw {

// Emits chosen() whenever the user moves the highlight of `list`: the arrow
// keys, Page Up/Down, Home/End and letters typed into the list at once; the
// mouse when the button comes up, once per click, also on the entry already
// chosen (the record is loaded anew, as a click always did). Pressing an entry
// to drag it away chooses nothing, nor does a highlight the program sets.
class ListChoice : public QObject {
    Q_OBJECT
public:
    explicit ListChoice(QListWidget* list);

    // The entry chosen: the current entry when it is selected, else none.
    QListWidgetItem* item() const;

signals:
    void chosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectionChanged();
    void choose();

    QListWidget* m_list;
    bool m_pressing = false;
    // A key is being handled by the list.
    bool m_keying = false;
    // The selection moved under the pressed button and is not followed yet.
    bool m_movedByMouse = false;
};

} // namespace bw
