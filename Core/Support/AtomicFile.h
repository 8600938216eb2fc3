#pragma once

#include <string>
#include <string_view>

// Writes a file so that it is either replaced whole or left as it was. The
// bytes go to a temporary file in the target's folder (so the final rename
// stays on one file system and is atomic); every write, the flush to disk and
// the close are checked, and only then is the temporary renamed over the
// target. Any failure throws an `Error` naming the target and removes the
// temporary; an object destroyed without `commit` also removes it, so an
// exception in the middle of a writer never leaves a half-written file behind.
//
// Where a symbolic link stands at the path, the target is the file at the
// end of its chain of links: the user keeps the link, and the file it names
// gets the work, where a rename over the link would have cut the two apart.
// A link that leads to no file, or round in a loop, is refused: there is no
// file the user meant that could be written.
class AtomicFile {
public:
    // Creates the temporary file. Throws `Error` "File '%s' cannot be created."
    // with the target path when that is impossible (a missing folder, or the
    // folder of a link's file that cannot be written, say).
    explicit AtomicFile(std::string path);
    ~AtomicFile();

    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(std::string_view bytes);

    // Puts the written bytes in place of the target; the object is spent.
    void commit();

    const std::string& path() const { return _path; }

private:
    void _flush();
    [[noreturn]] void _fail(const char* action, int error_number);
    void _discard();
    // The path quoted for a message, with the file its link names.
    std::string _quoted() const;

    std::string _path;
    // The file replaced: the path, or the end of the link standing there.
    std::string _target;
    std::string _temp_path;
    std::string _buffer;
    int _fd = -1;
};

// False when a file stands at the path (or at the end of the link there)
// that its permissions keep this user from writing, or that no one may write
// at all: the superuser, whom no permission binds, is held back by a file its
// owner marked read-only too. False for a link that leads to no file, which
// no write goes through. True where nothing stands.
bool file_may_be_replaced(const std::string& path);

// The whole text to the path through an `AtomicFile`.
void write_file_atomically(const std::string& path, std::string_view contents);
