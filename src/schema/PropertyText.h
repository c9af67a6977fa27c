#pragma once

#include "schema/ColumnInfo.h"

#include <QString>
#include <QStringList>

// Cell texts of the table property panel's grids. Pure functions.
namespace PropertyText {

// The maximum length when known; else "(precision,scale)", "(precision)" or empty text.
QString SizeText(const ColumnInfo &column);
// "I", "IO", "O", "R" for parameter types 1 to 4; empty otherwise.
QString IoText(int parameterType);
// "○" for a nullable column, "×" otherwise.
QString NullText(bool nullable);
// Each name followed by CR LF, for the clipboard.
QString NameLines(const QStringList &names);

} // namespace PropertyText
