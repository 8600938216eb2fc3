/*
 * Reads and writes text settings in the user's own store, answering with the caller's fallback
 * when reading fails.
 */
#include "AppSettings.h"

AppSettings::AppSettings()
    : _store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavrion"), QStringLiteral("Tavrion"))
{
}

QString AppSettings::text(const QString& key, const QString& fallback) const
{
    if (_store.status() != QSettings::NoError)
        return fallback;
    const QVariant value = _store.value(key);
    // A missing key gives an invalid variant, so it takes the fallback too.
    if (value.userType() != QMetaType::QString)
        return fallback;
    return value.toString();
}

void AppSettings::set_text(const QString& key, const QString& value)
{
    _store.setValue(key, value);
}
