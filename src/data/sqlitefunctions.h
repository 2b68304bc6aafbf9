// The functions of SQLite the data layer calls itself, beside Qt's driver,
// which loads the library when a file is opened (platform/loadedlibrary.h):
// taken from there rather than linked. Included after <sqlite3.h>; every
// SQLite call in namespace bw goes through these.
#pragma once

#include "platform/loadedlibrary.h"

#include <sqlite3.h>

namespace bw {

inline LoadedLibrary libsqlite3{BW_LIBSQLITE3};

BW_LOADED_FUNCTION(libsqlite3, sqlite3_bind_blob)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_bind_double)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_bind_int)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_bind_int64)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_bind_null)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_bind_parameter_index)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_bind_text16)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_busy_handler)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_changes)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_clear_bindings)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_column_blob)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_column_bytes)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_column_bytes16)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_column_count)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_column_decltype)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_column_double)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_column_int64)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_column_name16)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_column_text16)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_column_type)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_db_handle)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_errmsg16)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_last_insert_rowid)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_reset)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_sleep)
BW_LOADED_FUNCTION(libsqlite3, sqlite3_step)

} // namespace bw
