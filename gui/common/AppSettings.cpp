/*
 * Keeps settings as text and builds the yes/no settings on the text calls, so that both pass the
 * same tests of status and type.
 */
#include "AppSettings.h"

AppSettings::AppSettings()
    : _store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavrion"), QStringLiteral("Tavrion"))
{
}

QString AppSettings::text(const QString& key, const QString& fallback) const
{
    // QSettings keeps the first error it met, so after one every read gives the fallback.
    if (_store.status() != QSettings::NoError)
        return fallback;
    const QVariant value = _store.value(key);
    // An absent key gives an invalid variant, and an unquoted comma in an INI value a string list:
    // neither is a QString.
    if (value.userType() != QMetaType::QString)
        return fallback;
    return value.toString();
}

void AppSettings::set_text(const QString& key, const QString& value)
{
    _store.setValue(key, value);
}

bool AppSettings::flag(const QString& key, bool fallback) const
{
    const QString value = text(key);
    if (value == QLatin1String("true"))
        return true;
    if (value == QLatin1String("false"))
        return false;
    return fallback;
}

void AppSettings::set_flag(const QString& key, bool value)
{
    set_text(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}
