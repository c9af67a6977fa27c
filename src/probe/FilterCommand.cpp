#include "ProbeCommand.h"

#include "schema/ObjectFilter.h"

namespace {

// filter "<filter text>" < names: the names the object tree's filter keeps, in order.
int runFilter(const QStringList &args)
{
    if (args.size() != 1)
        return Probe::usageError(QStringLiteral("usage: filter \"<filter text>\" < names"));
    const ObjectFilter filter(args.first());
    QStringList lines = QString::fromUtf8(Probe::readStdin()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line break that ends the last name
    QString out;
    for (QString name : lines) {
        if (name.endsWith(QLatin1Char('\r')))
            name.chop(1);
        if (filter.matches(name))
            out += name + QLatin1Char('\n');
    }
    Probe::out(out);
    return 0;
}

} // namespace

static ProbeCommand filterCommand("filter", "filter \"<filter text>\" < names", &runFilter);
