// Connection-string parsing: the ADO form with its quoting and braces, written out again in
// both forms, and the profile's own split.

#include "FuzzInput.h"
#include "connections/ConnectionProfile.h"
#include "db/ado/ConnectionString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QString text = input.text();
    const Ado::ConnectionString parsed(text);
    const Ado::ConnectionString again(parsed.toString());
    again.toOdbcString();
    parsed.value(QStringLiteral("Provider"));
    ConnectionProfile profile;
    profile.parse(text);
    profile.compose();
    return 0;
}
