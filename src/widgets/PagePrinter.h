#pragma once

#include <QString>
#include <functional>

class QPrinter;
class QTableView;
class QTextDocument;
class QWidget;

// Printing and print preview for the editor text and the result grids, with a page header
// (the window title and "page / pages") on every page, through one printer shared by the
// whole program so the printer set-up applies to every later print. UI thread only.
namespace PagePrinter {

// The printer every print and preview uses.
QPrinter &sharedPrinter();

// The printer set-up dialog on the shared printer.
void setupPrinter(QWidget *parent);

// Paints a whole job onto a printer that is ready (after the print dialog or in a preview).
void printDocument(const QTextDocument &document, QPrinter *printer, const QString &title);
void printTable(const QTableView &view, QPrinter *printer, const QString &title);

// The print dialog (or the preview window when preview is true), then the job.
using Job = std::function<void(QPrinter *)>;
void run(QWidget *parent, bool preview, const Job &job, bool offerSelection = false);

} // namespace PagePrinter
