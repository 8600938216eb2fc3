#include "Support/AtomicFile.h"

#include "Error.h"
#include "Support/TextUtils.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

// Large enough that a writer's many small pieces cost few system calls.
static constexpr std::size_t flush_threshold = 64 * 1024;

// A hidden name beside the target, unique to this process and attempt.
static std::string temporary_path_for(const std::string& path, unsigned attempt)
{
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "/." + name + ".tmp." + std::to_string(getpid()) + "." + std::to_string(attempt);
}

static std::string error_text(int error_number)
{
    return std::generic_category().message(error_number);
}

// As many links as the system itself follows before it calls a chain a loop.
static constexpr int max_links_followed = 40;

// The file a write to the path replaces: the path itself, or the file at the
// end of the chain of links standing there, each link's text read from the
// link's own folder. The path is taken as given, so that the temporary file
// and the rename stay in the folder that holds the file.
static std::string write_target(const std::string& path)
{
    std::string at = path;
    for (int followed = 0;; ++followed) {
        struct stat status;
        if (::lstat(at.c_str(), &status) != 0) {
            const int reason = errno;
            // Nothing at the path itself: the write makes the file there.
            if (followed == 0)
                return at;
            if (reason == ELOOP)
                break;
            if (reason == ENOENT)
                throw Error("File '%s' is a link to '%s', which does not exist.", path_for_message(path).c_str(),
                            path_for_message(at).c_str());
            throw Error("File '%s' is a link to '%s', which cannot be reached: %s.", path_for_message(path).c_str(),
                        path_for_message(at).c_str(), error_text(reason).c_str());
        }
        if (!S_ISLNK(status.st_mode)) {
            // A rename would put a plain file in the place of a device or a
            // pipe the link names, which no save means.
            if (followed > 0 && !S_ISREG(status.st_mode))
                throw Error("File '%s' is a link to '%s', which is no plain file.", path_for_message(path).c_str(),
                            path_for_message(at).c_str());
            return at;
        }
        if (followed == max_links_followed)
            break;
        std::string text(4096, '\0');
        const ssize_t length = ::readlink(at.c_str(), text.data(), text.size());
        if (length <= 0 || static_cast<std::size_t>(length) == text.size())
            throw Error("File '%s' is a link that cannot be read.", path_for_message(path).c_str());
        text.resize(static_cast<std::size_t>(length));
        const std::size_t slash = at.rfind('/');
        at = text.front() == '/' || slash == std::string::npos ? text : at.substr(0, slash + 1) + text;
    }
    throw Error("File '%s' is a link that leads round in a loop.", path_for_message(path).c_str());
}

bool file_may_be_replaced(const std::string& path)
{
    struct stat target;
    if (::stat(path.c_str(), &target) != 0)
        return ::lstat(path.c_str(), &target) != 0;
    return (target.st_mode & 0222) != 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

AtomicFile::AtomicFile(std::string path) : _path(std::move(path)), _target(write_target(_path))
{
    if (!file_may_be_replaced(_target))
        throw Error("File %s is read-only.", _quoted().c_str());
    // The process id and a per-process counter keep concurrent writers apart;
    // a name left over from a crashed run is skipped.
    static std::atomic<unsigned> counter{0};
    for (;;) {
        _temp_path = temporary_path_for(_target, counter++);
        _fd = ::open(_temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (_fd >= 0)
            break;
        if (errno != EEXIST)
            throw Error("File %s cannot be created.", _quoted().c_str());
    }
    // The replacement keeps the permissions of the file it replaces. Failing
    // to copy them (a file system without modes) is no reason to refuse the save.
    struct stat target;
    if (::stat(_target.c_str(), &target) == 0 && S_ISREG(target.st_mode))
        (void)::fchmod(_fd, target.st_mode & 07777);
}

AtomicFile::~AtomicFile()
{
    _discard();
}

void AtomicFile::write(std::string_view bytes)
{
    if (_fd < 0)
        _fail("write", EBADF);
    _buffer.append(bytes);
    if (_buffer.size() >= flush_threshold)
        _flush();
}

void AtomicFile::commit()
{
    if (_fd < 0)
        _fail("write", EBADF);
    _flush();
    if (::fsync(_fd) != 0)
        _fail("write", errno);
    int fd = _fd;
    _fd = -1;
    if (::close(fd) != 0)
        _fail("write", errno);
    if (::rename(_temp_path.c_str(), _target.c_str()) != 0)
        _fail("replace", errno);
    _temp_path.clear();
}

void AtomicFile::_flush()
{
    std::size_t done = 0;
    while (done < _buffer.size()) {
        ssize_t n = ::write(_fd, _buffer.data() + done, _buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _fail("write", n < 0 ? errno : EIO);
        done += static_cast<std::size_t>(n);
    }
    _buffer.clear();
}

void AtomicFile::_fail(const char* action, int error_number)
{
    _discard();
    throw Error("Cannot %s file %s: %s.", action, _quoted().c_str(), error_text(error_number).c_str());
}

std::string AtomicFile::_quoted() const
{
    std::string quoted = format_message("'%s'", path_for_message(_path).c_str());
    if (_target != _path)
        quoted += format_message(" (a link to '%s')", path_for_message(_target).c_str());
    return quoted;
}

void AtomicFile::_discard()
{
    if (_fd >= 0) {
        ::close(_fd);
        _fd = -1;
    }
    if (!_temp_path.empty()) {
        ::unlink(_temp_path.c_str());
        _temp_path.clear();
    }
    _buffer.clear();
}

void write_file_atomically(const std::string& path, std::string_view contents)
{
    AtomicFile file(path);
    file.write(contents);
    file.commit();
}
