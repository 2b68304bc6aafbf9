// The functions of libpq the data layer calls, loaded with the first server
// connection (platform/loadedlibrary.h): a desk that works on its SQLite file
// never maps libpq and the security libraries it brings. Included after
// <libpq-fe.h>; every libpq call in namespace bw goes through these.
#pragma once

#include "platform/loadedlibrary.h"

#include <libpq-fe.h>

namespace bw {

inline LoadedLibrary libpq{BW_LIBPQ};

BW_LOADED_FUNCTION(libpq, PQclear)
BW_LOADED_FUNCTION(libpq, PQcmdStatus)
BW_LOADED_FUNCTION(libpq, PQcmdTuples)
BW_LOADED_FUNCTION(libpq, PQconnectPoll)
BW_LOADED_FUNCTION(libpq, PQconnectStartParams)
BW_LOADED_FUNCTION(libpq, PQconsumeInput)
BW_LOADED_FUNCTION(libpq, PQenterPipelineMode)
BW_LOADED_FUNCTION(libpq, PQerrorMessage)
BW_LOADED_FUNCTION(libpq, PQexitPipelineMode)
BW_LOADED_FUNCTION(libpq, PQfinish)
BW_LOADED_FUNCTION(libpq, PQflush)
BW_LOADED_FUNCTION(libpq, PQfname)
BW_LOADED_FUNCTION(libpq, PQfreemem)
BW_LOADED_FUNCTION(libpq, PQftype)
BW_LOADED_FUNCTION(libpq, PQgetResult)
BW_LOADED_FUNCTION(libpq, PQgetisnull)
BW_LOADED_FUNCTION(libpq, PQgetlength)
BW_LOADED_FUNCTION(libpq, PQgetvalue)
BW_LOADED_FUNCTION(libpq, PQisBusy)
BW_LOADED_FUNCTION(libpq, PQnfields)
BW_LOADED_FUNCTION(libpq, PQntuples)
BW_LOADED_FUNCTION(libpq, PQparameterStatus)
BW_LOADED_FUNCTION(libpq, PQpipelineSync)
BW_LOADED_FUNCTION(libpq, PQresultErrorField)
BW_LOADED_FUNCTION(libpq, PQresultErrorMessage)
BW_LOADED_FUNCTION(libpq, PQresultStatus)
BW_LOADED_FUNCTION(libpq, PQsendPrepare)
BW_LOADED_FUNCTION(libpq, PQsendQuery)
BW_LOADED_FUNCTION(libpq, PQsendQueryParams)
BW_LOADED_FUNCTION(libpq, PQsendQueryPrepared)
BW_LOADED_FUNCTION(libpq, PQserverVersion)
BW_LOADED_FUNCTION(libpq, PQsetErrorVerbosity)
BW_LOADED_FUNCTION(libpq, PQsetNoticeReceiver)
BW_LOADED_FUNCTION(libpq, PQsetnonblocking)
BW_LOADED_FUNCTION(libpq, PQsocket)
BW_LOADED_FUNCTION(libpq, PQstatus)
BW_LOADED_FUNCTION(libpq, PQtransactionStatus)
BW_LOADED_FUNCTION(libpq, PQunescapeBytea)

} // namespace bw
