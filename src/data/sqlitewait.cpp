#include "data/sqlitewait.h"

#include "data/sqlitefunctions.h"
#include "platform/waitwatch.h"

#include <QSqlDriver>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace bw {

namespace {

const QString kHandlerName = QStringLiteral("bw_file_wait");

// The busy handler's setting, owned by the connection's driver, which closes
// the file before its children go.
class FileWait : public QObject {
public:
    explicit FileWait(QObject* driver) : QObject(driver) { setObjectName(kHandlerName); }
    int lockMilliseconds = 0;
};

// The wait of the statement running on this thread, from the handler's first
// call for it until the statement ends (FileStatement) or gives up.
thread_local std::optional<WaitWatch> t_wait;

// SQLite's own steps: a file held for a moment costs a moment, a longer hold
// is looked at ten times a second.
int stepMilliseconds(int count)
{
    static constexpr int kSteps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50};
    return count < int(std::size(kSteps)) ? kSteps[count] : kWaitTickMilliseconds;
}

int onBusy(void* context, int count)
{
    const int bound = static_cast<FileWait*>(context)->lockMilliseconds;
    if (count == 0 || !t_wait)
        t_wait.emplace();
    const qint64 waited = t_wait->elapsed();
    if (waited >= bound) {
        t_wait.reset();
        return 0;
    }
    sqlite3_sleep(int(std::min<qint64>(stepMilliseconds(count), bound - waited)));
    t_wait->tick(WaitFor::File, bound - t_wait->elapsed());
    return 1;
}

sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

FileWait* settingOf(const QSqlDatabase& db)
{
    QSqlDriver* driver = db.driver();
    return driver ? static_cast<FileWait*>(driver->findChild<QObject*>(kHandlerName, Qt::FindDirectChildrenOnly))
                  : nullptr;
}

} // namespace

void waitForFile(const QSqlDatabase& db, int lockMilliseconds)
{
    sqlite3* handle = handleOf(db);
    if (!handle)
        return;
    FileWait* setting = settingOf(db);
    if (!setting) {
        setting = new FileWait(db.driver());
        sqlite3_busy_handler(handle, onBusy, setting);
    }
    setting->lockMilliseconds = std::max(0, lockMilliseconds);
}

int fileLockWait(const QSqlDatabase& db)
{
    const FileWait* setting = settingOf(db);
    return setting ? setting->lockMilliseconds : -1;
}

FileStatement::~FileStatement()
{
    t_wait.reset();
}

} // namespace bw
