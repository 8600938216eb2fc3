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

bool file_may_be_replaced(const std::string& path)
{
    struct stat target;
    if (::stat(path.c_str(), &target) != 0)
        return true;
    return (target.st_mode & 0222) != 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

AtomicFile::AtomicFile(std::string path) : _path(std::move(path))
{
    if (!file_may_be_replaced(_path))
        throw Error("File '%s' is read-only.", path_for_message(_path).c_str());
    // The process id and a per-process counter keep concurrent writers apart;
    // a name left over from a crashed run is skipped.
    static std::atomic<unsigned> counter{0};
    for (;;) {
        _temp_path = temporary_path_for(_path, counter++);
        _fd = ::open(_temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (_fd >= 0)
            break;
        if (errno != EEXIST)
            throw Error("File '%s' cannot be created.", path_for_message(_path).c_str());
    }
    // The replacement keeps the permissions of the file it replaces. Failing
    // to copy them (a file system without modes) is no reason to refuse the save.
    struct stat target;
    if (::stat(_path.c_str(), &target) == 0 && S_ISREG(target.st_mode))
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
    if (::rename(_temp_path.c_str(), _path.c_str()) != 0)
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
    throw Error("Cannot %s file '%s': %s.", action, path_for_message(_path).c_str(),
                error_text(error_number).c_str());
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
