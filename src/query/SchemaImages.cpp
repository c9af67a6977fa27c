/*
 * Draws every schema image once with QPainter into a strip of 16-by-16 cells filled with magenta,
 * turns the magenta into a mask, and cuts one cell out per icon request. The strip is a
 * function-local static built on the first call to icon.
 */
#include "query/SchemaImages.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmap>

namespace SchemaImages {

namespace {

// Any pixel left in exactly this colour becomes transparent when the mask is made.
const QColor Transparent(255, 0, 255);

// Draws one image in the cell at the painter's origin; the caller translates to the cell. Tables
// and views get inner grid lines, columns only the header line, and a key column adds a filled
// circle with two short lines. Unknown ids draw nothing.
void drawImage(QPainter &p, int image)
{
    p.setPen(QColor(40, 40, 40));
    switch (image) {
    case Database:
        p.setBrush(QColor(200, 170, 60));
        p.drawRect(3, 4, 10, 9);
        p.drawEllipse(3, 1, 10, 5);
        break;
    case Schema:
        p.setBrush(QColor(90, 150, 210));
        p.drawRect(2, 3, 12, 10);
        p.drawLine(2, 6, 14, 6);
        break;
    case Folder:
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(1, 4, 14, 10);
        p.drawRect(1, 2, 6, 2);
        break;
    case Table:
    case View:
    case PlainColumn:
    case KeyColumn:
        p.setBrush(image == View ? QColor(170, 220, 170) : QColor(250, 250, 250));
        p.drawRect(1, 2, 14, 11);
        p.drawLine(1, 5, 15, 5);
        if (image != PlainColumn && image != KeyColumn) {
            p.drawLine(6, 5, 6, 13);
            p.drawLine(1, 9, 15, 9);
        }
        if (image == KeyColumn) {
            p.setBrush(QColor(230, 180, 20));
            p.drawEllipse(3, 6, 5, 5);
            p.drawLine(8, 8, 13, 8);
            p.drawLine(12, 8, 12, 11);
        }
        break;
    case Procedure:
        p.setBrush(QColor(200, 120, 200));
        p.drawRect(2, 2, 12, 12);
        p.drawText(QRect(2, 2, 12, 12), Qt::AlignCenter, QStringLiteral("P"));
        break;
    default:
        break;
    }
}

QPixmap strip()
{
    // Cell i starts at x = 16 * i; for example Table (4) covers x 64 to 79.
    QPixmap pixmap(16 * Count, 16);
    pixmap.fill(Transparent);
    QPainter p(&pixmap);
    // Starting at 1 leaves the None cell empty.
    for (int image = 1; image < Count; ++image) {
        p.save();
        p.translate(16 * image, 0);
        drawImage(p, image);
        p.restore();
    }
    p.end();
    pixmap.setMask(pixmap.createMaskFromColor(Transparent));
    return pixmap;
}

} // namespace

QIcon icon(int image)
{
    static const QPixmap images = strip();
    // None and ids out of range give a null icon.
    if (image <= None || image >= Count)
        return QIcon();
    return QIcon(images.copy(16 * image, 0, 16, 16));
}

} // namespace SchemaImages
