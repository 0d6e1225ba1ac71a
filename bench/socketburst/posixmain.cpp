// The socket burst over the POSIX layer; see socketburst.h.
#include "net/posixsocketops.h"
#include "socketburst.h"

int main(int argc, char **argv)
{
    zendrika::PosixSocketOps ops;
    return zendrika::RunSocketBurst(ops, "linux", argc, argv);
}
