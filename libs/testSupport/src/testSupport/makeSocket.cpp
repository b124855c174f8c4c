/*
 * Binding a stream socket to the path creates the file, which outlives the closed descriptor
 * because nothing unlinks it; no process listens on it afterwards.
 */
#include "testSupport/makeSocket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace testSupport {

void makeSocket(boost::filesystem::path const& a_path) {
    int const descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (descriptor < 0) {
        throw std::system_error(errno, std::generic_category(), "socket");
    }
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", a_path.c_str());
    int const result = ::bind(descriptor, reinterpret_cast<struct sockaddr*>(&address), sizeof address);
    // Kept before close, which may overwrite errno, so that the exception reports why bind failed.
    int const error = errno;
    ::close(descriptor);
    if (result != 0) {
        throw std::system_error(error, std::generic_category(), "bind " + a_path.string());
    }
}

}  // namespace testSupport
