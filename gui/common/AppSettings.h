#pragma once

#include <QSettings>
#include <QString>

// The program's per-user settings store: organisation and application
// "Tavrion" in the native format, on Linux the INI file
// $XDG_CONFIG_HOME/Tavrion/Tavrion.conf. The file is the user's to edit, so
// what it holds is outside input: a value of the wrong type, or a file that
// cannot be read, reads as the default instead of reaching the program.
class AppSettings {
public:
    AppSettings();

    // The text under `key`; `fallback` when it is absent, not a text, or the
    // file is damaged.
    QString text(const QString& key, const QString& fallback = QString()) const;
    void set_text(const QString& key, const QString& value);
    // A yes/no setting, stored as "true" or "false"; `fallback` when it is
    // absent or holds anything else.
    bool flag(const QString& key, bool fallback) const;
    void set_flag(const QString& key, bool value);

private:
    QSettings _store;
};
