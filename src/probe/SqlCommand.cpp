/*
 * Implements the sql subcommand. It opens a session on the connection string and runs standard
 * input as one command text on a forward-only, read-only, server-side record set. It then prints
 * each result in turn. Rows collect in a text buffer that is written out once it passes FlushSize.
 * On any failure the buffer is written before the error text, so the output stops where the
 * failure happened.
 */
#include "ProbeCommand.h"

#include "db/CADODatabase.h"
#include "db/CADORecordset.h"
#include "db/FieldText.h"

namespace {

void appendShown(QString &out, const QString &text)
{
    // Marker texts are replaced by a readable tag. The length and first-character test lets most
    // cell texts skip the three full comparisons.
    if (text.size() == NullMarker.size() && text.front() == QChar(1)) {
        if (text == NullMarker) {
            out += QLatin1String("<NULL>");
            return;
        }
        if (text == VariantMarker) {
            out += QLatin1String("<Variant>");
            return;
        }
        if (text == BinaryMarker) {
            out += QLatin1String("<Binary>");
            return;
        }
    }
    out += text;
}

// Output is written in blocks of about this many characters, so that a large result is
// never held whole.
constexpr qsizetype FlushSize = 64 * 1024;

// A session, one record set opened synchronously on the text, every result walked with
// NextRecordset: "# result N", then "affected=K" or the field names, the ADO types and the
// rows as field texts, tab-separated.
int runSql(const QStringList &args)
{
    if (args.size() != 1)
        return Probe::usageError(QStringLiteral("usage: sql \"<connection string>\" < text"));
    const QString text = QString::fromUtf8(Probe::readStdin());
    CADODatabase session;
    if (!session.Open(args.first())) {
        Probe::err(session.GetErrorText());
        return 1;
    }
    CADORecordset recordset(&session);
    recordset.SetMarkers();
    if (!recordset.Open(text, Ado::adOpenForwardOnly, Ado::adUseServer, Ado::adLockReadOnly,
                        Ado::adCmdText)) {
        Probe::err(recordset.GetErrorText());
        return 1;
    }
    QString out;
    // The first result's count is read here, and NextRecordset refills it for each later result.
    // It is printed only for results that are not open record sets.
    long affected = recordset.RecordsAffected();
    for (int n = 1;; ++n) {
        out += QStringLiteral("# result %1\n").arg(n);
        // A result that is not open has no rows to walk, so only its affected count is printed.
        if (!recordset.IsOpen()) {
            out += QStringLiteral("affected=%1\n").arg(affected);
        } else {
            const int count = recordset.GetFieldCount();
            QStringList names;
            QStringList types;
            for (int i = 0; i < count; ++i) {
                const CADORecordset::FieldInfo info = recordset.GetFieldInfo(i);
                names.append(info.name);
                types.append(QString::number(info.type));
            }
            out += names.join(QLatin1Char('\t')) + QLatin1Char('\n');
            out += types.join(QLatin1Char('\t')) + QLatin1Char('\n');
            QString cell;
            while (!recordset.IsEOF()) {
                for (int i = 0; i < count; ++i) {
                    // On a failed read, the rows collected so far are written first, along with
                    // any cells of the failing row. Standard output then ends at the failure.
                    if (!recordset.GetFieldText(i, cell)) {
                        Probe::out(out);
                        Probe::err(recordset.GetErrorText());
                        return 1;
                    }
                    if (i > 0)
                        out += QLatin1Char('\t');
                    appendShown(out, cell);
                }
                out += QLatin1Char('\n');
                // The size is checked only after a whole row, so a block never splits a row but
                // can pass FlushSize by up to one row.
                if (out.size() >= FlushSize) {
                    Probe::out(out);
                    out.resize(0);
                }
                if (!recordset.MoveNext()) {
                    Probe::out(out);
                    Probe::err(recordset.GetErrorText());
                    return 1;
                }
            }
        }
        // False with no error code means there are no more results, which is the normal end of the
        // loop. With an error code the exit status is 1.
        if (!recordset.NextRecordset(&affected)) {
            if (recordset.GetErrorCode() != 0) {
                Probe::out(out);
                Probe::err(recordset.GetErrorText());
                return 1;
            }
            break;
        }
    }
    recordset.Close();
    Probe::out(out);
    return 0;
}

ProbeCommand sql("sql", "sql \"<connection string>\" < text", &runSql);

} // namespace
