// The socket burst over the Winsock layer; see socketburst.h.
#include "net/winsocksocketops.h"
#include "socketburst.h"

int main(int argc, char **argv)
{
    zendrika::WinsockSocketOps ops;
    return zendrika::RunSocketBurst(ops, "windows", argc, argv);
}
