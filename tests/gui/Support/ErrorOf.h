#pragma once

#include "Error.h"

#include <QString>

#include <functional>

// The message of the `Error` an action throws, or "no error": lets a table of
// cases compare failures as texts.
inline QString error_of(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        return QString::fromStdString(error.message);
    }
    return QStringLiteral("no error");
}
