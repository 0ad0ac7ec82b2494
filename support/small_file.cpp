/*
 * Reads a regular file whole into a string, checking type and size on the open descriptor before
 * allocating, and reports failure as a fixed text.
 */
#include "small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

const char* read_small_file(const char* path, long long most_bytes, std::string& bytes) {
    bytes.clear();
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return "missing or unreadable";
    struct stat st;
    const char* why = nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
    } else if (st.st_size > most_bytes) {
        why = "far too large a file";
    } else {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        // One read may return less than asked, so it goes on from got; a signal's interruption is
        // retried.
        while (got < bytes.size()) {
            ssize_t n = read(fd, &bytes[got], bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        // Drops the zero bytes left when the file ended early.
        bytes.resize(got);
        if (bytes.empty()) why = "empty or unreadable";
    }
    close(fd);
    if (why != nullptr) bytes.clear();
    return why;
}
