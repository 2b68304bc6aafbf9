// A file written as a whole. The bytes go to a temporary file beside it, which
// takes the file's name (one rename) only once every byte is written and on
// the disk; until then, and after any failure, a file of that name keeps its
// content, and the temporary file is removed again. The replacement keeps the
// permissions of the file it replaces; a symbolic link stays and its target is
// replaced.
//
// The same promise as QSaveFile, in a handful of system calls: QSaveFile's
// general machinery (its file engine, a random name, a first link attempt that
// fails whenever the file exists) cost more than the rest of writing a small
// PDF report.
#pragma once

#include <QByteArray>
#include <QString>

namespace bw {

class AtomicFile {
public:
    explicit AtomicFile(const QString& path);
    // Removes the temporary file unless it was committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Makes the temporary file; false when it cannot be made (errorString says why).
    bool open();
    // Writes every byte; false on the first failure, which stays.
    bool write(const char* data, qsizetype size);
    // Syncs the bytes to the disk and gives the file its name; false on a
    // failure, and nothing was replaced then.
    bool commit();
    // The system's reason for the last failure.
    const QString& errorString() const { return m_error; }

private:
    bool isOpen();
    bool fail();
    void discard();

    QByteArray m_target;    // the file replaced, a link's target resolved
    QByteArray m_temporary; // beside it, while open
    bool m_existed = false; // and had these permissions:
    unsigned m_mode = 0;
    int m_fd = -1;
    QString m_error;
};

} // namespace bw
