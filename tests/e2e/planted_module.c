/* A module someone else left where the program might look for its
   accessibility layer. Loading it is enough to run this: it leaves a mark at
   the path the test names, so the test sees whether it was ever loaded. */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void LeaveMark(void) {
    const char* mark = getenv("QUORVANE_PLANTED_MARK");
    if (!mark) return;
    int fd = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
}
