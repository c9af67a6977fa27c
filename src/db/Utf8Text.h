#pragma once

#include <QString>

// UTF-8 bytes from a database client library appended to a text without a temporary string:
// ASCII is widened, well-formed UTF-8 decoded in place. Anything else (overlong forms,
// surrogates, bytes that are no UTF-8) goes through Qt's decoder, so a value reads exactly as
// QString::fromUtf8 would read it.
namespace Utf8Text {

void append(QString &out, const char *text, qsizetype length);

} // namespace Utf8Text
