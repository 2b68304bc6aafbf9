// Every window of the program but its main window belongs to a window: it has
// a parent widget and is shown as a dialog (or another window the window
// system keeps in front of its owner), not as a window of its own
// (Qt::Window), which the window system lets fall behind the main window.
// Pop-ups and tool tips close by themselves and are not looked at.
#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

namespace bw::test {

// The windows among `windows` (all top-level widgets when empty) other than
// `main` that belong to no window, each as "Class objectName".
QStringList windowsWithoutOwner(const QWidget* main, QList<QWidget*> windows = {});

// Notes every window shown while it lives that belongs to no window.
class ShownWindowOwners : public QObject {
public:
    ShownWindowOwners();
    ~ShownWindowOwners() override;
    // The program's main window, which needs no owner.
    void setMain(const QWidget* main) { m_main = main; }
    QStringList withoutOwner() const { return m_withoutOwner; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QWidget* m_main = nullptr;
    QStringList m_withoutOwner;
};

} // namespace bw::test
