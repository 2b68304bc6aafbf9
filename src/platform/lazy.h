// An object made when it is first used and kept from then on. The program's
// dialogs are held so: most of them a desk opens late in a day or never, and
// making all of them before the main window showed tripled the start. Once
// made, a dialog keeps whatever it keeps between showings, as if it had been
// made at the start.
//
// Copies share the one object, so a page can hold the dialog it opens. Using
// the object in any way (->, *, a conversion to a pointer or reference) makes
// it; made() tells whether it exists without making it, and whenMade() wires
// it up once it does. Not for use from several threads.
#pragma once

#include <QList>

#include <functional>
#include <memory>

namespace bw {

template <typename T>
class Lazy {
public:
    // No object: bool is false, and using it is an error.
    Lazy() = default;
    // Made by `make` on first use; `make` keeps the ownership (a dialog's parent).
    explicit Lazy(std::function<T*()> make) : m_state(std::make_shared<State>()) { m_state->make = std::move(make); }
    // An object that exists already.
    Lazy(T& object) : m_state(std::make_shared<State>()) { m_state->object = &object; }
    Lazy(T* object) : m_state(object ? std::make_shared<State>() : nullptr)
    {
        if (object)
            m_state->object = object;
    }

    // Whether there is an object to use (made or still to be made).
    explicit operator bool() const { return m_state != nullptr; }

    T& get() const
    {
        State& state = *m_state;
        if (!state.object) {
            state.object = state.make();
            const QList<std::function<void(T&)>> waiting = std::move(state.whenMade);
            state.whenMade.clear();
            for (const std::function<void(T&)>& wire : waiting)
                wire(*state.object);
        }
        return *state.object;
    }
    T* operator->() const { return &get(); }
    T& operator*() const { return get(); }
    operator T&() const { return get(); }
    operator T*() const { return &get(); }

    // The object when it has been made, else null; never makes it.
    T* made() const { return m_state ? m_state->object : nullptr; }
    // Runs `wire` on the object as soon as it is made (at once when it is).
    void whenMade(std::function<void(T&)> wire) const
    {
        if (T* object = made())
            wire(*object);
        else
            m_state->whenMade.append(std::move(wire));
    }

private:
    struct State {
        std::function<T*()> make;
        T* object = nullptr;
        QList<std::function<void(T&)>> whenMade;
    };
    std::shared_ptr<State> m_state;
};

} // namespace bw
