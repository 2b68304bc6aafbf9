/*
 * Implements AtomicFile with POSIX calls. open creates a fresh temporary beside the target, write
 * retries partial and interrupted writes, and commit syncs, closes and renames. Every failure goes
 * through fail, which records strerror and lets discard close and unlink the temporary.
 */
#include "platform/atomicfile.h"

#include <QFile>

#include <atomic>
#include <ctime>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bw {

namespace {

// Tells the temporary files of this process apart.
std::atomic<unsigned> g_serial{0};
// After this many names already taken, open gives up with EEXIST as its reason.
constexpr int kNameAttempts = 100;

// Lowercase hex, most significant digit first, no leading zeros: 300 gives "12c", and 0 gives "0"
// because of the do-while loop.
void appendHex(QByteArray& out, quint64 value)
{
    char digits[16];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value & 15];
        value >>= 4;
    } while (value != 0);
    while (n > 0)
        out += digits[--n];
}

} // namespace

AtomicFile::AtomicFile(const QString& path) : m_target(QFile::encodeName(path)) {}

AtomicFile::~AtomicFile()
{
    discard();
}

bool AtomicFile::open()
{
    discard();
    m_error.clear();
    struct stat existing {};
    // lstat, so that a symbolic link is seen as a link and not as its target.
    m_existed = ::lstat(m_target.constData(), &existing) == 0;
    if (m_existed && S_ISLNK(existing.st_mode)) {
        // The link stays; its target is the file replaced.
        if (char* resolved = ::realpath(m_target.constData(), nullptr)) {
            m_target = resolved;
            std::free(resolved);
        }
        // If realpath fails, the link path is kept, and stat follows the link to read its target's
        // mode.
        m_existed = ::stat(m_target.constData(), &existing) == 0;
    }
    m_mode = existing.st_mode & 07777;
    // "<file>.<second>-<serial>.tmp"; a name taken by a process of the same
    // second is skipped.
    const auto moment = quint64(std::time(nullptr));
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        m_temporary = m_target;
        m_temporary += '.';
        appendHex(m_temporary, moment);
        m_temporary += '-';
        // An atomic post-increment, so threads of one process never draw the same serial.
        appendHex(m_temporary, g_serial++);
        m_temporary += ".tmp";
        // O_EXCL fails with EEXIST on a taken name instead of reusing another writer's file.
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    m_temporary.clear();
    return fail();
}

bool AtomicFile::isOpen()
{
    // Never opened, or closed by a failure whose reason stays.
    if (m_fd < 0 && m_error.isEmpty())
        m_error = QString::fromLocal8Bit(std::strerror(EBADF));
    return m_fd >= 0;
}

bool AtomicFile::write(const char* data, qsizetype size)
{
    if (!isOpen())
        return false;
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return fail();
        }
        data += n;
        size -= n;
    }
    return true;
}

bool AtomicFile::commit()
{
    if (!isOpen())
        return false;
    // The permissions of the file replaced; a file system without them keeps its own.
    if (m_existed)
        (void)::fchmod(m_fd, m_mode);
    if (::fdatasync(m_fd) != 0)
        return fail();
    const int fd = m_fd;
    // Cleared before close, so a failing close is not followed by a second close in discard. The
    // temporary name stays so that fail removes it.
    m_fd = -1;
    if (::close(fd) != 0 || ::rename(m_temporary.constData(), m_target.constData()) != 0)
        return fail();
    // Otherwise the destructor's discard would unlink the file that now has the target's name.
    m_temporary.clear();
    return true;
}

bool AtomicFile::fail()
{
    // errno is read before discard, whose close and unlink may change it.
    m_error = QString::fromLocal8Bit(std::strerror(errno));
    discard();
    return false;
}

void AtomicFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
}

} // namespace bw
