// The waits on what lies outside the desk's hands -- another program or desk
// that holds the SQLite file or the rows a statement needs, the database
// server's answer, its login -- told to the window while they last. The desk
// runs on one thread, which such a wait blocks, so nothing else could show
// it: the layer that waits (the SQLite busy wait, the server driver's wait on
// its socket) keeps a WaitWatch and ticks it at least every
// kWaitTickMilliseconds. From kWaitShownAfterMilliseconds on, every tick
// hands the program's watcher (setWaitWatcher) what is waited for, how long
// the wait lasted and how long it lasts at most, and the watch tells the end
// once more. Only waits of the thread that runs the windows are told. The
// watch changes nothing of the wait, which stays as bounded as it was.
#pragma once

#include <QElapsedTimer>

#include <functional>

namespace bw {

enum class WaitFor {
    File,   // another program or desk holds the SQLite file
    Server, // the server has not answered yet: another desk holds what the statement needs, or it is busy
    Silent, // the server has not answered past the longest wait for another desk's lock
    Login,  // the server has not answered the login yet
};

struct WaitState {
    WaitFor what = WaitFor::File;
    qint64 elapsedMilliseconds = 0; // since the wait began
    qint64 leftMilliseconds = 0;    // until the wait ends at the latest
};

// Told of the waits while they last (a state) and when they end (null).
using WaitWatcher = std::function<void(const WaitState* state)>;
// The program's one watcher; an empty one tells nobody.
void setWaitWatcher(WaitWatcher watcher);

inline constexpr int kWaitShownAfterMilliseconds = 250;
inline constexpr int kWaitTickMilliseconds = 100;

class WaitWatch {
public:
    WaitWatch(); // the wait begins
    ~WaitWatch(); // the wait ends
    WaitWatch(const WaitWatch&) = delete;
    WaitWatch& operator=(const WaitWatch&) = delete;

    // The wait goes on: for `what`, `leftMilliseconds` at most.
    void tick(WaitFor what, qint64 leftMilliseconds);
    qint64 elapsed() const { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
    bool m_told = false;
};

} // namespace bw
