#pragma once

#include <QIcon>

// The 16-by-16 images of the schema panels, cut from one strip drawn at run time (magenta is
// the transparent colour of the strip). UI thread only.
namespace SchemaImages {

enum Image {
    None = 0,
    Database = 1,
    Schema = 2,
    Folder = 3,
    Table = 4,
    View = 5,
    Procedure = 6,
    PlainColumn = 7,
    KeyColumn = 8,
    Count
};

QIcon icon(int image);

} // namespace SchemaImages
