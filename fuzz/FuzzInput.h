#pragma once

// What every fuzz target shares: the input as text, and a leading byte read as a choice.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

struct FuzzInput
{
    FuzzInput(const uint8_t *data, size_t size)
        : bytes(reinterpret_cast<const char *>(data), qsizetype(size))
    {
    }

    // The first byte, taken off the input (0 when there is none).
    uint8_t takeChoice()
    {
        if (bytes.isEmpty())
            return 0;
        const auto choice = uint8_t(bytes.at(0));
        bytes.remove(0, 1);
        return choice;
    }

    // The rest as UTF-8 text (invalid sequences become U+FFFD, as text from a file would).
    QString text() const { return QString::fromUtf8(bytes); }

    // The rest as raw UTF-16 code units, lone surrogates included: what a widget can hold.
    QString units() const
    {
        QString units(bytes.size() / 2, Qt::Uninitialized);
        std::memcpy(units.data(), bytes.constData(), size_t(units.size()) * sizeof(QChar));
        return units;
    }

    QByteArray bytes;
};
