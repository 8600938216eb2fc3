/*
 * Has an outside program write the screen to a picture file, then samples that file to tell a
 * drawn screen from an empty one. Both steps answer with text: an empty string is success,
 * anything else is the reason.
 */
#include "Support/ScreenGrab.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

QString ScreenGrab::grab(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    // A program that cannot be started, or one still running after 30 seconds, also ends up here.
    if (!import.waitForFinished(30000) || import.exitStatus() != QProcess::NormalExit || import.exitCode() != 0)
        return QStringLiteral("import failed: %1 %2")
            .arg(import.errorString(), QString::fromLocal8Bit(import.readAllStandardError()));
    return {};
}

QString ScreenGrab::check_not_blank(const QString& path, QImage& image, int& colours)
{
    image = QImage(path);
    if (image.isNull())
        return QStringLiteral("Cannot read the screenshot ") + path;
    image = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> seen;
    // Sampling one pixel in four is enough: 1000 x 800 pixels cost 200,000 lookups.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            seen.insert(image.pixel(x, y));
    }
    colours = int(seen.size());
    if (colours < 16)
        return QStringLiteral("The screenshot is blank: %1 colours").arg(colours);
    return {};
}
