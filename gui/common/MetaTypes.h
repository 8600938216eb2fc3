#pragma once

#include "Error.h"
#include "LogLevel.h"

#include <QMetaType>

Q_DECLARE_METATYPE(LogLevel)
Q_DECLARE_METATYPE(Error)

// Registers the library's types that cross from the simulation worker to the
// GUI thread in queued signals, under the names "LogLevel" and "Error".
// Called once at start-up, before any worker runs.
void register_meta_types();
