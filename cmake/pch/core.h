// The Qt Core and standard headers that nearly every file of the layers below
// the widgets (platform, data, pdf) includes, precompiled once for all of them
// (see brackwell_precompiled_headers in cmake/Brackwell.cmake). Each file still
// includes what it uses; this only saves parsing the same headers again.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
