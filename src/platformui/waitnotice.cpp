/*
 * Shows the data layer's waits to the user. The constructor registers a watcher that either shows
 * a raised, word-wrapped label with the wait's text near the foot of the working window, or
 * removes it when told the wait is over. The label and the wait cursor are set together when the
 * label is made and undone together in end, so each label pairs one setOverrideCursor with one
 * restore. show repaints at once because the thread is blocked in the wait. A zero timer also ends
 * the box as soon as the event loop runs.
 */
#include "platformui/waitnotice.h"

#include "platformui/windowowner.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace bw {

namespace {

// The box's room: at most this wide, this far from the window's edges.
constexpr int kBoxWidth = 460;
constexpr int kBoxMargin = 12;

QString seconds(qint64 milliseconds)
{
    // Rounds up to whole seconds, at least 1. For example, 1001 ms gives 2 and 0 ms gives 1, so
    // the text never says 0 seconds.
    const qint64 count = std::max<qint64>(1, (milliseconds + 999) / 1000);
    return count == 1 ? QStringLiteral("1 Sekunde") : QStringLiteral("%1 Sekunden").arg(count);
}

} // namespace

WaitNotice::WaitNotice(QWidget* fallback) : m_fallback(fallback)
{
    setWaitWatcher([this](const WaitState* state) {
        if (state)
            show(*state);
        else
            end();
    });
}

WaitNotice::~WaitNotice()
{
    // The watcher is cleared before the box ends, so no further wait calls reach this object.
    setWaitWatcher({});
    end();
}

QString WaitNotice::text(const WaitState& state)
{
    const QString left = seconds(state.leftMilliseconds);
    switch (state.what) {
    case WaitFor::File:
        return QStringLiteral("Die Datenbankdatei wird gerade von einem anderen Programm oder Arbeitsplatz benutzt. "
                              "Brackwell wartet, bis sie frei wird, noch höchstens %1 ...")
            .arg(left);
    case WaitFor::Server:
        return QStringLiteral("Brackwell wartet auf einen anderen Arbeitsplatz, der dieselben Daten gerade "
                              "bearbeitet, oder auf den ausgelasteten Datenbankserver, noch höchstens %1 ...")
            .arg(left);
    case WaitFor::Silent:
        return QStringLiteral("Der Datenbankserver antwortet nicht. Brackwell wartet noch höchstens %1 auf ihn ...")
            .arg(left);
    case WaitFor::Login:
        return QStringLiteral("Brackwell verbindet sich mit dem Datenbankserver und wartet auf seine Antwort, noch "
                              "höchstens %1 ...")
            .arg(left);
    }
    // Reached only with a value outside the enum's four cases.
    return {};
}

void WaitNotice::show(const WaitState& state)
{
    QWidget* window = workingWindow(m_fallback);
    if (!window)
        return;
    // A box over another window is ended, together with its cursor, and a new one is made over the
    // window now at work.
    if (m_box && m_box->window() != window)
        end();
    if (!m_box) {
        m_box = new QLabel(window);
        m_box->setObjectName(kBoxName);
        m_box->setFrameShape(QFrame::Panel);
        m_box->setFrameShadow(QFrame::Raised);
        m_box->setLineWidth(2);
        m_box->setMargin(8);
        m_box->setWordWrap(true);
        m_box->setAutoFillBackground(true);
        m_box->setAlignment(Qt::AlignCenter);
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // A wait whose end went untold: the box goes once the desk is idle again.
        QTimer::singleShot(0, m_box, [this] { end(); });
    }
    const QString said = text(state);
    // When the visible text is unchanged, the layout and the immediate repaint are skipped.
    if (said == m_box->text() && m_box->isVisible())
        return;
    m_box->setText(said);
    // At most 460 wide, and narrower to leave 12 on each side: a window 400 wide gives 376, and
    // the width is never below 1.
    const int width = std::max(1, std::min(kBoxWidth, window->width() - 2 * kBoxMargin));
    const int height = m_box->heightForWidth(width);
    // Centred across the window, with its foot 12 above the window's foot; its top never goes
    // above the window's top.
    m_box->setGeometry((window->width() - width) / 2, std::max(0, window->height() - height - kBoxMargin), width,
                       height);
    m_box->show();
    m_box->raise();
    m_box->repaint();
}

void WaitNotice::end()
{
    if (!m_box)
        return;
    // m_box is cleared first, so a second call from the timer or the destructor finds nothing to
    // end and the cursor is restored once per box.
    QLabel* box = m_box;
    m_box = nullptr;
    QWidget* window = box->parentWidget();
    const QRect area = box->geometry();
    box->hide();
    // Hidden now and deleted once the event loop runs.
    box->deleteLater();
    // What the box covered shows again now: the desk may go on working
    // before its event loop runs.
    if (window && window->isVisible())
        window->repaint(area);
    QGuiApplication::restoreOverrideCursor();
}

} // namespace bw
