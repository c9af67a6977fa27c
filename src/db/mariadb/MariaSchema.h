#pragma once

#include "db/ado/AdoVariant.h"
#include "db/ado/MemoryResult.h"

#include <memory>

namespace Ado {

class MariaHandle;

// Schema rowsets of a MariaDB or MySQL server, read from information_schema with the
// restrictions as exact names (never patterns). A database is a schema here (TABLE_SCHEMA);
// the catalogue is the server's one ("def"), which a restriction may also name by the
// session's database. Called on one thread at a time.
class MariaSchema
{
public:
    // Throws DB_E_NotSupported for a schema number it does not offer, ComError otherwise.
    static std::unique_ptr<ResultStream> open(MariaHandle &handle, int schema,
                                              const QList<Variant> &restrictions);
};

} // namespace Ado
