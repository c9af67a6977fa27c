#pragma once

#include "db/ado/AdoVariant.h"
#include "db/ado/MemoryResult.h"

#include <memory>

namespace Ado {

class PgHandle;

// Schema rowsets of a PostgreSQL database, read from pg_catalog with the restrictions as
// exact names (never patterns). Called on one thread at a time.
class PgSchema
{
public:
    // Throws DB_E_NotSupported for a schema number it does not offer, ComError otherwise.
    static std::unique_ptr<ResultStream> open(PgHandle &handle, int schema,
                                              const QList<Variant> &restrictions);
};

} // namespace Ado
