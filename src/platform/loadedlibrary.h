// C libraries loaded when one of their functions is first called, not when the
// program starts. libpq, libzip and libxlsxwriter bring some twenty libraries
// with them (OpenSSL, GnuTLS, Kerberos, LDAP, ...) whose mapping, relocation
// and constructors cost more than all of Qt Widgets when the program starts,
// while the main window needs none of them: a desk calls them with the first
// server connection or the first export.
//
// A layer that calls such a library does not link it. It declares each
// function it calls once, in a header of its own included after the library's
// header:
//
//     inline LoadedLibrary libpq{BW_LIBPQ};   // the SONAME, e.g. "libpq.so.5"
//     BW_LOADED_FUNCTION(libpq, PQstatus)
//
// which puts an object bw::PQstatus of the function's own type beside it:
// calls in namespace bw, `PQstatus(connection)`, and the function used as a
// pointer (a deleter) reach the library through it, loading it the first
// time. A call of the library that bypasses these (::PQstatus) fails to link.
// A library that cannot be loaded, or lacks the function, throws AppError.
#pragma once

#include "platform/apperror.h"

#include <dlfcn.h>

#include <mutex>

namespace bw {

class LoadedLibrary {
public:
    constexpr explicit LoadedLibrary(const char* file) : m_file(file) {}
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // The address of the function `name`, the library loaded on the first call.
    void* function(const char* name)
    {
        std::call_once(m_loaded, [this] {
            m_handle = ::dlopen(m_file, RTLD_NOW | RTLD_LOCAL);
            if (!m_handle)
                m_error = QString::fromLocal8Bit(::dlerror());
        });
        if (!m_handle)
            throw AppError(QStringLiteral("Die Bibliothek %1 konnte nicht geladen werden: %2")
                               .arg(QLatin1String(m_file), m_error));
        void* address = ::dlsym(m_handle, name);
        if (!address)
            throw AppError(QStringLiteral("Die Bibliothek %1 kennt die Funktion %2 nicht.")
                               .arg(QLatin1String(m_file), QLatin1String(name)));
        return address;
    }

private:
    const char* m_file;
    std::once_flag m_loaded;
    void* m_handle = nullptr;
    QString m_error;
};

// One function of a LoadedLibrary; `Symbol` gives its name (text) and library (from()).
template <typename Symbol, typename Function>
class LoadedFunction;

template <typename Symbol, typename R, typename... A>
class LoadedFunction<Symbol, R(A...)> {
public:
    using Pointer = R (*)(A...);

    R operator()(A... arguments) const { return call(arguments...); }
    constexpr operator Pointer() const { return &call; }

private:
    static R call(A... arguments)
    {
        static const Pointer function = reinterpret_cast<Pointer>(Symbol::from().function(Symbol::text));
        return function(arguments...);
    }
};

} // namespace bw

// In namespace bw: the function `name` of the LoadedLibrary `library`.
#define BW_LOADED_FUNCTION(library, name)                                                                    \
    namespace loaded_symbols {                                                                               \
    struct name {                                                                                            \
        static constexpr const char* text = #name;                                                           \
        static ::bw::LoadedLibrary& from() { return ::bw::library; }                                         \
    };                                                                                                       \
    }                                                                                                        \
    inline constexpr ::bw::LoadedFunction<loaded_symbols::name, decltype(::name)> name{};
