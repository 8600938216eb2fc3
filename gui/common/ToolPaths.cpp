#include "ToolPaths.h"

#include "Error.h"
#include "Support/TextUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool is_executable_file(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The folders of PATH that a search may use. An empty entry or "." would
// mean the current folder, and so would any other relative entry: all are
// passed over, so that whatever folder the program was started in cannot
// supply an executable.
QStringList search_folders()
{
    QStringList folders;
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return folders;
    for (const QString& entry : QString::fromLocal8Bit(path).split(QLatin1Char(':'))) {
        if (QDir::isAbsolutePath(entry))
            folders.append(entry);
    }
    return folders;
}

std::string join(const std::string& folder, const char* name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

// The tool in the installation folder, else the first executable of that
// name on PATH; Error with the installation path when neither exists.
std::string find_tool(const char* name, const char* shown_name)
{
    const std::string installed = join(find_installation_directory(), name);
    if (is_executable_file(installed))
        return installed;
    const QStringList folders = search_folders();
    if (!folders.isEmpty()) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name), folders);
        if (!found.isEmpty())
            return found.toStdString();
    }
    throw Error("Cannot find %s executable! Tried looking at '%s'.", shown_name,
                path_for_message(installed).c_str());
}

} // namespace

std::string find_installation_directory()
{
    QString folder;
    const char* home = std::getenv("TAVRION_HOME");
    if (home != nullptr && *home != '\0')
        folder = QString::fromLocal8Bit(home);
    else
        folder = QCoreApplication::applicationDirPath();
    const QFileInfo info(folder);
    if (folder.isEmpty() || info.isRelative() || !info.isDir()) {
        throw Error("Cannot find Tavrion's installation directory! Tried looking for executable at '%s'.",
                    path_for_message(folder.toUtf8().toStdString()).c_str());
    }
    return QDir::cleanPath(folder).toStdString();
}

std::string get_galette_path()
{
    return find_tool("galette", "Galette");
}

std::string get_minipro_path()
{
    return find_tool("minipro", "minipro");
}

std::string get_datasheet_directory()
{
    const std::string folder = join(find_installation_directory(), "DataSheets");
    if (!QFileInfo(QString::fromStdString(folder)).isDir())
        throw Error("Cannot find the datasheets! Tried looking at '%s'.", path_for_message(folder).c_str());
    return folder;
}

std::string find_program(const std::string& program)
{
    if (program.empty())
        return {};
    if (program.find('/') != std::string::npos)
        return is_executable_file(program) ? program : std::string();
    for (const QString& folder : search_folders()) {
        std::string candidate = join(folder.toStdString(), program.c_str());
        if (is_executable_file(candidate))
            return candidate;
    }
    return {};
}

bool program_exists(const std::string& program)
{
    return !find_program(program).empty();
}
