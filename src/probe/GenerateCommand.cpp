/*
 * Prints the schema browser's statement text for one or more objects. runGenerate parses the kind
 * word and an optional --columns list, opens a session and loads the CDBInfo catalogue entry for
 * it. treeObject then gives each object the type the catalogue resolves for it, and
 * SchemaStatements generates the text. That text is escaped with Probe::escape and printed as one
 * line.
 */
#include "ProbeCommand.h"

#include "db/CADODatabase.h"
#include "db/SharedText.h"
#include "schema/CDBInfo.h"
#include "schema/SchemaStatements.h"

namespace {

const char *const Usage = "usage: generate \"<connection string>\" "
                          "select-star|select|insert|update|delete|exec "
                          "[--columns NAME,NAME,...] OBJECT...";

// The object's type as the tree knows it: the catalogue's classification of schema and name.
SchemaObjectRef treeObject(CDBInfo &catalogue, const CADODatabase *session, const QString &name)
{
    // The name is split into owner and object for the lookup. An object that is not found keeps
    // its name with an empty type.
    const QualifiedName split = SplitQualifiedName(name);
    const auto found = catalogue.ResolveObject(session, split.owner, split.object);
    return {name, found ? found->type : QString()};
}

// generate "<connection string>" KIND [--columns NAME,...] OBJECT...: the schema browser's
// statement text for the objects, before formatting.
int runGenerate(const QStringList &arguments)
{
    QStringList args = arguments;
    QString columnList;
    const bool withSelection = args.contains(QStringLiteral("--columns"));
    if (withSelection && !Probe::takeOption(args, QStringLiteral("--columns"), &columnList))
        return Probe::usageError(QString::fromLatin1(Usage));
    // With --columns, exactly one object must follow the kind; without it, at least one object is
    // needed.
    if (args.size() < 3 || (withSelection && args.size() != 3))
        return Probe::usageError(QString::fromLatin1(Usage));

    struct KindWord
    {
        const char *word;
        int kind;
        bool withColumns;
    };
    // select-star and select both produce Select and differ only in withColumns. --columns uses
    // only the kind value.
    static const KindWord kinds[] = {
        {"select-star", SchemaStatements::Select, false},
        {"select", SchemaStatements::Select, true},
        {"insert", SchemaStatements::Insert, false},
        {"update", SchemaStatements::Update, false},
        {"delete", SchemaStatements::Delete, false},
        {"exec", SchemaStatements::Exec, false},
    };
    const KindWord *kind = nullptr;
    // No break is needed because the words are distinct; at most one entry matches.
    for (const KindWord &k : kinds) {
        if (args[1] == QLatin1String(k.word))
            kind = &k;
    }
    if (!kind)
        return Probe::usageError(QString::fromLatin1(Usage));

    CADODatabase session;
    if (!session.Open(args[0])) {
        Probe::err(session.GetErrorText());
        return 1;
    }
    CDBInfo &catalogue = CDBInfo::instance();
    // The catalogue must load for this session before objects can be resolved.
    if (!catalogue.GetEntry(&session)) {
        Probe::err(catalogue.LastError());
        return 1;
    }
    QString text;
    if (withSelection) {
        text = SchemaStatements::GenerateForColumns(
            catalogue, &session, treeObject(catalogue, &session, args[2]), kind->kind,
            columnList.split(QLatin1Char(','), Qt::SkipEmptyParts));
    } else {
        QList<SchemaObjectRef> objects;
        for (const QString &name : args.mid(2))
            objects.append(treeObject(catalogue, &session, name));
        // All objects go into one call and come back as one text.
        text = SchemaStatements::GenerateForObjects(catalogue, &session, objects, kind->kind,
                                                    kind->withColumns);
    }
    // The text is escaped, so a multi-line statement prints on one line.
    Probe::out(Probe::escape(text) + QLatin1Char('\n'));
    return 0;
}

} // namespace

static ProbeCommand generateCommand(
    "generate", "generate \"<connection string>\" KIND [--columns NAME,NAME,...] OBJECT...",
    &runGenerate);
