// The wait cursor over the whole application for as long as an object of this
// class lives: a step the user waits for shows it and cannot forget to take it
// back, whatever way the step ends. Off the user-interface thread, and without
// a GUI application, it does nothing.
#pragma once

namespace bw {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_shown;
};

} // namespace bw
