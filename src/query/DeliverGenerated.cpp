/*
 * Sends statement text generated from the schema tree to a query window's editor. AppSettings
 * decides whether the text is laid out first and whether it runs at once.
 */
#include "query/DeliverGenerated.h"

#include "editor/CQryView.h"
#include "platform/AppSettings.h"
#include "query/CChildFrame.h"
#include "schema/SchemaStatements.h"
#include "sql/CSqlParser.h"

void DeliverGenerated(CChildFrame *frame, const QString &text, int kind)
{
    const AppSettings &settings = AppSettings::instance();
    // Immediate execution needs both a SELECT kind and autoExec equal to 1; any other setting
    // value appends without running.
    const bool execute = kind == SchemaStatements::Select && settings.autoExec == 1;
    if (text.isEmpty() || !frame || !frame->editor())
        return;
    QString statements = text;
    if (settings.qrySqlAutoBeaut == 1) {
        CSqlParser formatter;
        formatter.layOut(statements); // leaves the text as it is when it cannot lay it out
    }
    frame->editor()->AppendGenerated(statements, execute);
}
