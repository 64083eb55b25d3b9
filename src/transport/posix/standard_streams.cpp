#include "transport/posix/standard_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

void HoldStandardStreams()
{
    // One look at all three: a number that is not open answers POLLNVAL.
    pollfd standard[] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
    if (poll(standard, 3, 0) < 0)
        return;
    for (const pollfd& stream : standard) {
        if ((stream.revents & POLLNVAL) == 0)
            continue;
        // The lowest free number is this one, as the ones below it are open.
        const int held = open("/dev/null", O_RDONLY);
        if (held >= 0 && held != stream.fd) {
            dup2(held, stream.fd);
            close(held);
        }
    }
}
